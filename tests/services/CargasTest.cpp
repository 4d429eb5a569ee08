// The cargo contract as the load registers it: its figures, each type's element count, the three
// rules of its registration sequence, the port type ICargas, its enumerations and lookups, the
// types it shares with the transport-management contracts, the ownership of its records, and the
// refusals of values and names it does not hold.

#include "ServicesSupport.h"

#include "services/Contracts.h"

#include "soap/Error.h"
#include "soap/LiveObjects.h"
#include "soap/Namespaces.h"
#include "soap/Record.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace services;
using namespace services::testing;

namespace {

// These tests hold the cargo contract, as taxassess() has registered it, to fixed figures and
// texts. cargas() gives the contract's model and cargoEntries() its part of the shared type
// registry; figures are counted from both, and again from the text dump, so that the totals can be
// set against each other. The port type is read through the invocation registry, with paramOf()
// and methodOf() turning each answer into one line of text. Later tests create records of the
// registered classes and watch what they free or refuse, and the last one loads a changed copy of
// the table into registries of its own.
const soap::Model& cargas()
{
    return contract("cargas");
}

// The name is the internal class name, not the XML name. Several classes can share an XML name:
// Pedido5, Pedido6, Pedido7 and Pedido8 all travel as Pedido, each in its own namespace, so the
// number is what picks one of them here.
const soap::ClassInfo& cargo(const char* name)
{
    return cls("cargas", name);
}

// Takes the CLR namespace and gives the full URI under which types are registered. The same URI
// appears in the expected texts further down as DataContractNamespace+"...", the form that
// soap::namespaceExpression() writes.
std::string dc(const char* clr)
{
    return soap::dataContractNamespace(clr);
}

// The cargo contract's registrations, in the library's sequence.
std::vector<soap::TypeRegistry::Entry> cargoEntries()
{
    // The registry also holds the types of other contracts, so entries are picked by the address
    // of their contract, not by name, since a name such as Pessoa2 occurs in more than one
    // contract. The filter keeps the registry's order, and the lookup test relies on that when it
    // compares positions.
    std::vector<soap::TypeRegistry::Entry> out;
    for (const auto& e : taxassess().types().entries())
        if (e.type->contract == &cargas())
            out.push_back(e);
    return out;
}

// Folds the five array kinds into one, so that the figures can count an element as an array
// whatever its items are. A new array kind has to be added here, or its elements would be counted
// under their own kind name.
bool isArrayKind(soap::Kind k)
{
    return k == soap::Kind::RecordArray || k == soap::Kind::TextArray || k == soap::Kind::Int32Array
           || k == soap::Kind::EnumArray || k == soap::Kind::AnyArray;
}

TEST(Cargo, NamespacesHoldTheirComplexTypesArraysAndEnumerations)
{
    struct Counts {
        int complexTypes = 0, arrays = 0, enumerations = 0;
        bool operator==(const Counts&) const = default;
    };
    std::map<std::string, Counts> counted;
    for (const auto& e : cargoEntries()) {
        // This call names the items of an array member and registers no type, so it must not add
        // to a namespace's counts.
        if (e.call == soap::TypeRegistry::Entry::Call::ExternalPropName)
            continue;
        Counts& c = counted[std::string(e.uri)];
        // An element class adds nothing to the complex types, as it only gives its type class a
        // second registration. Its namespace still gets a key in the map, because the reference
        // above has already created one. The cast relies on XSClass entries carrying a ClassInfo.
        if (e.call == soap::TypeRegistry::Entry::Call::XSClass)
            c.complexTypes += static_cast<const soap::ClassInfo&>(*e.type).elementOf ? 0 : 1;
        else if (e.call == soap::TypeRegistry::Entry::Call::XSInfo)
            ++(e.type->form == soap::TypeInfo::Form::Enumeration ? c.enumerations : c.arrays);
    }
    // Each row gives complex types, arrays and enumerations in that order. The columns add up to
    // 234, 89 and 91, the totals that the next test checks on their own. Moving a type from one
    // namespace to another therefore changes two rows here and leaves those totals as they are.
    const std::map<std::string, Counts> expected = {
        {dc("Dominio.Enumeradores"), {0, 0, 20}},
        {dc("Dominio.ObjetosDeValor"), {5, 1, 0}},
        {dc("Dominio.ObjetosDeValor.CTe"), {1, 1, 0}},
        {dc("Dominio.ObjetosDeValor.Didoderari.Carga"), {33, 16, 0}},
        {dc("Dominio.ObjetosDeValor.Didoderari.Carga.MontagemCarga"), {1, 1, 0}},
        {dc("Dominio.ObjetosDeValor.Didoderari.ConfiguracaoContabil"), {2, 1, 0}},
        {dc("Dominio.ObjetosDeValor.Didoderari.CTe"), {30, 17, 0}},
        {dc("Dominio.ObjetosDeValor.Didoderari.Documentos"), {2, 2, 0}},
        {dc("Dominio.ObjetosDeValor.Didoderari.Enumeradores"), {0, 1, 70}},
        {dc("Dominio.ObjetosDeValor.Didoderari.Filial"), {1, 0, 0}},
        {dc("Dominio.ObjetosDeValor.Didoderari.Financeiro"), {3, 0, 0}},
        {dc("Dominio.ObjetosDeValor.Didoderari.Frete"), {4, 1, 0}},
        {dc("Dominio.ObjetosDeValor.Didoderari.Frota"), {8, 2, 0}},
        {dc("Dominio.ObjetosDeValor.Didoderari.ICMS"), {1, 0, 0}},
        {dc("Dominio.ObjetosDeValor.Didoderari.ISS"), {1, 0, 0}},
        {dc("Dominio.ObjetosDeValor.Didoderari.Localidade"), {4, 0, 0}},
        {dc("Dominio.ObjetosDeValor.Didoderari.Logistica"), {2, 1, 0}},
        {dc("Dominio.ObjetosDeValor.Didoderari.NFe"), {5, 3, 0}},
        {dc("Dominio.ObjetosDeValor.Didoderari.Pedido"), {12, 5, 0}},
        {dc("Dominio.ObjetosDeValor.Didoderari.Pessoas"), {6, 1, 0}},
        {dc("Dominio.ObjetosDeValor.Didoderari.Produtos"), {1, 0, 0}},
        {dc("Dominio.ObjetosDeValor.Didoderari.Usuarios"), {1, 0, 0}},
        {dc("Dominio.ObjetosDeValor.Enumerador"), {0, 0, 1}},
        {dc("Dominio.ObjetosDeValor.WebService"), {5, 0, 0}},
        {dc("Dominio.ObjetosDeValor.WebService.Carga"), {40, 12, 0}},
        {dc("Dominio.ObjetosDeValor.WebService.Carga.Agrupamento"), {3, 2, 0}},
        {dc("Dominio.ObjetosDeValor.WebService.Carga.Resumo"), {3, 2, 0}},
        {dc("Dominio.ObjetosDeValor.WebService.CargaCancelamento"), {5, 3, 0}},
        {dc("Dominio.ObjetosDeValor.WebService.Carregamento.EncaixeRetira"), {3, 2, 0}},
        {dc("Dominio.ObjetosDeValor.WebService.CTe"), {4, 4, 0}},
        {dc("Dominio.ObjetosDeValor.WebService.GestaoPatio"), {1, 1, 0}},
        {dc("Dominio.ObjetosDeValor.WebService.Pedido"), {4, 3, 0}},
        {dc("Dominio.ObjetosDeValor.WebService.Rest"), {3, 2, 0}},
        {dc("RUZ.WebService"), {38, 0, 0}},
        {dc("Dominio.ObjetosDeValor.WebService.Rest.Brenvik"), {2, 2, 0}}, // the customer REST namespace
        {std::string(soap::ArraysNamespace), {0, 3, 0}},
    };
    EXPECT_EQ(expected.size(), 36u);
    for (const auto& [uri, c] : expected) {
        // Presence is asked before counted[uri] is read, because the index operator would insert a
        // missing namespace with three zeros and the question would then always be answered with
        // yes.
        EXPECT_TRUE(counted.count(uri)) << uri;
        EXPECT_TRUE(counted[uri] == c) << uri << ": " << counted[uri].complexTypes << " complex types, "
                                       << counted[uri].arrays << " arrays, " << counted[uri].enumerations
                                       << " enumerations";
    }
    // Catches what the loop cannot see: a namespace that the contract registers and the table
    // lacks would be the 37th key.
    EXPECT_EQ(counted.size(), 36u);
}

TEST(Cargo, FiguresAreTheContractsOwn)
{
    int typeClasses = 0, plainElements = 0, numberedElements = 0, arrays = 0, externalArrays = 0, enumerations = 0;
    std::size_t values = 0;
    int itemNames = 0, registrations = 0;
    std::vector<std::string> numbered;
    for (const auto& e : cargoEntries()) {
        ++registrations;
        switch (e.call) {
        case soap::TypeRegistry::Entry::Call::XSClass:
            // A class without elementOf is a type class; one with it is the element class that
            // stands for a type class. The element classes split again by external name. One
            // without it travels under its own name, while one such as Carga2 has a number in its
            // internal name and needs the external name to give its XML name.
            if (!static_cast<const soap::ClassInfo&>(*e.type).elementOf) {
                ++typeClasses;
                EXPECT_FALSE(e.extName.empty()) << e.name << ": a type class bears its XML name as external name";
            } else if (e.extName.empty()) {
                ++plainElements;
            } else {
                ++numberedElements;
                numbered.emplace_back(e.name);
            }
            break;
        case soap::TypeRegistry::Entry::Call::XSInfo:
            if (e.type->form == soap::TypeInfo::Form::Enumeration) {
                ++enumerations;
                values += static_cast<const soap::EnumInfo&>(*e.type).values.size();
            } else {
                ++arrays;
                externalArrays += e.extName.empty() ? 0 : 1;
            }
            break;
        case soap::TypeRegistry::Entry::Call::ExternalPropName: ++itemNames; break;
        }
    }
    EXPECT_EQ(typeClasses, 234);
    EXPECT_EQ(plainElements, 215);
    EXPECT_EQ(numberedElements, 19);
    // The names arrive in registration order, so they are sorted before the comparison. The sort
    // goes by byte value, which puts capitals before small letters: CTe2 comes before Carga2, and
    // a new name must be placed in the expected list by the same order.
    std::sort(numbered.begin(), numbered.end());
    EXPECT_EQ(numbered, (std::vector<std::string>{"BlocoCarregamento2", "CTe2", "Carga2", "CargaCancelamento2",
                                                  "Carregamento2", "CentroResultado2", "Empresa2", "Filial2",
                                                  "Motorista2", "Motorista3", "NotaFiscal2", "NotaFiscal3",
                                                  "Observacao2", "Pedido2", "Pedido3", "Pedido4", "Produto2",
                                                  "Protocolos2", "Veiculo2"}));
    EXPECT_EQ(arrays, 89);
    EXPECT_EQ(externalArrays, 13);
    EXPECT_EQ(enumerations, 91);
    EXPECT_EQ(values, 676u);
    EXPECT_EQ(itemNames, 117);
    // The parts make up the whole: 234 type classes, 215 + 19 element classes, 89 arrays, 91
    // enumerations and 117 item names give 765. When a type is added, its class, its element class
    // and the item names of its arrays each move this figure.
    EXPECT_EQ(registrations, 765);

    // The elements of the type classes, by kind, by occurrence and by what they own.
    std::map<std::string, int> kinds, occurs;
    // The maps are keyed by the words that soap::kindName() and soap::flagWords() return, so a
    // change in that wording breaks the comparisons below even if the contract is the same. The
    // number in brackets is the flag value: optional is 1, nillable is 4, and both together make
    // 5.
    int elements = 0, optionalTypes = 0, mandatoryTypes = 0, dataTexts = 0, owning = 0, arrayElements = 0;
    for (const soap::ClassInfo& c : cargas().classes()) {
        if (c.elementOf)
            continue;
        bool optional = false, mandatory = false, owns = false;
        for (const soap::MemberInfo& m : c.members) {
            ++elements;
            const bool array = isArrayKind(m.kind);
            ++kinds[array ? "array" : soap::kindName(m.kind)];
            arrayElements += array;
            ++occurs[soap::flagWords(m.flags)];
            (m.optional() ? optional : mandatory) = true;
            // Counts text elements by the start of their name. They are kept apart from the 41
            // elements of kind dateTime, so turning one of these texts into a real dateTime would
            // change this figure and two of the figures by kind.
            dataTexts += m.kind == soap::Kind::Text && m.name.starts_with("Data");
            owns = owns || m.owned();
        }
        EXPECT_FALSE(optional && mandatory) << c.name << " mixes optional and mandatory elements";
        optionalTypes += optional;
        mandatoryTypes += mandatory;
        owning += owns;
    }
    EXPECT_EQ(elements, 2203);
    // The 224 optional and 10 mandatory types add up to the 234 type classes. A type class without
    // any element would be in neither group and leave the sum short.
    EXPECT_EQ(optionalTypes, 224);
    EXPECT_EQ(mandatoryTypes, 10);
    EXPECT_EQ(occurs["optional|nillable (5)"] + occurs["optional (1)"], 2147);
    EXPECT_EQ(occurs["nillable (4)"] + occurs["none (0)"], 56);
    // The four groups add up to the 2203 elements: 1439 + 708 optional ones and 31 + 25 mandatory
    // ones. Comparing the whole map also refuses a fifth combination of flags, which the two sums
    // above would not name.
    EXPECT_EQ(occurs, (std::map<std::string, int>{
                          {"optional|nillable (5)", 1439}, {"optional (1)", 708}, {"nillable (4)", 31}, {"none (0)", 25}}));
    EXPECT_EQ(kinds, (std::map<std::string, int>{{"string", 1008}, {"int", 229}, {"decimal", 209}, {"boolean", 184},
                                                 {"dateTime", 41}, {"double", 6}, {"long", 5}, {"anyType", 2},
                                                 {"record", 284}, {"array", 117}, {"enumeration", 118}}));
    EXPECT_EQ(dataTexts, 135);
    // The same figure as the item names counted among the registrations: an array element needs
    // one such call to name its items, so the two should move together.
    EXPECT_EQ(arrayElements, 117);
    EXPECT_EQ(owning, 147);
    EXPECT_EQ(234 - owning, 87) << "type classes that own nothing";

    const soap::PortTypeInfo& icargas = port("ICargas");
    std::size_t parameters = 0;
    for (const auto& op : icargas.operations)
        parameters += op.params.size();
    EXPECT_EQ(icargas.operations.size(), 101u);
    EXPECT_EQ(parameters, 157u);
    int methods = 0, parameterRegistrations = 0, resultParts = 0;
    for (const auto& e : taxassess().invocations().entries()) {
        if (e.port != &icargas)
            continue;
        // The registry keeps its calls as variants. A method call adds one through the bool that
        // holds_alternative returns, and a parameter call is looked at more closely below.
        methods += std::holds_alternative<soap::InvocationRegistry::MethodCall>(e.call);
        if (const auto* p = std::get_if<soap::InvocationRegistry::ParamCall>(&e.call)) {
            ++parameterRegistrations;
            // Results are registered through the same call as parameters. What tells them apart is
            // that the operation declares no parameter of that name, so param() returns null and
            // the entry counts as a result part. Of the 187 registrations 101 are results, one per
            // operation, which leaves 86 for the 157 declared parameters; one that has no
            // registration shows as "unregistered" in paramOf().
            resultParts += p->operation->param(p->internalName) ? 0 : 1;
        }
    }
    EXPECT_EQ(methods, 101);
    EXPECT_EQ(parameterRegistrations, 187);
    EXPECT_EQ(resultParts, 101);
}

TEST(Cargo, EachTypeHasTheElementCountItsTableStates)
{
    // Pairs an internal class name with the number of its elements. The names must be those of
    // type classes, because the second loop skips element classes and would not match them against
    // this table.
    struct Count {
        const char* cls;
        std::size_t elements;
    };
    // The head lines of the type tables; a result wrapper has five elements and a page two.
    const Count counts[] = {
    {"CargaIntegracao2", 269}, {"AjusteDatasPedido2", 3}, {"Carga4", 13},
    {"CargaAgrupadaAguardandoIntegracao2", 2}, {"CargaAtualizacaoRolagem2", 12}, {"CargaCancelamento4", 6},
    {"CargaDocumentos2", 9}, {"CargaFilhaAguardandoIntegracao2", 1}, {"CargaIntegracaoCompleta2", 6},
    {"CargaPreCalculoFrete2", 3}, {"CargaPreCalculoFreteDadosPedido2", 2}, {"CargaRotaFrete2", 4},
    {"CargaSituacao2", 4}, {"CodigosIntegracao2", 3}, {"DadosTransporte2", 7}, {"NotaFiscal4", 15},
    {"Pedido7", 88}, {"PostagemCorreios2", 3}, {"PracaValePedagio2", 6}, {"Protocolos4", 6}, {"ValePedagio2", 8},
    {"Booking2", 8}, {"BookingContainer2", 1}, {"BookingContainerDetails2", 6}, {"BookingPortage2", 3},
    {"BookingPortageCargoDetails2", 1}, {"BookingPortageFreight2", 18}, {"BookingPortageRoutingInformation2", 7},
    {"BookingStatus2", 3}, {"BookingStatusAir2", 4}, {"BookingStatusMaritme2", 5},
    {"DadosTransporteMaritimo2", 32}, {"Despachante2", 2}, {"EmbarqueContainer2", 3}, {"Especie2", 2},
    {"InLand2", 2}, {"NavioViagem2", 4}, {"PortoViagem2", 4}, {"RetornoBooking2", 4}, {"ViaTransporte2", 2},
    {"AgrupamentoCarga2", 2}, {"Anexo2", 3}, {"Averbacao2", 5}, {"BlocoCarregamento4", 2},
    {"CargaPedidoProduto2", 8}, {"Carregamento3", 14}, {"CarregamentoPreCarga2", 4}, {"CentroCusto2", 2},
    {"Container2", 15}, {"Distribuicao2", 3}, {"DivisaoCapacidadeModeloVeicular2", 6}, {"Doca2", 1},
    {"EDINotfis2", 3}, {"EmpresaResponsavel2", 2}, {"FaixaTemperatura2", 2}, {"FreteNegociado2", 3},
    {"FreteNegociadoAprovador2", 2}, {"Funcionario2", 10}, {"ModeloVeicular2", 7}, {"Motorista6", 30},
    {"MotoristaContato2", 6}, {"Navio2", 10}, {"Porto2", 13}, {"PropostaComercial2", 2}, {"Schedule2", 9},
    {"TerminalPorto2", 12}, {"TipoCargaDidoderari2", 7}, {"TipoContainer2", 13}, {"TipoDetalhe2", 2},
    {"TipoOperacao2", 11}, {"Transbordo2", 6}, {"UnidadeDeMedida2", 3}, {"Viagem2", 16}, {"BlocoCarregamento3", 2},
    {"CTe3", 67}, {"CTeAnulacao2", 2}, {"CTeComplementar2", 1}, {"CTeSubstituicao2", 11},
    {"DocumentoAnterior2", 2}, {"DocumentoAnteriorPapel2", 5}, {"Duplicata2", 3}, {"InformacaoCarga2", 9},
    {"InformacaoModal2", 25}, {"ModalAereo2", 8}, {"ModalAereoManuseio2", 1}, {"ModalAquaviario2", 6},
    {"ModalAquaviarioBalsa2", 1}, {"ModalAquaviarioContainer2", 6}, {"ModalAquaviarioContainerDocumento2", 5},
    {"ModalDutoviario2", 3}, {"ModalFerroviario2", 7}, {"ModalFerroviarioFerrovia2", 1}, {"ModalMultimodal2", 3},
    {"ModalMultimodalContainer2", 5}, {"ModalMultimodalContainerDocumento2", 5}, {"ModalRodoviario2", 6},
    {"NFe2", 16}, {"NotaFiscal6", 17}, {"Observacao3", 2}, {"OutroDocumento2", 11}, {"ProdutoPerigoso2", 9},
    {"QuantidadeCarga2", 4}, {"Seguro2", 6}, {"UnidadeMedida3", 2}, {"Observacao4", 2}, {"CTe4", 127},
    {"CTeAnterior2", 11}, {"CTeAnteriorNota2", 7}, {"DocumentosCTe2", 11}, {"Componente2", 3},
    {"ComponenteAdicional2", 4}, {"FreteRota2", 16}, {"FreteValor2", 8}, {"ICMS2", 12}, {"ISS2", 6},
    {"CentroResultado4", 2}, {"ContaContabil2", 1}, {"CentroResultado3", 2}, {"Justificativa2", 3},
    {"PlanoDeConta2", 4}, {"Canhoto2", 12}, {"Lote2", 4}, {"NotaFiscal5", 90}, {"NotaFiscalContabilizacao2", 18},
    {"Volume2", 7}, {"BlocosPedidosCarregamento2", 2}, {"CanalEntrega2", 3}, {"CanalVenda2", 3}, {"Deposito2", 2},
    {"FinalidadeProduto2", 4}, {"LinhaSeparacao2", 5}, {"MarcaProduto2", 2}, {"Produto3", 63},
    {"ProdutoDivisaoCapacidade2", 7}, {"RateioFreteProduto2", 10}, {"RateioFreteProdutoComponentes2", 3},
    {"TipoEmbalagem2", 2}, {"EnderecoProduto2", 4}, {"Banco2", 2}, {"Certificado2", 3}, {"DadosBancarios2", 6},
    {"Empresa3", 19}, {"GrupoPessoa2", 4}, {"Pessoa2", 43}, {"Cliente2", 46}, {"Empresa4", 37}, {"Filial3", 4},
    {"Localidade2", 9}, {"Motorista5", 5}, {"Endereco2", 18}, {"EnderecoDadosComplementares2", 4}, {"Pais2", 3},
    {"Regiao2", 4}, {"Fronteira2", 5}, {"SubareaCliente2", 5}, {"Filial4", 7}, {"PerfilAcesso2", 6},
    {"Equipamento2", 17}, {"Marca2", 4}, {"Modelo2", 7}, {"Proprietario2", 7}, {"SegmentoVeiculo2", 2},
    {"TecnologiaRastreador2", 3}, {"TipoComunicacaoRastreador2", 2}, {"Veiculo4", 54},
    {"DocumentoTransporte2", 18}, {"Motorista4", 2}, {"Veiculo3", 2}, {"Pedido5", 3}, {"Stage2", 14},
    {"Agrupador2", 7}, {"PedidoAgrupamento2", 10}, {"Roteirizacao2", 7}, {"AlteracaoPedido2", 17}, {"Filiais2", 4},
    {"Organizacao2", 6}, {"RetornoAlteracaoPedido2", 3}, {"Carga3", 4}, {"Documento2", 4}, {"Pedido6", 4},
    {"CargaCancelamento3", 5}, {"EnvioCancelamentoAverbacaoCTe2", 8}, {"EnvioCancelamentoCarga2", 16},
    {"EnvioCancelamentoCTe2", 9}, {"JustificativaCancelamento2", 3}, {"Carregamento4", 9}, {"Pedido8", 4},
    {"Produto4", 3}, {"AtualizacaoStatusEtapa2", 3}, {"Documentacao2", 13}, {"Protocolos3", 1},
    {"InformacoesAdicionais2", 1}, {"MesoRegiao2", 2}, {"TipoDT2", 2}, {"TipoPercurso2", 2},
    {"UnidadeNegocio2", 2},
    };
    // These 196 types, the 29 wrappers and the 9 pages make up the 234 type classes. A type listed
    // twice in place of another keeps this count, but the type left out is then reported by name
    // in the loop over the classes.
    EXPECT_EQ(std::size(counts), 196u);
    std::set<std::string> stated;
    for (const Count& c : counts) {
        EXPECT_EQ(cargo(c.cls).memberCount(), c.elements) << c.cls;
        stated.insert(c.cls);
    }
    int wrappers = 0, pages = 0;
    for (const soap::ClassInfo& c : cargas().classes()) {
        if (c.elementOf || stated.count(std::string(c.name)))
            continue;
        // The prefix includes "Of", so ordinary types such as RetornoBooking2 and
        // RetornoAlteracaoPedido2 are not taken for wrappers and need a row in the table. A type
        // with neither prefix nor row fails with its name and is then measured against the two
        // elements of a page.
        const bool wrapper = c.name.starts_with("RetornoOf");
        EXPECT_TRUE(wrapper || c.name.starts_with("PaginacaoOf")) << c.name << " has no stated count";
        EXPECT_EQ(c.memberCount(), wrapper ? 5u : 2u) << c.name;
        ++(wrapper ? wrappers : pages);
    }
    EXPECT_EQ(wrappers, 29);
    EXPECT_EQ(pages, 9);

    // The largest type, by kind.
    std::map<std::string, int> kinds;
    std::map<std::string, int> arrays;
    for (const soap::MemberInfo& m : cargo("CargaIntegracao2").members) {
        if (isArrayKind(m.kind))
            ++arrays[soap::kindName(m.kind)];
        else
            ++kinds[soap::kindName(m.kind)];
    }
    EXPECT_EQ(kinds, (std::map<std::string, int>{{"string", 106}, {"record", 61}, {"boolean", 29}, {"decimal", 24},
                                                 {"int", 21}, {"enumeration", 16}, {"long", 1}}));
    EXPECT_EQ(arrays, (std::map<std::string, int>{{"record-array", 7}, {"string-array", 3}, {"enumeration-array", 1}}));
}

TEST(Cargo, TheDumpedSequenceKeepsTheThreeRulesAndTheTotals)
{
    // The contract's one sequence as the dump writes it, line by line.
    std::istringstream dump(taxassess().dump(&cargas()));
    // The groups are the call, the internal name, the form of the type, the URI, the XML name, the
    // external name and the rest of the line. The raw strings use the delimiter re because the
    // patterns contain a closing bracket followed by a quote, which would end a plain raw string.
    const std::regex type(R"re(^Register(XSClass|XSInfo) (\w+) (.*)uri=(\S+) name="(\w+)" ext="(\w*)"(.*)$)re");
    const std::regex item(R"re(^RegisterExternalPropName (\w+) (\w+) \[ArrayItemName="(\w+)"\]$)re");
    const std::regex elementOf(R"re( element-of=(\w+)$)re");
    std::set<std::string> registered;
    // Maps a namespace and XML name to the internal name that was registered first for them, which
    // is what the rule on shared names is checked against.
    std::map<std::pair<std::string, std::string>, std::string> firstOfName;
    std::map<std::string, int> calls;
    int typeClasses = 0, elementClasses = 0, arrays = 0, enumerations = 0;
    std::string line;
    std::smatch m;
    while (std::getline(dump, line)) {
        // Counted before any pattern is tried, so that calls which match neither pattern, such as
        // RegisterInterface and RegisterMethodInfo, still reach the totals at the end.
        if (line.starts_with("Register"))
            ++calls[line.substr(0, line.find(' '))];
        if (std::regex_match(line, m, item)) {
            // First rule: the class must already be registered when one of its members gets an
            // item name. The set holds just the names from earlier lines, so finding the class in
            // it proves the order.
            EXPECT_TRUE(registered.count(m[1])) << "the item name of " << m[1] << "." << m[2] << " comes after its holder";
            continue;
        }
        if (!std::regex_match(line, m, type))
            continue;
        // The XML name is the external name where there is one, otherwise the name itself. The
        // rest is copied into a string of its own because the matches found in it below refer to
        // its characters and must not outlive them.
        const std::string name = m[2], uri = m[4], xml = m[6].length() ? m[6].str() : m[5].str(), rest = m[7];
        std::smatch of;
        const bool element = std::regex_search(rest, of, elementOf);
        if (element) {
            // Second rule: an element class comes after the type class it stands for. The check
            // runs before this line's own name is inserted, so a class cannot satisfy the rule by
            // naming itself.
            EXPECT_TRUE(registered.count(of[1])) << name << " comes after its type class " << of[1];
        }
        if (m[1] == "XSClass")
            ++(element ? elementClasses : typeClasses);
        else
            ++(m[3].str().starts_with("enumeration") ? enumerations : arrays);
        registered.insert(name);
        // Third rule: one XML name in one namespace belongs to one type. emplace() leaves an
        // existing pair alone, so the first holder stays on record, and a later one is accepted
        // only if it is that holder's element class. In the fleet namespace, for example, Veiculo4
        // comes first for Veiculo and Veiculo2 may follow it.
        auto [first, fresh] = firstOfName.emplace(std::make_pair(uri, xml), name);
        if (!fresh) {
            EXPECT_TRUE(element && of[1] == first->second)
                << uri << " " << xml << " is registered for " << first->second << " and " << name;
        }
    }
    EXPECT_EQ(typeClasses, 234);
    EXPECT_EQ(elementClasses, 234);
    EXPECT_EQ(arrays, 89);
    EXPECT_EQ(enumerations, 91);
    // The 468 class calls are the 234 type classes and 234 element classes, and the 180 XSInfo
    // calls are the 89 arrays and 91 enumerations. The interface, method and parameter calls are
    // in the dump too, but stay outside the 765 type registrations.
    EXPECT_EQ(calls, (std::map<std::string, int>{{"RegisterInterface", 1}, {"RegisterDefaultSOAPAction", 1},
                                                 {"RegisterInvokeOptions", 1}, {"RegisterMethodInfo", 101},
                                                 {"RegisterParamInfo", 187}, {"RegisterXSClass", 468},
                                                 {"RegisterXSInfo", 180}, {"RegisterExternalPropName", 117}}));
    EXPECT_EQ(calls["RegisterXSClass"] + calls["RegisterXSInfo"] + calls["RegisterExternalPropName"], 765);
}

// One row of a table test. The actual text is a function, so it is worked out when the loop
// reaches the row and a mismatch is reported under the row's own label.
struct Case {
    const char* what;
    std::function<std::string()> actual;
    std::string expected;
};

std::string paramOf(const char* op, const char* param)
{
    // Joins flags, namespace and item name with single spaces. An empty namespace shows as a pair
    // of quotes and an empty item name leaves a space at the end, so a plain text parameter reads
    // nillable (4) "" with a trailing space that the expected texts must keep. "unregistered" is
    // different from a registration without flags, which reads none (0).
    const auto p = taxassess().invocations().param(port("ICargas"), op, param);
    return !p.registered ? "unregistered"
                         : soap::flagWords(p.flags) + " " + soap::namespaceExpression(p.ns) + " " + p.itemName;
}

std::string methodOf(const char* op)
{
    // Gives the return name and flags of the operation, then the registration of its result part.
    // That part is looked up like a parameter, under the operation's name with "Result" added:
    // FecharCarga gives FecharCargaResult.
    const auto& calls = taxassess().invocations();
    return calls.returnName(port("ICargas"), op) + " " + soap::flagWords(calls.resultFlags(port("ICargas"), op)) + "; "
           + paramOf(op, (std::string(op) + "Result").c_str());
}

TEST(Cargo, ThePortTypeRegistersWhatItsTableGives)
{
    const auto& calls = taxassess().invocations();
    const std::string def(soap::DefaultServiceNamespace);
    // The part that follows the return name in what methodOf() gives for an operation answering
    // with a wrapper. It ends in a space because the result part has no item name, so two spaces
    // stand before each bar where several operations are joined.
    const std::string result = "optional|nillable (5); nillable (4) DataContractNamespace+\"RUZ.WebService\" ";
    const Case cases[] = {
        {"the interface", [&] { return std::string(port("ICargas").guid) + " " + calls.ns(port("ICargas")) + " "
                                       + calls.encoding(port("ICargas")); },
         "{84AE44A1-D31A-3469-0250-07F89224BC94} " + def + " utf-8"},
        {"document style", [&] { return std::to_string(calls.style(port("ICargas")) == soap::Style::Document); }, "1"},
        {"the action of FecharCarga", [&] { return calls.soapAction(port("ICargas"), "FecharCarga"); }, def + "ICargas/FecharCarga"},
        {"an operation's method and result part", [&] { return methodOf("GerarEncaixeRetira"); },
         "GerarEncaixeRetiraResult " + result},
        {"the four operations without parameters", [&] {
             return methodOf("BuscarCargasPorTransportador") + " | " + methodOf("BuscarCargasAgrupadasAguardandoIntegracao")
                    + " | " + methodOf("BuscarCargasCanceladasPorTransportador") + " | " + methodOf("BuscarCargaPedidoDestinado");
         },
         "BuscarCargasPorTransportadorResult " + result + " | BuscarCargasAgrupadasAguardandoIntegracaoResult " + result
             + " | BuscarCargasCanceladasPorTransportadorResult " + result + " | BuscarCargaPedidoDestinadoResult " + result},
        {"the Boolean registered and the one not", [&] {
             // Both are Booleans, yet one is registered as nillable and the other has no
             // registration at all. The type of a parameter therefore does not decide whether it
             // is registered, and the decimals below show the same split.
             return paramOf("BuscarCargasPorTransportadorV2", "naoRetornarCargasComplementares") + "; "
                    + paramOf("InformarSeparacaoMercadoria", "separacaoMercadoriaConfirmada");
         },
         "nillable (4) \"\" ; unregistered"},
        {"the decimals registered and those not", [&] {
             return paramOf("AtualizarFaixaTemperatura", "faixaInicial") + "; " + paramOf("AtualizarFaixaTemperatura", "faixaFinal")
                    + "; " + paramOf("CriarFaixaTemperatura", "faixaInicial") + "; " + paramOf("CriarFaixaTemperatura", "faixaFinal")
                    + "; " + paramOf("AverbarCarga", "novoValorMercadoria");
         },
         "nillable (4) \"\" ; nillable (4) \"\" ; unregistered; unregistered; unregistered"},
        {"the enumeration parameter", [&] { return paramOf("AverbarCarga", "forma"); },
         "none (0) DataContractNamespace+\"Dominio.Enumeradores\" "},
        {"the integers", [&] { return paramOf("AverbarCarga", "protocoloIntegracaoCarga") + "; " + paramOf("FecharCarga", "protocoloIntegracaoCarga"); },
         "unregistered; unregistered"},
        {"a text", [&] { return paramOf("AverbarCarga", "numeroOrgemServico"); }, "nillable (4) \"\" "},
        {"the three arrays of int", [&] {
             // An array parameter needs an item name as well as a namespace. For int items these
             // are the general arrays namespace and "int", whatever the parameter itself is
             // called.
             return paramOf("AgruparCargas", "ProtocoloCargas") + "; " + paramOf("ConfirmarIntegracaoCargasAgrupadas", "ListaProtocoloCarga")
                    + "; " + paramOf("ConfirmarConsultaAlteracoesPedidosFinalizadas", "protocolosIntegracaoPedido");
         },
         "nillable (4) ArraysNamespace int; nillable (4) ArraysNamespace int; nillable (4) ArraysNamespace int"},
        {"arrays of records", [&] {
             // For records the item name is the XML name of the item class, without the number of
             // its internal name: PostagemCorreios, where the class is PostagemCorreios2.
             return paramOf("AtualizarPLPeObejtoPostalCorreios", "postagensCorreios") + "; " + paramOf("AtualizarStatusPreCarga", "etapas");
         },
         "nillable (4) DataContractNamespace+\"Dominio.ObjetosDeValor.WebService.Carga\" PostagemCorreios; "
         "nillable (4) DataContractNamespace+\"Dominio.ObjetosDeValor.WebService.GestaoPatio\" AtualizacaoStatusEtapa"},
        {"one XML name, two namespaces", [&] {
             // The two operations use the same parameter name for different types, and the
             // namespace is what separates them. The namespaces are those in which the lookup test
             // finds Protocolos3 and Protocolos4, then Carregamento4 and Carregamento3.
             return paramOf("BuscarDocumentacao", "protocolo") + "; " + paramOf("BuscarCarga", "protocolo") + "; "
                    + paramOf("GerarEncaixeRetira", "carregamentoIntegracao") + "; " + paramOf("GerarCarregamento", "carregamento");
         },
         "nillable (4) DataContractNamespace+\"Dominio.ObjetosDeValor.Didoderari.Documentos\" ; "
         "nillable (4) DataContractNamespace+\"Dominio.ObjetosDeValor.WebService.Carga\" ; "
         "nillable (4) DataContractNamespace+\"Dominio.ObjetosDeValor.WebService.Carregamento.EncaixeRetira\" ; "
         "nillable (4) DataContractNamespace+\"Dominio.ObjetosDeValor.Didoderari.Carga\" "},
        {"names as the service spells them", [&] {
             // Spellings such as Obejto and Orgem are part of the contract. An operation's name
             // goes into its SOAP action, as ICargas/FecharCarga shows, so correcting one would
             // change what is sent. The positions count from zero: at(4) is the fifth parameter.
             const auto& p = port("ICargas");
             return std::string(p.operations.at(1).name) + " " + std::string(p.operation("InformarSinitroAvariaCarga")->name) + " "
                    + std::string(p.operation("AverbarCarga")->params.at(4).name) + " "
                    + std::string(p.operation("EncerrarCarga")->params.at(1).name);
         },
         "AtualizarPLPeObejtoPostalCorreios InformarSinitroAvariaCarga numeroOrgemServico ObservacaoEncerramento"},
        {"the first and last operations", [&] {
             // The ends pin the order of the operation list, so an operation added before the
             // first or after the last one shows up here as well as in the count of 101.
             const auto& p = port("ICargas");
             return std::string(p.operations.front().name) + " " + std::string(p.operations.back().name);
         },
         "GerarEncaixeRetira AtualizarPrevisaoEntrega"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.actual(), c.expected) << c.what;
}

TEST(Cargo, AnOperationThePortTypeLacksIsAnErrorNamingBoth)
{
    const auto& calls = taxassess().invocations();
    // The service's own name has Obejto in it. Asking with the usual spelling shows that the
    // lookup neither corrects nor guesses a name, and that it throws instead of giving an empty
    // answer.
    const char* spelledRight = "AtualizarPLPeObjetoPostalCorreios";
    const std::vector<std::function<void()>> calls_ = {
        [&] { calls.soapAction(port("ICargas"), spelledRight); },
        [&] { calls.returnName(port("ICargas"), spelledRight); },
        [&] { calls.param(port("ICargas"), spelledRight, "postagensCorreios"); },
    };
    for (const auto& call : calls_) {
        try {
            call();
            // Reached when the call returned without throwing. ADD_FAILURE records that and lets
            // the loop go on to the other lookups. An exception other than soap::Error is not
            // caught here and fails the test by itself.
            ADD_FAILURE() << "an operation ICargas does not declare is answered";
        } catch (const soap::Error& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find("ICargas"), std::string::npos) << what;
            EXPECT_NE(what.find(spelledRight), std::string::npos) << what;
        }
    }
}

std::string enumValue(const char* name, std::size_t ordinal)
{
    // Ordinals start at zero, and at() throws for one past the end instead of reading beyond the
    // list. The cast is unchecked, so the name must be the internal name of an enumeration, not of
    // a class or an array.
    return std::string(static_cast<const soap::EnumInfo*>(cargas().type(name))->values.at(ordinal));
}

std::size_t enumSize(const char* name)
{
    return static_cast<const soap::EnumInfo*>(cargas().type(name))->values.size();
}

TEST(Cargo, EnumerationsKeepTheirValuesInOrdinalOrder)
{
    // A value travels by name but is held by its ordinal, so the order matters as much as the
    // names. The last ordinal is checked together with the size: Deca is 116 of 117 and Psv is 55
    // of 56. A value inserted anywhere before the last would push it out of its place.
    const Case cases[] = {
        {"TipoIntegracao", [] { return enumValue("TipoIntegracao", 0) + " " + enumValue("TipoIntegracao", 116) + " "
                                       + std::to_string(enumSize("TipoIntegracao")); }, "NaoInformada Deca 117"},
        {"the neighbours of the two values awaiting their names", [] {
             return enumValue("TipoIntegracao", 39) + " " + enumValue("TipoIntegracao", 41) + " " + enumValue("TipoIntegracao", 111)
                    + " " + enumValue("TipoIntegracao", 113);
         },
         "Autotrac Digibee Protheus NSTech"},
        {"TipoEmbarcacao", [] { return enumValue("TipoEmbarcacao", 0) + " " + enumValue("TipoEmbarcacao", 55) + " "
                                       + std::to_string(enumSize("TipoEmbarcacao")); }, "Nenhum Psv 56"},
        {"the accented values", [] { return enumValue("TipoContaBanco", 2) + " " + enumValue("TipoEmbarcacao", 50); },
         "Poupança LançamentoDeLinhas"},
        {"by name", [] {
             const auto* e = static_cast<const soap::EnumInfo*>(cargas().type("TipoIntegracao"));
             return std::to_string(e->ordinal("Deca")) + " " + std::to_string(e->ordinal("NaoInformada")) + " "
                    + std::to_string(static_cast<const soap::EnumInfo*>(cargas().type("TipoEmbarcacao"))->ordinal("Psv"));
         },
         "116 0 55"},
        {"Todos within each enumeration", [] {
             // The same name has a different ordinal in each enumeration: 0, 2, 7 and 7.
             // TipoPessoa does not hold it, and ordinal() answers -1 for that, which the refusal
             // test further down relies on.
             std::string s;
             for (const char* name : {"ClassificacaoNFe", "OpcaoSimNao", "StatusAverbacaoCTe", "TipoCarroceria"})
                 s += std::to_string(static_cast<const soap::EnumInfo*>(cargas().type(name))->ordinal("Todos")) + " ";
             return s + std::to_string(static_cast<const soap::EnumInfo*>(cargas().type("TipoPessoa"))->ordinal("Todos"));
         },
         "0 2 7 7 -1"},
        {"names kept as the service spells them", [] {
             return enumValue("SituacaoFilial", 0) + " " + enumValue("SituacaoFilial", 1) + " "
                    + enumValue("SituacaoDigitalizacaoCanhoto", 2) + " " + enumValue("SituacaoCarga", 5) + " "
                    + enumValue("TipoCalculoCargaFracionada", 2) + " " + enumValue("TipoPropostaMultimodal", 6);
         },
         "SemSitaucao RecibidoDeMRDR AgAprovocao PendeciaDocumentos MetroCubito TAkePayCabotagem"},
        {"UnidadeMedida2 travels as UnidadeMedida", [] {
             // An enumeration and a class share the XML name UnidadeMedida. The numbers 2 and 3
             // exist in the internal names alone, and on the wire the two are told apart by their
             // namespaces.
             const auto n = taxassess().types().xmlName(*cargas().type("UnidadeMedida2"));
             const auto k = taxassess().types().xmlName(cargo("UnidadeMedida3"));
             return soap::namespaceExpression(n->uri) + " " + n->name + "; " + soap::namespaceExpression(k->uri) + " " + k->name;
         },
         "DataContractNamespace+\"Dominio.Enumeradores\" UnidadeMedida; "
         "DataContractNamespace+\"Dominio.ObjetosDeValor.Didoderari.CTe\" UnidadeMedida"},
        {"DiaSemana as the items of ArrayOfDiaSemana", [] {
             const auto* a = static_cast<const soap::ArrayInfo*>(cargas().type("ArrayOfDiaSemana"));
             return std::string(a->itemType->name) + " " + soap::kindName(a->memberKind());
         },
         "DiaSemana enumeration-array"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.actual(), c.expected) << c.what;
}

TEST(Cargo, LookupsFindTheClassOfTheirNamespaceOnly)
{
    // The answer gives the contract as well as the internal class name, since the registry is
    // shared by several contracts; "none" stands for a null result.
    struct Lookup {
        std::string uri;
        const char* xml;
        const char* answer;
    };
    // Rows with the same XML name differ in their namespace and must reach different classes. The
    // last three ask for names that exist elsewhere in the contract, so an answer there would mean
    // that the lookup had ignored the namespace or fallen back to another one.
    const Lookup lookups[] = {
        {dc("Dominio.ObjetosDeValor.WebService.Rest.Brenvik"), "Pedido", "cargas Pedido5"},
        {dc("Dominio.ObjetosDeValor.WebService.Carga.Resumo"), "Pedido", "cargas Pedido6"},
        {dc("Dominio.ObjetosDeValor.WebService.Carga"), "Pedido", "cargas Pedido7"},
        {dc("Dominio.ObjetosDeValor.WebService.Carregamento.EncaixeRetira"), "Pedido", "cargas Pedido8"},
        {dc("Dominio.ObjetosDeValor.Didoderari.Frota"), "Veiculo", "cargas Veiculo4"},
        {dc("Dominio.ObjetosDeValor.WebService.Rest"), "Veiculo", "cargas Veiculo3"},
        {dc("Dominio.ObjetosDeValor.Didoderari.Carga"), "Motorista", "cargas Motorista6"},
        {dc("Dominio.ObjetosDeValor.WebService.Rest"), "Motorista", "cargas Motorista4"},
        {dc("Dominio.ObjetosDeValor"), "Motorista", "cargas Motorista5"},
        {dc("Dominio.ObjetosDeValor.WebService.Carga"), "Protocolos", "cargas Protocolos4"},
        {dc("Dominio.ObjetosDeValor.Didoderari.Documentos"), "Protocolos", "cargas Protocolos3"},
        {dc("Dominio.ObjetosDeValor.WebService.Carregamento.EncaixeRetira"), "Carregamento", "cargas Carregamento4"},
        {dc("Dominio.ObjetosDeValor.Didoderari.Carga"), "Carregamento", "cargas Carregamento3"},
        {dc("Dominio.ObjetosDeValor.WebService.Rest.Brenvik"), "ArrayOfPedido", "cargas ArrayOfPedido2"},
        {dc("Dominio.ObjetosDeValor.Didoderari.Pedido"), "Pedido", "none"},
        {dc("Dominio.ObjetosDeValor.WebService.Rest"), "Pedido", "none"},
        {dc("Dominio.ObjetosDeValor.WebService.Carga"), "Stage", "none"},
    };
    for (const Lookup& l : lookups) {
        const soap::TypeInfo* t = taxassess().types().find(l.uri, l.xml);
        EXPECT_EQ(t ? t->contract->name() + " " + std::string(t->name) : std::string("none"), l.answer) << l.uri << " " << l.xml;
    }
    // In the fleet namespace the type class answers before its element class.
    const auto entries = cargoEntries();
    // Gives a type's position in the registration order. A name that is not found gives the size
    // of the list, so a missing Veiculo4 fails the comparison below, while a missing Veiculo2 has
    // to be caught by the cargo() call after it.
    auto at = [&](const char* name) {
        return std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.name == name; }) - entries.begin();
    };
    // Both classes are registered for the XML name Veiculo in one namespace. The table above
    // expects find() to answer Veiculo4, the type class, and its earlier place keeps the element
    // class from standing in front of it.
    EXPECT_LT(at("Veiculo4"), at("Veiculo2"));
    EXPECT_EQ(taxassess().types().xmlName(cargo("Veiculo2"))->name, "Veiculo");
    EXPECT_EQ(taxassess().types().xmlName(cargo("Motorista"))->uri, dc("Dominio.ObjetosDeValor.WebService.Rest"));
}

