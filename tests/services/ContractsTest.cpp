// The registered contracts of both libraries: their dumps against the golden files, the figures
// and registration values the contracts state, the lookups after the whole load, the shared types
// of the three transport-management contracts, and the ownership of real types.

#include "ServicesSupport.h"

#include "testsupport/Golden.h"

#include "soap/Error.h"
#include "soap/LiveObjects.h"
#include "soap/Namespaces.h"
#include "soap/Record.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace services;

namespace {

using namespace services::testing;

// Holds the loaded registries against expected values written out in tables, so most changes to a
// contract mean changing a row here. The tests read the registries through the helpers
// taxassess(), contract(), cls() and port(), and small functions turn what they find into text or
// counts that a failure can print. Load order matters throughout: it fixes how the dumps join and
// which contract answers a lookup by XML name. The last test builds records instead, and relies on
// a live-object count and a free observer that it must put back.
TEST(Contracts, EachContractsDumpIsItsGoldenFileAndEachLibrarysIsTheirJoinInLoadOrder)
{
    for (const Library* library : {&TaxassessLibrary(), &EntrycatLibrary()}) {
        const Registries& r = loaded(*library);
        std::string joined;
        std::vector<std::string> names;
        for (const soap::Model* m : r.contracts()) {
            const std::string dump = r.dump(m);
            // The golden file is found by the contract's own name, so renaming a contract also
            // means renaming its file.
            EXPECT_TRUE(testsupport::matchesGolden(dump, "services/" + m->name() + ".dump"));
            joined += dump;
            names.push_back(m->name());
        }
        // Calling dump() without a model gives the whole library. The comparison sits inside
        // EXPECT_TRUE, so a mismatch reports a false condition and the library's name instead of
        // printing two very long texts.
        EXPECT_TRUE(r.dump() == joined) << library->name << ": the library's dump is its contracts' in load order";
        // The full load order of the larger library. The lookup test further down depends on it,
        // since cargas must come before nfe, cte and mdfe to answer first for the types they
        // share.
        std::vector<std::string> order = {"cep", "monitoramento", "carnes", "cargas", "nfe", "cte", "mdfe", "dadosnfe",
                                          "destinadas", "rotas", "risco", "pagamentofrete", "averbacao", "copia"};
        // The smaller library is the same list without copia, so copia has to stay last here for
        // pop_back() to remove the right name.
        if (library == &EntrycatLibrary())
            order.pop_back();
        EXPECT_EQ(names, order) << library->name;
    }
}

// What one contract registers, counted from the registries.
struct Figures {
    int portTypes = 0;
    // One entry for each interface call, in registration order, so a contract with several
    // bindings keeps them apart: monitoramento has 27, 11 and 11.
    std::vector<int> operations;
    int parameters = 0; // declared by the operations
    int methods = 0;
    // Includes the result parts counted next. In cargas, 187 registrations less 101 result parts
    // leaves 86 that belong to declared parameters.
    int parameterRegistrations = 0;
    int resultParts = 0;
    int classes = 0;
    // A subset of classes, not an addition to it: of the 468 classes in cargas, 234 are element
    // classes.
    int elementClasses = 0;
    // Element classes are left out of this sum. An expected value of -1 switches the comparison
    // off for a row.
    int typeClassMembers = 0;
    int arraysStreamsTexts = 0;
    int enumerations = 0;
    int itemNames = 0;
    int headers = 0;
    // Compares every field, the vector included, so a figure that should not count has to be made
    // equal on both sides first.
    bool operator==(const Figures&) const = default;
};

// Lets the test framework print both sides of a failed comparison in words. Without it a mismatch
// would show the raw bytes of the struct.
std::ostream& operator<<(std::ostream& o, const Figures& f)
{
    o << f.portTypes << " port types (";
    for (int n : f.operations)
        o << n << " ";
    return o << "operations, " << f.parameters << " parameters), " << f.methods << " methods, "
             << f.parameterRegistrations << " parameter registrations (" << f.resultParts << " result parts), "
             << f.classes << " classes (" << f.elementClasses << " element classes, " << f.typeClassMembers
             << " members of the others), " << f.arraysStreamsTexts << " arrays, streams and texts, "
             << f.enumerations << " enumerations, " << f.itemNames << " item names, " << f.headers << " headers";
}

// Counts by walking the registration entries in two passes, invocations first and types second. A
// null contract means no filter, which gives the totals for the library behind the registries.
Figures figures(const Registries& r, const soap::Model* only)
{
    Figures f;
    for (const auto& e : r.invocations().entries()) {
        // Contracts are told apart by address, so the pointer has to come from the same loaded
        // library as the registries being counted.
        if (only && e.port->contract != only)
            continue;
        if (std::holds_alternative<soap::InvocationRegistry::InterfaceCall>(e.call)) {
            ++f.portTypes;
            f.operations.push_back(static_cast<int>(e.port->operations.size()));
            // Parameters are taken from the port's operation table, not from registrations. That
            // is why carnes shows 3 parameters although it registers none.
            for (const auto& op : e.port->operations)
                f.parameters += static_cast<int>(op.params.size());
        } else if (std::holds_alternative<soap::InvocationRegistry::MethodCall>(e.call)) {
            ++f.methods;
        } else if (const auto* p = std::get_if<soap::InvocationRegistry::ParamCall>(&e.call)) {
            ++f.parameterRegistrations;
            // A registration whose name is not among the operation's declared parameters is taken
            // as a result part. For execute of pagamentofrete, arg0 is declared and return is not,
            // so its 2 registrations hold 1 result part.
            f.resultParts += p->operation->param(p->internalName) ? 0 : 1;
        } else if (std::holds_alternative<soap::InvocationRegistry::HeaderCall>(e.call)) {
            ++f.headers;
        }
    }
    for (const auto& e : r.types().entries()) {
        if (only && e.type->contract != only)
            continue;
        switch (e.call) {
        case soap::TypeRegistry::Entry::Call::XSClass: {
            // The cast is unchecked and relies on a class entry carrying a ClassInfo. A new kind
            // of entry needs a case of its own and must not share this one.
            const auto& c = static_cast<const soap::ClassInfo&>(*e.type);
            ++f.classes;
            // The members are added for type classes alone, so that a type and the element class
            // that refers to it are not both counted.
            if (c.elementOf)
                ++f.elementClasses;
            else
                f.typeClassMembers += static_cast<int>(c.members.size());
            break;
        }
        case soap::TypeRegistry::Entry::Call::XSInfo:
            // The conditional yields one of the two counters itself, not a copy, so the increment
            // lands in the chosen field. Whatever is not an enumeration falls into the combined
            // count.
            ++(e.type->form == soap::TypeInfo::Form::Enumeration ? f.enumerations : f.arraysStreamsTexts);
            break;
        case soap::TypeRegistry::Entry::Call::ExternalPropName: ++f.itemNames; break;
        }
    }
    return f;
}

TEST(Contracts, FiguresAreTheContractsOwn)
{
    struct Row {
        const char* contract;
        // Filled by position, in the order the fields of Figures are declared, so a new field must
        // be added to the rows at the same place. The cargas row reads: 1 port type with 101
        // operations and 157 parameters, 101 methods, 187 parameter registrations with 101 result
        // parts, 468 classes with 234 element classes, 2203 members, 89 arrays, streams and texts,
        // 91 enumerations, 117 item names and no header.
        Figures expected;
    };
    // The parameters of the interface-only contracts, the members of the trip-monitoring and the
    // manifest types and the operations' parameters of four contracts are counted from the tables.
    // -1: a figure that no contract states. The parameters of the interface-only contracts are
    // counted from their tables.
    const Row rows[] = {
        {"cep", {1, {9}, 34, 0, 0, 0, 1, 0, 6, 1, 0, 0, 0}},
        {"monitoramento", {3, {27, 11, 11}, 220, 0, 0, 0, 35, 4, 346, 16, 0, 6, 0}},
        {"carnes", {1, {1}, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"cargas", {1, {101}, 157, 101, 187, 101, 468, 234, 2203, 89, 91, 117, 0}},
        {"nfe", {1, {34}, 76, 34, 82, 34, 174, 87, -1, 30, 50, 32, 0}},
        {"cte", {1, {42}, 115, 42, 110, 42, 238, 119, -1, 49, 62, 53, 0}},
        {"mdfe", {1, {11}, 30, 11, 28, 11, 94, 47, -1, 17, 32, 21, 0}},
        {"dadosnfe", {1, {2}, 7, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0}},
        {"destinadas", {1, {9}, 32, 0, 0, 0, 1, 0, 14, 1, 0, 0, 0}},
        {"rotas", {1, {3}, 14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"risco", {1, {12}, 24, 12, 23, 12, 88, 44, 246, 19, 0, 29, 0}},
        {"pagamentofrete", {1, {1}, 1, 1, 2, 1, 2, 0, 4, 1, 0, 1, 0}},
        {"averbacao", {1, {7}, 78, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"copia", {1, {2}, 1, 0, 0, 0, 4, 1, 5, 0, 0, 0, 1}},
    };
    for (const Row& row : rows) {
        // The larger library is used because it holds all fourteen contracts of the table, copia
        // among them.
        Figures f = figures(taxassess(), &contract(row.contract));
        // Overwrites the counted figure with the same -1, since the comparison covers all fields.
        // The other twelve figures of the row are still checked.
        if (row.expected.typeClassMembers < 0)
            f.typeClassMembers = -1;
        EXPECT_EQ(f, row.expected) << row.contract;
    }

    // Counted afresh without a filter instead of adding up the rows, so an entry whose contract
    // has no row would show up here as a surplus.
    const Figures all = figures(taxassess(), nullptr);
    // The other contracts' 15 port types, 182 operations, 100 method and 245 parameter
    // registrations, 637 classes, 136 arrays, streams and texts, 144 enumerations and 142 item
    // names, with the cargo contract's.
    EXPECT_EQ(all.portTypes, 16);
    // The per-port numbers have to be summed before they can be compared: 101 for cargas and 182
    // for the others make 283.
    int operations = 0;
    for (int n : all.operations)
        operations += n;
    EXPECT_EQ(operations, 283);
    // Six contracts register methods: 101 in cargas, 34 in nfe, 42 in cte, 11 in mdfe, 12 in risco
    // and 1 in pagamentofrete.
    EXPECT_EQ(all.methods, 201);
    EXPECT_EQ(all.parameterRegistrations, 432);
    EXPECT_EQ(all.classes, 1105);
    EXPECT_EQ(all.arraysStreamsTexts, 225);
    EXPECT_EQ(all.enumerations, 235);
    EXPECT_EQ(all.itemNames, 259);
    EXPECT_EQ(all.headers, 1);

    // The smaller library differs by copia alone, so the figures drop by its row: 16 port types
    // become 15, 1105 classes become 1101, and the single header is gone.
    const Figures entrycat = figures(loaded(EntrycatLibrary()), nullptr);
    EXPECT_EQ(entrycat.portTypes, 15);
    EXPECT_EQ(entrycat.classes, 1101);
    EXPECT_EQ(entrycat.headers, 0);
    // Asking for a contract by the port type of one that was not loaded gives null.
    EXPECT_EQ(loaded(EntrycatLibrary()).contract("WsCopiaSoap"), nullptr);
}

TEST(Contracts, MemberCountsAreThoseTheContractsState)
{
    struct Count {
        const char* contract;
        const char* cls;
        std::size_t members;
    };
    // The contract is part of the key because the number at the end of a class name is not the
    // same across contracts. Empresa3 has 19 members in nfe but 37 in mdfe, while Empresa4 has 37
    // in nfe and 19 in mdfe.
    const Count counts[] = {
    {"nfe", "Pessoa2", 43}, {"cte", "Pessoa2", 43}, {"mdfe", "Pessoa2", 43}, {"nfe", "GrupoPessoa2", 4},
    {"cte", "GrupoPessoa2", 4}, {"mdfe", "GrupoPessoa2", 4}, {"nfe", "Empresa3", 19}, {"cte", "Empresa2", 19},
    {"mdfe", "Empresa4", 19}, {"nfe", "Empresa4", 37}, {"mdfe", "Empresa3", 37}, {"nfe", "Certificado2", 3},
    {"cte", "Certificado2", 3}, {"mdfe", "Certificado2", 3}, {"nfe", "DadosBancarios2", 6},
    {"cte", "DadosBancarios2", 6}, {"mdfe", "DadosBancarios2", 6}, {"nfe", "Banco2", 2}, {"cte", "Banco2", 2},
    {"mdfe", "Banco2", 2}, {"nfe", "Endereco2", 18}, {"cte", "Endereco2", 18}, {"mdfe", "Endereco2", 18},
    {"nfe", "EnderecoDadosComplementares2", 4}, {"cte", "EnderecoDadosComplementares2", 4},
    {"mdfe", "EnderecoDadosComplementares2", 4}, {"nfe", "Localidade2", 9}, {"cte", "Localidade2", 9},
    {"mdfe", "Localidade2", 9}, {"nfe", "Pais2", 3}, {"cte", "Pais2", 3}, {"mdfe", "Pais2", 3},
    {"nfe", "Regiao2", 4}, {"cte", "Regiao2", 4}, {"mdfe", "Regiao2", 4}, {"nfe", "MesoRegiao2", 2},
    {"cte", "MesoRegiao2", 2}, {"mdfe", "MesoRegiao2", 2}, {"nfe", "FreteValor2", 8}, {"cte", "FreteValor2", 8},
    {"nfe", "ComponenteAdicional2", 4}, {"cte", "ComponenteAdicional2", 4}, {"nfe", "Componente2", 3},
    {"cte", "Componente2", 3}, {"nfe", "ICMS2", 12}, {"cte", "ICMS2", 12}, {"nfe", "ISS2", 6},
    {"cte", "ISS2", 6}, {"nfe", "CentroResultado2", 2}, {"cte", "CentroResultado4", 2},
    {"mdfe", "CentroResultado2", 2}, {"nfe", "ValePedagio2", 7}, {"mdfe", "ValePedagio2", 7},
    {"nfe", "ModeloVeicular2", 7}, {"cte", "ModeloVeicular2", 7}, {"mdfe", "ModeloVeicular2", 7},
    {"nfe", "DivisaoCapacidadeModeloVeicular2", 6}, {"cte", "DivisaoCapacidadeModeloVeicular2", 6},
    {"mdfe", "DivisaoCapacidadeModeloVeicular2", 6}, {"nfe", "UnidadeDeMedida2", 3},
    {"cte", "UnidadeDeMedida2", 3}, {"mdfe", "UnidadeDeMedida2", 3}, {"nfe", "TipoOperacao2", 11},
    {"cte", "TipoOperacao2", 11}, {"mdfe", "TipoOperacao2", 11}, {"nfe", "RetornoOfboolean2", 5},
    {"cte", "RetornoOfboolean2", 5}, {"mdfe", "RetornoOfboolean2", 5}, {"nfe", "RetornoOfstring2", 5},
    {"cte", "RetornoOfstring2", 5}, {"mdfe", "RetornoOfstring2", 5}, {"nfe", "Protocolos4", 6},
    {"cte", "Protocolos2", 6}, {"nfe", "Veiculo2", 54}, {"cte", "Veiculo2", 54}, {"mdfe", "Veiculo2", 54},
    {"nfe", "Equipamento2", 17}, {"cte", "Equipamento2", 17}, {"mdfe", "Equipamento2", 17},
    {"nfe", "Modelo2", 7}, {"cte", "Modelo2", 7}, {"mdfe", "Modelo2", 7}, {"nfe", "Marca2", 4},
    {"cte", "Marca2", 4}, {"mdfe", "Marca2", 4}, {"nfe", "Proprietario2", 7}, {"cte", "Proprietario2", 7},
    {"mdfe", "Proprietario2", 7}, {"nfe", "SegmentoVeiculo2", 2}, {"cte", "SegmentoVeiculo2", 2},
    {"mdfe", "SegmentoVeiculo2", 2}, {"nfe", "TecnologiaRastreador2", 3}, {"cte", "TecnologiaRastreador2", 3},
    {"mdfe", "TecnologiaRastreador2", 3}, {"nfe", "TipoComunicacaoRastreador2", 2},
    {"cte", "TipoComunicacaoRastreador2", 2}, {"mdfe", "TipoComunicacaoRastreador2", 2}, {"nfe", "Anexo2", 3},
    {"cte", "Anexo2", 3}, {"mdfe", "Anexo2", 3}, {"nfe", "Motorista2", 30}, {"cte", "Motorista4", 30},
    {"mdfe", "Motorista2", 30}, {"nfe", "MotoristaContato2", 6}, {"cte", "MotoristaContato2", 6},
    {"mdfe", "MotoristaContato2", 6}, {"nfe", "Container2", 15}, {"cte", "Container2", 15},
    {"nfe", "TipoContainer2", 13}, {"cte", "TipoContainer2", 13}, {"nfe", "Viagem2", 16},
    {"cte", "Viagem2", 16}, {"mdfe", "Viagem2", 16}, {"nfe", "Schedule2", 9}, {"cte", "Schedule2", 9},
    {"mdfe", "Schedule2", 9}, {"nfe", "Navio2", 10}, {"cte", "Navio2", 10}, {"mdfe", "Navio2", 10},
    {"nfe", "Porto2", 13}, {"cte", "Porto2", 13}, {"mdfe", "Porto2", 13}, {"nfe", "TerminalPorto2", 12},
    {"cte", "TerminalPorto2", 12}, {"mdfe", "TerminalPorto2", 12}, {"nfe", "NotaFiscal4", 90},
    {"nfe", "NotaFiscalContabilizacao2", 18}, {"nfe", "Volume2", 7}, {"nfe", "NotaFiscal3", 15},
    {"nfe", "DadosNotaFiscal2", 6}, {"nfe", "TokenNF2", 3}, {"nfe", "NotaFiscalChave2", 4},
    {"nfe", "Averbacao2", 5}, {"nfe", "Canhoto2", 12}, {"nfe", "CanhotoAvulso2", 5},
    {"nfe", "CanhotoNotaFiscal2", 2}, {"nfe", "Pedido2", 88}, {"nfe", "CentroCusto2", 2},
    {"nfe", "PropostaComercial2", 2}, {"nfe", "Transbordo2", 6}, {"nfe", "TipoCargaDidoderari2", 7},
    {"nfe", "Produto2", 63}, {"nfe", "Lote2", 4}, {"nfe", "ProdutoDivisaoCapacidade2", 7},
    {"nfe", "Filiais2", 4}, {"nfe", "Organizacao2", 6}, {"nfe", "EnderecoProduto2", 4}, {"nfe", "Filial2", 7},
    {"nfe", "LinhaSeparacao2", 5}, {"nfe", "FinalidadeProduto2", 4}, {"nfe", "PlanoDeConta2", 4},
    {"nfe", "MarcaProduto2", 2}, {"nfe", "TipoEmbalagem2", 2}, {"nfe", "CargaPedidoProduto2", 8},

    };
    for (const Count& c : counts)
        EXPECT_EQ(cls(c.contract, c.cls).memberCount(), c.members) << c.contract << " " << c.cls;
    // This sum skips no class of the list, yet must reach the same 246 as the risco row above,
    // which leaves element classes out. An element class in the list must therefore have no
    // members of its own.
    std::size_t risk = 0;
    for (const soap::ClassInfo& c : contract("risco").classes())
        risk += c.members.size();
    EXPECT_EQ(risk, 246u) << "the fields of the risk-management types";
}

struct Value {
    const char* what;
    // Runs when the comparison loop reaches the row, so building the table looks nothing up and
    // each value is fetched next to its check.
    std::function<std::string()> actual;
    std::string expected;
};

// Reports the effective item name and whether it was registered, because a name can be had without
// a registration: Entregas of Viagem gives Entrega with no, while destinatarios of programacao
// gives DestinatarioProgramacao with yes.
std::string itemOf(const char* contractName, const char* holder, const char* member)
{
    return taxassess().types().itemName(cls(contractName, holder), member) + " registered "
           + (taxassess().types().externalPropName(cls(contractName, holder), member).empty() ? "no" : "yes");
}

// Puts flags, namespace and item name into one line. The separating space stays when the item name
// is empty, so expected texts such as those for arg0 end in a space.
std::string paramOf(const char* portName, const char* op, const char* param)
{
    const auto p = taxassess().invocations().param(port(portName), op, param);
    // A parameter without a registration gets its own word, which keeps it apart from one
    // registered with no flags, shown as none (0).
    return !p.registered ? "unregistered"
                         : soap::flagWords(p.flags) + " " + soap::namespaceExpression(p.ns) + " " + p.itemName;
}

// Positions start at zero: Motorista2 of mdfe has 30 members, so 29 is its last.
std::string memberName(const char* contractName, const char* holder, std::size_t position)
{
    return std::string(cls(contractName, holder).memberAt(position).name);
}

// The name must be that of an enumeration in the contract, since the cast does not check it. An
// ordinal past the end throws instead of giving a wrong value.
std::string enumValue(const char* contractName, const char* name, std::size_t ordinal)
{
    const auto* e = static_cast<const soap::EnumInfo*>(contract(contractName).type(name));
    return std::string(e->values.at(ordinal));
}

// The operation has to exist on the port, because its pointer is used at once. The position starts
// at zero and is range-checked by at().
std::string paramName(const char* portName, const char* op, std::size_t position)
{
    return std::string(port(portName).operation(op)->params.at(position).name);
}

TEST(Contracts, RegistrationValuesAreTheContractsOwn)
{
    // The lambdas in the table capture this reference, so it has to be declared before them and
    // outlive the loop that calls them.
    const auto& calls = taxassess().invocations();
    // The two bases join differently in the expected actions: tm is followed by a slash and the
    // operation, def by the operation directly.
    const std::string tm(soap::TripMonitoringNamespace);
    const std::string def(soap::DefaultServiceNamespace);
    const Value values[] = {
        {"action of ImportarViagem", [&] { return calls.soapAction(port("SiviraFullWebServiceSoap"), "ImportarViagem"); },
         tm + "/ImportarViagem"},
        {"action of ConsultaCep", [&] { return calls.soapAction(port("IVQXCep"), "ConsultaCep"); }, "urn:U_VQX-IVQXCep#ConsultaCep"},
        {"action of averbaNFe", [&] { return calls.soapAction(port("ATMWebSvrPortType"), "averbaNFe"); }, "urn:ATMWebSvr#averbaNFe"},
        {"action of getRotas", [&] { return calls.soapAction(port("VisiLog_Rotas_PRO_WSSoap"), "getRotas"); }, def + "getRotas"},
        {"action of RecuperarCopia", [&] { return calls.soapAction(port("WsCopiaSoap"), "RecuperarCopia"); }, def + "RecuperarCopia"},
        {"action of BuscarCTes", [&] { return calls.soapAction(port("ICTe"), "BuscarCTes"); }, def + "ICTe/BuscarCTes"},
        {"action of xml", [&] { return calls.soapAction(port("LeitorCarnesWS"), "xml"); }, ""},
        {"action of execute", [&] { return calls.soapAction(port("WSTransacional"), "execute"); }, ""},
        {"action of the HTTP-GET binding", [&] { return calls.soapAction(port("SiviraFullWebServiceHttpGet"), "Autenticar"); }, ""},
        {"action of the HTTP-POST binding", [&] { return calls.soapAction(port("SiviraFullWebServiceHttpPost"), "GravarLog"); }, ""},
        {"encoding in capitals", [&] { return calls.encoding(port("LeitorCarnesWS")); }, "UTF-8"},
        {"encoding of the insurance endorsement", [&] { return calls.encoding(port("ATMWebSvrPortType")); }, "ISO-8859-1"},
        {"no encoding of the freight payment", [&] { return calls.encoding(port("WSTransacional")); }, ""},
        {"styles", [&] {
             // The styles are gathered into one text in the order of the ports listed, with a
             // space after each, the last included. Bindings of one service can differ: the SOAP
             // port of monitoramento is document while its HTTP-GET port is rpc.
             std::string s;
             for (const char* p : {"IVQXCep", "SiviraFullWebServiceSoap", "SiviraFullWebServiceHttpGet", "LeitorCarnesWS",
                                   "INFe", "IVQX", "ATMWebSvrPortType", "InvoiceCareServicesSoap", "WsCopiaSoap"})
                 s += std::string(calls.style(port(p)) == soap::Style::Document ? "document " : "rpc ");
             return s;
         },
         "rpc document rpc document document rpc rpc document document "},
        {"the document copy's header", [&] {
             // The count leads the text, so a second header would fail the comparison even though
             // the first alone is described. The row needs at least one header to read.
             const auto h = calls.headers(port("WsCopiaSoap"));
             return std::to_string(h.size()) + " " + std::string(h[0].cls->name) + " " + h[0].name + " "
                    + soap::namespaceExpression(h[0].ns) + (h[0].type == soap::HeaderMethodType::All ? " all" : " some")
                    + (h[0].required ? " required" : " not required");
         },
         "1 SoapLogin SoapLogin DefaultServiceNamespace all not required"},
        {"freight payment's return name and flags", [&] {
             // The number in brackets is the sum of the flags: optional is 1 and unqualified is 8,
             // which gives 9.
             return calls.returnName(port("WSTransacional"), "execute") + " "
                    + soap::flagWords(calls.resultFlags(port("WSTransacional"), "execute"));
         },
         "return optional|unqualified (9)"},
        {"freight payment's result part", [&] { return paramOf("WSTransacional", "execute", "return"); }, "unqualified (8) \"\" fields"},
        {"freight payment's parameter", [&] { return paramOf("WSTransacional", "execute", "arg0"); }, "unqualified (8) \"\" "},
        {"requestTO.fields", [&] {
             // Four flags add up here: optional 1, unbounded 2, nillable 4 and unqualified 8 make
             // 15.
             return soap::flagWords(cls("pagamentofrete", "requestTO").member("fields")->flags) + " "
                    + itemOf("pagamentofrete", "requestTO", "fields");
         },
         "optional|unbounded|nillable|unqualified (15) fields registered yes"},
        {"stream parameters without flags", [&] {
             return paramOf("INFe", "EnviarStreamImagemCanhoto", "imagem") + "; " + paramOf("ICTe", "EnviarArquivoXMLCTe", "arquivo")
                    + "; " + paramOf("IMDFe", "EnviarArquivoXMLMDFe", "arquivo");
         },
         "none (0) MessageNamespace ; none (0) MessageNamespace ; none (0) MessageNamespace "},
        {"taraContainer", [&] { return paramOf("INFe", "EnvioNFeColeta", "taraContainer"); }, "unregistered"},
        {"dataEntregaNotaCliente", [&] { return paramOf("INFe", "EnviarImagemCanhoto", "dataEntregaNotaCliente"); }, "nillable (4) \"\" "},
        {"an array of text", [&] { return paramOf("INFe", "EnvioNFeColeta", "listaLacres"); }, "nillable (4) ArraysNamespace string"},
        {"the enumeration parameter of the transport document", [&] { return paramOf("ICTe", "BuscarCTes", "tipoDocumentoRetorno"); },
         "none (0) DataContractNamespace+\"Dominio.ObjetosDeValor.Didoderari.Enumeradores\" "},
        {"an int of the manifest", [&] { return paramOf("IMDFe", "BuscarMDFes", "inicio"); }, "unregistered"},
        {"the manifest's date-time", [&] { return paramOf("IMDFe", "AtualizarSituacaoMDFeAquaviario", "dataEvento"); }, "unregistered"},
        {"the risk contract's hints", [&] {
             // Covers a parameter, two result parts, a list with an item name and a plain value.
             // The result parts are registered under the operation's name with Result added, while
             // idSMP has no registration at all.
             return paramOf("ISMP", "InserePreSMP", "preSMP") + "; " + paramOf("ISMP", "InserePreSMP", "InserePreSMPResult") + "; "
                    + paramOf("ISMP", "InserePontoSMP", "listPontoSMP") + "; " + paramOf("ISMP", "InserePontoSMP", "idSMP") + "; "
                    + paramOf("ISMP", "BuscaSMP", "BuscaSMPResult");
         },
         "nillable (4) DataContractNamespace+\"ApisulLog.Negocio.Integracao.Modelo.REST.PreSMP\" ; "
         "nillable (4) DataContractNamespace+\"ApisulLog.Negocio.Integracao.Modelo.Retorno\" ; "
         "nillable (4) DataContractNamespace+\"ApisulLog.Integracao.Modelo\" SMPPontoModeloIntegracao; unregistered; "
         "nillable (4) DataContractNamespace+\"ApisulLog.Integracao.Modelo.Retorno\" "},
        {"trip monitoring's array members without an item name", [&] {
             // The first three have an item name that nobody registered, and the fourth has a
             // registered one. Both kinds must give a usable name for the array's items.
             return itemOf("monitoramento", "Viagem", "Entregas") + "; " + itemOf("monitoramento", "Entrega", "NotasFiscais") + "; "
                    + itemOf("monitoramento", "NotaFiscal", "Itens") + "; " + itemOf("monitoramento", "programacao", "destinatarios");
         },
         "Entrega registered no; NotaFiscal registered no; Item registered no; DestinatarioProgramacao registered yes"},
        {"Poupança at 2", [&] { return enumValue("nfe", "TipoContaBanco", 2) + enumValue("cte", "TipoContaBanco", 2)
                                         + enumValue("mdfe", "TipoContaBanco", 2); }, "PoupançaPoupançaPoupança"},
        {"LançamentoDeLinhas at 50", [&] { return enumValue("nfe", "TipoEmbarcacao", 50); }, "LançamentoDeLinhas"},
        {"ParametroRateioFormula as listed", [&] { return enumValue("mdfe", "ParametroRateioFormula", 0) + " "
                                                           + enumValue("mdfe", "ParametroRateioFormula", 10); }, "todos PesoLiquido"},
        {"UnidadeMedida2 of the transport document", [&] { return enumValue("cte", "UnidadeMedida2", 6); }, "M3_ST"},
        {"names kept as written", [&] {
             // Compares the spelling letter by letter, by position. Changing how a member or
             // parameter is spelled in the tables, or moving it, fails here.
             return memberName("monitoramento", "CoordenadaRoteiro", 2) + " " + memberName("monitoramento", "ItemDevolucao", 5) + " "
                    + memberName("nfe", "Equipamento2", 15) + " " + memberName("cte", "Container2", 3) + " "
                    + memberName("mdfe", "Motorista2", 29) + " " + memberName("nfe", "GrupoPessoa2", 3) + " "
                    + paramName("ICTe", "AnularCTe", 2) + " " + paramName("ATMWebSvrPortType", "averbaATM", 33) + " "
                    + memberName("nfe", "NotaFiscal4", 15) + " " + memberName("cte", "DadosAverbacao2", 15);
         },
         "Orderm CubagemDevolida Renavan DencidadeProduto tipoMotorista TiposOperacaoes valorCTeSustituicao ValorContainner "
         "DataHoraCriacaoEmbrcador NummeroBooking"},
        {"the wire order, not a sorted one", [&] {
             // Sorting by name would put Didoderari first, so finding DocumentoControle at 2 and
             // Didoderari at 3 shows that the declared order is kept.
             return memberName("risco", "SMPPlanoViagemModeloIntegracao2", 2) + " "
                    + memberName("risco", "SMPPlanoViagemModeloIntegracao2", 3);
         },
         "DocumentoControle Didoderari"},
        {"a mandatory member and the schema reference", [&] {
             // Mandatory shows as no flags at all, since it is the optional flag that allows a
             // member to be left out.
             const auto& c = cls("monitoramento", "ReturnDataset2");
             return soap::flagWords(cls("monitoramento", "Retorno2").member("Id")->flags) + " "
                    + soap::flagWords(c.member("schema")->flags) + " " + soap::kindName(c.member("schema")->kind);
         },
         "none (0) ref (128) xmlDocument"},
    };
    for (const Value& v : values)
        EXPECT_EQ(v.actual(), v.expected) << v.what;
}

// The cargo contract, loaded before the three transport-management contracts, answers first for
// the XML types it shares with them.
TEST(Contracts, LookupsAfterTheWholeLoadAnswerTheFirstRegistration)
{
    struct Lookup {
        std::string uri;
        const char* xml;
        const char* answer; // contract and type, or "none"
    };
    auto dc = [](const char* clr) { return soap::dataContractNamespace(clr); };
    // The same XML name can stand for different types by namespace: Motorista gives Motorista5 or
    // Motorista6, and UnidadeMedida gives an enumeration or a class, all within cargas.
    // TipoModalMDFe is answered by mdfe, so no contract loaded before it registers that name.
    const Lookup lookups[] = {
        {dc("Dominio.ObjetosDeValor.Didoderari.Pessoas"), "Pessoa", "cargas Pessoa2"},
        {dc("Dominio.ObjetosDeValor.Didoderari.Pessoas"), "Empresa", "cargas Empresa3"},
        {dc("Dominio.ObjetosDeValor.WebService.Carga"), "Protocolos", "cargas Protocolos4"},
        {dc("Dominio.ObjetosDeValor"), "Motorista", "cargas Motorista5"},
        {dc("Dominio.ObjetosDeValor.Didoderari.Carga"), "Motorista", "cargas Motorista6"},
        {std::string(soap::TripMonitoringNamespace), "ReturnDataset", "monitoramento ReturnDataset"},
        {std::string(soap::TripMonitoringNamespace), "ArrayOfAnomalia", "monitoramento ArrayOfAnomalia2"},
        {std::string(soap::TripMonitoringNamespace), "Retorno", "monitoramento Retorno2"},
        {std::string(soap::DefaultServiceNamespace), "SoapLogin", "copia SoapLogin2"},
        {dc("Dominio.Enumeradores"), "UnidadeMedida", "cargas UnidadeMedida2 (enumeration)"},
        {dc("Dominio.ObjetosDeValor.Didoderari.CTe"), "UnidadeMedida", "cargas UnidadeMedida3"},
        {dc("Dominio.ObjetosDeValor.WebService.CTe"), "CTe", "cargas CTe4"},
        {dc("Dominio.ObjetosDeValor.Didoderari.Enumeradores"), "TipoModalMDFe", "mdfe TipoModalMDFe (enumeration)"},
        {std::string(soap::ActionWebServiceNamespace), "CepStruct", "cep CepStruct"},
        {std::string(soap::VqxNamespace), "NFeStructArray", "destinadas NFeStructArray"},
        {std::string(soap::TripMonitoringNamespace), "Nada", "none"},
        {"urn:U_VQX-IVQX", "NFeStruct", "none"},
    };
    for (const Lookup& l : lookups) {
        // An unknown pair gives null, and the answer then stays "none".
        const soap::TypeInfo* t = taxassess().types().find(l.uri, l.xml);
        std::string answer = "none";
        if (t) {
            answer = t->contract->name() + " " + std::string(t->name);
            // The form is spelled out because UnidadeMedida2 and UnidadeMedida3 look alike by
            // name, although one is an enumeration and the other is not.
            if (t->form == soap::TypeInfo::Form::Enumeration)
                answer += " (enumeration)";
        }
        EXPECT_EQ(answer, l.answer) << l.uri << " " << l.xml;
    }
    // Going from the type to its XML name starts at one exact type, so the first registration does
    // not hide the types of contracts loaded later.
    EXPECT_EQ(taxassess().types().xmlName(cls("nfe", "Empresa4"))->name, "Empresa");
    EXPECT_EQ(taxassess().types().xmlName(cls("mdfe", "Empresa3"))->uri, dc("Dominio.ObjetosDeValor"));
}

TEST(Contracts, ATypeTheThreeTransportManagementContractsRegisterHasOneShapeInEach)
{
    // Keyed by namespace and XML name, not by the type's own name, whose number varies between
    // contracts. The value keeps the contract that brought the shape first, for the message, and
    // the shape itself.
    std::map<std::pair<std::string, std::string>, std::pair<std::string, std::vector<std::string>>> seen;
    int compared = 0;
    for (const char* c : {"nfe", "cte", "mdfe"}) {
        for (const auto& e : taxassess().types().entries()) {
            // Item-name entries describe a member of a holder and not a type, so they have no
            // shape to compare.
            if (e.type->contract != &contract(c) || e.call == soap::TypeRegistry::Entry::Call::ExternalPropName)
                continue;
            // Entries for which the helper gives no shape are skipped and do not count as
            // compared.
            const auto s = typeShape(*e.type);
            if (!s)
                continue;
            const auto xml = *taxassess().types().xmlName(*e.type);
            // emplace() leaves an existing entry alone, so a later shape is compared with the
            // first one seen. If nfe and cte agree and mdfe matches nfe, then all three agree.
            auto [it, fresh] = seen.emplace(std::make_pair(xml.uri, xml.name), std::make_pair(std::string(c), *s));
            if (fresh)
                continue;
            ++compared;
            EXPECT_EQ(it->second.second, *s) << xml.uri << " " << xml.name << ": " << it->second.first << " and " << c;
        }
    }
    // Guards against a test that passes because nothing matched, for instance if the filter or the
    // XML names stopped lining up.
    EXPECT_GT(compared, 100) << "the shared types and enumerations were compared";
}

TEST(Contracts, RealTypesFreeEverythingTheyHoldOnce)
{
    struct Tree {
        const char* contract;
        const char* cls;
        // Handed to fill() as the limit for nesting. Veiculo2 can hold further vehicles as
        // trailers, so filling it needs such a bound.
        int depth;
    };
    const Tree trees[] = {
        {"nfe", "Veiculo2", 3},        // trailers three deep
        {"cte", "CTe3", 2},
        {"risco", "SMPModeloIntegracao2", 3},
        {"monitoramento", "Viagem", 3}, // stops, their invoices and the invoices' items
        {"pagamentofrete", "requestTO", 1},
        {"nfe", "RetornoOfPaginacaoOfNotaFiscal6G1AQy_Sx51p1vPsU2", 3},
    };
    for (const Tree& t : trees) {
        // The count is taken relative to this value, because other objects may already be alive
        // when the test starts.
        const long before = soap::liveObjects();
        long freed = 0;
        // Adds 1 for each freeing step and 0 for an empty array, which holds no object. The lambda
        // refers to the local counter, so the observer must be removed before that counter goes
        // out of scope.
        soap::setFreeObserver([&](const soap::FreeEvent& e) { freed += e.step != soap::FreeEvent::Step::EmptyArray; });
        auto root = soap::Record::create(cls(t.contract, t.cls));
        fill(*root, t.depth);
        const long created = soap::liveObjects() - before;
        // Makes sure fill() really built something below the root, as the checks that follow would
        // say little about a lone record.
        EXPECT_GT(created, 2) << t.cls;
        // Freeing has to happen while the observer is still set, or no event would be counted.
        root.reset();
        soap::setFreeObserver(nullptr);
        EXPECT_EQ(soap::liveObjects(), before) << t.cls << " frees all it holds";
        // One fewer than was created, which fits a root that no record holds: with 5 objects, 4
        // events are expected. An object freed twice would raise the number and one passed over
        // would lower it.
        EXPECT_EQ(freed, created - 1) << t.cls << " frees each object once";
    }

    // A request with three pairs, and the trailers of a vehicle.
    const long before = soap::liveObjects();
    {
        auto request = soap::Record::create(cls("pagamentofrete", "requestTO"));
        soap::RecordArray pairs;
        for (const char* key : {"a", "b", "c"}) {
            pairs.push_back(soap::Record::create(cls("pagamentofrete", "fieldTO")));
            pairs.back()->setText("key", key);
        }
        // Moving the array hands the three pairs to the request, which frees them when it goes.
        request->setRecords("fields", std::move(pairs));
        // The request and its three pairs make four. Neither the array nor the texts set on the
        // pairs count as live objects.
        EXPECT_EQ(soap::liveObjects(), before + 4);
        auto vehicle = soap::Record::create(cls("nfe", "Veiculo2"));
        // Keeps a way to reach the vehicle after its ownership has moved into the trailers and
        // then to the tractor. The pointer is good for as long as the tractor lives.
        soap::Record* raw = vehicle.get();
        soap::RecordArray trailers;
        trailers.push_back(std::move(vehicle));
        auto tractor = soap::Record::create(cls("nfe", "Veiculo2"));
        tractor->setRecords("Reboques", std::move(trailers));
        soap::RecordArray self;
        self.push_back(std::move(tractor));
        // The tractor already owns this vehicle, so accepting it as a trailer would close a ring
        // in which each owns the other and neither is freed. The calls below still use raw, so
        // they need the refused tractor to stay alive in self.
        EXPECT_THROW(raw->setRecords("Reboques", std::move(self)), soap::Error) << "a vehicle among its own trailers";
        // Classes of the same name from different contracts are not interchangeable: Empresa3 has
        // 37 members in mdfe and 19 in nfe.
        EXPECT_THROW(raw->setRecord("Transportador", soap::Record::create(cls("mdfe", "Empresa3"))), soap::Error)
            << "the manifest's Empresa3 in the invoice's Empresa3 member";
        auto owner = soap::Record::create(cls("mdfe", "Proprietario2"));
        // A try block is used because the wording matters too. The message has to name both
        // contracts, since the class is called Pessoa2 on either side.
        try {
            owner->setRecord("FornecedorValePedagio", soap::Record::create(cls("nfe", "Pessoa2")));
            // Reached when nothing was thrown. Without it, a wrongly accepted record would pass
            // unnoticed.
            ADD_FAILURE() << "the invoice's Pessoa2 is taken into a manifest member";
        } catch (const soap::Error& e) {
            EXPECT_STREQ(e.what(), "Proprietario2 (mdfe), member FornecedorValePedagio: a record of class Pessoa2 (nfe) "
                                   "is not a Pessoa2 (mdfe)");
        }
        // The counterpart of the refusals: the check is wider than equal classes, as nfe's own
        // Empresa goes into a member declared as Empresa3.
        EXPECT_NO_THROW(raw->setRecord("Transportador", soap::Record::create(cls("nfe", "Empresa"))))
            << "the element class where its type class is";
    }
    // Read after the block has ended, so the request, the vehicles and the records handed to
    // refused calls must all be gone. A refusal that lost its record would leave the count too
    // high.
    EXPECT_EQ(soap::liveObjects(), before);
}

} // namespace
