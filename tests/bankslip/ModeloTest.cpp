/*
 * Tests the slip's data model: bank codes, the title with its parties and accounts, the table that
 * describes its published properties, the owning list of titles, and the dispatch of operations to
 * bank handlers. The property table drives several tests, which read and write a title through it
 * instead of naming each field. Handlers are found through a registry, so tests that need one
 * register the banks first. Expected errors are compared by their exact message.
 */
#include "TituloDeTeste.h"

#include "bankslip/ClasseBanco.h"
#include "bankslip/Erro.h"
#include "bankslip/Propriedades.h"
#include "bankslip/TbsTituloList.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using namespace bankslip;

TEST(TbsBanco, TheCodeIsThreeDigitsOrEmptyAndTheDigitAndNameFollowIt)
{
    // Nome() asks a registered handler, so this has to come before the name checks; the digit is
    // worked out from the code alone.
    RegistrarBancos();
    // Short codes are padded with zeros and long ones keep their last three characters, so 1341
    // becomes 341. A code of zeros alone counts as no bank and is stored empty.
    const std::pair<const char*, const char*> codigos[] = {
        {"1", "001"}, {"01", "001"}, {"001", "001"}, {"0", ""}, {"000", ""}, {"", ""}, {"1341", "341"}, {" 237 ", "237"}, {"ab1", "AB1"},
    };
    for (const auto& [dado, guardado] : codigos) {
        TbsBanco b;
        b.SetCodigo(dado);
        EXPECT_EQ(b.Codigo(), guardado) << dado;
    }
    // The digit is the modulo 11 of the code: 341 gives 1 * 2 + 4 * 3 + 3 * 4 = 26, remainder 4,
    // and 11 - 4 = 7. An empty code has an empty digit, not 0.
    const std::pair<const char*, const char*> digitos[] = {{"001", "9"}, {"237", "2"}, {"341", "7"}, {"104", "0"}, {"", ""}};
    for (const auto& [codigo, digito] : digitos) {
        TbsBanco b;
        b.SetCodigo(codigo);
        EXPECT_EQ(b.Digito(), digito) << codigo;
    }
    TbsBanco b;
    b.SetCodigo("212");
    // The leading blank is part of the name and must come through untrimmed.
    EXPECT_EQ(b.Nome(), " Banco Original S/A");
    b.SetCodigo("AB1");
    // SetCodigo accepts letters, so the error only appears when the digit is asked for.
    EXPECT_THROW(b.Digito(), ErroCobranca);
    for (const auto& [codigo, mensagem] : {std::pair{"", "O banco 000 não está disponível"},
                                           {"999", "O banco 999 não está disponível"},
                                           {"229", "O banco 229 não está disponível"}}) { // the name does not map 229
        // An empty code is shown as 000 in the message, so that the text still names a code.
        b.SetCodigo(codigo);
        EXPECT_EQ(MensagemDe([&] { b.Nome(); }), mensagem);
    }
}

TEST(TbsTitulo, ANewTitleHasTheInitialValuesOfEveryProperty)
{
    // Only the exceptions are listed. The loop derives the rest from the property's type: 0 for
    // integers and money, False for booleans, and empty text for what remains. A new property with
    // another initial value needs a row here.
    const std::map<std::string, std::string> naoVazios = {
        {"TipoOcorrencia", "toRemessaRegistrar"},
        {"LocalPagamento", "PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO"},
        {"AceiteDocumento", "adNao"},
        {"ImprimeComprovanteEntrega", "aNao"},
        {"ImprimeFichaRegistro", "tNao"},
        {"EspecieDocumento", "edRecibo"},
        {"EmissaoBoleto", "ebClienteEmite"},
        {"TipoIdentificadorBoleto", "4"},
        {"CobrancaRegistrada", "1"},
    };
    const TbsTitulo t;
    for (const auto& p : PropriedadesTitulo()) {
        if (p.caminho.ends_with("Banco.Nome"))
            continue; // asked of a handler, and there is no bank yet
        std::string esperado;
        if (auto it = naoVazios.find(p.caminho); it != naoVazios.end())
            esperado = it->second;
        else if (p.caminho.ends_with("TipoInscricao"))
            esperado = "tiPessoaFisica";
        else if (p.tipo == TipoPropriedade::Inteiro || p.tipo == TipoPropriedade::Moeda)
            esperado = "0";
        else if (p.tipo == TipoPropriedade::Booleano)
            esperado = "False";
        EXPECT_EQ(ValorComoTexto(p, p.ler(t)), esperado) << p.caminho;
    }
}

