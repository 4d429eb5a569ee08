// The Sintegra file: the records as data against the layout's table, the field forms, the files of
// a small month for each set of options (golden, and the record file checker), the record-88
// groups, the records 90, the inconsistency lists and the failure paths.

#include "SintegraFixture.h"
#include "declcheck/RecordFileChecker.h"

#include "declarations/common/Registro.h"
#include "declarations/sintegra/FormasCampo.h"
#include "declarations/sintegra/GeracaoSintegra.h"
#include "declarations/sintegra/Registros.h"

#include "database/demo/NotaBuilder.h"
#include "framework/GeracaoArquivo.h"
#include "testdb/TestDatabase.h"
#include "testsupport/DialogScript.h"
#include "testsupport/Golden.h"
#include "ui/Abort.h"

#include <QString>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
namespace sg = declaracoes::sintegra;

namespace {

// KELVO_TEST_DATA is joined in at compile time. Both the layout comparison and the record file
// checker read this table, so changing a row in it moves the two checks together.
const std::string kTabela = std::string(KELVO_TEST_DATA) + "/declaracoes/sintegra/registros.tsv";

// Splits the file as it stands on disk at the call. A line end closing the last record adds no
// extra element, while a blank line in the middle stays as an empty string, so the size of the
// result can be compared with the totals of the records 90.
std::vector<std::string> linhas(const std::string& caminho)
{
    std::vector<std::string> r;
    std::istringstream in(testsupport::conteudoArquivo(caminho));
    for (std::string l; std::getline(in, l);) {
        // The carriage return is dropped so that offsets and last characters refer to the record
        // itself. The empty test comes first because back() on an empty string is undefined.
        if (!l.empty() && l.back() == '\r')
            l.pop_back();
        r.push_back(l);
    }
    return r;
}

// Walks the layouts the generator uses and the table side by side, field by field. The equal sizes
// together with the lookup by name catch a record that is present on one side only.
TEST(SintegraRegistros, EveryRecordEqualsTheLayoutsTableAndIs126Characters)
{
    const auto tabela = testsupport::leTabelaRegistros(kTabela);
    const auto& r = sg::registros();
    ASSERT_EQ(r.todos().size(), tabela.size());
    for (const textfile::RecordLayout* layout : r.todos()) {
        // "registro " has 9 characters, so a name such as "Sintegra, registro 88 ST" leaves the
        // table's key "88 ST". A layout name without that word would give a wrong key, which the
        // count() below reports.
        std::string nome = layout->name().substr(layout->name().find("registro ") + 9);
        if (layout == &r.r90a)
            nome = "90 1";
        if (layout == &r.r90b)
            nome = "90 2";
        SCOPED_TRACE(nome);
        EXPECT_EQ(layout->length(), 126);
        // A fatal check, since at() on the next step would throw for an unknown key. The size
        // check after it likewise keeps the loop from indexing past the layout's fields.
        ASSERT_TRUE(tabela.count(nome));
        const auto& campos = tabela.at(nome);
        ASSERT_EQ(layout->fields().size(), campos.size());
        // Last position covered so far, counted from 1. A field that starts at 1 with width 2 sets
        // it to 2, so the next must start at 3: a gap or an overlap fails at the field where it
        // begins.
        int fim = 0;
        for (std::size_t i = 0; i < campos.size(); ++i) {
            const textfile::Field& f = layout->fields()[i];
            SCOPED_TRACE(campos[i].coluna);
            EXPECT_EQ(f.name(), campos[i].coluna);
            EXPECT_EQ(f.start(), campos[i].inicio);
            EXPECT_EQ(f.width(), campos[i].largura);
            EXPECT_STREQ(testsupport::tipoDoCampo(f), campos[i].tipo.c_str());
            EXPECT_EQ(f.start(), fim + 1);
            fim = f.start() + f.width() - 1;
        }
        // With the fields contiguous from position 1, ending at 126 proves that the widths add up
        // to the record's length, independently of what length() returns.
        EXPECT_EQ(fim, 126);
    }
}

// Pins the conversions from raw column text to field text. Tax numbers keep their digits and are
// filled with zeros on the left to 14, so an 11-digit CPF gains three; a participant in "EX" gets
// 14 zeros. A registration loses its punctuation and an issuer suffix such as "SSP/MS", and a
// person of type "F" becomes "ISENTO". numero6 keeps the last six digits: 123456789 gives 456789,
// while 12345 stays unpadded.
TEST(SintegraFormas, TheFieldFormsOfTheRawValues)
{
    // The conversions run while the array is being built, so the loop only compares strings. The
    // checks are not fatal: one wrong form does not hide the ones after it.
    struct Caso {
        std::string obtido, esperado;
    } casos[] = {
        {sg::cnpjParticipante("12.345.678/0001-95", "SP"), "12345678000195"},
        {sg::cnpjParticipante("CPF 123.456.789-09", "SP"), "00012345678909"},
        {sg::cnpjParticipante("11222333000181", "EX"), "00000000000000"},
        {sg::cnpjParticipante("", "SP"), "00000000000000"},
        {sg::inscricaoParticipante("110.042.490-114", "J", "SP"), "110042490114"},
        {sg::inscricaoParticipante("28.345.678-9 SSP/MS", "J", "MS"), "283456789"},
        {sg::inscricaoParticipante("28.345.678-9 SSP/MS", "J", "MS", true), "283456789"},
        {sg::inscricaoParticipante("RG 12.345-678", "J", "RJ"), "12345678"},
        {sg::inscricaoParticipante("13.123.456-7 SSP/MT", "J", "MT"), "131234567"},
        {sg::inscricaoParticipante("283456789 SSPMS", "J", "MS"), "283456789"},
        {sg::inscricaoParticipante("90123456-78 SSP/PR", "J", "PR"), "9012345678"},
        {sg::inscricaoParticipante("110.042.490.114 SSP/SP", "J", "SP"), "110042490114"},
        {sg::inscricaoParticipante("20.012.345-6 SSP/RN", "J", "RN"), "200123456"},
        {sg::inscricaoParticipante("  I S E N T O  ", "J", "SP"), "ISENTO"},
        {sg::inscricaoParticipante("I S E N T O", "J", "SP", true), "ISENTO"},
        {sg::inscricaoParticipante("I S E N T O", "J", "SP"), "ISENTO"},
        {sg::inscricaoParticipante("12.345.678-9", "F", "SP"), "ISENTO"},
        {sg::inscricaoParticipante("110.042.490.114", "J", "EX"), "ISENTO"},
        {sg::inscricaoParticipante("  ", "J", "SP"), ""},
        {sg::modelo("NFE"), "55"},
        {sg::modelo("nfe"), "55"},
        {sg::modelo("NF"), "01"},
        {sg::modelo(""), "01"},
        {sg::serie("D1"), "1"},
        {sg::serie("A"), "1"},
        {sg::serie("12"), "12"},
        {sg::serie("1-A"), "1"},
        {sg::serie("U-2"), "2"},
        {sg::serie("-"), "1"},
        {sg::numero6("12345"), "12345"},
        {sg::numero6("123456"), "123456"},
        {sg::numero6("123456789"), "456789"},
        {sg::numero6("1234567"), "234567"},
        {sg::numero6("1001"), "1001"},
        {sg::letraSerie("1-A"), "1"},
        {sg::letraSerie("-A"), " "},
        {sg::letraSerie(""), ""},
        {sg::subSerie("A12"), "12"},
        {sg::subSerie("1-A"), "A"},
        {sg::subSerie("U.1"), "1"},
        {sg::subSerie("1"), ""},
        {sg::situacao("C"), "S"},
        {sg::situacao("G"), "S"},
        {sg::situacao("A"), "N"},
        {sg::situacao(""), "N"},
        {sg::emitente(0), "P"},
        {sg::emitente(1), "T"},
        {sg::inscricaoEmpresa("011.004.249/114"), "011004249114"},
        {sg::inscricaoEmpresa("ISENTO"), "ISENTO"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(c.obtido, c.esperado);
}

// Type 'A' raises both flags, and 'E' and 'S' lower the opposite one. The no-movement records of a
// one-direction file depend on these answers.
TEST(SintegraFormas, TheDirectionFlagsOfTheFileType)
{
    EXPECT_STREQ(sg::flagSaida('A'), "S");
    EXPECT_STREQ(sg::flagEntrada('A'), "S");
    EXPECT_STREQ(sg::flagSaida('S'), "S");
    EXPECT_STREQ(sg::flagEntrada('S'), "N");
    EXPECT_STREQ(sg::flagSaida('E'), "N");
    EXPECT_STREQ(sg::flagEntrada('E'), "S");
}

// Options arrive as pairs of form control name and text. An empty list must give the form's
// defaults, which are also what the tests below rely on when they build Opcoes directly.
TEST(SintegraOpcoes, TheConsolesOptionsOverTheFormsDefaults)
{
    const sg::Opcoes padrao = sg::leOpcoes({});
    EXPECT_EQ(padrao.uf, "");
    EXPECT_FALSE(padrao.registros54e75);
    EXPECT_FALSE(padrao.registro74);
    EXPECT_FALSE(padrao.registro88Grf);
    EXPECT_EQ(padrao.codigoOperacao, 3);
    EXPECT_EQ(padrao.finalidade, 1);
    EXPECT_EQ(padrao.tipoArquivo, 'A');
    // The GRF option overrides what comes with it: records 54 and 75 are switched on, the
    // inventory is dropped although CheckBox2 asks for it, and the type becomes 'E' although
    // tpArquivo says "A".
    const sg::Opcoes grf = sg::leOpcoes({{"CheckBox3", "1"}, {"CheckBox2", "1"}, {"tpArquivo", "A"}});
    EXPECT_TRUE(grf.registros54e75);
    EXPECT_FALSE(grf.registro74);
    EXPECT_EQ(grf.tipoArquivo, 'E');
    // The date is read in year-month-day form, and the state is raised to upper case before it is
    // kept.
    const sg::Opcoes inv = sg::leOpcoes({{"CheckBox2", "1"}, {"Edit_Data_Base", "2023-12-31"}, {"Edit1", "sp"}});
    EXPECT_TRUE(inv.registro74);
    ASSERT_TRUE(inv.dataBase.has_value());
    EXPECT_EQ(*inv.dataBase, base::DateTime::fromParts(2023, 12, 31));
    EXPECT_EQ(inv.uf, "SP");
    // One bad pair at a time: values out of range, a date in day/month/year form, a text that is
    // no switch value, and an unknown name. The refusal must carry the option's name, so that a
    // console user knows which argument to correct.
    for (const auto& [nome, valor] : std::vector<std::pair<std::string, std::string>>{
             {"rdgCodigoOperacao", "4"}, {"ComboBox1", "3"}, {"tpArquivo", "X"}, {"Edit_Data_Base", "31/12/2023"},
             {"CheckBox1", "talvez"}, {"Pressa", "1"}}) {
        SCOPED_TRACE(nome);
        try {
            // The result is dropped because only the throw matters. An exception of another type
            // is not caught here and fails the test.
            sg::leOpcoes({{nome, valor}});
            ADD_FAILURE() << "no refusal";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(nome), std::string::npos) << e.what();
        }
    }
}

// Googletest builds a new fixture for each test, so the database and the folder start afresh and
// rows changed by one test never reach another. Within one test the changes add up, which is why
// the loops over cases undo theirs.
class SintegraTest : public ::testing::Test {
protected:
    // Loads the month that the golden files describe. Changing that data means looking again at
    // the golden files and at the document numbers and amounts written out in the tests.
    void SetUp() override { sintegratest::montaMes(t.conn()); }

    // Runs the generator on the current value of arquivo and sets up no dialog. Tests that expect
    // a refusal install their own DialogScript first; the others go through geraConcluido.
    sg::Resultado gera(int empresa = 1, const sg::Opcoes& opcoes = {})
    {
        return sg::geraArquivoSintegra(t.conn(), sintegratest::entradas(empresa, arquivo), opcoes, ui::Dialogs::instance());
    }
    // The script must exist before the run starts and stays alive until it returns, so that the
    // closing message is answered by the script.
    sg::Resultado geraConcluido(int empresa = 1, const sg::Opcoes& opcoes = {})
    {
        testsupport::DialogScript dialogs;
        dialogs.expectInformation(QStringLiteral("Processamento Concluído!"));
        return gera(empresa, opcoes);
    }
    // Checks the file against the layout's table, apart from the golden comparison: a golden file
    // that was itself wrong would still be caught here. An empty list means that nothing was
    // found.
    std::vector<std::string> faltas() { return testsupport::checkerSintegra(kTabela).verifica(arquivo); }
    // Selects lines by their first characters and reads the file again at each call, so it
    // reflects the latest run. The prefix may be as short or long as needed: "88" takes in the
    // whole group, "88C" one kind of it.
    std::vector<std::string> doTipo(const std::string& prefixo)
    {
        std::vector<std::string> r;
        for (const std::string& l : linhas(arquivo))
            if (l.compare(0, prefixo.size(), prefixo) == 0)
                r.push_back(l);
        return r;
    }
    // The inconsistency lists sit beside the file under fixed names, so both paths follow arquivo
    // when a test changes it.
    std::string lista54() const { return (fs::path(arquivo).parent_path() / sg::kInconsistencia54).string(); }
    std::string lista71() const { return (fs::path(arquivo).parent_path() / sg::kInconsistencia71).string(); }

    // Must stay declared before arquivo, whose initial value is built from it: members are
    // initialised in the order of declaration.
    testdb::TempDir dir;
    testdb::TestDatabase t;
    std::string arquivo = dir.file("sintegra.txt");
};

TEST_F(SintegraTest, TheMonthWithEveryOptionOff)
{
    const auto r = geraConcluido();
    EXPECT_EQ(r.arquivo.caminho, arquivo);
    EXPECT_TRUE(testsupport::fileMatchesGolden(arquivo, "declaracoes/sintegra/mes.txt"));
    EXPECT_EQ(faltas(), std::vector<std::string>());
    // Records 54, 74, 75 and 88 each hang on an option or on the company. Naming them here shows
    // which one slipped in, where the golden comparison only reports a difference.
    EXPECT_TRUE(doTipo("54").empty());
    EXPECT_TRUE(doTipo("74").empty());
    EXPECT_TRUE(doTipo("75").empty());
    EXPECT_TRUE(doTipo("88").empty());
}

TEST_F(SintegraTest, TheMonthWithItemsProductsAndTheInventory)
{
    sg::Opcoes o;
    o.registros54e75 = true;
    o.registro74 = true;
    // The inventory needs its base date; without one the run stops with a message before writing.
    // The date then appears in record 74.
    o.dataBase = sintegratest::fim();
    geraConcluido(1, o);
    EXPECT_TRUE(testsupport::fileMatchesGolden(arquivo, "declaracoes/sintegra/mes-54-74-75.txt"));
    EXPECT_EQ(faltas(), std::vector<std::string>());
    EXPECT_FALSE(doTipo("54").empty());
    EXPECT_FALSE(doTipo("75").empty());
    // The group's stock of product 501, summed over company 1 and its branch 3, one line.
    const auto r74 = doTipo("74");
    ASSERT_EQ(r74.size(), 1u);
    // The offsets of substr count from 0, so 2 is the layout's position 3.
    EXPECT_EQ(r74[0].substr(2, 8), "20240131");
    // 14.5 in stock at 12.50.
    EXPECT_EQ(r74[0].substr(10, 14), "501           ");
    // Quantities carry three decimals without a separator, so 14.5 is written as 14500, filled
    // with zeros to 13.
    EXPECT_EQ(r74[0].substr(24, 13), "0000000014500");
    // The value is the quantity times the unit cost with two decimals: 14.5 x 12.50 = 181.25,
    // written as 18125.
    EXPECT_EQ(r74[0].substr(37, 13), "0000000018125");
}

TEST_F(SintegraTest, EachDirectionAlone)
{
    // The second run writes over the file of the first at the same path, so the checks must stay
    // inside the loop. The type letter is also part of the golden file's name.
    for (const char tipo : {'E', 'S'}) {
        SCOPED_TRACE(tipo);
        sg::Opcoes o;
        o.tipoArquivo = tipo;
        o.registros54e75 = true;
        geraConcluido(1, o);
        EXPECT_TRUE(testsupport::fileMatchesGolden(arquivo, std::string("declaracoes/sintegra/mes-") + tipo + ".txt"));
        EXPECT_EQ(faltas(), std::vector<std::string>());
    }
}

TEST_F(SintegraTest, TheStateFilterKeepsItsStatesParticipants)
{
    sg::Opcoes o;
    o.uf = "SP";
    geraConcluido(1, o);
    EXPECT_TRUE(testsupport::fileMatchesGolden(arquivo, "declaracoes/sintegra/mes-sp.txt"));
    EXPECT_EQ(faltas(), std::vector<std::string>());
    // Without this check a filter that dropped every record 50 would pass, as the loop below would
    // have nothing to look at.
    ASSERT_FALSE(doTipo("50").empty());
    for (const std::string& l : doTipo("50"))
        EXPECT_EQ(l.substr(38, 2), "SP") << l;
    EXPECT_TRUE(doTipo("70").size() == 1u) << "the voided number only: no filter narrows it";
}

TEST_F(SintegraTest, SaoPaulosGrfGroup)
{
    // Read through leOpcoes on purpose: the GRF switch also sets the file type and records 54 and
    // 75, which setting the one member by hand would leave out.
    sg::Opcoes o = sg::leOpcoes({{"CheckBox3", "1"}});
    geraConcluido(1, o);
    EXPECT_TRUE(testsupport::fileMatchesGolden(arquivo, "declaracoes/sintegra/mes-grf.txt"));
    EXPECT_EQ(faltas(), std::vector<std::string>());
    EXPECT_FALSE(doTipo("88C").empty());
    EXPECT_FALSE(doTipo("88D").empty());
    EXPECT_FALSE(doTipo("88E").empty());
    EXPECT_FALSE(doTipo("88T").empty());
    // M is the group's no-movement record, so it must not appear beside the detail lines.
    EXPECT_TRUE(doTipo("88M").empty());
}

TEST_F(SintegraTest, AGrfMonthWithOnlyCancelledEntriesOrNoneWritesRecord88M)
{
    // Only cancelled GRF entries: one record 88 M, no C, D, E or T.
    t.execute("UPDATE KELVO_NFE.NOTA_FISCAL SET SITUACAO = 'C' WHERE ID_NOTA_FISCAL IN (SELECT ID_NOTA_FISCAL "
              "FROM KELVO_MAT.NOTA_ENTRADA WHERE NOTA_ENTRADA = 2002)");
    geraConcluido(1, sg::leOpcoes({{"CheckBox3", "1"}}));
    EXPECT_TRUE(testsupport::fileMatchesGolden(arquivo, "declaracoes/sintegra/mes-grf-cancelada.txt"));
    EXPECT_EQ(faltas(), std::vector<std::string>());
    EXPECT_EQ(doTipo("88M").size(), 1u);
    for (const char* p : {"88C", "88D", "88E", "88T"})
        EXPECT_TRUE(doTipo(p).empty()) << p;
    // No GRF entry at all: record 88 M too (the Part writes none; mended).
    t.execute("UPDATE KELVO_MAT.CATEGORIA_NOTA_ENTRADA SET REGISTRO_88_GRF = 0 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 21");
    geraConcluido(1, sg::leOpcoes({{"CheckBox3", "1"}}));
    EXPECT_TRUE(testsupport::fileMatchesGolden(arquivo, "declaracoes/sintegra/mes-grf-nenhuma.txt"));
    EXPECT_EQ(faltas(), std::vector<std::string>());
    // The prefix is the whole group and not "88M", so the size check also proves that no other
    // record 88 was written.
    const auto m = doTipo("88");
    ASSERT_EQ(m.size(), 1u);
    // The literal is split after \xED because a hexadecimal escape takes every hex digit that
    // follows, and the "da" of the word would be read into it. The line adds up to 126: 3 for
    // "88M", 14 for the CNPJ, 34 for the text with its two blanks, and 75 blanks.
    EXPECT_EQ(m[0], "88M12345678000195Sem Movimento de Entradas/Sa\xED" "das  " + std::string(75, ' '));
}

TEST_F(SintegraTest, MatoGrossoDoSulsGroup)
{
    // No option asks for this group: the run has the same defaults as the first month test, which
    // writes no record 88, and only the company differs.
    geraConcluido(4);
    EXPECT_TRUE(testsupport::fileMatchesGolden(arquivo, "declaracoes/sintegra/mes-ms.txt"));
    EXPECT_EQ(faltas(), std::vector<std::string>());
    for (const char* p : {"8801", "8802", "88ST", "88EC", "88SF"})
        EXPECT_FALSE(doTipo(p).empty()) << p;
    EXPECT_TRUE(doTipo("88SME").empty());
    EXPECT_TRUE(doTipo("88SMS").empty());
}

// A file of one direction has no movement of the other: "Entrada" writes 88 SMS, "Saída" 88 SME
// (the entry test takes the entry flag, "N").
TEST_F(SintegraTest, MatoGrossoDoSulsFileOfOneDirectionWritesTheOthersNoMovementRecord)
{
    // semMovimento is the record that must appear once, and outro its counterpart that must not.
    // semDetalhe is the detail record of the direction left out: 8802 for a file of entries, 8801
    // for one of exits.
    const struct {
        char tipo;
        const char* golden;
        const char* semMovimento;
        const char* outro;
        const char* semDetalhe;
    } casos[] = {
        {'E', "declaracoes/sintegra/mes-ms-entradas.txt", "88SMS", "88SME", "8802"},
        {'S', "declaracoes/sintegra/mes-ms-saidas.txt", "88SME", "88SMS", "8801"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tipo);
        sg::Opcoes o;
        o.tipoArquivo = c.tipo;
        geraConcluido(4, o);
        EXPECT_TRUE(testsupport::fileMatchesGolden(arquivo, c.golden));
        EXPECT_EQ(faltas(), std::vector<std::string>());
        EXPECT_EQ(doTipo(c.semMovimento).size(), 1u);
        EXPECT_TRUE(doTipo(c.outro).empty());
        EXPECT_TRUE(doTipo(c.semDetalhe).empty());
    }
}

TEST_F(SintegraTest, TheRecords90CountTheLinesWritten)
{
    sg::Opcoes o = sg::leOpcoes({{"CheckBox1", "1"}});
    geraConcluido(1, o);
    const auto todas = linhas(arquivo);
    const auto r90 = doTipo("90");
    ASSERT_EQ(r90.size(), 2u);
    EXPECT_EQ(todas.size() - 2, todas.size() - r90.size());
    // The total counts every line, the records 90 included.
    const std::string total = r90[1].substr(r90[1].find("99") + 2, 8);
    EXPECT_EQ(std::stoul(total), todas.size());
    // Both records 90 end in the number of records 90 in the file, which is 2 here.
    EXPECT_EQ(r90[0].back(), '2');
    EXPECT_EQ(r90[1].back(), '2');
}

TEST_F(SintegraTest, TheCompanysRecordsTakeItsOptions)
{
    sg::Opcoes o;
    o.codigoOperacao = 1;
    o.finalidade = 2;
    geraConcluido(1, o);
    const auto r10 = doTipo("10");
    ASSERT_EQ(r10.size(), 1u);
    // The last two digits are the options set above, operation code 1 and purpose 2. They differ
    // from each other and from the defaults 3 and 1, so swapped or ignored options would show.
    EXPECT_EQ(r10[0].substr(123, 3), "312");
    EXPECT_EQ(r10[0].substr(107, 16), "2024010120240131");
    // The CNPJ fills its 14 positions; the registration has 12 digits and is padded with two
    // blanks on the right.
    EXPECT_EQ(r10[0].substr(2, 28), "12345678000195011004249114  ");
}

// Each value the layout cannot hold, refused with the record, the field and the document, and the
// target and the lists left as they were.
TEST_F(SintegraTest, AValueThatDoesNotFitIsRefusedNamingItsRecordFieldAndDocument)
{
    // sql spoils one stored value and desfaz puts it back, since the cases share one database.
    // mensagem is a part of the expected text. empresa comes last so that the cases of company 1
    // can leave it out; the 88 ST, EC and SF cases need company 4, whose file has those records.
    struct Case {
        const char* sql;
        const char* desfaz;
        sg::Opcoes opcoes;
        const char* mensagem;
        int empresa = 1;
    } cases[] = {
        // A producer's registration over 9 digits (the entity's registration, 14 wide on a
        // server, never holds more than 14).
        {"UPDATE KELVO_PEC.PROPRIEDADE_RURAL SET INSCRICAO_PRODUTOR = '2834567890' WHERE ID_PROPRIEDADE_RURAL = 1",
         "UPDATE KELVO_PEC.PROPRIEDADE_RURAL SET INSCRICAO_PRODUTOR = '283456789' WHERE ID_PROPRIEDADE_RURAL = 1", {},
         "Sintegra, registro 88 ST", 4},
        {"UPDATE KELVO_NFE.ITEM_NOTA SET CODIGO_PRODUTO = '123456789012345' WHERE CODIGO_PRODUTO = '777'",
         "UPDATE KELVO_NFE.ITEM_NOTA SET CODIGO_PRODUTO = '777' WHERE CODIGO_PRODUTO = '123456789012345'",
         sg::leOpcoes({{"CheckBox1", "1"}}), "Sintegra, registro 54, campo \"CAMPO09\""},
        {"UPDATE KELVO_NFE.ITEM_NOTA SET VALOR_CONTABIL = -1 WHERE CFOP = 5303",
         "UPDATE KELVO_NFE.ITEM_NOTA SET VALOR_CONTABIL = 199.9 WHERE CFOP = 5303", {},
         "Sintegra, registro 76, campo"},
        // Record 76's number is written whole in its 10 positions: longer is refused.
        {"UPDATE KELVO_NFE.NOTA_FISCAL SET NUMERO_DOCUMENTO = 12345678901 WHERE NUMERO_DOCUMENTO = 1003",
         "UPDATE KELVO_NFE.NOTA_FISCAL SET NUMERO_DOCUMENTO = 1003 WHERE NUMERO_DOCUMENTO = 12345678901", {},
         "Sintegra, registro 76, campo \"CAMPO07\""},
        {"UPDATE KELVO_NFE.ITEM_NOTA SET CODIGO_PRODUTO = 'TEL0123456789' WHERE CODIGO_PRODUTO = 'TEL01'",
         "UPDATE KELVO_NFE.ITEM_NOTA SET CODIGO_PRODUTO = 'TEL01' WHERE CODIGO_PRODUTO = 'TEL0123456789'", {},
         "Sintegra, registro 77, campo \"CAMPO10\""},
        // Record 85's declaration (11), registration (12) and country (4) are no longer cut.
        {"UPDATE KELVO_VEN.INVOICE SET NUMERO_SD = '240012345678-9'", "UPDATE KELVO_VEN.INVOICE SET NUMERO_SD = '2400123456-7'",
         {}, "Sintegra, registro 85, campo \"CAMPO02\""},
        {"UPDATE KELVO_VEN.INVOICE SET NUMERO_RE = '24/0001234-0017'", "UPDATE KELVO_VEN.INVOICE SET NUMERO_RE = '24/0001234-001'",
         {}, "Sintegra, registro 85, campo \"CAMPO05\""},
        {"UPDATE KELVO_FIS.PAIS SET CODIGO_BACEN = '60761' WHERE ID_PAIS = 607",
         "UPDATE KELVO_FIS.PAIS SET CODIGO_BACEN = '6076' WHERE ID_PAIS = 607", {}, "Sintegra, registro 85, campo \"CAMPO10\""},
        // 88 "ST": the producer invoice over 7 digits, a producer without registration.
        {"UPDATE KELVO_PEC.NOTA_FISCAL_PRODUTOR SET NUMERO_NOTA_FISCAL_PRODUTOR = 12345678",
         "UPDATE KELVO_PEC.NOTA_FISCAL_PRODUTOR SET NUMERO_NOTA_FISCAL_PRODUTOR = 45678", {},
         "Sintegra, registro 88 ST, campo \"CAMPO05\"", 4},
        {"UPDATE KELVO_PEC.PROPRIEDADE_RURAL SET INSCRICAO_PRODUTOR = NULL",
         "UPDATE KELVO_PEC.PROPRIEDADE_RURAL SET INSCRICAO_PRODUTOR = '283456789'", {},
         "Sintegra, registro 88 ST, campo \"CAMPO06\": o produtor não tem inscrição estadual", 4},
        // 88 "EC": the accountant's CPF and phone over 11 digits.
        {"UPDATE KELVO_VEN.ENTIDADE SET CPF_CNPJ = '12345678000195' WHERE ID_ENTIDADE = 30",
         "UPDATE KELVO_VEN.ENTIDADE SET CPF_CNPJ = '987.654.321-00' WHERE ID_ENTIDADE = 30", {},
         "Sintegra, registro 88 EC, campo \"CAMPO04\"", 4},
        {"UPDATE KELVO_VEN.ENTIDADE SET FONE = '+55 (67) 99876-5432' WHERE ID_ENTIDADE = 30",
         "UPDATE KELVO_VEN.ENTIDADE SET FONE = '(67) 99876-5432' WHERE ID_ENTIDADE = 30", {},
         "Sintegra, registro 88 EC, campo \"CAMPO06\"", 4},
        // 88 "SF": each setting missing or malformed, named.
        {"UPDATE KELVO.CONFIG_KELVO SET SOFTWARE_HOUSE_NOME = NULL",
         "UPDATE KELVO.CONFIG_KELVO SET SOFTWARE_HOUSE_NOME = 'Kelvo Sistemas Ltda'", {},
         "a configuração SOFTWARE_HOUSE_NOME não está preenchida", 4},
        {"UPDATE KELVO.CONFIG_KELVO SET SOFTWARE_HOUSE_CNPJ = '44.555.666/0001'",
         "UPDATE KELVO.CONFIG_KELVO SET SOFTWARE_HOUSE_CNPJ = '44.555.666/0001-77'", {},
         "a configuração SOFTWARE_HOUSE_CNPJ não tem os 14 algarismos de um CNPJ", 4},
        {"UPDATE KELVO.CONFIG_KELVO SET SOFTWARE_HOUSE_CPF_TECNICO = '111.444.777-355'",
         "UPDATE KELVO.CONFIG_KELVO SET SOFTWARE_HOUSE_CPF_TECNICO = '111.444.777-35'", {},
         "a configuração SOFTWARE_HOUSE_CPF_TECNICO não tem os 11 algarismos de um CPF", 4},
        {"UPDATE KELVO.CONFIG_KELVO SET SOFTWARE_HOUSE_FONE = '+55 (11) 4004-1234'",
         "UPDATE KELVO.CONFIG_KELVO SET SOFTWARE_HOUSE_FONE = '(11) 4004-1234'", {},
         "a configuração SOFTWARE_HOUSE_FONE não tem de 1 a 11 algarismos", 4},
        {"UPDATE KELVO.CONFIG_KELVO SET SOFTWARE_HOUSE_EMAIL = '  '",
         "UPDATE KELVO.CONFIG_KELVO SET SOFTWARE_HOUSE_EMAIL = 'suporte@kelvo.com.br'", {},
         "a configuração SOFTWARE_HOUSE_EMAIL não está preenchida", 4},
        {"DELETE FROM KELVO.CONFIG_KELVO",
         "INSERT INTO KELVO.CONFIG_KELVO (ATIVA_LOG_AUDITORIA, SOFTWARE_HOUSE_NOME, SOFTWARE_HOUSE_CNPJ, "
         "SOFTWARE_HOUSE_CPF_TECNICO, SOFTWARE_HOUSE_FONE, SOFTWARE_HOUSE_EMAIL) VALUES (1, 'Kelvo Sistemas Ltda', "
         "'44.555.666/0001-77', '111.444.777-35', '(11) 4004-1234', 'suporte@kelvo.com.br')",
         {}, "a configuração SOFTWARE_HOUSE_NOME não está preenchida", 4},
    };
    // The settings' cases count digits, not characters: the CNPJ without its last two has 12 where
    // 14 are needed, the CPF with one too many has 12 against 11, and a country code takes the
    // phone to 12, over its limit of 11. An e-mail of blanks counts as not filled in.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        t.execute(c.sql);
        // Stands for the file of an earlier run, which a refused run must leave untouched. The
        // temporary stream closes at the end of the statement, so the text is on disk before the
        // generator starts.
        std::ofstream(arquivo, std::ios::binary) << "anterior";
        std::ofstream(lista54(), std::ios::binary) << "lista anterior";
        // No message is expected: these refusals come as exceptions, not as dialogs.
        testsupport::DialogScript dialogs;
        try {
            gera(c.empresa, c.opcoes);
            ADD_FAILURE() << "no refusal";
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.mensagem), std::string::npos) << e.what();
        }
        EXPECT_EQ(testsupport::conteudoArquivo(arquivo), "anterior");
        EXPECT_EQ(testsupport::conteudoArquivo(lista54()), "lista anterior");
        // Reached also when the run was wrongly accepted, because ADD_FAILURE does not leave the
        // test. The next case therefore starts from the original month.
        t.execute(c.desfaz);
    }
}

