/*
 * Feeds bank slip titles to the bank handlers and compares the bank's name, the check digit, the
 * free field, the slip texts and the bar code with fixed values. The fixture first registers the
 * handlers and fixes today's date, because finding a handler and one year-based number depend on
 * them. A case builds its title from the common values plus a few changes, finds the handler by
 * bank code, and asks it directly as well as through the title. Further tests hold the
 * registration order, the Julian date of one bank and the texts for the kinds of document.
 */
#include "TituloDeTeste.h"

#include "bankslip/ClasseBanco.h"
#include "bankslip/Erro.h"
#include "bankslip/Relogio.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using namespace bankslip;

// One title and what its bank must make of it. `banco` finds the handler and is also the expected
// start of the bar code, while `ramo` just names the branch in failure messages. To cover a new
// branch of a bank's rules, add a row with the values that lead into it.
struct CasoBanco {
    const char* banco;
    const char* ramo;
    // Pairs of a field path and its value as text, such as "Cedente.CodigoConvenio" and "1234567".
    // An empty list tests the common values as they are.
    std::vector<std::pair<const char*, const char*>> entradas; // over the common values
    const char* nome;
    // Text and not a number, because a digit can be a letter or have two characters, as "97" for
    // bank 021. The short rows of bank 237 show the edges of modulus 11 over portfolio 09 and the
    // number: number 2 gives 9x7 + 2x2 = 67, remainder 1, and the digit P; number 7 gives 77,
    // remainder 0, and digit 0; number 1 gives 65, remainder 10, and digit 1.
    const char* digito;
    // The 25 digits that end the bar code, so every part needs its zeros on the left. For bank 237
    // with number 123 they are 1234 (branch), 09 (portfolio), 00000000123 (number), 0012345 and a
    // final 0, which makes 4 + 2 + 11 + 7 + 1 = 25.
    const char* campoLivre;
    // In the order branch and account, number, portfolio, kind of document, bank use. An empty
    // text and a marker are different results: the unregistered rows of bank 399 expect "" for the
    // kind, which the handler sets, and markers for the other four, which it leaves alone.
    TextosBoleto boleto;
};

