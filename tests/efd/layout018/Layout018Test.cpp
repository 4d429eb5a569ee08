// The layout-018 file on small company months: the golden files of the empty month and of the
// month with block E's one-row registers, the registers' values case by case, the refusals before
// block 0 and the company group. Its manifest and its SQL are checked with every layout's
// (tests/efd/layouts).

#include "layout018/Layout018Fixture.h"

#include "database/demo/NotaBuilder.h"
#include "db/SqlSet.h"
#include "testsupport/Golden.h"
#include "textfile/Windows1252.h"
#include "ui/Abort.h"

#include <cmath>
#include <filesystem>
#include <functional>

using namespace efd;

namespace {

// Runs the layout-018 writer over small company months and checks its output: whole files against
// golden texts, single lines after one setting is changed, and the refusals that come before a
// file is written. A builder fills the fixture's database and returns the month, which must be
// stored before write() or inputs() is called, since the period and the assessment come from it.
// Tables of cases then alter rows or inputs, run the writer and search the returned bytes, which
// are Windows-1252. The last test needs no run and queries one SQL fragment directly.
class Layout018Test : public efdtest::Layout018Fixture {};

// `line` in UTF-8; the file holds Windows-1252.
bool hasLine(const std::string& bytes, const std::string& utf8)
{
    const std::string line = textfile::toWindows1252(utf8);
    // The line must be complete: it stands between two line ends, or opens the file and is
    // followed by one. Searching for |0002|00| therefore does not accept a longer line that merely
    // begins that way. The second half is needed for register 0000, which has no line end before
    // it.
    return bytes.find("\r\n" + line + "\r\n") != std::string::npos || bytes.rfind(line + "\r\n", 0) == 0;
}

bool hasRegister(const std::string& bytes, const std::string& reg)
{
    // Searches anywhere and not just at the start of a line, so a total such as |9900|E510|1| also
    // counts as E510 being present. Used for absence, this is the stricter test, but a field whose
    // whole value equals the register's name would match as well.
    return bytes.find("|" + reg + "|") != std::string::npos;
}

TEST_F(Layout018Test, TheEmptyMonthAndTheMonthOfBlockEMatchTheirGoldenFilesAndTheGuide)
{
    month = efdtest::buildF0(db().conn());
    const std::string f0 = write();
    EXPECT_EQ(findings(f0), "");
    EXPECT_TRUE(efdtest::matchesEfdGolden(f0, "efd/018/F0.txt"));
    // The second run goes to another name, on unchanged data, so the comparison is between two
    // separately written files.
    EXPECT_EQ(write({}, "again.txt"), f0) << "a second run writes the same bytes";

    // Block E's rows are added to the month already written, so the two golden files differ by
    // what these rows bring.
    efdtest::addF0E(db().conn(), month);
    const std::string f0e = write();
    EXPECT_EQ(findings(f0e), "");
    EXPECT_TRUE(efdtest::matchesEfdGolden(f0e, "efd/018/F0E.txt"));
}

TEST_F(Layout018Test, TheRegistersFollowTheCompanyAndTheAssessment)
{
    // Each row changes one thing in the basic month and names the lines that must follow from it.
    // The last case can be worked through in E520: debits of 200,00 and 20,00, less the opening
    // balance of 15,00 and credits of 50,00 and 32,00, leave 123,00.
    struct Case {
        const char* what;
        std::function<void(testdb::TestDatabase&, efdtest::Month&, OptionValues&)> arrange;
        // These are literal results, so formatting is tested too: the eight-digit fax 3333-4445 is
        // filled on the left to 0033334445, while an eleven-digit phone keeps all its digits, and
        // class 5 is written as 05.
        std::vector<std::string> lines;  // whole lines the file holds
        std::vector<std::string> absent; // registers it does not hold
        // The case of December 2023 sets these. write() always asks for layout 018, so the 017 in
        // its register 0000 comes from the period and not from the layout requested.
        int year = 2024, monthOfYear = 1;
    } cases[] = {
        {"a period from 2024 declares layout 018", {}, {"|0000|018|0|01012024|31012024|Kelvo Alimentos Ltda|12345678000195||SP|110042490114|3550308|1234567||A|0|"}, {}},
        {"a period before 2024 declares layout 017", {}, {"|0000|017|0|01122023|31122023|Kelvo Alimentos Ltda|12345678000195||SP|110042490114|3550308|1234567||A|0|"}, {}, 2023, 12},
        {"a substitute file", [](auto&, auto&, OptionValues& o) { o.codFin = 1; }, {"|0000|018|1|01012024|31012024|Kelvo Alimentos Ltda|12345678000195||SP|110042490114|3550308|1234567||A|0|"}, {}},
        {"no predominant activity", {}, {"|0002|00|"}, {}},
        {"a predominant activity left empty",
         [](testdb::TestDatabase& t, auto&, auto&) { t.execute("UPDATE KELVO_FIS.APURACAO_ICMS SET ATIVIDADE_PREPONDERANTE = NULL, EFD_CLAS_ESTAB_IND = 5"); },
         {"|0002|05|"}, {}},
        {"a predominant activity",
         [](testdb::TestDatabase& t, auto&, auto&) { t.execute("UPDATE KELVO_FIS.APURACAO_ICMS SET ATIVIDADE_PREPONDERANTE = 1"); },
         {"|0000|018|0|01012024|31012024|Kelvo Alimentos Ltda|12345678000195||SP|110042490114|3550308|1234567||A|1|"},
         {"0002", "E500", "E510", "E520"}},
        {"no EFD profile reads B",
         [](testdb::TestDatabase& t, auto&, auto&) { t.execute("UPDATE KELVO_FIS.EMPRESA SET PERFIL_EFD = ' '"); },
         {"|0000|018|0|01012024|31012024|Kelvo Alimentos Ltda|12345678000195||SP|110042490114|3550308|1234567||B|0|"}, {}},
        {"a phone of ten digits and a fax of eight",
         [](testdb::TestDatabase& t, auto&, auto&) { t.execute("UPDATE KELVO_FIS.EMPRESA SET FAX = '3333-4445'"); },
         {"|0005|Kelvo Alimentos|01001000|Praça da Sé|100||Sé|1133334444|0033334445|fiscal@kelvo.example|"}, {}},
        {"a phone of eleven digits is kept whole",
         [](testdb::TestDatabase& t, auto&, auto&) { t.execute("UPDATE KELVO_FIS.EMPRESA SET FONE = '(11) 93333-4444'"); },
         {"|0005|Kelvo Alimentos|01001000|Praça da Sé|100||Sé|11933334444||fiscal@kelvo.example|"}, {}},
        {"the accountant and the office",
         {},
         {"|0100|Maria da Silva|52998224725|1SP123456O8|98765432000198|13010000|Rua Barão de Jaguara|900|Sala 12|Centro|1932321010||maria@contabil.example|3509502|"},
         {}},
        {"no rate-differential sub-assessment: the company's state without movement",
         {},
         {"|E300|SP|01012024|31012024|",
          "|E310|0|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0|"},
         {}},
        {"a state of register 0015 gets its own E300",
         [](testdb::TestDatabase& t, efdtest::Month& m, auto&) {
             t.execute("INSERT INTO KELVO_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ, TIPO_ENTIDADE, UF) "
                       "VALUES (60, 'Atacado Fluminense Ltda', '12345678000357', 'J', 'RJ')");
             // The company's own registration as a substitute in RJ is the number that register
             // 0015 must show.
             t.execute("INSERT INTO KELVO_FIS.SUBSTITUTO_TRIBUTARIO (CODIGO_EMPRESA, UF, INSCRICAO_ESTADUAL) "
                       "VALUES (1, 'RJ', '12345678')");
             // Three days after the start is 4 January 2024, inside the period. The sale goes from
             // SP to RJ, and the company's own state must still get its E300 next to the one for
             // RJ.
             database::demo::Nota n = database::demo::notaSaida(1, "SP", 60, "RJ", m.start.addDays(3));
             n.numero = 77;
             database::demo::Item i;
             i.quantidade = 1;
             i.valorUnitario = 100;
             // CFOP 6401 with CST 10 makes this an interstate sale with the tax collected by
             // substitution, the operation that the registration in RJ is for.
             i.cfop = 6401;
             i.cst = "10";
             i.mva = 40;
             n.itens.push_back(i);
             database::demo::NotaWriter(t.conn()).grava(n);
         },
         {"|0015|RJ|12345678|", "|E300|RJ|01012024|31012024|", "|E300|SP|01012024|31012024|"},
         {}},
        {"no IPI assessment: E520 in zeros", {}, {"|E500|0|01012024|31012024|", "|E520|0,00|0,00|0,00|0,00|0,00|0,00|0,00|"}, {"E510"}},
        {"two items of equal totals under one CFOP and CST both count",
         [](testdb::TestDatabase& t, efdtest::Month& m, auto&) { efdtest::addF0E(t.conn(), m); },
         {"|E510|5101|50|2000|2000|200|", "|E510|6101|51|1234,5|1234,5|123,45|", "|E520|15,00|200,00|50,00|20,00|32,00|0,00|123,00|"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshDatabase(); // each case on a month of its own
        month = efdtest::buildF0(db().conn(), c.year, c.monthOfYear);
        OptionValues options;
        // An arrange given as {} is an empty function, and calling it would throw. The call comes
        // after the month is built, because the cases update rows that the builder inserted, and
        // before the writer reads them.
        if (c.arrange)
            c.arrange(db(), month, options);
        const std::string bytes = write(options);
        for (const std::string& l : c.lines)
            EXPECT_TRUE(hasLine(bytes, l)) << l << "\nin\n" << textfile::fromWindows1252(bytes);
        for (const std::string& r : c.absent) {
            EXPECT_FALSE(hasRegister(bytes, r)) << r;
            // Block 9 must not total an absent register either. The check above already covers
            // such a line; this one names it separately when it fails.
            EXPECT_FALSE(hasLine(bytes, "|9900|" + r + "|1|")) << r;
        }
        // The guide has to match the version declared in register 0000, hence 017 for the one case
        // outside 2024.
        EXPECT_EQ(findings(bytes, c.year == 2024 ? "018" : "017"), "");
    }
}

// All cases share the same seven adjustment items and the same purchase; the company's switches
// and the assessment's type alone decide where the amounts go. The items give 107,00 in debit
// adjustments (100 + 7), and the fund contribution of 7 is also the special debit in the last
// field.
TEST_F(Layout018Test, E110SumsTheAssessmentsAdjustmentsAndTheRateDifferentialsAsTheCompanyCountsThem)
{
    struct Case {
        const char* what;
        const char* company; // SET clause of the company's switches
        const char* tipo;    // the assessment's type
        // The differential is 12,34. As other credits it turns 20,00 into 32,34; as a special
        // debit it turns 7,00 into 19,34. With the payment outside the assessment switched on it
        // is left out, and the item of 9 is added instead: 7 + 9 = 16,00.
        std::string line;
    } cases[] = {
        {"no switch: the adjustment items alone", "GERAR_REGISTRO_C197 = 0", "P",
         "|E110|0,00|50,00|107,00|0,00|0,00|20,00|30,00|0,00|0,00|0,00|0,00|0,00|0,00|7,00|"},
        {"the differential counted as other credits", "GERAR_REGISTRO_C197 = 1, CONS_DIF_ALIQUOTA_C197 = 'O'", "P",
         "|E110|0,00|50,00|107,00|0,00|0,00|32,34|30,00|0,00|0,00|0,00|0,00|0,00|0,00|7,00|"},
        {"the differential counted as a special debit", "GERAR_REGISTRO_C197 = 1, CONS_DIF_ALIQUOTA_C197 = 'I'", "P",
         "|E110|0,00|50,00|107,00|0,00|0,00|20,00|30,00|0,00|0,00|0,00|0,00|0,00|0,00|19,34|"},
        {"the differential paid outside the assessment",
         "GERAR_REGISTRO_C197 = 1, CONS_DIF_ALIQUOTA_C197 = 'I', GERA_EXTRA_APURACAO_DIFAL_E110 = 1", "P",
         "|E110|0,00|50,00|107,00|0,00|0,00|20,00|30,00|0,00|0,00|0,00|0,00|0,00|0,00|16,00|"},
        {"an assessment of another type writes zeros", "GERAR_REGISTRO_C197 = 1", "T",
         "|E110|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshDatabase();
        month = efdtest::buildF0(db().conn());
        // Four kinds of history for the items below: a plain debit, a plain credit, a debit paid
        // outside the assessment and a credit marked as a reversal. An item takes its side from
        // the history it points to.
        db().execute("INSERT INTO KELVO_FIS.HISTORICO_ICMS (ID_HISTORICO_ICMS, TIPO, ESTORNO, EXTRA_APURACAO, EFD_GIA) VALUES (1, 'D', 0, 0, 1)");
        db().execute("INSERT INTO KELVO_FIS.HISTORICO_ICMS (ID_HISTORICO_ICMS, TIPO, ESTORNO, EXTRA_APURACAO, EFD_GIA) VALUES (2, 'C', 0, 0, 1)");
        db().execute("INSERT INTO KELVO_FIS.HISTORICO_ICMS (ID_HISTORICO_ICMS, TIPO, ESTORNO, EXTRA_APURACAO, EFD_GIA) VALUES (3, 'D', 0, 1, 1)");
        db().execute("INSERT INTO KELVO_FIS.HISTORICO_ICMS (ID_HISTORICO_ICMS, TIPO, ESTORNO, EXTRA_APURACAO, EFD_GIA) VALUES (4, 'C', 1, 0, 1)");
        // The code and the origin vary along with the history, since they also decide the field:
        // items 1 and 2 share a history but land in 107,00 and 50,00 by their codes, and item 5
        // differs from item 1 in its origin.
        struct Item {
            int id, historico;
            const char* codigo;
            const char* origem;
            double valor;
        } items[] = {
            {1, 1, "SP000000", "M", 100}, // a debit adjustment
            {2, 1, "SP300000", "M", 50},  // a debit of the assessment's own adjustments
            {3, 2, "SP020000", "M", 30},  // a credit adjustment
            {4, 2, "SP100000", "M", 20},  // a credit of the assessment's own adjustments
            {5, 1, "SP000000", "U", 7},   // a fund contribution: a debit adjustment and a special debit
            {6, 3, "SP000000", "M", 9},   // a debit paid outside the assessment
            {7, 4, "SP100000", "M", 500}, // a reversal counts nowhere
        };
        // Assessment 100 is the one the builder creates and the runs write; these rows must exist
        // before write() is called.
        for (const Item& i : items)
            db().execute("INSERT INTO KELVO_FIS.APURACAO_ICMS_ITEM (ID_APURACAO_ICMS_ITEM, ID_APURACAO_ICMS, ID_HISTORICO_ICMS, "
                         "CODIGO_AJUSTE, ORIGEM, VALOR) VALUES (:i, 100, :h, :c, :o, :v)",
                         {{"i", db::Value(i.id)}, {"h", db::Value(i.historico)}, {"c", db::Value(std::string(i.codigo))},
                          {"o", db::Value(std::string(i.origem))}, {"v", db::Value(i.valor)}});
        // An interstate purchase for use and consumption with a rate differential of 12,34, and the
        // same purchase cancelled.
        db().execute("INSERT INTO KELVO_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ, TIPO_ENTIDADE, UF) "
                     "VALUES (13, 'Fornecedor do Rio', '98765432000198', 'J', 'RJ')");
        database::demo::NotaWriter writer(db().conn());
        // The cancelled copy shows that it is left out: counted twice, the differential would be
        // 24,68, and the credits 44,68 in place of 32,34.
        for (const char* situacao : {"A", "C"}) {
            database::demo::Nota n = database::demo::notaEntrada(1, "SP", 13, "RJ", month.start.addDays(3));
            // The character's code serves as the number, 65 for A and 67 for C, which keeps the
            // two documents apart.
            n.numero = situacao[0];
            n.situacao = situacao;
            n.codAjusteDifal = "SP700000";
            database::demo::Item item;
            item.valorUnitario = 205.67;
            item.cfop = 2556;
            n.itens.push_back(item);
            writer.grava(n);
            if (situacao[0] == 'A') {
                // The expected lines rest on this amount, cut and not rounded to cents. If the
                // demo's calculation changes, the test stops here with its reason, before the E110
                // comparisons fail without explaining why.
                ASSERT_DOUBLE_EQ(std::trunc(database::demo::calculaLinha(n, item).valorDiferencial * 100) / 100, 12.34)
                    << "the month this table is written for";
            }
        }
        // The case supplies a whole SET clause, which cannot be passed as a bound value, so it is
        // joined to the text. The switches are set after the documents are stored and before the
        // run.
        db().execute(std::string("UPDATE KELVO_FIS.EMPRESA SET ") + c.company);
        db().execute("UPDATE KELVO_FIS.APURACAO_ICMS SET TIPO = :t", {{"t", db::Value(std::string(c.tipo))}});
        const std::string bytes = write();
        EXPECT_TRUE(hasLine(bytes, c.line)) << textfile::fromWindows1252(bytes);
    }
}

TEST_F(Layout018Test, NoYearSettingsOrNoCityRefusesBeforeTheFileAndLeavesAnExistingOneAsItWas)
{
    // Built once for both cases, so their order matters: the first changes just its own copy of
    // the inputs, while the second deletes a postcode from the shared database and has to come
    // last.
    month = efdtest::buildF0(db().conn());
    struct Case {
        const char* what;
        std::function<void(testdb::TestDatabase&, efd::Inputs&)> arrange;
        QString error;
    } cases[] = {
        {"no assessment row for the year settings", [](auto&, efd::Inputs& in) { in.assessment = 999; },
         QStringLiteral("Não existe Configuração do Exercício cadastrada para o Ano relativo ao período selecionado! ")},
        {"a company postcode without a city", [](testdb::TestDatabase& t, auto&) { t.execute("DELETE FROM KELVO_FIN.CEP WHERE CEP = '01001000'"); },
         QStringLiteral("Não existe cidade cadastrada para o CEP 01001000 da empresa! Verifique o cadastro da empresa.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The temporary stream is closed at the end of the statement, so the old content is on
        // disk before the run starts.
        std::ofstream(path(), std::ios::binary) << "old file";
        efd::Inputs in = inputs(path());
        c.arrange(db(), in);
        testsupport::DialogScript dialogs;
        // The user sees two messages, the reason first and then the general notice of failure;
        // both are scripted before the run, which then ends with Abort.
        dialogs.expectError(c.error);
        dialogs.expectInformation(QStringLiteral("Erro ao tentar gerar o arquivo!"));
        efd::Run run(db().conn(), layout("018"), in, {}, ui::Dialogs::instance());
        EXPECT_THROW(run.execute(), ui::Abort);
        EXPECT_FALSE(run.committed());
        EXPECT_EQ(efdtest::readBytes(path()), "old file");
        // Counts the folder's entries. The old file is the one expected, and a partial or
        // temporary file left by the writer would make it 2.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path().toStdString()),
                                std::filesystem::directory_iterator()),
                  1)
            << "nothing left beside the target";
    }
}

TEST_F(Layout018Test, TheCompanyGroupHoldsTheTwinsOfTheSameCnpjAndRegistration)
{
    // The fragment is taken from the layout's own SQL set, so the test follows the text the writer
    // uses. It serves here as a subquery, and its parameter codigo_empresa is bound for each case
    // below.
    const std::string fragment = db::SqlSet::get("efd/018").fragment("grupo_empresa")->text;
    const std::string sql = "SELECT CODIGO_EMPRESA FROM KELVO_FIS.EMPRESA WHERE CODIGO_EMPRESA IN (" + fragment +
                            ") ORDER BY CODIGO_EMPRESA";
    const char* insert = "INSERT INTO KELVO_FIS.EMPRESA (CODIGO_EMPRESA, CGC, INSCRICAO_ESTADUAL) VALUES (:c, :cgc, :ie)";
    // The rows vary one property at a time around company 1. Companies 6 and 7, like 8 and 9,
    // agree in both columns, so a plain comparison of the stored values would pair them.
    struct Company {
        int code;
        const char* cgc;
        const char* ie;
    } companies[] = {
        {1, "12345678000195", "110042490114"},   // the writer's company
        {2, "12345678000195", "110042490114"},   // its twin
        {3, "12345678000195", " 110042490114 "}, // the twin with blanks around its registration (a CNPJ fills CGC)
        {4, "12345678000195", "110042490115"},   // same CNPJ, another registration
        {5, "12345678000276", "110042490114"},   // another CNPJ
        {6, "98765432000198", " "},              // no registration
        {7, "98765432000198", " "},
        {8, " ", "110042490116"},                // no CNPJ
        {9, " ", "110042490116"},
    };
    for (const Company& c : companies)
        db().execute(insert, {{"c", db::Value(c.code)}, {"cgc", db::Value(std::string(c.cgc))}, {"ie", db::Value(std::string(c.ie))}});
    struct Case {
        int company;
        std::vector<std::string> group;
    } cases[] = {{1, {"1", "2", "3"}}, {3, {"1", "2", "3"}}, {4, {"4"}}, {6, {}}, {8, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.company);
        // The codes come back as text, and the ORDER BY fixes their sequence, so the lists can be
        // compared directly.
        EXPECT_EQ(db().rows(sql, {{"codigo_empresa", db::Value(c.company)}}), c.group);
    }
}

} // namespace