// The company fields, numbers and dates the Part writes against their own form, each with the line
// now written.
TEST_F(SintegraTest, TheMendedFieldsOfTheCompanyNumbersAndDates)
{
    // Restores the four columns whichever of them a case changed, so the company cases can share
    // it. Companies 1 and 3 are changed together because they form one group, the company and its
    // branch.
    const char* empresa = "UPDATE KELVO_FIS.EMPRESA SET UF = 'SP', CGC = '12345678000195', INSCRICAO_ESTADUAL = "
                          "'011004249114', FAX = '(11) 3123-4568' WHERE CODIGO_EMPRESA IN (1, 3)";
    const char* numero = "UPDATE KELVO_NFE.NOTA_FISCAL SET NUMERO_DOCUMENTO = 1003 WHERE NUMERO_DOCUMENTO = 1234567";
    // inicio counts from 0 and is applied to the first line that begins with registro. A null sql
    // means that the month already holds the case, and a null desfaz that nothing has to be put
    // back. As an example of the forms, '0.001.234-5' loses its punctuation to become 00012345 and
    // is filled to 14 as 00000000012345.
    struct Case {
        const char* what;
        const char* sql;
        const char* desfaz;
        const char* registro; // the line's first characters
        std::size_t inicio, largura;
        std::string esperado;
    } cases[] = {
        {"a Rondônia registration right-aligned with zeros",
         "UPDATE KELVO_FIS.EMPRESA SET UF = 'RO', INSCRICAO_ESTADUAL = '0.001.234-5' WHERE CODIGO_EMPRESA IN (1, 3)", empresa,
         "10", 16, 14, "00000000012345"},
        {"a registration with a letter, as stored, zeros kept",
         "UPDATE KELVO_FIS.EMPRESA SET INSCRICAO_ESTADUAL = 'P-011.004.249' WHERE CODIGO_EMPRESA IN (1, 3)", empresa, "10",
         16, 14, "P011004249    "},
        {"the same registration in the first record 90",
         "UPDATE KELVO_FIS.EMPRESA SET INSCRICAO_ESTADUAL = 'P-011.004.249' WHERE CODIGO_EMPRESA IN (1, 3)", empresa, "90",
         16, 14, "P011004249    "},
        {"a short CNPJ padded in the first record 90",
         "UPDATE KELVO_FIS.EMPRESA SET CGC = '1234567800019' WHERE CODIGO_EMPRESA IN (1, 3)", empresa, "90", 2, 14,
         "1234567800019 "},
        {"a short fax right-aligned with zeros",
         "UPDATE KELVO_FIS.EMPRESA SET FAX = '3123-4568' WHERE CODIGO_EMPRESA IN (1, 3)", empresa, "10", 97, 10,
         "0031234568"},
        {"a number of 7 digits whole in record 76's 10",
         "UPDATE KELVO_NFE.NOTA_FISCAL SET NUMERO_DOCUMENTO = 1234567 WHERE NUMERO_DOCUMENTO = 1003", numero, "76", 36, 10,
         "0001234567"},
        {"and in record 77's 10",
         "UPDATE KELVO_NFE.NOTA_FISCAL SET NUMERO_DOCUMENTO = 1234567 WHERE NUMERO_DOCUMENTO = 1003", numero, "77", 22, 10,
         "0001234567"},
        {"the voided transport number's last 6 in record 70", nullptr, nullptr,
         "7000000000000000", 45, 6, "234567"},
        {"record 85's missing declaration date as blanks", "UPDATE KELVO_VEN.INVOICE SET DATA_SD = NULL",
         "UPDATE KELVO_VEN.INVOICE SET DATA_SD = DATA_BL", "85", 13, 8, "        "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.sql)
            t.execute(c.sql);
        geraConcluido();
        // The altered values must still give a file that fits the layout, not only the one field
        // looked at below.
        EXPECT_EQ(faltas(), std::vector<std::string>());
        const auto ls = doTipo(c.registro);
        // front() on an empty vector is undefined, so this check is fatal. Leaving the test here
        // skips the undo, which does no harm because the database goes with the fixture.
        ASSERT_FALSE(ls.empty());
        EXPECT_EQ(ls.front().substr(c.inicio, c.largura), c.esperado) << ls.front();
        if (c.desfaz)
            t.execute(c.desfaz);
    }
}