// One row per bank and per branch of its rules. Every title starts from the same values
// (TituloDeTeste.h); a text the handler leaves unassigned keeps the slip's marker ("<U>").
const CasoBanco casos[] = {
    {"001", "convênio de 7, dígito impresso", {{"Cedente.CodigoConvenio", "1234567"}, {"NossoNumero", "12345670000000001"}, {"Carteira", "18"}, {"Cedente.ContaBancaria.ImprimirDigitoBoleto", "1"}},
     "Banco do Brasil SA", "3", "0000001234567000000000118",
     {"1234-5/07654321-8", "12345670000000001-3", "18", "DM", "USO1"}},
    {"001", "convênio de 6", {{"Cedente.CodigoConvenio", "123456"}, {"NossoNumero", "12345678901"}},
     "Banco do Brasil SA", "0", "1234567890112340765432109",
     {"1234-5/07654321-8", "12345678901", "09", "DM", "USO1"}},
    {"004", "", {},
     "BANCO DO NORDESTE", "9", "1234001234561234567909000",
     {"1234-5/7654321-8", "1234567-9", "09", "DM", "USO1"}},
    {"021", "chave ASBACE", {},
     "BANESTES", "97", "0123456700000123456402170",
     {"1234/00007654321-8", "01234567-97", "09", "DM", "USO1"}},
    {"033", "nosso número de até 7", {{"NossoNumero", "1234567"}},
     "Santander", "9", "9765432100000123456790009",
     {"1234/7654321", "1234567-9", "009", "DM", "USO1"}},
    {"033", "nosso número longo, cedente de 9", {{"NossoNumero", "123456789012"}, {"Cedente.CodigoCedente", "123456789"}},
     "Santander", "3", "9345678912345678901230009",
     {"1234/123456789", "123456789012-3", "009", "DM", "USO1"}},
    {"094", "primeiros 10 caracteres, uso em branco", {{"NossoNumero", "00012345678"}, {"Cedente.ContaBancaria.UsoBanco", "  "}},
     "Banco FINAXIS", "6", "0000076543210012345678093",
     {"1234-5/7654321-8", "0001234567-6", "09", "DM", "<U>"}},
    {"104", "cedente de 6 e dígito", {{"Cedente.CodigoCedente", "123456"}, {"Cedente.DigitoCodigoCedente", "7"}, {"NossoNumero", "14000000000000001"}, {"EspecieDocumento", "edDuplicataMercantil"}},
     "Caixa Econ. Federal", "4", "1234567000100040000000014",
     {"1234/123456-7", "14000000000000001-4", "09", "DM", "USO1"}},
    {"104", "Cedente7posicoes", {{"Cedente.CodigoCedente", "7654321"}, {"Cedente.Cedente7posicoes", "True"}, {"NossoNumero", "14000000000000001"}, {"EspecieDocumento", "edWarrant"}},
     "Caixa Econ. Federal", "4", "7654321000100040000000013",
     {"1234/7654321-8", "14000000000000001-4", "09", "", "USO1"}},
    {"212", "", {{"Carteira", "109"}},
     " Banco Original S/A", "9", "1234109123456700012345679",
     {"01234/076543218", "12345/109/0001234567-9", "109", "DM", "USO1"}},
    {"224", "", {{"Carteira", "109"}},
     "BANCO FIBRA", "9", "1234109123456700012345679",
     {"1234/0076543218", "1234/109/0001234567-9", "109", "DM", " USO1 "}},
    {"246", "", {{"Carteira", "109"}},
     "ABC do Brasil", "9", "1234109123456700012345679",
     {"01234/076543218", "12345/109/0001234567-9", "109", "DM", "USO1"}},
    {"604", "", {{"Carteira", "109"}},
     "BANCO INDUSTRIAL DO BRASIL", "9", "1234109123456700012345679",
     {"12345/076543218", "12345/109/0001234567-9", "109", "DM", "USO1"}},
    {"643", "", {{"Carteira", "109"}},
     "Banco Pine S/A", "9", "1234109123456700012345679",
     {"1234/7654321", "1234/109/00012345679", "109", "DM", " USO1 "}},
    {"707", "", {{"Carteira", "109"}},
     "DAYCOVAL", "9", "1234109123456700012345679",
     {"1234-5/7654321-8", "12345/109/0001234567-9", "109", "DM", " USO1 "}},
    {"237", "sem correspondente", {{"NossoNumero", "123"}},
     "BRADESCO S.A.", "9", "1234090000000012300123450",
     {"1234-5/7654321-8", "09/00000000123-9", "09", "DM", " USO1 "}},
    {"237", "sem correspondente, resto 1", {{"NossoNumero", "2"}},
     "BRADESCO S.A.", "P", "1234090000000000200123450",
     {"1234-5/7654321-8", "09/00000000002-P", "09", "DM", " USO1 "}},
    {"237", "sem correspondente, resto 0", {{"NossoNumero", "7"}},
     "BRADESCO S.A.", "0", "1234090000000000700123450",
     {"1234-5/7654321-8", "09/00000000007-0", "09", "DM", " USO1 "}},
    {"237", "sem correspondente, resto 10", {{"NossoNumero", "1"}},
     "BRADESCO S.A.", "1", "1234090000000000100123450",
     {"1234-5/7654321-8", "09/00000000001-1", "09", "DM", " USO1 "}},
    {"237", "regra padrão", {{"NossoNumero", "12345678901"}, {"Cedente.ContaBancaria.NossoNumeroRegraPadrao", "1"}},
     "BRADESCO S.A.", "0", "1234091234567890100123450",
     {"1234-5/7654321-8", "009/1234/5678901-0", "009", "DM", "000USO1"}},
    {"237", "regra padrão, uso em branco", {{"NossoNumero", "12345678901"}, {"Cedente.ContaBancaria.NossoNumeroRegraPadrao", "1"}, {"Cedente.ContaBancaria.UsoBanco", " "}},
     "BRADESCO S.A.", "0", "1234091234567890100123450",
     {"1234-5/7654321-8", "009/1234/5678901-0", "009", "DM", "<U>"}},
    {"237", "correspondente 229", {{"Cedente.ContaBancaria.BancoCorrespondente", "229"}},
     "BRADESCO S.A.", "7", "1234090000123456776543210",
     {"1234-5/7654321-8", "09/00001234567-7", "09", "DM", " USO1 "}},
    {"237", "correspondente 707", {{"Cedente.ContaBancaria.BancoCorrespondente", "707"}},
     "BRADESCO S.A.", "7", "1234090000123456776543210",
     {"1234-5/7654321-8", "09/00001234567-7", "09", "DM", " USO1 "}},
    {"237", "correspondente 320", {{"Cedente.ContaBancaria.BancoCorrespondente", "320"}, {"Cedente.ContaBancaria.CodigoAgenciaCorrespondente", "45"}},
     "BRADESCO S.A.", "2", "1234090000123456700123450",
     {"1234-5/7654321-8", "09/00001234567-2", "09", "DM", " USO1 "}},
    {"237", "correspondente 422, ano do documento", {{"Cedente.ContaBancaria.BancoCorrespondente", "422"}, {"DataDocumento", "15/02/2024"}, {"Cedente.ContaBancaria.UsoBanco", ""}},
     "BRADESCO S.A.", "7", "1234092401234567900123450",
     {"1234-5/7654321-8", "09/24012345679-7", "09", "DM", "CIP130"}},
    {"237", "correspondente 422, ano de hoje", {{"Cedente.ContaBancaria.BancoCorrespondente", "422"}, {"Cedente.ContaBancaria.UsoBanco", " X "}},
     "BRADESCO S.A.", "8", "1234092601234567900123450",
     {"1234-5/7654321-8", "09/26012345679-8", "09", "DM", "X"}},
    {"237", "outro correspondente", {{"Cedente.ContaBancaria.BancoCorrespondente", "999"}},
     "BRADESCO S.A.", "7", "1234090000123456700123450",
     {"1234-5/7654321-8", "09/00001234567-7", "09", "DM", " USO1 "}},
    {"275", "", {},
     "Banco Real S.A.", "0", "1234001234560000001234567",
     {"1234/0012345-6", "000000001234567-0", "9", "", "USO1"}},
    {"329", "primeiros 11 caracteres", {{"NossoNumero", "000123456789"}},
     "QI SCD", "5", "1234090012345678900123450",
     {"1234/7654321-8", "00012345678-5", "009", "DM", "000USO1"}},
    {"457", "", {},
     "UY3", "7", "1234090000123456700123450",
     {"1234-5/7654321-8", "09/00001234567-7", "09", "DM", " USO1 "}},
    {"341", "", {{"Cedente.ContaBancaria.CodigoAgencia", "0057"}, {"Cedente.ContaBancaria.NumeroConta", "12345"}, {"Carteira", "109"}, {"NossoNumero", "12345678"}},
     "Banco Itaú S.A.", "0", "1091234567800057123457000",
     {"0057/54321-8", "109/12345678-0", "109", "DM", "USO1"}},
    {"347", "", {{"NossoNumero", "123456"}, {"EspecieDocumento", "edDuplicataServico"}},
     "SUDAMERIS", "5", "1234765432190000000123456",
     {"1234.7654321.9", "0000000123456", "09", "08", "USO1"}},
    {"356", "", {},
     "Banco Real ABN AMRO", "0", "1234001234500000001234567",
     {"1234/0012345-0", "1234567", "09", "DM", "USO1"}},
    {"399", "registrada", {{"Cedente.ContaBancaria.DigitoConta", "62"}},
     "HSBC", "4", "0001234567412341234562001",
     {"1234/12345-62", "0001234567-4", "<C>", "", "USO1"}},
    {"399", "registrada, correspondente 637", {{"Cedente.ContaBancaria.BancoCorrespondente", "637"}, {"Cedente.ContaBancaria.NumeroConta", "123456"}, {"Cedente.ContaBancaria.DigitoConta", "6"}},
     "HSBC", "4", "0001234567412341234566001",
     {"1234/123456-6", "0001234567-4", "<C>", "", "USO1"}},
    {"399", "sem registro", {{"CobrancaRegistrada", "0"}, {"NossoNumero", "1234567890123456"}},
     "HSBC", "5", "7654321123456789012306952",
     {"<A>", "<N>", "<C>", "", "<U>"}},
    {"399", "CobrancaRegistrada 2", {{"CobrancaRegistrada", "2"}, {"Cedente.ContaBancaria.DigitoConta", "62"}},
     "HSBC", "4", "0001234567412341234562001",
     {"<A>", "<N>", "<C>", "", "<U>"}},
    {"409", "vencimento no campo livre", {{"Cedente.ContaBancaria.CodigoAgencia", "123"}},
     "UNIBANCO", "9", "0425031001235000123456792",
     {" 123-5/654321-8", "1/00012345679/2", "09 ", "DM", "USO1"}},
    {"422", "", {},
     "Banco Safra", "9", "7012340001234580123456792",
     {"01234/07654321-8", "01234567-9", "09", "DM", "USO1"}},
    {"453", "soma 0", {{"NossoNumero", "2"}},
     "BANCO RURAL", "0", "0234123456789000000020000",
     {"1234 01.0012345-6", "0000002-0", "CV", "DM", "000000USO1"}},
    {"453", "soma 3", {{"NossoNumero", "3"}},
     "BANCO RURAL", "7", "0234123456789000000037000",
     {"1234 01.0012345-6", "0000003-7", "CV", "DM", "000000USO1"}},
    {"479", "", {},
     "Bank Boston", "9", "0076543210000000123456798",
     {"1234/7654321", "       1234567-9", "09 ", "DM", "USO1"}},
    {"653", "", {},
     "Banco Indusval S. A. - Voiter", "4", "3000001234567998877660000",
     {"1234/007654321-8", "01234567", "009", "DM", "USO1"}},
    {"745", "DMI", {{"EspecieDocumento", "edDuplicataMercantialIndicacao"}, {"Carteira", "100"}},
     "CITIBANK", "9", "3100001234567000012345679",
     {"1234/001234567", "0001234567-9", "<C>", "DMI", "USO1"}},
    {"745", "espécie sem texto", {{"EspecieDocumento", "edRecibo"}, {"Carteira", "100"}},
     "CITIBANK", "9", "3100001234567000012345679",
     {"1234/001234567", "0001234567-9", "<C>", "<S>", "USO1"}},
    {"748", "", {},
     "SICREDI", "3", "1901234567312340754321105",
     {"1234.07.54321", "12/034567-3", "009", "DM", "000USO1"}},
    {"748", "cedente zero, não registrada, uso em branco", {{"Cedente.CodigoCedente", "0"}, {"CobrancaRegistrada", "2"}, {"Cedente.ContaBancaria.UsoBanco", ""}},
     "SICREDI", "1", "3901234567112340712345100",
     {"1234.07.00000", "12/034567-1", "009", "DM", "<U>"}},
    {"756", "exemplo, dígito impresso", {{"Cedente.ContaBancaria.CodigoAgencia", "4321"}, {"Cedente.CodigoCedente", "000123"}, {"Cedente.DigitoCodigoCedente", "4"}, {"Carteira", "1"}, {"NossoNumero", "21"}, {"Parcela", "1"}, {"Cedente.ContaBancaria.ImprimirDigitoBoleto", "1"}},
     "SICOOB", "6", "1432101000123400000216001",
     {"4321/0001234", "0000021-6", "1", "DM", "USO1"}},
    {"756", "dígito não impresso", {{"Cedente.CodigoCedente", "000123"}, {"Cedente.DigitoCodigoCedente", "4"}, {"Carteira", "1"}, {"NossoNumero", "21"}, {"Parcela", "12"}},
     "SICOOB", "8", "1123401000123400000218012",
     {"1234/0001234", "0000021", "1", "DM", "USO1"}},
};

