// kelvo-services: its dump is the contracts' golden files; lookups, names and actions; an unknown
// name is one line on standard error and a non-zero result.

#include "tools/kelvo-services/ServicesConsole.h"

#include "testsupport/Golden.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Runs the console in process on two string streams, so that a test can judge the result, the
// output text and the error text of one command line together. The tests pass argument lists to
// run() and compare the Outcome with golden files or literal text. A successful lookup must leave
// the error text empty, and a failure must leave the output empty.
struct Outcome {
    int result;
    std::string out;
    std::string err;
};

Outcome run(std::vector<std::string> args)
{
    std::ostringstream out, err;
    const int result = services::runServicesConsole(args, out, err);
    return {result, out.str(), err.str()};
}

TEST(ServicesConsole, DumpsEachLibraryAndEachContractAsTheGoldenFiles)
{
    // Collects the dumps as they are compared, so the order of the names below matters: the joined
    // text must equal the library's own dump.
    std::string entrycat;
    for (const char* c : {"cep", "monitoramento", "carnes", "cargas", "nfe", "cte", "mdfe", "dadosnfe", "destinadas", "rotas",
                          "risco", "pagamentofrete", "averbacao"}) {
        const Outcome o = run({"dump", "--contract", c, "--library", "entrycat"});
        EXPECT_EQ(o.result, 0) << o.err;
        EXPECT_TRUE(testsupport::matchesGolden(o.out, std::string("services/") + c + ".dump"));
        entrycat += o.out;
    }
    EXPECT_TRUE(run({"dump", "--library", "entrycat"}).out == entrycat);
    const Outcome copia = run({"--contract", "WsCopiaSoap", "dump"});
    EXPECT_TRUE(testsupport::matchesGolden(copia.out, "services/copia.dump")) << "a contract by its port type";
    // With no library named, the dump is the entrycat text followed by copia, the contract that
    // library lacks.
    EXPECT_TRUE(run({"dump"}).out == entrycat + copia.out);
    EXPECT_TRUE(testsupport::matchesGolden(run({"dump", "--contract", "ICargas"}).out, "services/cargas.dump"));
}

TEST(ServicesConsole, LooksUpNamesAndActions)
{
    struct Case {
        std::vector<std::string> args;
        const char* out;
    };
    // A lookup takes its namespace as an expression or a plain URI. The name command goes the
    // other way: Empresa3 of mdfe gives a URI and Empresa. An empty action, as for xml, is still a
    // success and prints a bare line end.
    const Case cases[] = {
        {{"lookup", "DataContractNamespace+\"Dominio.ObjetosDeValor.Didoderari.Pessoas\"", "Pessoa"}, "Pessoa2 (cargas)\n"},
        {{"lookup", "http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor", "Motorista"}, "Motorista5 (cargas)\n"},
        {{"lookup", "DataContractNamespace+\"Dominio.ObjetosDeValor.WebService.Rest.Brenvik\"", "Pedido"}, "Pedido5 (cargas)\n"},
        {{"action", "ICargas", "FecharCarga"}, "http://tempuri.org/ICargas/FecharCarga\n"},
        {{"lookup", "urn:ActionWebService", "CepStruct"}, "CepStruct (cep)\n"},
        {{"name", "mdfe", "Empresa3"}, "http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor Empresa\n"},
        {{"name", "ICTe", "UnidadeMedida2"}, "http://schemas.datacontract.org/2004/07/Dominio.Enumeradores UnidadeMedida\n"},
        {{"action", "IVQXCep", "ConsultaCep"}, "urn:U_VQX-IVQXCep#ConsultaCep\n"},
        {{"action", "LeitorCarnesWS", "xml"}, "\n"},
    };
    for (const Case& c : cases) {
        const Outcome r = run(c.args);
        EXPECT_EQ(r.result, 0) << c.args[0] << " " << c.args[1] << ": " << r.err;
        EXPECT_EQ(r.out, c.out) << c.args[0] << " " << c.args[1];
        EXPECT_EQ(r.err, "");
    }
}

TEST(ServicesConsole, AnUnknownNameIsOneLineAndANonZeroResult)
{
    // The wrong part differs: Empresa9 in a known contract, the unknown contract cargo, or copia,
    // which exists but not in entrycat. BuscarCTes belongs to ICTe, so asking nfe for it fails.
    const std::vector<std::string> cases[] = {
        {"lookup", "urn:nowhere", "Pessoa"},
        {"name", "nfe", "Empresa9"},
        {"name", "cargo", "Pessoa2"},
        {"action", "INFe", "Vender"},
        {"action", "nfe", "BuscarCTes"},
        {"dump", "--contract", "copia", "--library", "entrycat"},
        {"dump", "--library", "outra"},
        {"dump", "--verbose"},
        {"listar"},
        {},
    };
    for (const auto& args : cases) {
        const Outcome r = run(args);
        std::string line;
        for (const auto& a : args)
            line += a + " ";
        EXPECT_NE(r.result, 0) << line;
        EXPECT_EQ(r.out, "") << line;
        // Counting line ends rejects a usage text of several lines as well as a message without a
        // line end.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << line << ": " << r.err;
    }
}

} // namespace
