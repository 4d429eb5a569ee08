// The demo's closed previous month of company 1 through the PGVAT file, as its button starts it:
// the file passes the checker, carries the fixed asset's entry and the month's credit
// adjustment, and its registration report lists the demo's two doubtful customers.

#include "declcheck/RecordFileChecker.h"

#include "declarations/pgvat/GeracaoPgvat.h"

#include "framework/RotinasBanco.h"

#include "database/demo/Gerador.h"
#include "testdb/TestDatabase.h"
#include "testsupport/DialogScript.h"

#include <QString>

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace declaracoes::pgvat;

// Runs the whole path on generated data: the demo generator fills a fresh database, the
// lowest-numbered closed assessment of company 1 is taken, and its file is written while a dialog
// script answers yes to the question about inconsistencies. The run yields its findings twice,
// through the callback into vistas and in the returned result, and the end of the test compares
// the two. The written file is then read back through the checker built from the registers' table.
TEST(DemoPgvat, ThePreviousMonthsFileListsTheTwoDoubtfulCustomers)
{
    // The registration check loads its library from this folder, so the path must be set before
    // the generation; it is process-wide and is emptied again after the run.
    framework::CaminhoDllInscricao = KELVO_PASTA_DLL;
    testdb::TestDatabase t;
    testdb::TempDir dir;
    database::demo::Opcoes opcoes;
    opcoes.notas = 200;
    database::demo::geraDemo(t.conn(), opcoes);
    EXPECT_EQ(t.scalar("SELECT MAX(VALIDAR_INSCRICAO_ESTADUAL) FROM KELVO.CONFIG_KELVO").toInt(), 1);
    // MIN over no rows gives NULL, so the assertion below must come before toInt.
    const db::Value id = t.scalar("SELECT MIN(ID_APURACAO_ICMS) FROM KELVO_FIS.APURACAO_ICMS "
                                  "WHERE CODIGO_EMPRESA = 1 AND DATA_FECHAMENTO IS NOT NULL");
    ASSERT_FALSE(id.isNull());
    const std::string caminho = dir.file("pgvat.txt");
    std::vector<Inconsistencia> vistas;
    // Declared outside the block so that the result outlives the dialog script.
    std::optional<Resultado> r;
    {
        testsupport::DialogScript dialogs;
        dialogs.expectMessage(ui::MessageKind::Information, QString::fromUtf8(kPerguntaInconsistencias), ui::mrYes);
        dialogs.expectInformation(QStringLiteral("Processamento Concluído!"));
        r = geraPgvatDaApuracao(t.conn(), id.toInt(), caminho, 1, ui::Dialogs::instance(),
                                [&](const std::vector<Inconsistencia>& i) { vistas = i; });
    }
    framework::CaminhoDllInscricao.clear();
    ASSERT_TRUE(r.has_value());
    const auto checker = testsupport::checkerPgvat(std::string(KELVO_TEST_DATA) + "/declaracoes/pgvat/registros.tsv");
    EXPECT_EQ(checker.verifica(caminho), std::vector<std::string>());
    std::set<std::string> registros;
    // Only the four-character code is kept and the set merges repeated lines, so the loop below
    // proves presence, not how many lines a register has.
    for (const testsupport::LinhaLida& l : checker.linhas(caminho))
        registros.insert(l.texto.substr(0, 4));
    for (const char* reg : {"0000", "0150", "0300", "5200", "5220", "5400", "5440", "5800", "9900"})
        EXPECT_TRUE(registros.count(reg)) << reg;
    std::set<std::string> nomes;
    for (const Inconsistencia& i : vistas)
        nomes.insert(i.nome);
    EXPECT_TRUE(nomes.count("Comercial Dígito Trocado Ltda"));
    EXPECT_TRUE(nomes.count("Distribuidora Inscrição Curta Ltda"));
    EXPECT_EQ(vistas.size(), r->inconsistencias.size());
}

} // namespace