// Puts the handler registry and the clock into a known state around each test.
class Bancos : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Runs before each test in the same process, so a repeated call must leave the first 28
        // handlers in their places for the order test to pass.
        RegistrarBancos();
        // Bank 237 with correspondent 422 begins the number with the two digits of a year. Without
        // a document date it takes today's, so the fixed day gives 26 and "09/26012345679-8"; the
        // row with a document of 2024 gives 24. With the real clock the first of these would
        // change every January.
        DefinirHoje(base::DateTime::fromParts(2026, 5, 5));
    }
    // Lets go of the fixed day, so tests that run later in the same process do not inherit it.
    void TearDown() override { DefinirHoje(std::nullopt); }
};

TEST_F(Bancos, EveryBankAndBranchGivesItsNameDigitFreeFieldAndSlipTexts)
{
    for (const auto& c : casos) {
        // Names the bank and the branch in any failure inside the loop; the line number alone
        // would be the same for all rows.
        SCOPED_TRACE(std::string(c.banco) + " " + c.ramo);
        auto t = TituloDeTeste(c.banco, c.entradas);
        const ClasseBanco* classe = ClasseDoBanco(c.banco);
        // The lines below use the pointer, so the test has to stop here when the bank has no
        // handler. ASSERT leaves the whole function, so the rows after it are not tried either.
        ASSERT_NE(classe, nullptr);
        EXPECT_EQ(classe->GetNomeBanco(), c.nome);
        // The name is asked for twice, from the handler and through the title's bank, so a title
        // that is tied to the wrong handler is noticed.
        EXPECT_EQ(t.Cedente.ContaBancaria.Banco.Nome(), c.nome);
        EXPECT_EQ(t.CalcularDigitoNossoNumero(), c.digito);
        EXPECT_EQ(classe->GetCampoLivreCodigoBarra(t), c.campoLivre);
        // Fills the slip with a different marker in each text before the handler runs. A marker
        // that is still there afterwards shows which text was not assigned, and a text put into
        // the wrong place is easy to recognise.
        TextosBoleto textos{"<A>", "<N>", "<C>", "<S>", "<U>"};
        classe->FormatarBoleto(t, textos);
        // The structure is compared as a whole, so the message lists the five texts to show which
        // one differs.
        EXPECT_EQ(textos, c.boleto) << textos.AgenciaCodigoCedente << " | " << textos.NossoNumero << " | "
                                    << textos.Carteira << " | " << textos.EspecieDocumento << " | " << textos.UsoBanco;
        const std::string codigo = t.CodigoBarra().Codigo;
        // The bar code begins with the three digits of the bank. After them come currency, check
        // digit, due date factor and amount, 1 + 1 + 4 + 10 digits, so the free field starts at
        // index 19. The comparison takes everything from there to the end, so a code that is too
        // long or too short fails as well.
        EXPECT_EQ(codigo.substr(0, 3), c.banco);
        EXPECT_EQ(codigo.substr(19), c.campoLivre);
    }
}

