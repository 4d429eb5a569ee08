// Santa Catarina's DIME: the file of a small month with its hand-kept quadros (golden, and the
// record file checker), the options that change it, a month without invoices, the checks of the
// hand-kept quadros, the values it refuses and the failures, with the target left as it was, and
// the console with its --quadros file.

#include "DimeFixture.h"
#include "declcheck/RecordFileChecker.h"

#include "declarations/common/Registro.h"
#include "declarations/dime/GeracaoDime.h"
#include "tools/kelvo-declaracao/DeclaracaoConsole.h"

#include "base/DateTime.h"
#include "base/Text.h"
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

using declaracoes::dime::Entradas;

const std::string kTabelaDime = std::string(KELVO_TEST_DATA) + "/declaracoes/dime/registros.tsv";

// The record types of a file, in their order.
std::string tipos(const std::string& caminho)
{
    // A space follows each type, the last one too, so the expected strings end with a space. The
    // checker serves here just as a reader of lines; its checks do not run.
    std::string r;
    for (const testsupport::LinhaLida& l : testsupport::checkerDime(kTabelaDime).linhas(caminho))
        r += l.texto.substr(0, 2) + " ";
    return r;
}

// The lines of one record type.
std::vector<std::string> linhasDo(const std::string& caminho, const std::string& tipo)
{
    // The lines come without their line ends, which lets a test compare the tail of a line
    // exactly.
    std::vector<std::string> r;
    for (const testsupport::LinhaLida& l : testsupport::checkerDime(kTabelaDime).linhas(caminho))
        if (l.texto.substr(0, 2) == tipo)
            r.push_back(l.texto);
    return r;
}

// The items written of an item record ("010 945.10").
std::vector<std::string> itensDo(const std::string& caminho, const std::string& tipo)
{
    std::vector<std::string> r;
    for (const std::string& l : linhasDo(caminho, tipo)) {
        // The amount starts after 2 characters of type, 2 of quadro and 3 of item, and fills the
        // rest of the line in cents.
        const std::string valor = l.substr(7);
        const long long centavos = std::stoll(valor);
        // The cents are padded to two digits by hand: 94510 becomes 945.10, and 3505 would become
        // 35.05 instead of 35.5.
        r.push_back(l.substr(4, 3) + " " + std::to_string(centavos / 100) + "." + (centavos % 100 < 10 ? "0" : "")
                    + std::to_string(centavos % 100));
    }
    return r;
}

// Rows under key 1 of CLAUSULA_IN tell the tests whether a run used or left alone that key.
int linhasChave1(db::Connection& c)
{
    db::Statement s(c, "SELECT COUNT(*) FROM KELVO.CLAUSULA_IN WHERE CHAVE = 1");
    s.execute();
    const int n = static_cast<int>(s.value(0).toInt64());
    s.reset();
    return n;
}

class DimeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        e = dimetest::montaMes(t.conn(), dir.file("dime.txt"));
        // The default inputs carry all the hand-kept quadros with the complement on; a test
        // changes e, or a copy of it, to get its variation.
        e.quadros = dimetest::quadrosPreenchidos();
        e.complementarAnual = true;
    }

    framework::GeracaoArquivo::Resultado gera(const Entradas& en)
    {
        // The generation talks through the shared dialogs object, so a test that expects a message
        // must have its DialogScript alive before calling this.
        return declaracoes::dime::geraArquivoDime(t.conn(), en, ui::Dialogs::instance());
    }

    testdb::TempDir dir;
    testdb::TestDatabase t;
    Entradas e;
};