TEST(Cargo, ATypeTheTransportManagementContractsRegisterTooHasTheSameShape)
{
    // Differences that the tables of both contracts really give, by contract, namespace tail and
    // XML name.
    const std::set<std::string> knownDifferences = {};
    // Keyed by namespace and XML name, because internal names are numbered separately in each
    // contract and cannot be matched. The value is a list, as up to three other contracts may
    // register the same type.
    std::map<std::pair<std::string, std::string>, std::vector<std::pair<std::string, std::vector<std::string>>>> others;
    for (const auto& e : taxassess().types().entries()) {
        const std::string c = e.type->contract->name();
        if ((c != "nfe" && c != "cte" && c != "mdfe") || e.call == soap::TypeRegistry::Entry::Call::ExternalPropName)
            continue;
        // Types for which typeShape() gives nothing cannot be compared and are left out, here and
        // in the cargo loop below.
        if (const auto s = typeShape(*e.type)) {
            const auto xml = *taxassess().types().xmlName(*e.type);
            others[{xml.uri, xml.name}].emplace_back(c, *s);
        }
    }
    std::set<std::string> differences;
    int compared = 0, enumerations = 0;
    for (const auto& e : cargoEntries()) {
        if (e.call == soap::TypeRegistry::Entry::Call::ExternalPropName)
            continue;
        const auto s = typeShape(*e.type);
        if (!s)
            continue;
        const auto xml = *taxassess().types().xmlName(*e.type);
        const auto it = others.find({xml.uri, xml.name});
        if (it == others.end())
            continue;
        for (const auto& [c, shape] : it->second) {
            // Counts pairs, not types: a cargo type that two of the other contracts register as
            // well adds two, both here and, for an enumeration, on the next line.
            ++compared;
            enumerations += e.type->form == soap::TypeInfo::Form::Enumeration;
            const std::string key = c + " " + soap::namespaceExpression(xml.uri) + " " + xml.name;
            // The difference is noted before the known ones are let through, so that the final
            // loop can tell a listed pair that still differs from one that has become equal.
            if (shape == *s)
                continue;
            differences.insert(key);
            if (!knownDifferences.count(key)) {
                EXPECT_EQ(shape, *s) << key << ": " << e.type->name << " of the cargo contract";
            }
        }
    }
    for (const std::string& k : knownDifferences)
        EXPECT_TRUE(differences.count(k)) << k << " no longer differs";
    // Without a lower limit the test would pass with nothing compared, for instance if the names
    // of the two sides stopped matching.
    EXPECT_GT(compared, 100) << "types registered by both were compared";
    EXPECT_GT(enumerations, 40) << "enumerations registered by both were compared";
}