// The published properties of each class, in their order, as the model declares them.
TEST(Propriedades, TheTableHasEveryPublishedPropertyOfTheTitleInOrder)
{
    // Puts the path of the enclosing object before each name, so Rua under Endereco becomes
    // Endereco.Rua.
    const auto comPrefixo = [](const std::string& prefixo, const std::vector<std::string>& nomes) {
        std::vector<std::string> r;
        for (const auto& n : nomes)
            r.push_back(prefixo + "." + n);
        return r;
    };
    // Joins the lists in the order given; that order is part of what the test compares.
    const auto juntar = [](std::initializer_list<std::vector<std::string>> partes) {
        std::vector<std::string> r;
        for (const auto& p : partes)
            r.insert(r.end(), p.begin(), p.end());
        return r;
    };
    const std::vector<std::string> endereco = {"Rua", "Numero", "Complemento", "Bairro", "Cidade", "Estado", "CEP", "EMail"};
    const std::vector<std::string> conta = juntar(
        {{"Banco.Codigo", "Banco.Digito", "Banco.Nome"},
         {"CodigoAgencia", "DigitoAgencia", "PostoAgencia", "NumeroConta", "DigitoConta", "BancoCorrespondente",
          "CodigoAgenciaCorrespondente", "DigitoAgenciaCorrespondente", "NumeroContaCorrespondente",
          "DigitoContaCorrespondente", "CIP", "NomeCliente", "TipoConta", "UsoBanco", "TipoContrato", "NumeroContrato",
          "DigitoContrato", "ImprimirDigitoBoleto", "NossoNumeroRegraPadrao", "BoletoResponsabilidade"}});
    // Shared by the three parties of the title; the beneficiary adds its own codes after these.
    const std::vector<std::string> pessoa = juntar({{"TipoInscricao", "NumeroCPFCGC", "Nome", "EnderecoCedente", "RazaoSocial"},
                                                    comPrefixo("Endereco", endereco), comPrefixo("ContaBancaria", conta)});
    const std::vector<std::string> cedente =
        juntar({pessoa, {"CodigoConvenio", "IdentificacaoEmpresa", "CodigoEmpresaBanco", "CodigoCedente",
                         "DigitoCodigoCedente", "LinhaDigitavelRecibPagador", "Cedente7posicoes"}});
    const std::vector<std::string> esperado = juntar(
        {{"TipoOcorrencia", "OcorrenciaOriginal", "MotivoRejeicaoComando", "LocalPagamento"},
         comPrefixo("Cedente", cedente),
         comPrefixo("Sacado", pessoa),
         comPrefixo("SacadoAvalista", pessoa),
         {"SeuNumero", "NossoNumero", "NumeroDocumento", "Carteira", "AceiteDocumento", "ImprimeComprovanteEntrega",
          "ImprimeFichaRegistro", "EspecieDocumento", "DataProcessamento", "DataDocumento", "DataVencimento",
          "DataOcorrencia", "DataCredito", "DataAbatimento", "DataDesconto", "DataMoraJuros", "DataProtesto", "DataBaixa",
          "ValorDocumento", "ValorDespesaCobranca", "ValorAbatimento", "ValorDesconto", "ValorMoraJuros", "ValorIOF",
          "ValorOutrasDespesas", "ValorOutrosCreditos", "Instrucoes", "EmissaoBoleto", "DescontoAbatimento",
          "ValorCobrado", "Parcela", "TipoIdentificadorBoleto", "CobrancaRegistrada", "DataJuliana", "ChaveASBACE",
          "GeraObsevacaoPadraoVariaveis"}});
    std::vector<std::string> caminhos;
    for (const auto& p : PropriedadesTitulo())
        caminhos.push_back(p.caminho);
    // Compares whole vectors, so a property that is missing, extra or out of place fails the test.
    EXPECT_EQ(caminhos, esperado);
    // Exactly the two values derived from the bank code are read-only; writing tests must skip
    // them.
    for (const auto& p : PropriedadesTitulo())
        EXPECT_EQ(p.SomenteLeitura(), p.caminho.ends_with("Banco.Digito") || p.caminho.ends_with("Banco.Nome")) << p.caminho;
}