// Holds the order of registration and the operations each handler publishes by name. A handler
// added in the middle moves the others and fails the comparison, while one added at the end
// passes.
TEST_F(Bancos, TheTwentyEightHandlersAreRegisteredInTheirLoadOrder)
{
    const std::vector<std::string> ordem = {
        "TbsBanco707", "TbsBanco237", "TbsBanco001", "TbsBanco004", "TbsBanco275", "TbsBanco356", "TbsBanco033",
        "TbsBanco341", "TbsBanco453", "TbsBanco422", "TbsBanco399", "TbsBanco479", "TbsBanco409", "TbsBanco347",
        "TbsBanco653", "TbsBanco745", "TbsBanco748", "TbsBanco756", "TbsBanco104", "TbsBanco246", "TbsBanco212",
        "TbsBanco643", "TbsBanco224", "TbsBanco021", "TbsBanco604", "TbsBanco329", "TbsBanco457", "TbsBanco094",
    };
    const auto registradas = ClassesRegistradas();
    // Has to come before the comparison, which takes 28 elements from the start and would read
    // past the end of a shorter list. More handlers than these are allowed.
    ASSERT_GE(registradas.size(), ordem.size());
    EXPECT_EQ(std::vector<std::string>(registradas.begin(), registradas.begin() + 28), ordem);
    for (const auto& nome : ordem) {
        const ClasseBanco* c = ProcurarClasse(nome);
        ASSERT_NE(c, nullptr) << nome;
        // Looks the operations up by their names as text, so renaming one in a handler's table
        // fails here although the code still compiles.
        for (const char* op : {"GetNomeBanco", "CalcularDigitoNossoNumero", "GetCampoLivreCodigoBarra", "FormatarBoleto"})
            EXPECT_TRUE(c->Publica(op)) << nome << " " << op;
        // Works in both directions: bank 399 must publish the operation and the other 27 must not.
        EXPECT_EQ(c->Publica("DataJuliano"), nome == "TbsBanco399") << nome;
    }
}