// What a record's destruction freed: the items and objects of the record itself, and any step on
// a member that owns nothing (none is expected).
struct Freed {
    // The first two count steps on the top record alone, while plainArrays counts steps anywhere
    // in the tree.
    long items = 0, objects = 0, plainArrays = 0;
};

// Builds a record of `cls` written to `depth`, destroys it and tells what it freed; the counter of
// live objects must come back to where it was, each object freed once.
Freed destroyWritten(const char* name, int depth)
{
    Freed f;
    // Taken before the record exists, so the difference after fill() is the size of the whole
    // tree, top record included.
    const long before = soap::liveObjects();
    long freed = 0;
    auto root = soap::Record::create(cargo(name));
    fill(*root, depth);
    const long created = soap::liveObjects() - before;
    const soap::Record* rootPtr = root.get();
    // Set after fill(), so that only the destruction is observed. The step that empties an array
    // frees no object and is left out of the total. Holders are compared by address, since records
    // of the top record's type may also occur deeper in the tree.
    soap::setFreeObserver([&](const soap::FreeEvent& e) {
        freed += e.step != soap::FreeEvent::Step::EmptyArray;
        if (e.member.kind != soap::Kind::RecordArray && !soap::isOwnedObject(e.member.kind))
            ++f.plainArrays;
        if (&e.holder == rootPtr && e.step == soap::FreeEvent::Step::FreeItem)
            ++f.items;
        if (&e.holder == rootPtr && e.step == soap::FreeEvent::Step::FreeObject)
            ++f.objects;
    });
    // Must come while the observer is set, and the observer must be removed straight after,
    // because it refers to local variables of this function.
    root.reset();
    soap::setFreeObserver(nullptr);
    EXPECT_EQ(soap::liveObjects(), before) << name << " frees all it holds";
    // The top record is released by its own pointer and not as a member of a holder, so no step
    // reports it. With a tree of four objects, three steps are expected; more would mean an object
    // freed twice, fewer one left behind.
    EXPECT_EQ(freed, created - 1) << name << " frees each object once";
    return f;
}