// Every writable property gets a value of its own, different from its initial one.
void preencherTudo(TbsTitulo& t)
{
    // Counts read-only properties too, so the number in a value is the property's place in the
    // table and points to it when a comparison fails.
    int i = 0;
    for (const auto& p : PropriedadesTitulo()) {
        ++i;
        if (p.SomenteLeitura())
            continue;
        ValorPropriedade v;
        switch (p.tipo) {
        case TipoPropriedade::Texto:
            // These two need values that survive their setters unchanged. Estado holds two
            // characters, so the number is kept within 10 to 99; Banco.Codigo must have three
            // digits to avoid padding or cutting. For Cedente, Estado is the 15th property and
            // gets 25, and the bank code is the 18th and gets 118.
            v = p.caminho.ends_with("Estado") ? std::to_string(10 + i % 90)
                : p.caminho.ends_with("Banco.Codigo") ? std::to_string(100 + i)
                                                       : "v" + std::to_string(i);
            break;
        case TipoPropriedade::Inteiro: v = 1000 + i; break;
        case TipoPropriedade::Booleano: v = true; break;
        case TipoPropriedade::Data: v = base::DateTime::fromParts(2024, 1, 1).addDays(i); break;
        // The odd cent keeps the amount from being zero and shows up a copy that loses the cents.
        case TipoPropriedade::Moeda: v = base::Money::fromCents(100 * i + 1); break;
        // Moves to the next value and wraps from the last to the first, which keeps the number in
        // range and differs from the initial value when the enumeration has at least two.
        case TipoPropriedade::Enumeracao: v = static_cast<int>((std::get<int>(p.ler(t)) + 1) % p.valores.size()); break;
        case TipoPropriedade::Linhas: v = std::vector<std::string>{"linha " + std::to_string(i), "outra"}; break;
        }
        p.escrever(t, v);
    }
}

void compararTudo(const TbsTitulo& original, const TbsTitulo& copia)
{
    // An untouched title is the control: a field that still had its initial value would look
    // copied even if Assign had left it out.
    const TbsTitulo novo;
    for (const auto& p : PropriedadesTitulo()) {
        // The name needs a handler for the code, and the codes filled in are arbitrary, so reading
        // it could throw.
        if (p.caminho.ends_with("Banco.Nome"))
            continue;
        const std::string esperado = ValorComoTexto(p, p.ler(original));
        EXPECT_EQ(ValorComoTexto(p, p.ler(copia)), esperado) << p.caminho;
        if (!p.SomenteLeitura()) {
            EXPECT_NE(ValorComoTexto(p, p.ler(novo)), esperado) << p.caminho << " kept its initial value";
        }
    }
}

TEST(TbsTitulo, AssignCopiesEveryPublishedProperty)
{
    TbsTitulo original;
    preencherTudo(original);
    TbsTitulo copia;
    copia.Assign(original);
    compararTudo(original, copia);

    // The parties copy as a whole as well; a beneficiary assigned as a party keeps its own codes.
    TbsCedente cedente;
    // The cast selects the copy of a plain party, which has no beneficiary codes to bring along.
    cedente.Assign(static_cast<const TbsPessoa&>(original.Sacado));
    EXPECT_EQ(static_cast<const TbsPessoa&>(cedente), original.Sacado);
    EXPECT_EQ(cedente.CodigoCedente, "");
    TbsContaBancaria conta;
    // Run separately so that the account's own Assign is tested and not only the one of the whole
    // title.
    conta.Assign(original.Cedente.ContaBancaria);
    EXPECT_EQ(conta, original.Cedente.ContaBancaria);
}