// 88 "EC" reads the configuration of the head company: the company itself when it is no branch
// (company 4 of the month), its head company when it is one, none when that has no configuration.
TEST_F(SintegraTest, TheAccountantOfTheHeadCompany)
{
    geraConcluido(4);
    ASSERT_EQ(doTipo("88EC").size(), 1u);
    // The name takes 39 positions after the four of "88EC": 15 characters and 24 blanks.
    EXPECT_EQ(doTipo("88EC")[0].substr(4, 39), "Carlos Contador" + std::string(24, ' '));
    // Company 4 becomes a branch of company 1, so the configuration is now looked up under company
    // 1, which has none, and the record disappears.
    t.execute("INSERT INTO KELVO_FIS.FILIAL (CODIGO_EMPRESA, CODIGO_EMPRESA_FILIAL, COLIGADA) VALUES (1, 4, 0)");
    geraConcluido(4);
    EXPECT_TRUE(doTipo("88EC").empty());
    // Hands the configuration over to the head company; the record must come back although company
    // 4 no longer has one of its own.
    t.execute("UPDATE KELVO_FIS.CONFIGURACAO_EXERCICIO SET CODIGO_EMPRESA = 1");
    geraConcluido(4);
    EXPECT_EQ(doTipo("88EC").size(), 1u);
    EXPECT_EQ(faltas(), std::vector<std::string>());
}