TEST(Cargo, RecordsFreeWhatTheyOwnOnceAndNothingElse)
{
    // The largest type: 61 records and 24 decimals, two items in each of its seven arrays of
    // records; its text arrays and its enumeration array free nothing.
    Freed f = destroyWritten("CargaIntegracao2", 2);
    // Decimals are owned objects just like records, hence the sum. Records further down are freed
    // too but do not count here, because their holder is not the top record.
    EXPECT_EQ(f.objects, 61 + 24);
    EXPECT_EQ(f.items, 7 * 2);
    EXPECT_EQ(f.plainArrays, 0);

    // A wrapper whose payload is a page frees the page, which frees its items.
    const long before = soap::liveObjects();
    {
        auto wrapper = soap::Record::create(cargo("RetornoOfPaginacaoOfProtocolosVQbIXuKl51p1vPsU2"));
        auto page = soap::Record::create(cargo("PaginacaoOfProtocolosVQbIXuKl2"));
        soap::RecordArray items;
        items.push_back(soap::Record::create(cargo("Protocolos4")));
        // An element class is accepted where the array holds its type class, so items of both
        // classes lie side by side and must be freed alike.
        items.push_back(soap::Record::create(cargo("Protocolos2"))); // the element class
        page->setRecords("Itens", std::move(items));
        wrapper->setRecord("Objeto", std::move(page));
        // Four objects: the wrapper, the page and the two items. Moving the array into the page
        // and the page into the wrapper hands over ownership and creates no copies, which would
        // raise the number.
        EXPECT_EQ(soap::liveObjects(), before + 4);
    }
    EXPECT_EQ(soap::liveObjects(), before);

    // A whole booking from its top record; a vehicle with trailers three deep.
    f = destroyWritten("Booking2", 4);
    EXPECT_EQ(f.objects, 3) << "status, portage and container";
    // The returned figures are not needed here; the checks on live objects and on single frees run
    // inside destroyWritten().
    destroyWritten("Veiculo4", 3);
    destroyWritten("CTe3", 2);

    // The two any-type members hold values and own nothing.
    auto route = soap::Record::create(cargo("FreteRota2"));
    // Taken after the record is created, so that the comparison below shows what setting the two
    // values adds: nothing, even for the one that holds a text.
    const long withRoute = soap::liveObjects();
    route->setAny("rotaSemFrete", soap::AnyValue(true));
    route->setAny("tabelas", soap::AnyValue(std::string("tabela 1")));
    EXPECT_EQ(soap::liveObjects(), withRoute);
    EXPECT_FALSE(route->member("rotaSemFrete").owned());
    EXPECT_FALSE(route->member("tabelas").owned());
    EXPECT_EQ(std::get<bool>(route->any("rotaSemFrete")), true);
    EXPECT_EQ(std::get<std::string>(route->any("tabelas")), "tabela 1");
    EXPECT_TRUE(route->stored("tabelas"));
}