TEST(TbsTitulo, StateAndPostcodeRefuseALongerValue)
{
    TbsEndereco e;
    e.Estado = "SP";
    e.CEP = "01310100";
    // Nine characters against a limit of eight: the hyphen counts. The value is refused rather
    // than cut, and the old one stays, as the checks below show.
    EXPECT_EQ(MensagemDe([&] { e.CEP = "01310-100"; }), "CEP \"01310-100\" tem mais de 8 caracteres");
    EXPECT_EQ(MensagemDe([&] { e.Estado = "SPX"; }), "Estado \"SPX\" tem mais de 2 caracteres");
    EXPECT_EQ(e.CEP, "01310100");
    EXPECT_EQ(e.Estado, "SP");
    e.Estado = "PÁ"; // characters, not bytes
    EXPECT_EQ(e.Estado, "PÁ");

    TbsTitulo t;
    // Writing through the property table must meet the same limit as a direct assignment. The
    // ASSERT stops the test on null, since the pointer is used on the next line.
    const Propriedade* cep = ProcurarPropriedade("Sacado.Endereco.CEP");
    ASSERT_NE(cep, nullptr);
    EXPECT_THROW(cep->escrever(t, std::string("123456789")), ErroCobranca);
    EXPECT_EQ(t.Sacado.Endereco.CEP, "");
}

TEST(TbsTitulo, ModuloHsbcAddsThreeNumbersWithADecimalComma)
{
    const TbsTitulo t;
    // 1,5 + 2 + 0,25 = 3,75. The result also uses the comma and drops a needless decimal part, so
    // 1 + 2 + 3 gives 6; a point is refused, not read as a separator.
    EXPECT_EQ(t.ModuloHsbc("1,5", "2", "0,25"), "3,75");
    EXPECT_EQ(t.ModuloHsbc("1", "2", "3"), "6");
    EXPECT_EQ(t.ModuloHsbc("-1,5", "0", "0"), "-1,5");
    EXPECT_EQ(MensagemDe([&] { t.ModuloHsbc("1.5", "2", "3"); }), "\"1.5\" não é um número válido");
    EXPECT_THROW(t.ModuloHsbc("x", "2", "3"), ErroCobranca);
}

// Counts the titles alive, to see which ones the list frees.
class TituloContado : public TbsTitulo {
public:
    // Only the default constructor counts up, so the tests pass these titles by unique_ptr; a copy
    // would lower the count without having raised it.
    TituloContado() { ++vivos; }
    // Runs even when the list deletes through a TbsTitulo pointer, because the base destructor is
    // virtual.
    ~TituloContado() override { --vivos; }
    static inline int vivos = 0;
};
// One level further down, to tell an exact type match from a match on a base class.
class TituloDerivado : public TituloContado {};

TEST(TbsTituloList, AddStoresACopyInsertTakesTheTitleAndTheListFreesWhatItOwns)
{
    TbsTituloList lista;
    TbsTitulo avulso;
    avulso.NossoNumero = "1";
    avulso.Cedente.ContaBancaria.BancoCorrespondente = "422";
    avulso.Cedente.CodigoEmpresaBanco = "77";
    avulso.Cedente.ContaBancaria.ImprimirDigitoBoleto = 1;
    EXPECT_EQ(lista.Add(avulso), 0);
    // The change is made after Add; the stored title must still say 1.
    avulso.NossoNumero = "2";
    EXPECT_EQ(lista.Items(0).NossoNumero, "1");
    EXPECT_NE(&lista.Items(0), &avulso);
    // The copy keeps what a remittance needs of the title.
    EXPECT_EQ(lista[0].Cedente.ContaBancaria.BancoCorrespondente, "422");
    EXPECT_EQ(lista[0].Cedente.CodigoEmpresaBanco, "77");
    EXPECT_EQ(lista[0].Cedente.ContaBancaria.ImprimirDigitoBoleto, 1);

    auto proprio = std::make_unique<TituloContado>();
    // Taken before the move, which empties the unique_ptr. It is valid while the list owns the
    // title and dangles after Remove(p).
    TituloContado* p = proprio.get();
    lista.Insert(0, std::move(proprio));
    EXPECT_EQ(lista.IndexOf(p), 0);
    // Titles are found by address, not by content: the list holds a copy of avulso, so avulso
    // itself is not in it.
    EXPECT_EQ(lista.IndexOf(&avulso), -1);
    EXPECT_EQ(lista.Count(), 2);
    EXPECT_EQ(TituloContado::vivos, 1);

    EXPECT_EQ(lista.Remove(&avulso), -1); // a stranger: nothing freed
    EXPECT_EQ(lista.Count(), 2);
    // Returns the index the title had, and frees it.
    EXPECT_EQ(lista.Remove(p), 0);
    EXPECT_EQ(TituloContado::vivos, 0);

    // The place still held the copy of avulso, which this replaces; the count of live titles goes
    // to 1 and stays there after the second call.
    lista.SetItem(0, std::make_unique<TituloContado>());
    lista.SetItem(0, std::make_unique<TituloContado>()); // the one replaced is freed
    EXPECT_EQ(TituloContado::vivos, 1);
    lista.Clear();
    EXPECT_EQ(TituloContado::vivos, 0);

    // The list is empty now, so even index 0 is out of range.
    EXPECT_EQ(MensagemDe([&] { lista.Items(0); }), "Índice da lista de títulos fora dos limites (0)");
    // Inserting is allowed up to Count(), which is 0 here, so 1 is refused. The null title below
    // is refused although its index is valid, and neither attempt changes the list.
    EXPECT_THROW(lista.Insert(1, std::make_unique<TbsTitulo>()), ErroCobranca);
    EXPECT_THROW(lista.Insert(0, nullptr), ErroCobranca);
    EXPECT_EQ(lista.Count(), 0);
}

