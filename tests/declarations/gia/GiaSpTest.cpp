// São Paulo's Nova GIA: the records as data against the layout's table, the file of a small month
// (golden, and the record file checker), the faults the writer mends, and its failure path.

#include "GiaSpFixture.h"
#include "declcheck/RecordFileChecker.h"

#include "declarations/common/Registro.h"
#include "declarations/gia/GeracaoGia.h"
#include "declarations/gia/sp/Registros.h"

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
using declaracoes::gia::Classe;
using declaracoes::gia::geraArquivoGia;

namespace {

// The same table feeds the comparison of the record definitions and the checker of the written
// file, so both are held to one source.
const std::string kTabela = std::string(KELVO_TEST_DATA) + "/declaracoes/gia-sp/registros.tsv";

TEST(GiaSpRegistros, EveryRecordEqualsTheLayoutsTable)
{
    // The call without an argument gives the current writer's records, and passing true gives the
    // older one's; only the current set is compared with the table.
    giatest::comparaComTabela(declaracoes::gia::sp::registros().todos(), kTabela);
    // The older writer's CR18 has a 6-digit invoice number.
    EXPECT_EQ(declaracoes::gia::sp::registros(true).cr18.length(), 50);
}

// The test framework makes a new object for each test, so the month is built afresh and an update
// in one test does not reach the next. SetUp needs both the folder and the database, which exist
// by then as members.
class GiaSpTest : public ::testing::Test {
protected:
    void SetUp() override { mes = giatest::montaMesSp(t.conn(), dir.file("gia.txt")); }

    // The run of the current writer; the messages the user sees are scripted by the caller.
    framework::GeracaoArquivo::Resultado gera(Classe classe = Classe::Atual)
    {
        // The default options are taken at relogio(), the same moment the connection's clock was
        // set to, so the two do not disagree about the date of the run.
        return geraArquivoGia(t.conn(), classe, mes.entradas, declaracoes::gia::opcoesPadrao(giatest::relogio()),
                              ui::Dialogs::instance());
    }

    std::vector<std::string> faltas(const std::string& caminho)
    {
        return testsupport::checkerGiaSp(kTabela).verifica(caminho);
    }