TEST(Cargo, TypesThatReferToThemselvesAreAllowedButARecordIsNeverInsideItsOwnTree)
{
    // Pessoa2 -> DadosBancarios2 -> Pessoa2, and Fronteira2 -> Fronteira2.
    auto person = soap::Record::create(cargo("Pessoa2"));
    soap::Record* raw = person.get();
    auto account = soap::Record::create(cargo("DadosBancarios2"));
    account->setRecord("PortadorConta", soap::Record::create(cargo("Pessoa2"))); // another person of the same type
    raw->setRecord("DadosBancarios", std::move(account));
    auto holder = soap::Record::create(cargo("DadosBancarios2"));
    holder->setRecord("PortadorConta", std::move(person));
    EXPECT_THROW(raw->record("DadosBancarios")->setRecord("PortadorConta", std::move(holder)), soap::Error)
        << "the person's own account held by the person";

    auto border = soap::Record::create(cargo("Fronteira2"));
    border->setRecord("FronteiraOutroLado", soap::Record::create(cargo("Fronteira2")));
    // The plain pointer keeps the call from going through border in the same expression that moves
    // from it. If the write were accepted, the outer record would own the inner one and the inner
    // one the outer, and no owner outside the pair would be left to free them.
    soap::Record* self = border.get();
    EXPECT_THROW(self->record("FronteiraOutroLado")->setRecord("FronteiraOutroLado", std::move(border)), soap::Error);
}