TEST(TbsTituloList, FindInstanceOfWithTheExactFlagAndAStartIndex)
{
    // The list ends up as base, derived, counted, derived at places 0 to 3. An exact search for
    // TituloContado skips place 1 and finds 2, while the loose one accepts the derived title at 1.
    TbsTituloList lista;
    lista.Add(TbsTitulo());
    lista.Insert(1, std::make_unique<TituloDerivado>());
    lista.Insert(2, std::make_unique<TituloContado>());
    lista.Insert(3, std::make_unique<TituloDerivado>());
    EXPECT_EQ(lista.FindInstanceOf<TituloContado>(true, 0), 2);
    EXPECT_EQ(lista.FindInstanceOf<TituloContado>(false, 0), 1);
    EXPECT_EQ(lista.FindInstanceOf<TituloDerivado>(true, 2), 3);
    EXPECT_EQ(lista.FindInstanceOf<TbsTitulo>(true, 1), -1);
    EXPECT_EQ(lista.FindInstanceOf<TbsTitulo>(false, 1), 1);
    // A start index equal to the count, or beyond it, finds nothing and raises no error.
    EXPECT_EQ(lista.FindInstanceOf<TbsTitulo>(false, 4), -1);
    EXPECT_EQ(lista.FindInstanceOf<TbsTitulo>(false, 9), -1);
}

// A handler that lacks operations, so that the second message of each caller shows.
struct TbsBanco998 {
    static std::string GetNomeBanco() { return "Banco de teste"; }
};
// The opposite case: it can work out a digit but has no name to give.
struct TbsBanco997 {
    static std::string CalcularDigitoNossoNumero(const TbsTitulo&) { return "1"; }
};

