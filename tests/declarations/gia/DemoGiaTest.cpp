// The demo's closed previous month through the GIA, as the dispatch starts it: the São Paulo file
// of the head office (current class) and of the Campinas branch (older class), the Mato Grosso do
// Sul file of company 4 and the Mato Grosso document of company 6 pass their checkers, and the
// head office's declares what the month's documents and entries give it.

#include "declcheck/RecordFileChecker.h"
#include "declcheck/XmlGiaChecker.h"

#include "declarations/gia/GeracaoGia.h"

#include "database/demo/Gerador.h"
#include "testdb/TestDatabase.h"
#include "testsupport/DialogScript.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

namespace {

TEST(DemoGia, ThePreviousMonthsFilesPassTheChecker)
{
    testdb::TestDatabase t;
    testdb::TempDir dir;
    database::demo::Opcoes opcoes;
    opcoes.notas = 200;
    database::demo::geraDemo(t.conn(), opcoes);
    const std::string dados = std::string(KELVO_TEST_DATA) + "/declaracoes/";
    const auto sp = testsupport::checkerGiaSp(dados + "gia-sp/registros.tsv");
    const auto ms = testsupport::checkerGiaMs(dados + "gia-ms/registros.tsv");
    for (int empresa : {1, 2, 4, 6}) {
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
        EXPECT_EQ(empresa == 6   ? testsupport::verificaGiaMt(caminho, dados + "gia-mt/elementos.tsv")
                  : empresa == 4 ? ms.verifica(caminho)
                                 : sp.verifica(caminho),
                  std::vector<std::string>());
        if (empresa != 1)
            continue;
        // The free-trade-area sale (CR18), the reimbursement sub-item's Q25 and Q26 lines, the
        // producer's entry (DIPAM 11), the freight and the transport document (DIPAM 23) and the
        // export registration (CR31).
        std::set<std::string> tipos;
        std::ifstream in(caminho, std::ios::binary);
        for (std::string l; std::getline(in, l);)
            tipos.insert(l.substr(0, 2) == "30" ? l.substr(0, 4) : l.substr(0, 2));
        for (const char* tipo : {"18", "25", "26", "3011", "3023", "31"})
            EXPECT_EQ(tipos.count(tipo), 1u) << tipo;
    }
}

} // namespace
