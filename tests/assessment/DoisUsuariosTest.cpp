// The assessment detail of one user while another user works on the same database: a save waits
// for the other's write instead of failing at once, a stale save and a stale "Fechar" are refused
// with the stored row left as the other user made it.

#include "ApuracaoFixture.h"

#include "database/packages/PkgErro.h"
#include "db/Connection.h"
#include "db/SqlError.h"
#include "ui/DBEdit.h"

#include <QPushButton>

#include <chrono>
#include <thread>

namespace {

using assessment::TF_ApuracaoIcmsIPIDetalhe;

class DoisUsuarios : public ApuracaoFixture {
protected:
    DoisUsuarios() : ApuracaoFixture([] {
        testdb::Options o;
        o.onFile = true;
        return o;
    }())
    {
    }

    void SetUp() override
    {
        ApuracaoFixture::SetUp();
        outro = t.openSession();
    }

    void abre(const std::function<void(TF_ApuracaoIcmsIPIDetalhe&)>& acao) { abreDetalhe(acao); }

    // The text the error form shows for what `acao` raised; empty when it raised nothing.
    static std::string recusa(const std::function<void()>& acao)
    {
        try {
            acao();
        } catch (const std::exception& e) {
            return database::mensagemErro(e.what());
        }
        return {};
    }

    static void digita(ui::DBEdit* campo, const QString& texto)
    {
        campo->setText(texto);
        emit campo->textEdited(texto);
        emit campo->editingFinished();
    }

