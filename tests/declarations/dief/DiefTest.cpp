// Pará's DIEF: the files of a small month (golden, and the record file checker) with and without
// Anexo III rows, a February with the previous year's figures, the settings kept on the
// assessment, the stored file and the stamp, what the file cannot carry, and the console.

#include "DiefFixture.h"
#include "declcheck/RecordFileChecker.h"

#include "declarations/dief/GeracaoDief.h"
#include "framework/GeracaoArquivo.h"
#include "tools/kelvo-declaracao/DeclaracaoConsole.h"

#include "db/Statement.h"
#include "testdb/TestDatabase.h"
#include "testsupport/DialogScript.h"
#include "testsupport/Golden.h"

#include <QString>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

namespace {

namespace dief = declaracoes::dief;

// The same table of records feeds each checker built in this file, both for checking a file and
// for splitting it into lines.
const std::string kTabelaDief = std::string(KELVO_TEST_DATA) + "/declaracoes/dief/registros.tsv";
const QString kSucesso = QStringLiteral("Arquivo DIEF gerado com sucesso!");

// An empty result means the checker found nothing wrong; tests compare it with an empty vector so
// that a failure lists the findings.
std::vector<std::string> falhas(const std::string& caminho)
{
    return testsupport::checkerDief(kTabelaDief).verifica(caminho);
}

// The subtypes of a file, in their order.
std::string subtipos(const std::string& caminho)
{
    // Each subtype is followed by a blank, the last one too, which is why the expected texts below
    // end in a blank.
    std::string r;
    for (const testsupport::LinhaLida& l : testsupport::checkerDief(kTabelaDief).linhas(caminho))
        r += l.registro + " ";
    return r;
}

// The values stay db::Value so that a column never filled (NULL) can be told from an empty or zero
// one. The first three are the stamp and the stored file of a finished run, the last two are
// settings, which a stopped run can also leave behind.
struct Linha {
    db::Value usuario, data, arquivo, tipo, contador;
};

// Reads the row back from the database, so the tests see what the run stored and not what it held
// in memory. The positions in the result follow the order of the SELECT list.
Linha linhaApuracao(db::Connection& c, int id)
{
    db::Statement q(c, "SELECT USUARIO_GERACAO_DIEF, DATA_GERACAO_DIEF, ARQUIVO_DIEF, TIPO_DECLARACAO_DIEF, NOME_CONTADOR_DIEF "
                       "FROM KELVO_FIS.APURACAO_ICMS WHERE ID_APURACAO_ICMS = :id");
    q.bind("id", db::Value(id));
    // EXPECT and not ASSERT, since ASSERT returns without a value and so cannot stand in a
    // function that returns one.
    EXPECT_TRUE(q.execute());
    Linha l{q.value(0), q.value(1), q.value(2), q.value(3), q.value(4)};
    // The five values are taken out before the statement is reset.
    q.reset();
    return l;
}

// googletest builds a new fixture for each test, so each one starts from its own directory,
// database and month, and may change the rows or the inputs freely before it calls gera.
class DiefTest : public ::testing::Test {
protected:
    // montaMes fills the database and also returns the inputs that point at its assessment and at
    // the target file, so the two belong together.
    void SetUp() override { e = dieftest::montaMes(t.conn(), dir.file("dief.txt")); }

    // Passes e as it stands at the moment of the call; changes to e.configuracao made by a test
    // count only if they come first.
    framework::GeracaoArquivo::Resultado gera() { return dief::geraArquivoDief(t.conn(), e, ui::Dialogs::instance()); }