TEST(Despacho, EachCallerNamesTheMissingBankOrOperationWithTheThreeDigitCode)
{
    // Other tests in this program call this too, so it has to tolerate being repeated.
    RegistrarBancos();
    RegistrarClasse(DescreverClasse<TbsBanco998>("TbsBanco998"));
    RegistrarClasse(DescreverClasse<TbsBanco997>("TbsBanco997"));
    // The due date is set because an unset one has an error of its own, which could hide the
    // message wanted here. ChaveASBACE gets a marker that shows whether a failed call changed the
    // title.
    const auto preparar = [](TbsTitulo& t, const char* banco) {
        t.Cedente.ContaBancaria.Banco.SetCodigo(banco);
        t.DataVencimento = base::DateTime::fromParts(2025, 3, 10);
        t.ChaveASBACE = "antes";
    };
    struct Caso {
        const char* banco;
        std::function<void(TbsTitulo&)> chamada;
        const char* mensagem;
    };
    // Each operation can fail in two ways with different texts: 999 has no handler at all, while
    // 998 and 997 have one that lacks the operation. An empty code must be named as 000. A new
    // caller needs a row for each way.
    const Caso casos[] = {
        {"999", [](TbsTitulo& t) { t.CalcularDigitoNossoNumero(); }, "Os boletos para o banco 999 não estão disponíveis"},
        {"999", [](TbsTitulo& t) { t.DigitoNossoNumero(); }, "Os boletos para o banco 999 não estão disponíveis"},
        {"999", [](TbsTitulo& t) { t.CodigoBarra(); }, "Os boletos para o banco 999 não estão disponíveis"},
        {"", [](TbsTitulo& t) { t.CodigoBarra(); }, "Os boletos para o banco 000 não estão disponíveis"},
        {"", [](TbsTitulo& t) { t.CalcularDigitoNossoNumero(); }, "Os boletos para o banco 000 não estão disponíveis"},
        {"998", [](TbsTitulo& t) { t.CalcularDigitoNossoNumero(); },
         "O cálculo do dígito do nosso número para o banco 998 não está disponível"},
        {"998", [](TbsTitulo& t) { t.CodigoBarra(); },
         "A geração de código de barras para títulos do banco 998 não está disponível"},
        {"997", [](TbsTitulo& t) { t.Cedente.ContaBancaria.Banco.Nome(); }, "O nome do banco 997 não está disponível"},
        {"999", [](TbsTitulo&) { OperacaoDoBanco("999", &ClasseBanco::GerarRemessa, ChamadaBanco::GerarRemessa); },
         "Processamento de arquivos remessa / retorno para o banco 999 não está disponível"},
        {"998", [](TbsTitulo&) { OperacaoDoBanco("998", &ClasseBanco::GerarRemessa, ChamadaBanco::GerarRemessa); },
         "A geração de arquivo remessa para o banco 998 não está disponível"},
        {"998", [](TbsTitulo&) { OperacaoDoBanco("998", &ClasseBanco::LerRetorno, ChamadaBanco::LerRetorno); },
         "O processamento de arquivo retorno do banco 998 não está disponível"},
    };
    for (const auto& c : casos) {
        TbsTitulo t;
        preparar(t, c.banco);
        EXPECT_EQ(MensagemDe([&] { c.chamada(t); }), c.mensagem);
        // The marker must still be there: a refused call leaves the title as it was.
        EXPECT_EQ(t.ChaveASBACE, "antes");
    }
    TbsBanco banco;
    banco.SetCodigo("998");
    EXPECT_EQ(banco.Nome(), "Banco de teste");
    // A registered handler answers for what it publishes, so a caller can ask before using an
    // optional operation; an unknown bank gives a null pointer instead.
    EXPECT_EQ(ClasseDoBanco("998")->Publica("FormatarBoleto"), false);
    EXPECT_EQ(ClasseDoBanco("999"), nullptr); // the slip skips the handler's texts
}

TEST(Despacho, ABank229TitleIsServedBy237)
{
    // Two titles alike but for the bank code, so equal results show that the same handler did the
    // work.
    auto t229 = TituloDeTeste("229", {{"NossoNumero", "123"}});
    auto t237 = TituloDeTeste("237", {{"NossoNumero", "123"}});
    // The mapping applies to the code that selects the handler; the account keeps 229, as checked
    // below.
    EXPECT_EQ(t229.CodigoBanco(), "237");
    EXPECT_EQ(t229.CalcularDigitoNossoNumero(), t237.CalcularDigitoNossoNumero());
    const std::string codigo = t229.CodigoBarra().Codigo;
    EXPECT_EQ(codigo, t237.CodigoBarra().Codigo);
    // The first four digits are the serving bank's code, 237, and the currency digit 9.
    EXPECT_EQ(codigo.substr(0, 4), "2379");
    EXPECT_EQ(t229.Cedente.ContaBancaria.Banco.Codigo(), "229");
    // Messages name the bank that serves the title.
    t229.NossoNumero = "12A";
    EXPECT_EQ(MensagemDe([&] { t229.CalcularDigitoNossoNumero(); }), "Banco 237: NossoNumero \"12A\" não é numérico");
}

} // namespace
