// The demo's closed previous month through the Sintegra file, as the dispatch starts it: the head
// office with records 54/75 and 74, then in GRF mode, and the Mato Grosso do Sul company with its
// records 88; between them every record type the file writes (86 never is), each file passing the
// record file checker.

#include "SintegraFixture.h"
#include "declcheck/RecordFileChecker.h"

#include "declarations/sintegra/GeracaoSintegra.h"

#include "database/demo/Gerador.h"
#include "testdb/TestDatabase.h"
#include "testsupport/DialogScript.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

namespace {

namespace sg = declaracoes::sintegra;

// Generates three Sintegra files from one demo database and checks each against the table of
// records. Each case looks up the company's lowest-numbered closed assessment, prepares its
// options, runs the generation under a dialog script that expects just the completion message, and
// then compares the record types found with those the case requires. The cases share the database,
// while options, script and target file are made anew for each one.
TEST(DemoSintegra, ThePreviousMonthsFilesPassTheChecker)
{
    testdb::TestDatabase t;
    testdb::TempDir dir;
    database::demo::Opcoes opcoes;
    opcoes.notas = 200;
    database::demo::geraDemo(t.conn(), opcoes);
    const auto checker = testsupport::checkerSintegra(std::string(KELVO_TEST_DATA) + "/declaracoes/sintegra/registros.tsv");
    struct Caso {
        int empresa;
        bool grf;
        // Types that must appear; others found in the file do not fail the case.
        std::vector<std::string> presentes;
    } casos[] = {
        {1, false, {"10", "11", "50", "51", "53", "54", "61", "70", "71", "74", "75", "76", "77", "85", "90"}},
        {1, true, {"10", "50", "54", "75", "88C", "88D", "88E", "88T", "90"}},
        {4, false, {"10", "11", "50", "54", "75", "8801", "8802", "88ST", "88EC", "88SF", "90"}},
    };
    for (const Caso& c : casos) {
        // Adds the case to each failure message, for example "1 GRF", since company 1 is run
        // twice.
        SCOPED_TRACE(std::to_string(c.empresa) + (c.grf ? " GRF" : ""));
        const db::Value id = t.scalar("SELECT MIN(ID_APURACAO_ICMS) FROM KELVO_FIS.APURACAO_ICMS "
                                      "WHERE CODIGO_EMPRESA = :c AND DATA_FECHAMENTO IS NOT NULL",
                                      {{"c", db::Value(c.empresa)}});
        ASSERT_FALSE(id.isNull());
        // The period's last day becomes the base date of the runs with record 74; the GRF run
        // leaves it unused.
        const db::Value fim = t.scalar("SELECT DATA_FINAL FROM KELVO_FIS.APURACAO_ICMS WHERE ID_APURACAO_ICMS = :i",
                                       {{"i", id}});
        sg::Opcoes o;
        // The GRF mode is switched on through leOpcoes by the name of the form's control, so that
        // reading is exercised too.
        if (c.grf)
            o = sg::leOpcoes({{"CheckBox3", "1"}});
        else {
            o.registros54e75 = true;
            o.registro74 = true;
            o.dataBase = fim.toDateTime();
        }
        // The suffix keeps company 1's two files apart: sintegra1.txt and sintegra1grf.txt.
        const std::string caminho = dir.file("sintegra" + std::to_string(c.empresa) + (c.grf ? "grf" : "") + ".txt");
        testsupport::DialogScript dialogs;
        dialogs.expectInformation(QStringLiteral("Processamento Concluído!"));
        const auto r = sg::geraSintegraDaApuracao(t.conn(), id.toInt(), caminho, o, ui::Dialogs::instance());
        // A run without a result ends the whole test here, so later cases are not tried.
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(checker.verifica(caminho), std::vector<std::string>());
        const auto achados = sintegratest::tiposDoArquivo(caminho);
        // Joined only for the failure message, to show what was written when a type is lacking.
        std::string lista;
        for (const std::string& a : achados)
            lista += a + " ";
        for (const std::string& p : c.presentes)
            EXPECT_TRUE(achados.count(p)) << p << " not in: " << lista;
    }
}

} // namespace