    testdb::TempDir dir;
    testdb::TestDatabase t;
    dief::Entradas e;
};

// Follows one run from the opening settings to the stamp, then opens the settings again to see
// that they come from the row.
TEST_F(DiefTest, TheMonthsFileIsWrittenStoredAndStamped)
{
    // The settings the form opens with: the defaults, the accountant of the fiscal year.
    EXPECT_EQ(e.configuracao.tipoDeclaracao, "01");
    EXPECT_EQ(e.configuracao.formaTributacao, 1);
    EXPECT_EQ(e.configuracao.nomeContador, "Raimunda Nonata Contadora");
    EXPECT_EQ(e.configuracao.telefoneContador, "(91) 98888-7777");
    // Checked before the run, as otherwise a stamp left by the fixture could pass for one made by
    // the run.
    EXPECT_TRUE(linhaApuracao(t.conn(), dieftest::kApuracao).usuario.isNull());
    testsupport::DialogScript dialogs;
    dialogs.expectInformation(kSucesso);
    const auto r = gera();
    // The later checks read this path, so the test ends here if the run gave none.
    ASSERT_EQ(r.caminho, e.arquivo);
    EXPECT_TRUE(testsupport::fileMatchesGolden(r.caminho, "declaracoes/dief/mes.txt"));
    EXPECT_EQ(falhas(r.caminho), std::vector<std::string>());
    // Entries 1102, 1403 and 2403, exits 5102, 5405 and 6102 (the cancelled sale left out); the
    // zero lines of the previous year; the ST operations of the three kinds.
    EXPECT_EQ(subtipos(r.caminho), "10 11 11 11 11 11 11 12 13 14 15 18 19 20 23 23 23 ");
    const Linha l = linhaApuracao(t.conn(), dieftest::kApuracao);
    EXPECT_FALSE(l.usuario.isNull());
    EXPECT_FALSE(l.data.isNull());
    // The stored copy is compared with the file on disk, whose content the golden file has already
    // fixed.
    EXPECT_EQ(l.arquivo.toString(), testsupport::conteudoArquivo(r.caminho));
    // The setting is the text "01" but the row keeps the number 1; the way back is tested below,
    // where 2 on the row becomes "02".
    EXPECT_EQ(l.tipo.toInt64(), 1);
    EXPECT_EQ(l.contador.toString(), "Raimunda Nonata Contadora");

    // The next run of the group opens with the settings kept on the row.
    t.conn().execute("UPDATE KELVO_FIS.APURACAO_ICMS SET TIPO_DECLARACAO_DIEF = 2, TIPO_CONTRIBUINTE_DIEF = 3");
    // The statement above changes the row behind the run's back, so 02 and 3 can only have been
    // read from the database.
    const dief::Configuracao c = dief::configuracaoInicial(t.conn(), e.apuracao, 7);
    EXPECT_EQ(c.tipoDeclaracao, "02");
    EXPECT_EQ(c.tipoContribuinte, 3);
    EXPECT_EQ(c.crcContador, "PA12345");
}

// The month is the same as in the first test; the two added rows give two records 21, placed
// between 20 and 23, and 19 lines in place of 17.
TEST_F(DiefTest, AnexoIIIRowsWriteRecords21AndTheFlag)
{
    dieftest::incluiAnexoIII(t.conn(), 1, 1113, 1000, 250.5);
    dieftest::incluiAnexoIII(t.conn(), 2, 1120, 80, 0);
    testsupport::DialogScript dialogs;
    dialogs.expectInformation(kSucesso);
    const auto r = gera();
    EXPECT_TRUE(testsupport::fileMatchesGolden(r.caminho, "declaracoes/dief/anexo_iii.txt"));
    EXPECT_EQ(falhas(r.caminho), std::vector<std::string>());
    EXPECT_EQ(subtipos(r.caminho), "10 11 11 11 11 11 11 12 13 14 15 18 19 20 21 21 23 23 23 ");
}

// Three runs over one database: with the previous year's figures, without them, and with a list of
// expense codes that no longer fits the record.
TEST(DiefFevereiro, ThePreviousYearsExpensesAndStocksWithTheOption)
{
    testdb::TempDir dir;
    testdb::TestDatabase t;
    dief::Entradas e = dieftest::montaFevereiro(t.conn(), dir.file("dief.txt"));
    {
        // The block ends this script before another one is set up further down for the second run.
        testsupport::DialogScript dialogs;
        dialogs.expectInformation(kSucesso);
        const auto r = dief::geraArquivoDief(t.conn(), e, ui::Dialogs::instance());
        EXPECT_TRUE(testsupport::fileMatchesGolden(r.caminho, "declaracoes/dief/fevereiro.txt"));
        EXPECT_EQ(falhas(r.caminho), std::vector<std::string>());
    }
    const auto linhas = testsupport::checkerDief(kTabelaDief).linhas(e.arquivo);
    // The lines are taken by index below: 2 is record 13, 3 is record 14 and 4 is record 15.
    // Without this check a short file would be read past its end.
    ASSERT_GE(linhas.size(), 5u);
    // Expenses 100 x code less 10 (code 7 without accounts), their sum 4710.00; stocks 1 and 3
    // (4000.00 and 14000.00 opening, 4499.50 and 14499.50 closing), 2 without accounts, the
    // totals without code 3.
    const auto amount = [](const std::string& l, int i) { return l.substr(4 + 14 * static_cast<std::size_t>(i), 14); };
    // An amount starts after the four characters of type and subtype, 14 positions for each: index
    // 0 is code 1, 100 - 10 = 90.00, written as 9000 cents.
    EXPECT_EQ(amount(linhas[2].texto, 0), "00000000009000");
    EXPECT_EQ(amount(linhas[2].texto, 6), "00000000000000");
    // The sum stands after the ten codes, at index 10. The codes with accounts add up to 55 - 7 =
    // 48, so it is 4800 less nine times 10, 4710.00.
    EXPECT_EQ(amount(linhas[2].texto, 10), "00000000471000");
    // The four amounts are stocks 1, 2 and 3 and then the total, which equals stock 1 alone
    // because 2 is zero and 3 is not counted.
    EXPECT_EQ(linhas[3].texto, "8814" "00000000400000" "00000000000000" "00000001400000" "00000000400000");
    EXPECT_EQ(linhas[4].texto, "8815" "00000000449950" "00000000000000" "00000001449950" "00000000449950");

    // Without the option, the zero lines.
    e.configuracao.geraDadosAnoAnterior = 0;
    testsupport::DialogScript dialogs;
    dialogs.expectInformation(kSucesso);
    dief::geraArquivoDief(t.conn(), e, ui::Dialogs::instance());
    const auto zeros = testsupport::checkerDief(kTabelaDief).linhas(e.arquivo);
    // 154 zeros are the eleven amounts of record 13 and 56 are the four of record 14: the lines
    // keep their full length when there is nothing to report.
    EXPECT_EQ(zeros[2].texto, "8813" + std::string(154, '0'));
    EXPECT_EQ(zeros[3].texto, "8814" + std::string(56, '0'));

    // A code list of another size is refused.
    t.conn().execute("DELETE FROM KELVO_FIS.PARAMETROS_DESPESAS_DIEF WHERE CODIGO_DESPESA_DIEF = 10");
    // The second run left the option at 0; it is switched on again so that the run fills record 13
    // from the code list, now one code short of the record's ten.
    e.configuracao.geraDadosAnoAnterior = 1;
    try {
        // This refusal comes as an exception and not as a dialog; the line after it is reached
        // only if nothing was thrown, and then fails the test.
        dief::geraArquivoDief(t.conn(), e, ui::Dialogs::instance());
        ADD_FAILURE() << "not refused";
    } catch (const framework::ErroGeracaoArquivo& erro) {
        EXPECT_NE(std::string(erro.what()).find("DIEF, registro 13: a declaração tem 10 códigos de despesa e a tabela de "
                                                "parâmetros tem 9."),
                  std::string::npos)
            << erro.what();
    }
}

// Nothing is written or stamped without an accountant, or with ST documents whose nature has no
// ST code (the CFOPs listed once); the settings of the run are kept on the row.
TEST_F(DiefTest, TheRunStopsBeforeTheFile)
{
    {
        // A copy loses its accountant, so e still has one for the second half of the test.
        dief::Entradas sem = e;
        // Two blanks and not an empty text: a name made of blanks counts as missing.
        sem.configuracao.nomeContador = "  ";
        testsupport::DialogScript dialogs;
        dialogs.expectWarning(QStringLiteral("É necessário informar o responsável. Por favor, verifique!"));
        EXPECT_TRUE(dief::geraArquivoDief(t.conn(), sem, ui::Dialogs::instance()).caminho.empty());
        // This stop comes before the settings are kept, so the type is still NULL. The stop for
        // the CFOPs below comes later and leaves the type on the row.
        EXPECT_TRUE(linhaApuracao(t.conn(), dieftest::kApuracao).tipo.isNull());
    }
    // Only two natures lose their code; 2403 keeps its own and must not appear in the message.
    t.conn().execute("UPDATE KELVO_MAT.NATUREZA_OPERACAO SET OPERACAO_ST_DIEF = NULL WHERE CODIGO_NATUREZA_OPERACAO IN (1403, 5405)");
    // A second document under 5405: the CFOP once.
    t.conn().execute("INSERT INTO KELVO_NFE.ITEM_NOTA (ID_ITEM_NOTA, ID_NOTA_FISCAL, CFOP, VALOR_ICMS_ST) "
                     "SELECT 900, ID_NOTA_FISCAL, CFOP, 5 FROM KELVO_NFE.ITEM_NOTA WHERE CFOP = 5405");
    testsupport::DialogScript dialogs;
    dialogs.expectError(QStringLiteral("Atenção! Encontramos CFOPs no registros do tipo 88 - Subtipo 23 - Anexo II com o campo "
                                       "\"Operação ST DIEF\" sem preenchimento! Por favor, verifique os códigos (1403,5405)"));
    EXPECT_TRUE(gera().caminho.empty());
    // Nothing in this test creates the target beforehand, so the empty text means the stopped run
    // left no content there.
    EXPECT_EQ(testsupport::conteudoArquivo(e.arquivo), "");
    const Linha l = linhaApuracao(t.conn(), dieftest::kApuracao);
    EXPECT_TRUE(l.usuario.isNull());
    EXPECT_TRUE(l.arquivo.isNull());
    // The settings were kept although the run stopped, while the stamp and the stored file above
    // are still NULL.
    EXPECT_EQ(l.tipo.toInt64(), 1);
}

// Each value the file cannot carry fails the whole run; the file at the target, the stored file
// and the stamp stay as they were.
TEST_F(DiefTest, WhatTheFileCannotCarryFailsTheRunAndChangesNothing)
{
    // prepara damages one value in a month that is otherwise complete, so the refusal can only
    // come from that value. mensagem is the part of the error that names the record or the field.
    struct Caso {
        const char* nome;
        std::function<void(db::Connection&)> prepara;
        const char* mensagem;
    } casos[] = {
        {"postcode without city", [](db::Connection& c) { c.execute("UPDATE KELVO_FIS.EMPRESA SET CEP = '66999999'"); },
         "DIEF, registro 10, campo COD_MUNICIPIO: o CEP \"66999999\" não leva a nenhuma cidade (empresa 7)"},
        {"registration of 8 digits",
         [](db::Connection& c) { c.execute("UPDATE KELVO_FIS.EMPRESA SET INSCRICAO_ESTADUAL = '15.123.456'"); },
         "campo INSCRICAO_ESTADUAL: a inscrição estadual \"15.123.456\" não tem 9 algarismos"},
        {"CNPJ of 13 digits", [](db::Connection& c) { c.execute("UPDATE KELVO_FIS.EMPRESA SET CGC = '2345678900011'"); },
         "campo CNPJ: o CNPJ \"2345678900011\" não tem 14 algarismos"},
        {"accountant's CPF of 10 digits",
         [](db::Connection& c) { c.execute("UPDATE KELVO_FIS.CONFIGURACAO_EXERCICIO SET CONTADOR_CPF = '123.456.789-0'"); },
         "campo CPF_CNPJ_CONTADOR: o CPF ou CNPJ \"123.456.789-0\" do contador não tem 11 nem 14 algarismos"},
        {"ST code of two characters",
         [](db::Connection& c) {
             // Only the nature 2403 is changed; a code that is present but too long is an error of
             // the file, unlike the NULL codes of the test before, which stop the run with a
             // dialog.
             c.execute("UPDATE KELVO_MAT.NATUREZA_OPERACAO SET OPERACAO_ST_DIEF = '12' WHERE CODIGO_NATUREZA_OPERACAO = 2403");
         },
         "DIEF, registro 23, campo CODIGO_ST: a operação ST DIEF \"12\" não tem um caractere"},
        {"revenue code of five digits", [](db::Connection& c) { dieftest::incluiAnexoIII(c, 1, 11130, 10, 0); },
         "DIEF, registro 21, campo \"CODIGO_RECEITA\""},
        {"negative amount", [](db::Connection& c) { c.execute("UPDATE KELVO_FIS.APURACAO_ICMS SET VALOR_SAIDA = -1"); },
         "DIEF, registro 18, campo \"POR_SAIDAS\""},
        {"amount of 15 digits",
         [](db::Connection& c) { c.execute("UPDATE KELVO_FIS.APURACAO_ICMS SET TOTAL_CREDITO = 1000000000000"); },
         "DIEF, registro 19, campo \"TOTAL_CREDITO\""},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // A directory and a database for each case, in place of the fixture's, so that the damage
        // of one case does not reach the next.
        testdb::TempDir d;
        testdb::TestDatabase db;
        dief::Entradas en = dieftest::montaMes(db.conn(), d.file("dief.txt"));
        caso.prepara(db.conn());
        // Read again after the damage, because montaMes had already filled the settings: the
        // accountant's CPF changed in the fiscal year would otherwise not reach the run.
        en.configuracao = dief::configuracaoInicial(db.conn(), en.apuracao, 7);
        // Known values are put on the row and in the target so that "unchanged" can be told from
        // "never written".
        db.conn().execute("UPDATE KELVO_FIS.APURACAO_ICMS SET USUARIO_GERACAO_DIEF = 'ANTES', ARQUIVO_DIEF = NULL");
        // The stream is a temporary, so the file is closed and its text written out at the end of
        // this statement, before the run starts.
        std::ofstream(en.arquivo) << "anterior";
        try {
            dief::geraArquivoDief(db.conn(), en, ui::Dialogs::instance());
            ADD_FAILURE() << "not refused";
        } catch (const framework::ErroGeracaoArquivo& erro) {
            const std::string m = erro.what();
            // The error has the general text at its start and the particular cause somewhere after
            // it, hence a test of the prefix here and a search on the next line.
            EXPECT_EQ(m.rfind("Houve uma falha na geração do Arquivo DIEF: ", 0), 0u) << m;
            EXPECT_NE(m.find(caso.mensagem), std::string::npos) << m;
        }
        // A run that opened the target before checking all the values would have lost this text.
        EXPECT_EQ(testsupport::conteudoArquivo(en.arquivo), "anterior");
        const Linha l = linhaApuracao(db.conn(), dieftest::kApuracao);
        EXPECT_EQ(l.usuario.toString(), "ANTES");
        EXPECT_TRUE(l.arquivo.isNull());
    }
}

// Null texts are blanks, not shorter lines; a city without code keeps six blanks.
TEST_F(DiefTest, NullTextsAreWrittenAsBlanks)
{
    t.conn().execute("UPDATE KELVO_FIS.EMPRESA SET NOME_FANTASIA = NULL, BAIRRO = NULL, E_MAIL = NULL, FONE = NULL");
    t.conn().execute("UPDATE KELVO_FIN.CIDADE SET CODIGO_GIA = NULL WHERE ID_CIDADE = 90");
    // The accountant's contacts are cleared in the inputs and not in the database, because e was
    // filled in SetUp and the run takes them from there.
    e.configuracao.emailContador.clear();
    e.configuracao.telefoneContador.clear();
    testsupport::DialogScript dialogs;
    dialogs.expectInformation(kSucesso);
    const auto r = gera();
    EXPECT_EQ(falhas(r.caminho), std::vector<std::string>());
    const std::string l = testsupport::checkerDief(kTabelaDief).linhas(r.caminho).at(0).texto;
    // The full length of the first record comes first: a blank field left out would move all that
    // follows it, and substr throws when it starts past the end.
    ASSERT_EQ(l.size(), 687u);
    // The offsets count from 0, so 167 with 130 covers positions 168 to 297 of the record.
    EXPECT_EQ(l.substr(167, 130), std::string(130, ' '));
    EXPECT_EQ(l.substr(400, 30), std::string(30, ' '));
    EXPECT_EQ(l.substr(430, 6), std::string(6, ' '));
    EXPECT_EQ(l.substr(446, 15), std::string(15, ' '));
}

// Runs the command line tool three ways: a good run (exit 0), options it refuses (exit 2) and an
// assessment that is not closed (exit 1).
TEST(KelvoDeclaracaoDief, WritesStoresAndRefusesOptions)
{
    testdb::TempDir dir;
    // The tool opens the database by the name passed in --database, so this one has to exist as a
    // file.
    testdb::TestDatabase file(testdb::Options{.databaseName = {}, .onFile = true});
    const std::string caminho = dir.file("dief.txt");
    dieftest::montaMes(file.conn(), caminho);
    std::ostringstream out, err;
    // The order matters further down, where the arguments are changed by index: 7 is the target's
    // path and 9 the option.
    std::vector<std::string> args = {"--database", file.file(), "--apuracao", "200", "--declaracao", "dief",
                                     "--arquivo", caminho, "--opcao", "TIPO_TRIBUTACAO_IMPOSTO_DIEF=3"};
    EXPECT_EQ(tools::declaracaoConsoleMain(args, out, err), 0) << err.str();
    // The 17 lines are record 10, six records 11, the seven from 12 to 20 and three records 23.
    EXPECT_NE(out.str().find(caminho + ": 17 linhas"), std::string::npos) << out.str();
    EXPECT_EQ(falhas(caminho), std::vector<std::string>());
    const Linha l = linhaApuracao(file.conn(), dieftest::kApuracao);
    EXPECT_EQ(l.arquivo.toString(), testsupport::conteudoArquivo(caminho));
    // Offset 521 lies within the first record, which has 687 positions, and shows that the option
    // given on the command line reached the file.
    EXPECT_EQ(testsupport::conteudoArquivo(caminho).substr(521, 1), "3");

    // The three kinds of refusal: a value outside the option's list, an option that does not suit
    // the assessment's month, and an option this declaration does not have.
    const struct {
        const char* opcao;
        const char* mensagem;
    } recusas[] = {
        {"TIPO_DECLARACAO_DIEF=04", "A opção TIPO_DECLARACAO_DIEF aceita um destes valores: 01 02 03; não \"04\"."},
        {"GERA_DADOS_ANO_ANTERIOR=1", "A opção GERA_DADOS_ANO_ANTERIOR=1 vale só para uma apuração de fevereiro."},
        {"CONTADOR=Fulano", "A declaração dief não tem a opção CONTADOR"},
    };
    for (const auto& r : recusas) {
        args[9] = r.opcao;
        // Both streams are emptied for each case, so a message is found only if this call wrote
        // it.
        out.str({});
        err.str({});
        EXPECT_EQ(tools::declaracaoConsoleMain(args, out, err), 2) << r.opcao;
        EXPECT_NE(err.str().find(r.mensagem), std::string::npos) << err.str();
    }

    // An open assessment: the dispatch's message, nothing written, exit 1.
    file.conn().execute("UPDATE KELVO_FIS.APURACAO_ICMS SET DATA_FECHAMENTO = NULL");
    // Cuts the list to its first eight entries, which drops --opcao and the value left over from
    // the last refusal.
    args.resize(8);
    // A new path, since the target of the first run already has content and could not show that
    // nothing was written.
    args[7] = dir.file("aberta.txt");
    EXPECT_EQ(tools::declaracaoConsoleMain(args, out, err), 1);
    EXPECT_NE(err.str().find("Para gerar o Arquivo DIEF"), std::string::npos) << err.str();
    EXPECT_EQ(testsupport::conteudoArquivo(args[7]), "");
}

} // namespace
