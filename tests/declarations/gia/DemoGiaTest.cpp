// The demo's closed previous month through the GIA, as the dispatch starts it: the São Paulo file
// of the head office (current class) and of the Campinas branch (older class) pass the record
// file checker.

#include "declcheck/RecordFileChecker.h"

#include "declarations/gia/GeracaoGia.h"

#include "database/demo/Gerador.h"
#include "testdb/TestDatabase.h"
#include "testsupport/DialogScript.h"

#include <gtest/gtest.h>

namespace {

TEST(DemoGia, ThePreviousMonthsFilesPassTheChecker)
{
    testdb::TestDatabase t;
    testdb::TempDir dir;
    database::demo::Opcoes opcoes;
    opcoes.notas = 200;
    database::demo::geraDemo(t.conn(), opcoes);
    const auto checker =
        testsupport::checkerGiaSp(std::string(KELVO_TEST_DATA) + "/declaracoes/gia-sp/registros.tsv");
    for (int empresa : {1, 2}) {
        SCOPED_TRACE(empresa);
        const db::Value id = t.scalar("SELECT MIN(ID_APURACAO_ICMS) FROM KELVO_FIS.APURACAO_ICMS "
                                      "WHERE CODIGO_EMPRESA = :c AND DATA_FECHAMENTO IS NOT NULL",
                                      {{"c", db::Value(empresa)}});
        ASSERT_FALSE(id.isNull());
        const std::string caminho = dir.file("gia" + std::to_string(empresa) + ".txt");
        testsupport::DialogScript dialogs;
        dialogs.expectInformation(QStringLiteral("Processamento Concluído!"));
        const auto r = declaracoes::gia::geraGiaDaApuracao(
            t.conn(), id.toInt(), caminho, declaracoes::gia::opcoesPadrao(base::DateTime::fromParts(2024, 6, 1)),
            ui::Dialogs::instance());
        ASSERT_TRUE(r.has_value());
        EXPECT_GT(r->linhas, 2);
        EXPECT_EQ(checker.verifica(caminho), std::vector<std::string>());
    }
}

} // namespace
