// The assessment list: the company box, the free-month check, the period proposal, the new-row
// defaults, the save validations in their order and the delete of an assessment.

#include "ApuracaoFixture.h"

#include "db/Transaction.h"

#include <map>

namespace {

using testsupport::DialogScript;

// Adds two row helpers to the shared fixture: apuracao() seeds an assessment straight in the
// database and junho1() finds the demo's June one. A test that seeds a row after lista() and wants
// to edit it calls B_LocalizaClick() and then locate().
class Lista : public ApuracaoFixture {
protected:
    // A row of another month inserted in the database, linked as a partial of `principal` when given.
    double apuracao(int empresa, base::DateTime inicio, base::DateTime fim, double principal = 0)
    {
        // The id is drawn before the insert because the link to a principal and the return value
        // need the same number as the row.
        const double id = t.scalar("SELECT KELVO_FIS.SQ_APURACAO_ICMS.NEXTVAL FROM DUAL").toDouble();
        // Just these five columns are filled. CRC_CONTADOR, the return history, ANO and MES are
        // not given here, so a test that posts such a row first sets the CRC and puts
        // DEVOLUCAO_SAIDA_DEBITO_E110 at 0.
        t.execute("INSERT INTO KELVO_FIS.APURACAO_ICMS (ID_APURACAO_ICMS, CODIGO_EMPRESA, TIPO, DATA_INICIAL, DATA_FINAL) "
                  "VALUES (:ID, :E, 'P', :I, :F)",
                  {{"ID", db::Value(id)}, {"E", db::Value(empresa)}, {"I", db::Value(inicio)}, {"F", db::Value(fim)}});
        // The default 0 means no principal. The link row is what makes an assessment a partial,
        // since TIPO is 'P' either way.
        if (principal > 0)
            t.execute("INSERT INTO KELVO_FIS.RELACIONAMENTO_APURACAO_ICMS (ID_RELACIONAMENTO_APURACAO, "
                      "ID_APURACAO_ICMS_PARCIAL, ID_APURACAO_ICMS_PRINCIPAL) VALUES (KELVO_FIS.SQ_RELACIONA_APURACAO_ICMS.NEXTVAL, :P, :M)",
                      {{"P", db::Value(id)}, {"M", db::Value(principal)}});
        return id;
    }
    // Relies on a single assessment of company 1 starting on 1 June. With a partial of days 1 to
    // 15 in the demo two rows would match, which is why LivroTest.cpp uses principalDe() instead.
    double junho1()
    {
        return t.scalar("SELECT ID_APURACAO_ICMS FROM KELVO_FIS.APURACAO_ICMS WHERE CODIGO_EMPRESA = 1 "
                        "AND DATA_INICIAL = DATE '2024-06-01'")
            .toDouble();
    }
};

TEST_F(Lista, TheCompanyBoxShowsTheGrantedGroups)
{
    auto& l = lista();
    ASSERT_EQ(l.QryEmpresa.recordCount(), 2) << "1 and 3 are one group; 2 is a registration of its own";
    l.QryEmpresa.first();
    EXPECT_EQ(l.QryEmpresa.fieldByName("RAZAO").asString(), "( 01) Comércio de Alimentos Demonstração Ltda");
    EXPECT_EQ(l.QryEmpresa.fieldByName("QTDE_CGC").asInteger(), 2);
    EXPECT_EQ(l.QryEmpresa.fieldByName("LISTA_EMPRESA").asString(), "1,3");
    // A formatted CNPJ has 18 characters, 00.000.000/0000-00. The root with its two dots takes
    // positions 0 to 9, so the five from position 10 are the slash and the branch number, here
    // 0001.
    const std::string cgc = l.QryEmpresa.fieldByName("CGC").asString();
    EXPECT_EQ(cgc.size(), 18u) << cgc;
    EXPECT_EQ(cgc.substr(10, 5), "/0001");
    EXPECT_EQ(l.QryEmpresa.fieldByName("CGC_IE").asString(), cgc + " / " + l.QryEmpresa.fieldByName("IE").asString());
    EXPECT_EQ(l.QryEmpresa.fieldByName("RAZAO_SOCIAL").asString().substr(0, 7), "(CNPJ: ");
    EXPECT_EQ(l.cmbEmpresa->currentText().toStdString(), l.QryEmpresa.fieldByName("RAZAO_SOCIAL").asString());
    EXPECT_EQ(l.MainTable.recordCount(), 2) << "the demo month and the closed month before it";
    EXPECT_EQ(l.MainTable.fieldByName("VERSAO_EFD").asString(), "018");

    // Choosing the second company reopens the list for it.
    l.cmbEmpresa->setCurrentIndex(1);
    // setCurrentIndex() called from code does not send activated(), which Qt keeps for a choice
    // made by the user, so the test sends it itself.
    emit l.cmbEmpresa->activated(1);
    EXPECT_EQ(l.MainTable.fieldByName("CODIGO_EMPRESA").asInteger(), 2);
}

TEST_F(Lista, ACompanyTheUserIsNotGrantedNeverAppears)
{
    t.execute("DELETE FROM KELVO.USUARIO_EMPRESA WHERE CODIGO_EMPRESA = 2");
    auto& l = lista();
    EXPECT_EQ(l.QryEmpresa.recordCount(), 1);
    EXPECT_FALSE(l.QryEmpresa.locate("CODIGO_EMPRESA", db::Value(2)));
}

TEST_F(Lista, TheFreeMonthCheckHasInclusiveBoundsAndCountsPartials)
{
    auto& l = lista();
    const double principal = apuracao(1, dia(2024, 8, 1), dia(2024, 8, 31));
    apuracao(1, dia(2024, 9, 10), dia(2024, 9, 20), principal);
    // Both ends of June are taken and 15 July, after its end, is free. 1 September is refused
    // although the partial starts on the 10th, so a date does not have to lie inside a row's days
    // to be taken. 1 October is past both seeded rows and free.
    struct Case {
        base::DateTime data;
        bool livre;
    } cases[] = {
        {dia(2024, 4, 30), true},  {dia(2024, 5, 31), false}, {dia(2024, 6, 1), false}, {dia(2024, 6, 30), false}, {dia(2024, 7, 15), true},
        {dia(2024, 8, 31), false}, {dia(2024, 9, 1), false},  {dia(2024, 10, 1), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(l.VerificaSeDataDisponivel(1, c.data), c.livre) << c.data.toBrDate();
    EXPECT_TRUE(l.VerificaSeDataDisponivel(2, dia(2024, 8, 15))) << "another company's rows do not count";
    // The same 1 September that was refused above: with the principal's id as third argument its
    // partial stops counting as well, so an assessment can be compared with the others without
    // meeting its own rows.
    EXPECT_TRUE(l.VerificaSeDataDisponivel(1, dia(2024, 9, 1), principal)) << "the row itself and its partials left out";
}

TEST_F(Lista, ThePeriodProposal)
{
    auto& l = lista();
    // The demo's latest month for company 1 is June 2024, yet July 2024 is not offered: the
    // server's date comes first and is returned with its day, the 17th.
    EXPECT_EQ(l.BuscaPeriodoCadastrar(1).toBrDate(), "17/12/2026") << "the server's month is free";
    // Taking December 2026 leads to the other outcome, the first day of a following month, which
    // here crosses the year: 12/2026 gives 01/01/2027.
    apuracao(1, dia(2026, 12, 1), dia(2026, 12, 31));
    EXPECT_EQ(l.BuscaPeriodoCadastrar(1).toBrDate(), "01/01/2027") << "the month after the latest, even in the future";
}

TEST_F(Lista, ANewRowTakesItsDefaultsAndTheLatestAccountant)
{
    auto& l = lista();
    l.MainTable.insert();
    const auto campo = [&](const char* c) { return l.MainTable.fieldByName(c).asString(); };
    EXPECT_EQ(campo("CODIGO_EMPRESA"), "1");
    EXPECT_EQ(campo("TIPO"), "P");
    // The proposed day 17/12/2026 is widened to its whole month.
    EXPECT_EQ(campo("DATA_INICIAL"), "01/12/2026");
    EXPECT_EQ(campo("DATA_FINAL"), "31/12/2026");
    EXPECT_EQ(campo("VALOR_SAIDA"), "0");
    EXPECT_EQ(campo("GERA_BLOCO_K"), "0");
    EXPECT_EQ(campo("DEVOLUCAO_SAIDA_E111"), "1");
    EXPECT_EQ(campo("EFD_CLAS_ESTAB_IND"), "");
    EXPECT_EQ(campo("NOME_CONTADOR"), "Maria Aparecida Souza");
    EXPECT_EQ(campo("CRC_CONTADOR"), "1SP123456/O-0");
    EXPECT_FALSE(l.MainTable.fieldByName("ID_ENTIDADE_ESCRITORIO").isNull());
    EXPECT_EQ(campo("ID_HISTORICO_ICMS"), "17");
    EXPECT_EQ(campo("DESCRICAO_HISTORICO_ICMS"), "Devolução de saídas - outros débitos");
    EXPECT_EQ(campo("GERA_BLOCO_1400"), "0") << "the company's switch";
    EXPECT_GT(l.MainTable.fieldByName("ID_APURACAO_ICMS").asFloat(), junho1());
    l.MainTable.cancel();
}

// The first two cases break the CRC rule too and still expect their own message, which pins the
// office and month checks ahead of the CRC one. The other five change a single column from its
// default.
TEST_F(Lista, SaveValidationsInTheirOrderWithTheirMessages)
{
    auto& l = lista();
    struct Case {
        const char* caso;
        std::function<void(db::Query&)> prepara;
        ui::MessageKind tipo;
        const char* mensagem;
    } cases[] = {
        {"office that is no supplier",
         [](db::Query& q) {
             q.fieldByName("ID_ENTIDADE_ESCRITORIO").setValue(db::Value(2));
             q.fieldByName("CRC_CONTADOR").clear();
         },
         ui::MessageKind::Information, "Escritório de Contabilidade não cadastrado como fornecedor. Por favor verifique!"},
        {"month taken",
         [](db::Query& q) {
             // DATA_FINAL keeps its default of 31/12/2026, so the row now spans from June 2024 to
             // December 2026 and meets the demo's June.
             q.fieldByName("DATA_INICIAL").setValue(db::Value(dia(2024, 6, 1)));
             q.fieldByName("CRC_CONTADOR").clear();
         },
         ui::MessageKind::Information, "Existem apurações no período informado, Verifique!"},
        {"no CRC", [](db::Query& q) { q.fieldByName("CRC_CONTADOR").clear(); }, ui::MessageKind::Information,
         "É obrigatório informar o crc do contador! Verifique!"},
        {"no return history", [](db::Query& q) { q.fieldByName("ID_HISTORICO_ICMS").clear(); }, ui::MessageKind::Warning,
         "O Histórico da Devoluções de Saída deve ser informado."},
        {"unknown history", [](db::Query& q) { q.fieldByName("ID_HISTORICO_ICMS").setValue(db::Value(999)); },
         ui::MessageKind::Warning, "Código Histórico 999 inválido ou não cadastrado."},
        {"credit history", [](db::Query& q) { q.fieldByName("ID_HISTORICO_ICMS").setValue(db::Value(4)); },
         ui::MessageKind::Warning, "Atenção! O Histórico \"Outros créditos\" Não é do tipo \"Débito\"."},
        {"reversal history", [](db::Query& q) { q.fieldByName("ID_HISTORICO_ICMS").setValue(db::Value(6)); },
         ui::MessageKind::Warning,
         "Atenção! O Histórico \"Estorno de débitos - débito indevido\" Não pode ser do tipo \"Estorno\"."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caso);
        // A new row for each case puts the columns spoiled by the one before back at their
        // defaults.
        l.MainTable.insert();
        c.prepara(l.MainTable);
        {
            DialogScript dialogs;
            dialogs.expectMessage(c.tipo, QString::fromUtf8(c.mensagem));
            EXPECT_THROW(l.MainTable.post(), ui::Abort);
        }
        EXPECT_EQ(l.MainTable.state(), db::DataSetState::Insert) << "the row stays in edit";
        l.MainTable.cancel();
    }
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM KELVO_FIS.APURACAO_ICMS").toInt(), 4) << "nothing written";
}

TEST_F(Lista, TheClassificationRuleOfLayout014)
{
    auto& l = lista();
    apuracao(1, dia(2020, 1, 1), dia(2020, 1, 31));
    // The row was inserted behind the open list, so the search is repeated before locate() looks
    // for it.
    l.B_LocalizaClick();
    ASSERT_TRUE(l.MainTable.locate("DATA_INICIAL", db::Value(dia(2020, 1, 1))));
    // The layout goes by the assessment's period: 2020 gives 014 where the demo's 2024 month gave
    // 018.
    EXPECT_EQ(l.MainTable.fieldByName("VERSAO_EFD").asString(), "014");
    l.MainTable.edit();
    l.MainTable.fieldByName("CRC_CONTADOR").setValue(db::Value("1SP1"));
    // With activity 0 the classification is required here, so the post must refuse the row while
    // EFD_CLAS_ESTAB_IND is empty.
    l.MainTable.fieldByName("ATIVIDADE_PREPONDERANTE").setValue(db::Value(0));
    {
        DialogScript dialogs;
        dialogs.expectInformation(QStringLiteral("A Classificação Estabecimento não foi informada. Por favor verifique!"));
        EXPECT_THROW(l.MainTable.post(), ui::Abort);
    }
    // The refused post left the row in edit, so the test goes on typing. Activity 2 together with
    // classification 3 is accepted, but the post clears the classification.
    l.MainTable.fieldByName("ATIVIDADE_PREPONDERANTE").setValue(db::Value(2));
    l.MainTable.fieldByName("EFD_CLAS_ESTAB_IND").setValue(db::Value(3));
    // apuracao() gave the row no return history, and with this switch at 0 the post goes through
    // without one.
    l.MainTable.fieldByName("DEVOLUCAO_SAIDA_DEBITO_E110").setValue(db::Value(0));
    EXPECT_NO_THROW(l.MainTable.post());
    EXPECT_TRUE(l.MainTable.fieldByName("EFD_CLAS_ESTAB_IND").isNull()) << "another activity drops the classification";
    // apuracao() did not fill ANO and MES; after the post they follow DATA_INICIAL, 01/01/2020.
    EXPECT_EQ(l.MainTable.fieldByName("ANO").asInteger(), 2020);
    EXPECT_EQ(l.MainTable.fieldByName("MES").asInteger(), 1);
    l.MainTable.cancelUpdates();
}

TEST_F(Lista, AChangedPeriodIsComparedWithTheOtherRows)
{
    auto& l = lista();
    apuracao(1, dia(2024, 7, 1), dia(2024, 7, 31));
    l.B_LocalizaClick();
    ASSERT_TRUE(l.MainTable.locate("DATA_INICIAL", db::Value(dia(2024, 7, 1))));
    l.MainTable.edit();
    l.MainTable.fieldByName("CRC_CONTADOR").setValue(db::Value("1SP1"));
    l.MainTable.fieldByName("DEVOLUCAO_SAIDA_DEBITO_E110").setValue(db::Value(0));
    EXPECT_NO_THROW(l.MainTable.post()) << "its own period does not collide with itself";
    l.MainTable.edit();
    // Moving just the start makes the row run from 1 June to 31 July, which overlaps the demo's
    // June.
    l.MainTable.fieldByName("DATA_INICIAL").setValue(db::Value(dia(2024, 6, 1)));
    {
        DialogScript dialogs;
        dialogs.expectInformation(QStringLiteral("Existem apurações no período informado, Verifique!"));
        EXPECT_THROW(l.MainTable.post(), ui::Abort);
    }
    // cancel() leaves the refused edit; cancelUpdates() then drops the first post, which had been
    // accepted.
    l.MainTable.cancel();
    l.MainTable.cancelUpdates();
}

TEST_F(Lista, DeletingRemovesEveryRowOfTheAssessment)
{
    auto& l = lista();
    const double id = junho1();
    // The rows of the closed month before stay.
    const char* tabelas[] = {"KELVO_FIS.APURACAO_IPI", "KELVO_FIS.APURACAO_ICMS_ST", "KELVO_FIS.APURACAO_ICMS_ST_ITEM",
                             "KELVO_FIS.APURACAO_DIFAL", "KELVO_FIS.APURACAO_DIFAL_ITEM", "KELVO_FIS.APURACAO_ICMS_ITEM",
                             "KELVO_FIS.APURACAO_IPI_ITEM", "KELVO_FIS.HISTORICO_ICMS_DOC", "KELVO_FIS.HISTORICO_ICMS_DOC_ITENS"};
    // Holds for each table the number of rows that must be left after the delete. It is taken
    // before the test adds its own rows, so those have to vanish for the counts to match.
    std::map<std::string, int> antes;
    for (const char* tabela : tabelas)
        antes[tabela] = t.scalar(std::string("SELECT COUNT(*) FROM ") + tabela).toInt();
    // This table and the next can hold June entries from the demo, which the delete takes too, so
    // the plain count is replaced by that of the other assessments. The IPI assessment has the
    // same id as the ICMS one, hence `id` in both.
    antes["KELVO_FIS.APURACAO_ICMS_ITEM"] = t.scalar("SELECT COUNT(*) FROM KELVO_FIS.APURACAO_ICMS_ITEM WHERE ID_APURACAO_ICMS <> :ID",
                                                     {{"ID", db::Value(id)}}).toInt();
    antes["KELVO_FIS.APURACAO_IPI_ITEM"] = t.scalar("SELECT COUNT(*) FROM KELVO_FIS.APURACAO_IPI_ITEM WHERE ID_APURACAO_IPI <> :ID",
                                                    {{"ID", db::Value(id)}}).toInt();
    t.execute("INSERT INTO KELVO_FIS.APURACAO_IPI (ID_APURACAO_IPI, CODIGO_EMPRESA) VALUES (:ID, 1)", {{"ID", db::Value(id)}});
    // The ST row 9005 gets an item that does not name the assessment, so the delete has to reach
    // it through its parent. The DIFAL row 9007 and its item are built alike.
    t.execute("INSERT INTO KELVO_FIS.APURACAO_ICMS_ST (ID_APURACAO_ICMS_ST, ID_APURACAO_ICMS, UF) VALUES (9005, :ID, 'SP')",
              {{"ID", db::Value(id)}});
    t.execute("INSERT INTO KELVO_FIS.APURACAO_ICMS_ST_ITEM (ID_APURACAO_ICMS_ST_ITEM, ID_APURACAO_ICMS_ST, VALOR) VALUES (9001, 9005, 10)");
    t.execute("INSERT INTO KELVO_FIS.APURACAO_DIFAL (ID_APURACAO_DIFAL, ID_APURACAO_ICMS, UF, ORIGEM) VALUES (9007, :ID, 'RJ', 'D')",
              {{"ID", db::Value(id)}});
    t.execute("INSERT INTO KELVO_FIS.APURACAO_DIFAL_ITEM (ID_APURACAO_DIFAL_ITEM, ID_APURACAO_DIFAL, VALOR) VALUES (9001, 9007, 3)");
    // Hangs a document on the first of June's entries, and the next insert an item on that
    // document. MIN() keeps the SELECT at one row.
    t.execute("INSERT INTO KELVO_FIS.HISTORICO_ICMS_DOC (ID_HISTORICO_ICMS_DOC, ID_APURACAO_ICMS_ITEM) "
              "SELECT 1, MIN(ID_APURACAO_ICMS_ITEM) FROM KELVO_FIS.APURACAO_ICMS_ITEM WHERE ID_APURACAO_ICMS = :ID",
              {{"ID", db::Value(id)}});
    t.execute("INSERT INTO KELVO_FIS.HISTORICO_ICMS_DOC_ITENS (ID_DOC_ITEM, ID_HISTORICO_ICMS_DOC, VALOR_AJUSTE) VALUES (1, 1, 2)");
    ASSERT_TRUE(l.MainTable.locate("ID_APURACAO_ICMS", db::Value(id)));
    {
        DialogScript dialogs;
        dialogs.expectConfirm(QStringLiteral("Deseja excluir registro?"), ui::mrYes);
        l.B_ExcluiClick();
    }
    // Too high a count means that rows of June were left behind, too low a count that rows of
    // another assessment went with them.
    for (const char* tabela : tabelas)
        EXPECT_EQ(t.scalar(std::string("SELECT COUNT(*) FROM ") + tabela).toInt(), antes[tabela]) << tabela;
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM KELVO_FIS.APURACAO_ICMS WHERE ID_APURACAO_ICMS = :ID", {{"ID", db::Value(id)}}).toInt(), 0);
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM KELVO_FIS.APURACAO_ICMS").toInt(), 3) << "company 2's row and the month before stay";
    EXPECT_FALSE(t.conn().inTransaction());
}

TEST_F(Lista, AClosedAssessmentOrOneWithPartialsIsNotDeleted)
{
    auto& l = lista();
    const double id = junho1();
    struct Case {
        const char* caso;
        const char* preparo;
        const char* mensagem;
    } cases[] = {
        {"closed in the database, the row on screen not refreshed",
         "UPDATE KELVO_FIS.APURACAO_ICMS SET USUARIO_FECHAMENTO = 'ANA', DATA_FECHAMENTO = DATE '2024-07-05' "
         "WHERE ID_APURACAO_ICMS = :ID",
         "O Regsitro de Apuração está fechado."},
        {"with a partial",
         "INSERT INTO KELVO_FIS.RELACIONAMENTO_APURACAO_ICMS (ID_RELACIONAMENTO_APURACAO, ID_APURACAO_ICMS_PARCIAL, "
         "ID_APURACAO_ICMS_PRINCIPAL) VALUES (1, 999, :ID)",
         "apurações parciais"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caso);
        // Undoes the case before: with the assessments open and the links gone, just the current
        // `preparo` can cause the refusal.
        t.execute("UPDATE KELVO_FIS.APURACAO_ICMS SET USUARIO_FECHAMENTO = NULL, DATA_FECHAMENTO = NULL");
        t.execute("DELETE FROM KELVO_FIS.RELACIONAMENTO_APURACAO_ICMS");
        t.execute(c.preparo, {{"ID", db::Value(id)}});
        erros.clear();
        // The list is not reopened after the change, so its row still looks open and the refusal
        // has to come from what the database holds.
        ASSERT_TRUE(l.MainTable.locate("ID_APURACAO_ICMS", db::Value(id)));
        {
            DialogScript dialogs;
            dialogs.expectConfirm(QStringLiteral("Deseja excluir registro?"), ui::mrYes);
            // Calls the delete itself and not the button, so the exception reaches EXPECT_THROW.
            EXPECT_THROW(assessment::F_ApuracaoIcmsIPIDetalhe->ExcluiRegistro(l.MainTable), std::runtime_error);
        }
        EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM KELVO_FIS.APURACAO_ICMS_ITEM WHERE ID_APURACAO_ICMS = :ID",
                           {{"ID", db::Value(id)}}).toInt(),
                  6)
            << "nothing deleted";
        EXPECT_FALSE(t.conn().inTransaction());
    }
}

} // namespace