// A document of more than 990 items would give item numbers that are record 54's freight (991),
// complement (997) and expenses (999) lines: refused, naming the document.
TEST_F(SintegraTest, ADocumentOfMoreThan990ItemsIsRefused)
{
    // Adds to the month already loaded by the fixture. The entry is dated three days after the
    // month's start so that the run picks it up.
    database::demo::NotaWriter writer(t.conn());
    database::demo::Nota n = database::demo::notaEntrada(1, "SP", 21, "RJ", sintegratest::inicio().addDays(3));
    // A number of its own, so that the message can be matched to this document and not to one of
    // the month.
    n.numero = 4001;
    n.categoria = 20;
    // 991 items is the smallest count refused: the last one would get number 991, the freight
    // line's.
    for (int k = 0; k < 991; ++k) {
        database::demo::Item i;
        i.codigoProduto = "501";
        i.quantidade = 1;
        i.valorUnitario = 1;
        i.cfop = 2102;
        n.itens.push_back(i);
    }
    writer.grava(n);
    std::ofstream(arquivo, std::ios::binary) << "anterior";
    testsupport::DialogScript dialogs;
    try {
        // The limit belongs to record 54, so the item option must be on for the run to reach it.
        gera(1, sg::leOpcoes({{"CheckBox1", "1"}}));
        ADD_FAILURE() << "no refusal";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("registro 54: o documento tem mais de 990 itens"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("número 4001"), std::string::npos) << e.what();
    }
    EXPECT_EQ(testsupport::conteudoArquivo(arquivo), "anterior");
}