TEST(Cargo, ValuesOfAnotherTypeAreRefusedNamingWhatIsWrong)
{
    // Passes when the write throws soap::Error and its message holds every given name. The list
    // needs at least one name, because the first is used to report a write that was accepted.
    auto expectRefused = [](const std::function<void()>& write, std::vector<std::string> names) {
        try {
            write();
            ADD_FAILURE() << "accepted: " << names.front();
        } catch (const soap::Error& e) {
            for (const std::string& n : names)
                EXPECT_NE(std::string(e.what()).find(n), std::string::npos) << e.what() << " lacks " << n;
        }
    };
    auto person = soap::Record::create(cargo("Pessoa2"));
    expectRefused([&] { person->setEnum("TipoPessoa", "Todos"); }, {"TipoPessoa", "Todos"});
    auto voucher = soap::Record::create(cargo("ValePedagio2"));
    // The enumeration has 117 values, so 117 is the first ordinal past the end and 116, accepted
    // next, is the last valid one. The message has to name the enumeration TipoIntegracao, not the
    // member TipoIntegradora.
    expectRefused([&] { voucher->setEnum("TipoIntegradora", 117); }, {"TipoIntegracao", "117"});
    EXPECT_NO_THROW(voucher->setEnum("TipoIntegradora", 116));
    EXPECT_EQ(voucher->enumValue("TipoIntegradora"), "Deca");
    // Todos is read by the enumeration of the member that holds it.
    auto invoice = soap::Record::create(cargo("NotaFiscal5"));
    invoice->setEnum("ClassificacaoNFe", "Todos");
    auto multimodal = soap::Record::create(cargo("ModalMultimodal2"));
    multimodal->setEnum("IndicadorNegociavel", "Todos");
    // The same text was written to both members and is held as 0 in one and as 2 in the other, so
    // an ordinal read from one member says nothing about another.
    EXPECT_EQ(invoice->enumOrdinal("ClassificacaoNFe"), 0);
    EXPECT_EQ(multimodal->enumOrdinal("IndicadorNegociavel"), 2);
    auto load = soap::Record::create(cargo("CargaIntegracao2"));
    load->setEnum("AcondicionamentoCarga", "Outros");
    EXPECT_EQ(load->enumOrdinal("AcondicionamentoCarga"), 5);

    // Motorista4 (of the REST namespace) into a member typed Motorista6; the invoice contract's
    // Pessoa2 into a cargo member; the element class Motorista3 is a Motorista6.
    auto& loading = load;
    const char* drivers = "Motoristas";
    // Stops the test if the member is not an array of records. Otherwise the refusal below could
    // come from the kind of the member instead of the class of the item.
    ASSERT_EQ(loading->member(drivers).kind, soap::Kind::RecordArray);
    soap::RecordArray wrong;
    wrong.push_back(soap::Record::create(cargo("Motorista4")));
    // Both classes have the XML name Motorista, so the check has to go by class and the message by
    // internal name to tell them apart.
    expectRefused([&] { loading->setRecords(drivers, std::move(wrong)); }, {"Motorista4", "Motorista6"});
    // The internal names are equal as well, so the message has to add the contract to each of them
    // to make the difference visible.
    expectRefused([&] { load->setRecord("Remetente", soap::Record::create(cls("nfe", "Pessoa2"))); }, {"Pessoa2 (nfe)", "Pessoa2 (cargas)"});
    soap::RecordArray right;
    right.push_back(soap::Record::create(cargo("Motorista3")));
    EXPECT_NO_THROW(loading->setRecords(drivers, std::move(right)));
}