TEST_F(Bancos, TheJulianDateOfBank399)
{
    // The day of the year in three digits, followed by the last digit of the year. 10 March 2025
    // is day 31 + 28 + 10 = 69, which gives 069 and 5. The first of January needs its zeros: 001
    // and 6. This local list hides the table of bank cases of the same name.
    const std::pair<base::DateTime, const char*> casos[] = {
        {base::DateTime::fromParts(2025, 3, 10), "0695"},
        {base::DateTime::fromParts(2024, 12, 31), "3664"}, // a leap year has 366 days
        {base::DateTime::fromParts(2026, 1, 1), "0016"},
    };
    for (const auto& [dia, juliana] : casos)
        EXPECT_EQ(ProcurarClasse("TbsBanco399")->DataJuliano(dia), juliana) << dia.toBr();
}

TEST_F(Bancos, KindsOfDocumentOnTheSlipsOf104_347And745)
{
    // Indexed by the numeric value of the kind, from 0 up to edWarrant, so it needs one entry for
    // each value in the order of the enumeration. A kind inserted in the middle needs its text at
    // the same place, or the ones after it are compared with their neighbour's. An empty text
    // means that the kind has no abbreviation on this slip.
    const char* const esperado104[] = {"", "AP", "CH", "", "", "", "", "", "", "DM", "DMI", "DR", "DS", "DSI", "FAT", "LC",
                                       "ME", "NCC", "NCE", "NCI", "NCR", "ND", "NP", "NPR", "NS", "", "PC", "RC", "TM", "TS", ""};
    for (int e = 0; e <= edWarrant; ++e) {
        const auto especie = static_cast<TEspecieDocumento>(e);
        SCOPED_TRACE(std::string(NomeDoValor(especie)));
        // Builds a new title for each call, so nothing set for one bank reaches the next. The kind
        // is assigned directly as a value after the title is built, and just the text for the kind
        // starts with a marker, since it is the one returned.
        const auto texto = [&](const char* banco) {
            auto t = TituloDeTeste(banco, {{"NossoNumero", "123456"}});
            t.EspecieDocumento = especie;
            TextosBoleto textos{"", "", "", "<S>", ""};
            ClasseDoBanco(banco)->FormatarBoleto(t, textos);
            return textos.EspecieDocumento;
        };
        EXPECT_EQ(texto("104"), esperado104[e]);
        // Bank 347 prints numbers in place of abbreviations, and a kind by indication shares the
        // number of the plain one: both service kinds give 08. For the remaining kinds the handler
        // assigns an empty text, so the marker must be gone.
        const char* e347 = especie == edDuplicataMercantil || especie == edDuplicataMercantialIndicacao ? "01"
                           : especie == edDuplicataServico || especie == edDuplicataServicoIndicacao  ? "08"
                           : especie == edNotaSeguro                                                   ? "03"
                           : especie == edRecibo                                                       ? "05"
                                                                                                        : "";
        EXPECT_EQ(texto("347"), e347);
        // Bank 745 differs from the other two: it assigns a text for two kinds and leaves the slip
        // alone for the rest, so the marker "<S>" is the expected result there and not an empty
        // text.
        const char* e745 = especie == edDuplicataMercantil ? "DM" : especie == edDuplicataMercantialIndicacao ? "DMI" : "<S>";
        EXPECT_EQ(texto("745"), e745);
    }
}

} // namespace