TEST_F(SintegraTest, AParticipantRegistrationOver14IsRefused)
{
    // Has to come before the UPDATE: the new value is 19 characters long with its points and would
    // not go into a column 14 wide.
    KELVO_SQLITE_ONLY("the entity's registration column is 14 wide on a server");
    // Without the points this leaves 15 digits, one more than the field holds. The message must
    // lead to document 2001, where the participant is used, as the user sees documents and not
    // entity rows.
    t.execute("UPDATE KELVO_VEN.ENTIDADE SET RG_INSCRICAO = '110.042.490.114.555' WHERE ID_ENTIDADE = 21");
    std::ofstream(arquivo, std::ios::binary) << "anterior";
    testsupport::DialogScript dialogs;
    try {
        gera();
        ADD_FAILURE() << "no refusal";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("Sintegra, registro 50, campo \"CAMPO03\""), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("número 2001"), std::string::npos) << e.what();
    }
    EXPECT_EQ(testsupport::conteudoArquivo(arquivo), "anterior");
}

// These refusals speak to the user: the message goes through the dialog and the run ends with
// ui::Abort, unlike the layout refusals, whose text is in the exception.
TEST_F(SintegraTest, TheValidationsStopBeforeAnyLine)
{
    struct Case {
        sg::Opcoes opcoes;
        const char* mensagem;
    } cases[] = {
        {sg::leOpcoes({{"CheckBox2", "1"}}), "Informe a Data Base do inventário."},
        {sg::leOpcoes({{"Edit1", "XX"}}), "UF inválida: XX."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mensagem);
        testsupport::DialogScript dialogs;
        dialogs.expectInformation(QString::fromUtf8(c.mensagem));
        EXPECT_THROW(gera(1, c.opcoes), ui::Abort);
        EXPECT_FALSE(fs::exists(arquivo));
        // The folder must be quite empty, so no temporary file or inconsistency list may be left
        // either. The second case relies on the first having left nothing.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 0);
    }
}