TEST(Cargo, AFaultyRowStopsTheLoadNamingTheContractTheTypeAndTheElement)
{
    // The rows are copied so that one can be changed while the table used by the other tests stays
    // as it is.
    std::vector<table::TypeRow> rows(contracts::Cargas.types.begin(), contracts::Cargas.types.end());
    // Rows are flat: a Pair row opens a class and the Field rows after it belong to that class
    // until the next Pair. The predicate keeps this state in open, which starts as false, so it
    // depends on the rows being visited in order. Other classes may have a member of the same
    // name, hence the search within CargaIntegracao2.
    auto veiculo = std::find_if(rows.begin(), rows.end(), [open = false](const table::TypeRow& r) mutable {
        if (r.tag == table::TypeRow::Tag::Pair)
            open = std::string_view(r.name) == "CargaIntegracao2";
        return open && r.tag == table::TypeRow::Tag::Field && std::string_view(r.name) == "Veiculo";
    });
    ASSERT_NE(veiculo, rows.end());
    veiculo->type = table::T("Veiculo2"); // the element class in place of its type class
    // Name, ports and checks are those of the real contract, so the changed row is the one
    // difference that can stop the load.
    const table::Contract faulty{"cargas", contracts::Cargas.ports, rows, table::Column::None, nullptr,
                                 contracts::Cargas.checks};
    const table::Contract* list[] = {&faulty};
    // Fresh registries keep the faulty load away from those that the other tests read, and they
    // start empty for the last check.
    Registries registries;
    try {
        Load({"libfixture.so", list}, registries);
        // FAIL leaves the test at once, so the check after the catch block runs only when the load
        // was refused.
        FAIL() << "the faulty row is accepted";
    } catch (const LoadError& e) {
        EXPECT_NE(std::string(e.what()).find("contract cargas, class CargaIntegracao2, member Veiculo: the member is typed "
                                             "with the element class Veiculo2"),
                  std::string::npos)
            << e.what();
    }
    // A refused load leaves no type behind, not even those whose rows stand before the faulty one,
    // so a caller does not meet a contract that is half registered.
    EXPECT_EQ(registries.types().size(), 0u);
}

} // namespace