TEST_F(DimeTest, TheMonthsFileWithItsQuadrosPassesTheChecker)
{
    testsupport::DialogScript dialogs;
    dialogs.expectInformation(QStringLiteral("Processamento Concluído!"));
    const auto r = gera(e);
    // An assertion, since the checks below read the file at this path.
    ASSERT_EQ(r.caminho, e.arquivo);
    EXPECT_TRUE(testsupport::fileMatchesGolden(r.caminho, "declaracoes/dime/mes.txt"));
    EXPECT_EQ(testsupport::checkerDime(kTabelaDime).verifica(r.caminho), std::vector<std::string>());
    // The twins' 5102 is one line; the states in order with their totals; 46 and 47 with theirs.
    // Both twins are companies of the group that are no branch: a header each.
    EXPECT_EQ(tipos(r.caminho), "20 21 21 22 22 22 23 23 23 24 24 24 24 24 24 24 24 25 25 25 25 26 26 26 30 30 30 30 30 "
                                "30 30 32 32 32 32 32 32 32 32 32 32 32 33 33 46 46 46 47 47 47 49 49 49 50 50 50 50 51 "
                                "51 51 51 80 80 84 84 98 99 ");
    // Item 980 is the total of the others: 250.00 + 35.00 + 49.00 = 334.00.
    EXPECT_EQ(itensDo(r.caminho, "51"), (std::vector<std::string>{"010 250.00", "030 35.00", "040 49.00", "980 334.00"}));
    EXPECT_EQ(linhasChave1(t.conn()), 1);
}