    testdb::TempDir dir;
    testdb::TestDatabase t;
    giatest::MesGia mes;
};

TEST_F(GiaSpTest, TheMonthsFileOfTheCurrentWriter)
{
    // The script has to be in place before gera, since the closing message is shown during the
    // run.
    testsupport::DialogScript dialogs;
    dialogs.expectInformation(QStringLiteral("Processamento Concluído!"));
    const auto r = gera();
    EXPECT_EQ(r.caminho, mes.entradas.arquivo);
    EXPECT_TRUE(testsupport::fileMatchesGolden(r.caminho, "declaracoes/gia-sp/mes.txt"));
    // The golden comparison shows any change in the content, while the checker tells whether the
    // records still obey the table.
    EXPECT_EQ(faltas(r.caminho), std::vector<std::string>());
}

// Only the golden file is compared here: kTabela holds the current records, and CR18 of this
// writer has another length.
TEST_F(GiaSpTest, TheMonthsFileOfTheOlderWriter)
{
    testsupport::DialogScript dialogs;
    dialogs.expectInformation(QStringLiteral("Processamento Concluído!"));
    const auto r = gera(Classe::Antiga);
    EXPECT_TRUE(testsupport::fileMatchesGolden(r.caminho, "declaracoes/gia-sp/mes-antiga.txt"));
}

// Each value the layout cannot hold, refused with the record, the field and the row, and the
// target left as it was.
TEST_F(GiaSpTest, AValueThatDoesNotFitIsRefusedNamingItsRecordFieldAndRow)
{
    // Each case breaks one value with `sql` and puts it back with `desfaz`, since all of them
    // share one database. Amounts appear in the messages in cents: 900 taken from nothing gives
    // -90000. In the CFOP 5102 case two lines grow by 9000000000000 each, so the total is
    // 18000000001500.50, written as 1800000000150050, which is 16 digits for a field of 15.
    struct Case {
        const char* sql;
        const char* desfaz;
        const char* mensagem;
    } cases[] = {
        {"UPDATE KELVO_FIS.EMPRESA SET INSCRICAO_ESTADUAL = '1100424901145' WHERE CODIGO_EMPRESA = 1",
         "UPDATE KELVO_FIS.EMPRESA SET INSCRICAO_ESTADUAL = '110042490-114' WHERE CODIGO_EMPRESA = 1",
         "Nova GIA, registro CR05, campo \"IE\": o valor 1100424901145 tem 13 algarismos e o campo cabe 12 (posições 3 a 14) (empresa 1)"},
        {"UPDATE KELVO_NFE.ITEM_NOTA SET VALOR_IPI_OUTRAS_GIA = 900 WHERE CFOP = 2102",
         "UPDATE KELVO_NFE.ITEM_NOTA SET VALOR_IPI_OUTRAS_GIA = 0 WHERE CFOP = 2102",
         "Nova GIA, registro CR10, campo \"OUTRAS\": o campo não aceita o valor negativo -90000 (CFOP 2102)"},
        // Two lines within their columns whose sum passes the field's 13 integer digits.
        {"UPDATE KELVO_NFE.ITEM_NOTA SET VALOR_CONTABIL = VALOR_CONTABIL + 9000000000000 WHERE CFOP = 5102",
         "UPDATE KELVO_NFE.ITEM_NOTA SET VALOR_CONTABIL = VALOR_CONTABIL - 9000000000000 WHERE CFOP = 5102",
         "Nova GIA, registro CR10, campo \"VALOR_CONTABIL\": o valor 1800000000150050 tem 16 algarismos e o campo cabe 15 (posições 9 a 23) (CFOP 5102)"},
        {"UPDATE KELVO_VEN.INVOICE SET NUMERO_DECLARACAO_EXP = '2400123456789012' WHERE ID_INVOICE = 1",
         "UPDATE KELVO_VEN.INVOICE SET NUMERO_DECLARACAO_EXP = '24/0012345-6' WHERE ID_INVOICE = 1",
         "Nova GIA, registro CR31, campo \"RE\": o valor 2400123456789012 tem 16 algarismos e o campo cabe 15 (posições 3 a 17) (RE 2400123456789012)"},
        {"UPDATE KELVO_FIS.RESSARCIMENTO SET IE = 'ISENTO' WHERE ID_RESSARCIMENTO = 1",
         "UPDATE KELVO_FIS.RESSARCIMENTO SET IE = '110042490.114' WHERE ID_RESSARCIMENTO = 1",
         "Nova GIA, registro CR25, campo \"IE\": o valor \"ISENTO\" não é formado só por algarismos (subitem 00218, tabela Q25, nota 1001)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        t.execute(c.sql);
        // The target is rewritten in each round, so the check after the run shows that this very
        // case left the old content alone.
        std::ofstream(mes.entradas.arquivo, std::ios::binary) << "anterior";
        testsupport::DialogScript dialogs;
        try {
            gera();
            // ADD_FAILURE records the failure and goes on, so the file is still checked and
            // `desfaz` still runs before the next case.
            ADD_FAILURE() << "no refusal";
        } catch (const framework::ErroGeracaoArquivo& e) {
            EXPECT_EQ(e.what(), std::string("Erro na geração do arquivo!!!\r\r") + c.mensagem);
        }
        EXPECT_EQ(giatest::conteudo(mes.entradas.arquivo), "anterior");
        t.execute(c.desfaz);
    }
}

// The message is shown first and the run then ends with ui::Abort, so the test needs both the
// scripted dialog and the expected exception.
TEST_F(GiaSpTest, ADipamCityWithoutGiaCodeStopsBeforeAnyLine)
{
    t.execute("UPDATE KELVO_FIN.CIDADE SET CODIGO_GIA = NULL WHERE ID_CIDADE = 1");
    testsupport::DialogScript dialogs;
    dialogs.expectInformation(QStringLiteral("Código GIA não cadastrado para a cidade (São Paulo)."));
    EXPECT_THROW(gera(), ui::Abort);
    EXPECT_FALSE(fs::exists(mes.entradas.arquivo));
    // Counts the entries of the folder: zero means that no other file, such as a partial one, was
    // left beside the target either.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 0);
}

// Takes away the grant that montaMesSp gave to company 1. The refusal arrives as an exception, so
// no dialog is scripted.
TEST_F(GiaSpTest, ACompanyTheUserMayNotWorkOnIsRefused)
{
    t.execute("DELETE FROM KELVO.USUARIO_EMPRESA WHERE CODIGO_EMPRESA = 1");
    testsupport::DialogScript dialogs;
    try {
        gera();
        ADD_FAILURE() << "no refusal";
    } catch (const declaracoes::RecusaDeclaracao& e) {
        EXPECT_STREQ(e.what(), "A empresa 1 não está liberada para o usuário.");
    }
    EXPECT_FALSE(fs::exists(mes.entradas.arquivo));
}

TEST_F(GiaSpTest, AFolderThatDoesNotExistFailsWithTheFileErrorAndNoMessage)
{
    // The path is changed after SetUp, so the month itself is built as usual and only the run
    // meets the missing folder.
    mes.entradas.arquivo = dir.file("falta/gia.txt");
    testsupport::DialogScript dialogs;
    try {
        gera();
        ADD_FAILURE() << "no error";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find(dir.file("falta/gia.txt")), std::string::npos) << e.what();
        // A refused value carries the "Erro na geração" heading; a file error must name the path
        // and come without that heading.
        EXPECT_EQ(std::string(e.what()).find("Erro na geração"), std::string::npos) << e.what();
    }
}

} // namespace