TEST_F(SintegraTest, TheInconsistencyListsAreWrittenReplacedAndRemovedWithTheFile)
{
    // The purchase's item without operation code goes to the record 54 list, the transport document
    // without its exit row to the record 71 list.
    t.execute("DELETE FROM KELVO_FIS.CTE");
    t.execute("DELETE FROM KELVO_MAT.NOTA_SAIDA WHERE ID_NOTA_FISCAL IN (SELECT ID_NOTA_FISCAL FROM KELVO_NFE.NOTA_FISCAL "
              "WHERE NUMERO_DOCUMENTO = 1002)");
    // An old list is put in place first, so the exact comparison below shows that it is replaced
    // and not added to.
    std::ofstream(lista71(), std::ios::binary) << "lista anterior";
    // Inconsistencies do not stop the run: the file is completed with the usual message, and the
    // flag in the result tells the caller that there are lists to read.
    const auto r = geraConcluido(1, sg::leOpcoes({{"CheckBox1", "1"}}));
    EXPECT_TRUE(r.inconsistencias);
    ASSERT_TRUE(fs::exists(lista54()));
    EXPECT_NE(testsupport::conteudoArquivo(lista54()).find("2001"), std::string::npos) << testsupport::conteudoArquivo(lista54());
    ASSERT_TRUE(fs::exists(lista71()));
    // Both in the file's code page (Latin-1).
    EXPECT_EQ(testsupport::conteudoArquivo(lista71()), "CTRC SEM NOTA FISCAL(SAIDA) QUE ACOBERTA A CARGA TRANSPORTADA N\xDAMERO CTRC: 001002\r\n");
    // The missing operation code is written as 0000, and the note number is filled with zeros to
    // six digits: 2001 becomes 002001.
    EXPECT_EQ(testsupport::conteudoArquivo(lista54()), "REGISTRO: 54 ORIGEM: ENTRADA NOTA: 002001 SERIE: 1 NATUREZA OPERA\xC7\xC3O: 0000 "
                                   "SITUA\xC7\xC3O TRIBUT\xC1RIA: 000\r\n");
    // With records 54 off, a run finds no record-54 inconsistency: the old list goes with the commit.
    const auto semItens = geraConcluido();
    // Still true, because the transport document keeps its record 71 entry. The flag covers both
    // lists, not the record 54 one alone.
    EXPECT_TRUE(semItens.inconsistencias);
    EXPECT_FALSE(fs::exists(lista54()));
    EXPECT_TRUE(fs::exists(lista71()));
    // Writes the record 54 list again, so that the last run has both lists to remove.
    geraConcluido(1, sg::leOpcoes({{"CheckBox1", "1"}}));
    // Mended, the next run removes both.
    t.execute("UPDATE KELVO_NFE.ITEM_NOTA SET CFOP = 2102 WHERE CFOP IS NULL");
    t.execute("DELETE FROM KELVO_VEN.CATEGORIA_PEDIDO WHERE SEQUENCIAL_CATEGORIA_PEDIDO = 11");
    const auto r2 = geraConcluido(1, sg::leOpcoes({{"CheckBox1", "1"}}));
    EXPECT_FALSE(r2.inconsistencias);
    EXPECT_FALSE(fs::exists(lista54()));
    EXPECT_FALSE(fs::exists(lista71()));
}

TEST_F(SintegraTest, AFolderThatDoesNotExistFailsWithTheFileError)
{
    // The folder "falta" is not created. Changing arquivo is enough, as gera reads it at the call,
    // and the error must carry this full path.
    arquivo = dir.file("falta/sintegra.txt");
    testsupport::DialogScript dialogs;
    try {
        gera();
        ADD_FAILURE() << "no error";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find(arquivo), std::string::npos) << e.what();
    }
}

TEST_F(SintegraTest, TheAssessmentsFileAsTheDispatchStartsIt)
{
    testsupport::DialogScript dialogs;
    dialogs.expectInformation(QStringLiteral("Processamento Concluído!"));
    // Does not go through gera, because here the run starts from the assessment's number and not
    // from a company and period prepared by the test. The result is optional, hence the check for
    // a value.
    const auto r = sg::geraSintegraDaApuracao(t.conn(), 104, arquivo, {}, ui::Dialogs::instance());
    ASSERT_TRUE(r.has_value());
    EXPECT_FALSE(doTipo("8801").empty());
    EXPECT_EQ(faltas(), std::vector<std::string>());
}

} // namespace