    const std::string junho = " WHERE CODIGO_EMPRESA = 1 AND DATA_INICIAL = DATE '2024-06-01'";
    std::shared_ptr<db::Connection> outro;
};


// The detail keeps its one-row summary open; another user writes meanwhile (and holds the file a
// moment longer): the save waits and goes through.
TEST_F(DoisUsuarios, ASaveWithTheSummaryOpenWaitsForAnotherUsersWrite)
{
    abre([&](TF_ApuracaoIcmsIPIDetalhe& d) {
        ASSERT_TRUE(d.QryResumo.active());
        outro->execute("UPDATE KELVO_FIS.EMPRESA SET RAZAO_SOCIAL = RAZAO_SOCIAL WHERE CODIGO_EMPRESA = 2");
        outro->startTransaction();
        outro->execute("UPDATE KELVO_FIS.EMPRESA SET RAZAO_SOCIAL = RAZAO_SOCIAL WHERE CODIGO_EMPRESA = 2");
        std::thread solta([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            outro->commit();
        });
        digita(d.DBEdt_NomeContador, QStringLiteral("João da Silva"));
        EXPECT_EQ(recusa([&] { d.B_GravaClick(); }), "");
        solta.join();
    });
    EXPECT_EQ(t.rows("SELECT NOME_CONTADOR FROM KELVO_FIS.APURACAO_ICMS" + junho), std::vector<std::string>{"João da Silva"});
}

// A save from the copy read before another user closed the month would reopen it and clear its
// frozen totals: it is refused, and the form shows the row as stored.
TEST_F(DoisUsuarios, AStaleSaveAfterAnotherUsersClosingIsRefused)
{
    abre([&](TF_ApuracaoIcmsIPIDetalhe& d) {
        outro->execute("UPDATE KELVO_FIS.APURACAO_ICMS SET USUARIO_FECHAMENTO = 'ANA', DATA_FECHAMENTO = DATE '2024-07-05', "
                       "IMPOSTO_RECOLHER = 123.45" + junho);
        digita(d.DBEdt_NomeContador, QStringLiteral("João da Silva"));
        EXPECT_EQ(recusa([&] { d.B_GravaClick(); }),
                  "O registro foi alterado por outro usuário. Os dados foram recarregados; confira e grave de novo.");
        EXPECT_EQ(d.MainTable->fieldByName("USUARIO_FECHAMENTO").asString(), "ANA") << "reloaded";
    });
    EXPECT_EQ(t.rows("SELECT USUARIO_FECHAMENTO, TO_CHAR(IMPOSTO_RECOLHER, 'FM990.00'), NVL(NOME_CONTADOR, '-') = 'João da Silva' "
                     "FROM KELVO_FIS.APURACAO_ICMS" + junho),
              std::vector<std::string>{"ANA|123.45|0"});
}

TEST_F(DoisUsuarios, AStaleSaveAfterAnotherUsersSaveIsRefused)
{
    abre([&](TF_ApuracaoIcmsIPIDetalhe& d) {
        outro->execute("UPDATE KELVO_FIS.APURACAO_ICMS SET NOME_CONTADOR = 'Ana Souza'" + junho);
        digita(d.DBEdt_NomeContador, QStringLiteral("João da Silva"));
        EXPECT_EQ(recusa([&] { d.B_GravaClick(); }),
                  "O registro foi alterado por outro usuário. Os dados foram recarregados; confira e grave de novo.");
    });
    EXPECT_EQ(t.rows("SELECT NOME_CONTADOR FROM KELVO_FIS.APURACAO_ICMS" + junho), std::vector<std::string>{"Ana Souza"});
}

// The button still reads "Fechar" when another user has closed the month: it never reopens it.
TEST_F(DoisUsuarios, AStaleFecharIsRefusedAndTheMonthStaysClosed)
{
    abre([&](TF_ApuracaoIcmsIPIDetalhe& d) {
        ASSERT_EQ(d.btnReabrir->text(), QStringLiteral("Fechar"));
        outro->execute("UPDATE KELVO_FIS.APURACAO_ICMS SET USUARIO_FECHAMENTO = 'ANA', DATA_FECHAMENTO = DATE '2024-07-05'"
                       + junho);
        EXPECT_EQ(recusa([&] { d.btnReabrirClick(); }), "A apuração foi fechada por outro usuário. Confira e tente de novo.");
        EXPECT_EQ(d.btnReabrir->text(), QStringLiteral("Reabrir")) << "the form shows the stored state";
    });
    EXPECT_EQ(t.rows("SELECT USUARIO_FECHAMENTO, TO_CHAR(DATA_FECHAMENTO, 'DD/MM/YYYY') FROM KELVO_FIS.APURACAO_ICMS" + junho),
              std::vector<std::string>{"ANA|05/07/2024"});
}

// The payment data of a state's substitution row is written by a block of its own: over the row
// as this user read it only. A second change of the same row goes on from the first.
TEST_F(DoisUsuarios, AStalePaymentOfAStateIsRefusedAndASecondOneOfTheUserGoesThrough)
{
    const int id = t.scalar("SELECT ID_APURACAO_ICMS FROM KELVO_FIS.APURACAO_ICMS" + junho + " AND DATA_FINAL = DATE '2024-06-30'")
                       .toInt();
    outro->execute("begin kelvo_fis.pkg_apuracao_icms_st.apurar_icms_st(:A); end;", {{"A", db::Value(id)}});
    db::Value linha;
    abre([&](TF_ApuracaoIcmsIPIDetalhe& d) {
        db::Query& st = d.Q_ResumoIcmsST;
        ASSERT_TRUE(st.active());
        ASSERT_FALSE(st.isEmpty()) << "the demo month has substitution rows";
        linha = st.fieldByName("ID_APURACAO_ICMS_ST").value();
        const auto paga = [&](const char* receita) {
            return recusa([&] {
                st.edit();
                st.fieldByName("CODIGO_RECEITA_EFD").setAsString(receita);
                st.post();
            });
        };
        EXPECT_EQ(paga("100-1"), "");
        EXPECT_EQ(paga("100-2"), "") << "the user's own first change is the row it goes on from";
        outro->execute("UPDATE KELVO_FIS.APURACAO_ICMS_ST SET CODIGO_RECEITA_EFD = '200-9' WHERE ID_APURACAO_ICMS_ST = :L",
                       {{"L", linha}});
        EXPECT_EQ(paga("100-3"), "O registro foi alterado por outro usuário. Os dados foram recarregados; confira e grave de novo.");
        ASSERT_TRUE(st.locate("ID_APURACAO_ICMS_ST", linha));
        EXPECT_EQ(st.fieldByName("CODIGO_RECEITA_EFD").asString(), "200-9") << "reloaded";
    });
    EXPECT_EQ(t.scalar("SELECT CODIGO_RECEITA_EFD FROM KELVO_FIS.APURACAO_ICMS_ST WHERE ID_APURACAO_ICMS_ST = :L",
                       {{"L", linha}})
                  .toString(),
              "200-9");
}

} // namespace