// Of record 30's balances only the positive side is written; D is the quadro-46 total.
TEST_F(DimeTest, Record30WritesThePositiveSideOfItsBalances)
{
    struct Caso {
        const char* nome;
        const char* debito;
        const char* credito;
        std::vector<std::string> itens;
    } casos[] = {
        {"debits above credits", "945.1", "570.75",
         {"010 945.10", "040 945.10", "075 75.50", "050 570.75", "080 646.25", "120 298.85", "999 298.85"}},
        {"credits above debits", "500", "570.75",
         {"010 500.00", "040 500.00", "075 75.50", "050 570.75", "080 646.25", "999 298.85", "140 146.25", "190 146.25"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // There is no WHERE, so the update reaches all the assessments in the test's own database.
        // The second case overwrites what the first one set.
        t.conn().execute("UPDATE KELVO_FIS.APURACAO_ICMS SET TOTAL_DEBITO = :d, TOTAL_CREDITO = :c",
                         {{"d", db::Value(std::stod(c.debito))}, {"c", db::Value(std::stod(c.credito))}});
        testsupport::DialogScript dialogs;
        dialogs.expectInformation(QStringLiteral("Processamento Concluído!"));
        gera(e);
        EXPECT_EQ(itensDo(e.arquivo, "30"), c.itens);
    }
}

TEST_F(DimeTest, TheSubstitutionOptionDecidesRecord32)
{
    // Only option 2 leaves record 32 out; 1 and 3 both write it.
    for (const int opcao : {1, 2, 3}) {
        SCOPED_TRACE(opcao);
        e.opcoes["SUBSTITUTO_TRIBUTARIO"] = opcao;
        testsupport::DialogScript dialogs;
        dialogs.expectInformation(QStringLiteral("Processamento Concluído!"));
        gera(e);
        EXPECT_EQ(linhasDo(e.arquivo, "32").empty(), opcao == 2);
        // Position 78, counted from 0, is the substitution option: 13 characters of type, blanks
        // and registration, 50 of name, 6 of period, then eight one-digit fields and
        // TIPO_DECLARACAO before it.
        EXPECT_EQ(linhasDo(e.arquivo, "21").at(0).substr(78, 1), std::to_string(opcao));
        // The checker must accept the file with record 32 and without it, its counts following the
        // lines written.
        EXPECT_EQ(testsupport::checkerDime(kTabelaDime).verifica(e.arquivo), std::vector<std::string>());
    }
}

// Record 20 of a branch without a configuration of its own: its head company's; with one of its
// own, that one.
TEST(DimeContabilista, ABranchWithoutItsOwnConfigurationTakesItsHeadCompanysAccountant)
{
    testdb::TempDir dir;
    testdb::TestDatabase t;
    // The month has no invoices, as this test looks at record 20 alone.
    Entradas e = dimetest::montaMes(t.conn(), dir.file("dime.txt"), false);
    // Company 3 starts as the twin of company 1. It gets its own CNPJ and registration here and
    // becomes a branch of 1 with the insert below.
    t.conn().execute("UPDATE KELVO_FIS.EMPRESA SET CGC = '12345678000276', INSCRICAO_ESTADUAL = '254000003' "
                     "WHERE CODIGO_EMPRESA = 3");
    t.conn().execute("INSERT INTO KELVO_FIS.FILIAL (CODIGO_EMPRESA, CODIGO_EMPRESA_FILIAL, COLIGADA, ATIVO, CODIGO_FILIAL, "
                     "ID_FILIAL) VALUES (1, 3, 0, 1, 3, 1)");
    e.empresa = 3;
    // The run is repeated through this lambda after the data change. If the file does not have
    // exactly one record 20, it returns the number found, so the failed comparison shows it.
    const auto contabilista = [&] {
        testsupport::DialogScript dialogs;
        dialogs.expectInformation(QStringLiteral("Processamento Concluído!"));
        declaracoes::dime::geraArquivoDime(t.conn(), e, ui::Dialogs::instance());
        const std::vector<std::string> r20 = linhasDo(e.arquivo, "20");
        // The name starts at 15, after 2 characters of type, 2 blanks and 11 digits of CPF, and is
        // trimmed because the field is padded to 50.
        return r20.size() == 1 ? std::string(base::text::trim(r20[0].substr(15))) : "linhas: " + std::to_string(r20.size());
    };
    EXPECT_EQ(contabilista(), "Joana Catarinense Contadora");
    // The branch's own configuration covers January 2024, the month of the assessment, so the
    // second run must prefer it to the head company's, which is still there.
    t.conn().execute("INSERT INTO KELVO_FIS.CONFIGURACAO_EXERCICIO (ID_CONFIGURACAO_EXERCICIO, CODIGO_EMPRESA, "
                     "DATA_INICIO, DATA_FINAL, CONTADOR_NOME, CONTADOR_CPF) VALUES (2, 3, :i, :f, 'Pedro da Filial', "
                     "'11122233344')",
                     {{"i", db::Value(base::DateTime::fromParts(2024, 1, 1))},
                      {"f", db::Value(base::DateTime::fromParts(2024, 1, 31))}});
    EXPECT_EQ(contabilista(), "Pedro da Filial");
}

TEST(DimeSemNotas, AMonthWithoutInvoicesWritesTheAssessmentsItems)
{
    testdb::TempDir dir;
    testdb::TestDatabase t;
    Entradas e = dimetest::montaMes(t.conn(), dir.file("dime.txt"), false);
    testsupport::DialogScript dialogs;
    dialogs.expectInformation(QStringLiteral("Processamento Concluído!"));
    const auto r = declaracoes::dime::geraArquivoDime(t.conn(), e, ui::Dialogs::instance());
    // Records 22 to 24 are gone with the invoices, and 33, 46 and 47 because the quadros were left
    // empty. With no quadro-46 credit there is no item 075 either, so record 30 has six lines
    // instead of seven. Both twins still get a header.
    EXPECT_EQ(tipos(r.caminho), "20 21 21 25 25 25 25 26 26 26 30 30 30 30 30 30 32 32 32 32 32 32 98 99 ");
    EXPECT_EQ(testsupport::checkerDime(kTabelaDime).verifica(r.caminho), std::vector<std::string>());
}

// The checks before the file: a message, nothing written, key 1 as it was.
TEST_F(DimeTest, AQuadro12DateThatIsNoDateOrAnEmptyComplementStopsTheRun)
{
    // The marker row under key 1 shows at the end whether a stopped run touched the table.
    t.conn().execute("INSERT INTO KELVO.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 77)");
    std::ofstream(e.arquivo) << "anterior";
    // A day that February does not have, a year of two digits, and an input mask left blank: all
    // three stop the run with the same message.
    for (const char* data : {"31/02/2024", "10/02/20", "  /  /    "}) {
        SCOPED_TRACE(data);
        Entradas en = e;
        // The bad date goes into the second row, so a check of the first row alone would not pass
        // the test.
        en.quadros.quadro12[1].data = data;
        testsupport::DialogScript dialogs;
        dialogs.expectError(QString::fromUtf8(declaracoes::dime::kDataQuadro12));
        // An empty path in the result means that no file was produced.
        EXPECT_EQ(gera(en).caminho, "");
    }
    // The complement is still on in this copy; it is the combination of the option and empty
    // annual quadros that stops the run.
    Entradas vazia = e;
    vazia.quadros.anuais = {};
    {
        testsupport::DialogScript dialogs;
        dialogs.expectInformation(QString::fromUtf8(declaracoes::dime::kComplementarVazia));
        EXPECT_EQ(gera(vazia).caminho, "");
    }
    EXPECT_EQ(testsupport::conteudoArquivo(e.arquivo), "anterior");
    db::Statement s(t.conn(), "SELECT NUMERO FROM KELVO.CLAUSULA_IN WHERE CHAVE = 1");
    // The original row must still be there, with its number and with no other beside it.
    ASSERT_TRUE(s.execute());
    EXPECT_EQ(s.value(0).toInt64(), 77);
    EXPECT_FALSE(s.next());

    // The complement off, its empty quadros ask nothing and write nothing.
    vazia.complementarAnual = false;
    testsupport::DialogScript dialogs;
    dialogs.expectInformation(QStringLiteral("Processamento Concluído!"));
    EXPECT_EQ(gera(vazia).caminho, e.arquivo);
    EXPECT_TRUE(linhasDo(e.arquivo, "80").empty());
}

// Each value the file cannot carry is refused with what it stands for; the file already at the
// target stays as it was.
TEST_F(DimeTest, WhatTheFileCannotCarryIsRefusedAndTheTargetStays)
{
    using base::Money;
    // A case can spoil the database, the inputs or both through prepara. Its message is the part
    // of the refusal that points to the value: the record and field, the CFOP, or the quadro with
    // its row counted from 1.
    struct Caso {
        const char* nome;
        std::function<void(db::Connection&, Entradas&)> prepara;
        const char* mensagem;
    } casos[] = {
        {"registration over 9 digits",
         [](db::Connection& c, Entradas&) { c.execute("UPDATE KELVO_FIS.EMPRESA SET INSCRICAO_ESTADUAL = '2512345678'"); },
         "DIME, registro 21, campo \"INSCRICAO_ESTADUAL\": o valor 2512345678 tem 10 algarismos"},
        {"CPF over 11 digits",
         [](db::Connection& c, Entradas&) {
             c.execute("UPDATE KELVO_FIS.CONFIGURACAO_EXERCICIO SET CONTADOR_CPF = '123456789012'");
         },
         "DIME, registro 20, campo \"CPF\""},
        {"negative exit amount",
         [](db::Connection& c, Entradas&) {
             // Only the items of CFOP 6102 turn negative, so the refusal has to name that code.
             c.execute("UPDATE KELVO_NFE.ITEM_NOTA SET VALOR_ICMS_OUTRAS = -5000 WHERE CFOP = 6102");
         },
         "(CFOP 6102)"},
        {"quadro-12 origin of 0", [](db::Connection&, Entradas& e) { e.quadros.quadro12[0].origem = 0; },
         "DIME, quadro 12, linha 1: a origem 0 não é de 1 a 9."},
        {"quadro-12 revenue code over 4 digits", [](db::Connection&, Entradas& e) { e.quadros.quadro12[1].codigoReceita = 12345; },
         "DIME, registro 33, campo \"CODIGO_RECEITA\""},
        {"quadro-46 identification over 15 digits",
         [](db::Connection&, Entradas& e) { e.quadros.quadro46[0].identificacao = 1234567890123456; },
         "(quadro 46, linha 1)"},
        {"quadro-47 municipality over 5 digits", [](db::Connection&, Entradas& e) { e.quadros.quadro47[1].municipio = 123456; },
         "(quadro 47, linha 2)"},
        {"annual item not in the list", [](db::Connection&, Entradas& e) { e.quadros.anual(81).push_back({112, Money::fromText("1")}); },
         "DIME, quadro 81: o item 112 não é da lista do quadro."},
        {"annual item repeated", [](db::Connection&, Entradas& e) { e.quadros.anual(80).push_back({10, Money::fromText("1")}); },
         "DIME, quadro 80: o item 10 se repete."},
        {"annual content negative", [](db::Connection&, Entradas& e) { e.quadros.anual(84)[0].conteudo = Money::fromText("-1"); },
         "(quadro 84, item 411)"},
    };
    std::ofstream(e.arquivo) << "anterior";
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Each case gets a new database and directory, because prepara changes the data for good
        // and one bad value would hide the next.
        testdb::TempDir d;
        testdb::TestDatabase db;
        Entradas en = dimetest::montaMes(db.conn(), d.file("dime.txt"));
        en.quadros = dimetest::quadrosPreenchidos();
        en.complementarAnual = true;
        // This comes after the quadros are filled, since several cases change rows that must
        // already exist.
        caso.prepara(db.conn(), en);
        std::ofstream(en.arquivo) << "anterior";
        try {
            // No DialogScript is set up: a refusal reaches the caller as an exception and not as a
            // message box.
            declaracoes::dime::geraArquivoDime(db.conn(), en, ui::Dialogs::instance());
            ADD_FAILURE() << "not refused";
        } catch (const declaracoes::RecusaDeclaracao& r) {
            EXPECT_NE(std::string(r.what()).find(caso.mensagem), std::string::npos) << r.what();
        }
        EXPECT_EQ(testsupport::conteudoArquivo(en.arquivo), "anterior");
    }
}

// A failure that is no refusal: the writer's message, the run failed, the target as it was; a
// path that cannot be created is the file error naming it.
TEST_F(DimeTest, AFailureLeavesTheTargetAndEndsTheRunAsFailed)
{
    std::ofstream(e.arquivo) << "anterior";
    // The missing table makes a query fail in the middle of the run. This ends in a message and an
    // empty path, with nothing thrown to the caller.
    t.conn().execute("DROP TABLE KELVO_FIS.APURACAO_ICMS_ST");
    {
        testsupport::DialogScript dialogs;
        dialogs.expectInformation(QStringLiteral("Erro no  Processo !"));
        EXPECT_EQ(gera(e).caminho, "");
    }
    EXPECT_EQ(testsupport::conteudoArquivo(e.arquivo), "anterior");

    Entradas semPasta = e;
    // The directories of this path do not exist. The table is still missing too, so the test also
    // requires that the file error is the one that comes out, thrown to the caller and naming the
    // path.
    semPasta.arquivo = dir.file("nao/existe/dime.txt");
    try {
        gera(semPasta);
        ADD_FAILURE() << "no file error";
    } catch (const std::exception& erro) {
        EXPECT_NE(std::string(erro.what()).find("nao/existe"), std::string::npos) << erro.what();
    }
}

class KelvoDeclaracaoDime : public ::testing::Test {
protected:
    void SetUp() override { dimetest::montaMes(file.conn(), caminho); }

    int roda(std::vector<std::string> extra)
    {
        // These arguments are common to all the runs; a test adds its own after them. The return
        // value is the console's exit code.
        std::vector<std::string> args = {"--database", file.file(), "--apuracao", "100", "--declaracao", "dime", "--arquivo", caminho};
        args.insert(args.end(), extra.begin(), extra.end());
        // Both streams are emptied first, so a test that calls roda more than once looks at the
        // output of the last run.
        out.str({});
        err.str({});
        return tools::declaracaoConsoleMain(args, out, err);
    }

    std::string quadros(const std::string& texto)
    {
        const std::string q = dir.file("q.tsv");
        // Binary mode keeps tabs and line ends as the test wrote them. The temporary stream closes
        // at the end of the statement, so the file is complete when the console reads it. Every
        // call reuses the name q.tsv, which the refusal messages quote.
        std::ofstream(q, std::ios::binary) << texto;
        return q;
    }

    testdb::TempDir dir;
    // The database is kept in a file because the console is given a file name to open, not a
    // connection.
    testdb::TestDatabase file{testdb::Options{.databaseName = {}, .onFile = true}};
    // This initializer uses dir, so it must stay declared after it.
    std::string caminho = dir.file("dime.txt");
    std::ostringstream out, err;
};

TEST_F(KelvoDeclaracaoDime, WritesTheFileWithItsQuadrosAndOptions)
{
    // A line starts with the quadro's number, followed by its columns separated by tabs. The blank
    // line and the single line ending in \r\n are there to be accepted, as are amounts without
    // decimals.
    const std::string q = quadros("12\t1\t1112\t10/02/2024\t374.35\t1\t0\n"
                                  "46\t202400001\t50.00\t1\n"
                                  "\n"
                                  "47\t8105\t1200\r\n"
                                  "84\t411\t6000\n");
    // CheckBox2=1 turns on the annual complement, which the quadro 84 line needs in order to be
    // written.
    EXPECT_EQ(roda({"--quadros", q, "--opcao", "CheckBox2=1", "--opcao", "QUANTIDADE_TRABALHADORES=12", "--opcao",
                    "PORTE_EMPRESA=1"}),
              0)
        << err.str();
    EXPECT_NE(out.str().find(caminho + ": "), std::string::npos) << out.str();
    EXPECT_EQ(testsupport::checkerDime(kTabelaDime).verifica(caminho), std::vector<std::string>());
    // In record 21, counted from 0, the company's size is at 71 and the number of workers fills
    // the five digits from 80 to the end.
    EXPECT_EQ(linhasDo(caminho, "21").at(0).substr(71, 1), "1");
    EXPECT_EQ(linhasDo(caminho, "21").at(0).substr(80), "00012");
    EXPECT_EQ(linhasDo(caminho, "33").size(), 1u);
    EXPECT_EQ(linhasDo(caminho, "84").size(), 1u);
}

TEST_F(KelvoDeclaracaoDime, RefusesWhatItCannotReadWithExit2)
{
    struct Caso {
        const char* nome;
        std::string texto;
        std::vector<std::string> opcoes;
        std::string mensagem;
    } casos[] = {
        {"wrong column count", "46\t1\t2\t3\n47\t8105\n", {}, "q.tsv, linha 2, coluna 3: o quadro 47 pede 2 colunas"},
        {"unknown quadro", "12\t1\t1112\t10/02/2024\t1\t1\t0\n13\t1\n", {}, "q.tsv, linha 2, coluna 1: o quadro \"13\" não existe"},
        {"an amount with a comma", "47\t8105\t1200,50\n", {}, "q.tsv, linha 1, coluna 3: \"1200,50\" não é um valor"},
        {"an unknown option", "", {"--opcao", "TIPO=1"}, "A declaração dime não tem a opção TIPO"},
        {"a disabled option", "", {"--opcao", "REGIME_APURACAO=3"}, "A opção REGIME_APURACAO da dime não se altera"},
        {"a code outside the group", "", {"--opcao", "MOVIMENTO=4"}, "A opção MOVIMENTO aceita um destes valores: 1 2 3"},
        {"workers out of range", "", {"--opcao", "QUANTIDADE_TRABALHADORES=100000"}, "QUANTIDADE_TRABALHADORES aceita um número"},
    };
    std::ofstream(caminho) << "anterior";
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        std::vector<std::string> extra = c.opcoes;
        // A case without text tests the options alone and passes no quadros file.
        if (!c.texto.empty()) {
            extra.push_back("--quadros");
            extra.push_back(quadros(c.texto));
        }
        // Exit code 2 means that the arguments or the quadros file could not be accepted; a run
        // that starts and then fails or is stopped gives 1.
        EXPECT_EQ(roda(extra), 2);
        EXPECT_NE(err.str().find(c.mensagem), std::string::npos) << err.str();
    }
    // One check after the loop is enough: if any case had written the target, the old content
    // would be gone.
    EXPECT_EQ(testsupport::conteudoArquivo(caminho), "anterior");
}

TEST_F(KelvoDeclaracaoDime, AFailedOrRefusedRunExits1AndLeavesTheFile)
{
    std::ofstream(caminho) << "anterior";
    file.conn().execute("DROP TABLE KELVO_FIS.APURACAO_ICMS_ST");
    EXPECT_EQ(roda({}), 1);
    EXPECT_NE(err.str().find("Erro no  Processo !"), std::string::npos) << err.str();
    // The table is still missing in this second run, yet the message is the one about quadro 12:
    // the dates are checked before the run gets to the query that fails.
    EXPECT_EQ(roda({"--quadros", quadros("12\t1\t1112\t31/02/2024\t1\t1\t0\n")}), 1);
    EXPECT_NE(err.str().find("quadro 12!"), std::string::npos) << err.str();
    EXPECT_EQ(testsupport::conteudoArquivo(caminho), "anterior");
}

} // namespace
