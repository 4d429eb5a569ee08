// The demo company's month written through the layout-018 writer form, as the assessment detail
// will do it once the month is closed: a structurally sound file.

#include "Layout018Fixture.h"

#include "efd/forms/TF_ExportacaoEFD316.h"

#include "database/demo/Gerador.h"

namespace {

class DemoMonthTest : public efdtest::Layout018Fixture {};

TEST_F(DemoMonthTest, TheClosedMonthOfCompanyOneIsAStructurallySoundFile)
{
    database::demo::Opcoes opcoes;
    opcoes.notas = 200;
    database::demo::geraDemo(db().conn(), opcoes);
    const db::Value id = db().scalar("SELECT MAX(ID_APURACAO_ICMS) FROM KELVO_FIS.APURACAO_ICMS WHERE CODIGO_EMPRESA = 1");
    ASSERT_FALSE(id.isNull());
    // The month closes as the assessment's closing does it.
    db().execute("UPDATE KELVO_FIS.APURACAO_ICMS SET DATA_FECHAMENTO = DATA_FINAL + 5, USUARIO_FECHAMENTO = USER "
                 "WHERE ID_APURACAO_ICMS = :id",
                 {{"id", id}});
    month.company = 1;
    month.assessment = id.toInt();
    month.start = db().scalar("SELECT DATA_INICIAL FROM KELVO_FIS.APURACAO_ICMS WHERE ID_APURACAO_ICMS = :id", {{"id", id}}).toDateTime();
    month.end = db().scalar("SELECT DATA_FINAL FROM KELVO_FIS.APURACAO_ICMS WHERE ID_APURACAO_ICMS = :id", {{"id", id}}).toDateTime();

    efd::TF_ExportacaoEFD316 form(nullptr, month.company, month.assessment, 0, month.start, month.end,
                                  QString::fromStdString(path()), db::Value());
    testsupport::DialogScript dialogs;
    dialogs.expectInformation(QStringLiteral("Processamento Concluído!"));
    form.B_ImprimeClick(nullptr);
    ASSERT_TRUE(form.ArquivoGerado());
    const std::string bytes = efdtest::readBytes(path());
    EXPECT_EQ(findings(bytes), "");
    EXPECT_NE(bytes.find("|0000|018|0|"), std::string::npos);
}

} // namespace
