// The category row: the defaults of a new category, the null rules of the update object, the
// grid's "Sim"/"Não" texts, and the checks that run before a category is posted.

#include "EntrycatFixture.h"

#include "ui/DBCheckBox.h"
#include "ui/DBEdit.h"
#include "ui/Handlers.h"

#include <QTabWidget>

#include <algorithm>
#include <functional>

namespace {

using entrycat::TF_Categoria_Nota_Entrada;
using testsupport::DialogScript;

// Drives the list's query directly and saves through the detail form, so each test covers the
// form's checks and the update object without a modal dialog. The inherited helpers supply the
// forms, stored rows and direct SQL.
class CategoriaTest : public EntrycatFixture {
protected:
    db::Query& q() { return lista().Q_Categoria; }
    // Stays a void function because ASSERT_TRUE returns from the function it stands in.
    void vaiPara(int id) { ASSERT_TRUE(q().locate("SEQUENCIAL_CATEGORIA_ENTRADA", db::Value(id))); }
    void poe(const char* campo, const db::Value& v) { q().fieldByName(campo).setValue(v); }
    // The detail's save, as its button runs it but without the modal form.
    bool grava()
    {
        // The detail must work on the list's own query, so that a save posts the row the test has
        // just changed. The tests read a false result as a save that was stopped.
        detalhe().MainTable = &q();
        return ui::guarded(&detalhe(), [&] { detalhe().Grava(); });
    }
};

// Compares the new row with the declared defaults and with literal values. A second insert then
// expects 2, since cancelling the first does not give its sequence number back.
TEST_F(CategoriaTest, ANewCategoryTakesTheSequenceAndEveryDefault)
{
    lista();
    q().insert();
    EXPECT_EQ(q().fieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").asInteger(), 1);
    for (const auto& [campo, padrao] : TF_Categoria_Nota_Entrada::ValoresPadrao())
        EXPECT_EQ(q().fieldByName(campo).value().toString(), padrao.toString()) << campo;
    // The loop above takes its expectations from the same table as the code, so a wrong default
    // there would pass; the literals from here on pin the values.
    for (const char* campo : {"ATIVA", "REGISTRO_50", "REGISTRO_51", "REGISTRO_53", "PERMITIR_DIGITACAO_MANUAL",
                              "CONTABILIZAR"})
        EXPECT_EQ(q().fieldByName(campo).asInteger(), 1) << campo;
    const std::pair<const char*, const char*> textos[] = {
        {"FORMA_PGTO_SEFAZ", "99"},      {"CODIGO_MOTIVO_DESONERACAO_ICMS", "9"}, {"TIPO_DEVOLUCAO", "V"},
        {"TIPO_REGISTRO_54", "I"},       {"ATUALIZA_ESTOQUE_ENTRADA", "N"},       {"OPERACAO_CONTROLE_PATRIMONIAL", "A"},
        {"SERVICOS", "0"},               {"NOTA_ENERGIA_ELETRICA", "0"},          {"TIPO_REGISTRO_77", "0"}};
    for (const auto& [campo, esperado] : textos)
        EXPECT_EQ(q().fieldByName(campo).asString(), esperado) << campo;
    for (const char* semPadrao : {"DESCRICAO", "CODIGO_TIPO_MOVIMENTACAO", "TIPO_OS_APLICACAO_DIRETA", "EMPENHO_FRETE"})
        EXPECT_TRUE(q().fieldByName(semPadrao).isNull()) << semPadrao;
    q().cancel();
    q().insert();
    EXPECT_EQ(q().fieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").asInteger(), 2);
    q().cancel();
}

// The list is opened while the sequence still exists, so the failure falls on the insert alone.
// The query must then be back in Browse with no half-made row.
TEST_F(CategoriaTest, AMissingSequenceRaisesAndInsertsNoRow)
{
    lista();
    // The sequence gone, as a database that lacks it.
    exec("DROP SEQUENCE KELVO_MAT.SQ_CATEGORIA_NOTA_ENTRADA");
    EXPECT_FALSE(ui::guarded(&lista(), [&] { q().insert(); }));
    // Asserted, not just expected, because the next line indexes the first message.
    ASSERT_EQ(erros.size(), 1u);
    EXPECT_EQ(erros[0], "Sequence Kelvo_Mat.SQ_CATEGORIA_NOTA_ENTRADA não existe!");
    EXPECT_EQ(q().state(), db::DataSetState::Browse);
    EXPECT_TRUE(q().isEmpty());
}

// Which nulls the update object stores as 0 or "V", on insert and on update.
TEST_F(CategoriaTest, TheUpdateObjectStoresItsNullsAsTheColumnRulesSay)
{
    // The expected results are compared as text; an empty one means that no 0 or "V" takes the
    // place of the null.
    struct Caso {
        const char* coluna;
        const char* naInclusao; // stored after an insert with the column null
        const char* naAlteracao;
    };
    // No column is filled on both paths. The first six get 0 on insert only, the next five get 0
    // on update only, TIPO_DEVOLUCAO gets "V" on update only, and DEVOLUCAO stays as it is, which
    // shows that the rule is made per column.
    const Caso casos[] = {
        {"SERVICOS", "0", ""},           {"LIVRO_FISCAL", "0", ""},          {"CONTA_DEBITO", "0", ""},
        {"FRETE", "0", ""},              {"ESTOQUE", "0", ""},               {"OBRIGATORIO_ORDEM_COMPRA", "0", ""},
        {"POSSUI_REGIME_ESPECIAL", "", "0"}, {"CODIGO_MOTIVO_DESONERACAO_ICMS", "", "0"},
        {"PERMITIR_TRANSP_INTERESTADUAL", "", "0"}, {"OBTER_CONTA_DOC_REFERENCIADO", "", "0"},
        {"NOTA_ENERGIA_ELETRICA", "", "0"}, {"TIPO_DEVOLUCAO", "", "V"},    {"DEVOLUCAO", "", ""},
    };
    lista();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.coluna);
        q().insert();
        const int id = q().fieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").asInteger();
        poe("DESCRICAO", db::Value("NULOS"));
        // The default "99" would demand a payment description and stop the save, so another code
        // is set.
        poe("FORMA_PGTO_SEFAZ", db::Value("01"));
        // Cleared last, over the default. SERVICOS, for example, starts as "0", and without this
        // step the stored 0 could come from the default instead of the update object.
        poe(c.coluna, db::Value());
        ASSERT_TRUE(grava());
        const std::string sql = std::string("SELECT ") + c.coluna
            + " FROM KELVO_MAT.CATEGORIA_NOTA_ENTRADA WHERE SEQUENCIAL_CATEGORIA_ENTRADA = " + std::to_string(id);
        EXPECT_EQ(valor(sql).toString(), c.naInclusao);
        // Read again, so that the row holds what was stored, then the column cleared.
        fechaLista();
        vaiPara(id);
        q().edit();
        // The description changes as well, so the update has something to write even where the
        // insert already left the column null.
        poe("DESCRICAO", db::Value("NULOS ALTERADA"));
        poe(c.coluna, db::Value());
        ASSERT_TRUE(grava());
        EXPECT_EQ(valor(sql).toString(), c.naAlteracao);
    }
    // The streamed part runs only when the expectation fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(erros.empty()) << erros.front();
}

// The stored row still has its old key when the update runs, so a search by 500 would find
// nothing. The second category lets the result show that the other row, 101, was left alone.
TEST_F(CategoriaTest, AKeyChangeIsWrittenByTheOldKey)
{
    categoria("UM");
    const int outra = categoria("DOIS");
    lista();
    vaiPara(outra);
    q().edit();
    poe("SEQUENCIAL_CATEGORIA_ENTRADA", db::Value(500));
    ASSERT_TRUE(grava());
    EXPECT_EQ(tabela(), (std::vector<std::string>{"101|UM", "500|DOIS"}));
}

TEST_F(CategoriaTest, TheGridTextsFollowTheFlagsAndAreRefreshedBySavingWithoutReopening)
{
    struct Caso {
        int valor;
        const char* titulo; // DESCRICAO_OBRIGATORIO_TITULO
        const char* outro;  // the other texts
    };
    // Value 2 separates the two kinds of text: the title flag shows "Sim" for 1 only, while the
    // other flags are capped at 1 by std::min and show "Sim".
    for (const Caso& c : {Caso{0, "Não", "Não"}, Caso{1, "Sim", "Sim"}, Caso{2, "Não", "Sim"}}) {
        SCOPED_TRACE(c.valor);
        const int id = categoria("FLAGS");
        // The list is closed after the row is stored, so that vaiPara() opens it again and finds
        // the new category.
        fechaLista();
        vaiPara(id);
        q().edit();
        for (const auto& [texto, campo] : TF_Categoria_Nota_Entrada::TextosSimNao())
            poe(campo, db::Value(std::string(campo) == "OBRIGATORIO_TITULO_PAGAR" ? c.valor : std::min(c.valor, 1)));
        // The combinations the save's own checks require.
        poe("IMPRIME_NOTA_DEVOLUCAO", db::Value(0));
        poe("LIVRO_FISCAL", db::Value(0));
        ASSERT_TRUE(grava());
        for (const auto& [texto, campo] : TF_Categoria_Nota_Entrada::TextosSimNao()) {
            // The two flags forced to 0 above read "Não" in every round, whatever value the loop
            // gave them first.
            const std::string esperado = std::string(campo) == "OBRIGATORIO_TITULO_PAGAR" ? c.titulo
                : std::string(campo) == "IMPRIME_NOTA_DEVOLUCAO" || std::string(campo) == "LIVRO_FISCAL" ? "Não"
                                                                                                           : c.outro;
            EXPECT_EQ(q().fieldByName(texto).asString(), esperado) << texto;
        }
        // Read again from the database, the same texts.
        const std::vector<std::string> antes = [&] {
            // Taken while the list is still open, so these are the texts the save refreshed; they
            // are compared by position with those read after reopening.
            std::vector<std::string> v;
            for (const auto& [texto, campo] : TF_Categoria_Nota_Entrada::TextosSimNao())
                v.push_back(q().fieldByName(texto).asString());
            return v;
        }();
        fechaLista();
        vaiPara(id);
        for (std::size_t i = 0; i < antes.size(); ++i)
            EXPECT_EQ(q().fieldByName(TF_Categoria_Nota_Entrada::TextosSimNao()[i].first).asString(), antes[i]);
        fechaLista();
    }
}

// One change to a valid category per case, and what the save then does.
struct Verificacao {
    // Serves as the trace text, and the prefix "regime especial" also switches on the page check
    // at the end of the loop.
    const char* nome;
    // true makes the change on an inserted row, false on the stored one in edit mode.
    bool nova;
    std::function<void(db::Query&)> muda;
    // Used only when mensagem is set; in the other cases its value has no effect.
    ui::MessageKind tipo;
    const char* mensagem; // nullptr: none
    const char* titulo;   // the caption asked for, or nullptr for the dialog's own
    bool grava;
    const char* foco; // the control that has the focus afterwards, or nullptr
    std::vector<std::pair<std::string, db::Value>> guardadas = {}; // stored before the form shows
};

TEST_F(CategoriaTest, TheChecksBeforePostStopWithTheirMessageAndKeepTheUsersValues)
{
    using K = ui::MessageKind;
    const auto v = [](int i) { return db::Value(i); };
    const auto s = [](const char* t) { return db::Value(t); };
    // Several refusals stand beside an accepted neighbour that marks the limit of the rule: the
    // fiscal book without a model stops a new category but not an edited one, and an "S" in
    // ATUALIZA_ESTOQUE_ENTRADA lifts the demand for a reversal movement type.
    const std::vector<Verificacao> casos = {
        {"estorno sem devolução", false, [&](db::Query& q) { q.fieldByName("NFE_ESTORNO").setValue(v(1)); },
         K::Warning, "Para NFe de Estorno", nullptr, false, nullptr},
        {"estorno completo", false,
         [&](db::Query& q) {
             for (const char* c : {"NFE_ESTORNO", "DEVOLUCAO", "SOLICITAR_BOLETIM_OCORRENCIA"})
                 q.fieldByName(c).setValue(v(1));
         },
         K::Warning, nullptr, nullptr, true, nullptr},
        {"imprime a devolução sem movimentação de estorno", false, [&](db::Query& q) { q.fieldByName("IMPRIME_NOTA_DEVOLUCAO").setValue(v(1)); },
         K::Warning, "Tipo de Movimentação Estorno (Saída) não informado.\rEsse tipo", "Atenção", false, nullptr},
        {"imprime a devolução e atualiza o estoque", false,
         [&](db::Query& q) {
             q.fieldByName("IMPRIME_NOTA_DEVOLUCAO").setValue(v(1));
             q.fieldByName("ATUALIZA_ESTOQUE_ENTRADA").setValue(s("S"));
         },
         K::Warning, nullptr, nullptr, true, nullptr},
        {"meio de pagamento 99 sem descrição", false, [&](db::Query& q) { q.fieldByName("FORMA_PGTO_SEFAZ").setValue(s("99")); },
         K::Warning, "é necessário informar a Descrição do Meio de Pagamento", nullptr, false, nullptr},
        {"meio de pagamento 99 com A", false,
         [&](db::Query& q) {
             q.fieldByName("FORMA_PGTO_SEFAZ").setValue(s("99"));
             q.fieldByName("DESC_MEIO_PAGAMENTO_SEFAZ").setValue(s("A"));
         },
         K::Warning, "no mínimo 2 posições", nullptr, false, nullptr},
        {"meio de pagamento 99 com outras", false,
         [&](db::Query& q) {
             q.fieldByName("FORMA_PGTO_SEFAZ").setValue(s("99"));
             // Refused although the message names "OUTROS", so the rule also covers lower case and
             // the feminine form.
             q.fieldByName("DESC_MEIO_PAGAMENTO_SEFAZ").setValue(s("outras"));
         },
         K::Warning, "deverá ser diferente de \"OUTROS\"! Por favor", nullptr, false, nullptr},
        {"meio de pagamento 99 com AB", false,
         [&](db::Query& q) {
             q.fieldByName("FORMA_PGTO_SEFAZ").setValue(s("99"));
             // Two characters, exactly the minimum, are accepted.
             q.fieldByName("DESC_MEIO_PAGAMENTO_SEFAZ").setValue(s("AB"));
         },
         K::Warning, nullptr, nullptr, true, nullptr},
        {"objeto de custo inexistente", false, [&](db::Query& q) { q.fieldByName("CODIGO_OBJETO_CUSTO").setValue(v(77)); },
         K::Error, "Objeto de Custo da Categoria informado não existe", nullptr, false, nullptr},
        {"livro fiscal sem modelo na inclusão", true, [&](db::Query& q) { q.fieldByName("LIVRO_FISCAL").setValue(v(1)); },
         K::Error, "É necessário informar o Modelo do Documento na Guia EFD! ", nullptr, false, nullptr},
        {"livro fiscal sem modelo na alteração", false,
         [&](db::Query& q) { q.fieldByName("LIVRO_FISCAL").setValue(v(1)); }, K::Error, nullptr, nullptr, true, nullptr},
        {"espécie desconhecida", false, [&](db::Query& q) { q.fieldByName("CODIGO_ESPECIE").setValue(s("XYZ")); },
         K::Error, nullptr, nullptr, false, "edtEspecieTitulo"},
        {"regime especial sem texto", false, [&](db::Query& q) { q.fieldByName("REGIME_ESPECIAL").setValue(s("  ")); },
         K::Error, "É necessário informar o Regime Especial! ", nullptr, false, "BEdt_Regime_Especial",
         {{"IMPORTACAO", v(1)}, {"POSSUI_REGIME_ESPECIAL", v(1)}, {"REGIME_ESPECIAL", s("RE 1")}}},
        {"regime especial sem motivo", false,
         [&](db::Query& q) { q.fieldByName("CODIGO_MOTIVO_DESONERACAO_ICMS").setValue(db::Value()); },
         K::Error, "É necessário informar o Motivo do Regime Especial! ", nullptr, false,
         "DBLkCB_CodigoMotivoDesoneracaoICMS",
         {{"IMPORTACAO", v(1)}, {"POSSUI_REGIME_ESPECIAL", v(1)}, {"REGIME_ESPECIAL", s("RE 1")}}},
        {"conta que não existe", false, [&](db::Query& q) { q.fieldByName("NUMERO_CONTA_CONTABIL").setValue(v(999)); },
         K::Error, "Conta Contábil informada não existe, verifique se foi preenchida corretamente!", nullptr, false,
         "DBEdit4"},
        {"tipo de movimentação de saída", false,
         [&](db::Query& q) { q.fieldByName("CODIGO_TIPO_MOVIMENTACAO").setValue(v(51)); }, K::Warning,
         "Tipo de Movimentação não cadastrada ou não é do tipo Entrada!", nullptr, false, "DBEdit3"},
        {"estorno de entrada", false,
         [&](db::Query& q) { q.fieldByName("TIPO_MOVIMENTACAO_CANCELAMENTO").setValue(v(1)); }, K::Warning,
         "Tipo de Movimentação não cadastrado ou a operação não está configurada como Saída", "Atenção", false,
         "DBEditTipoMovimentacaoEstorno", {{"IMPRIME_NOTA_DEVOLUCAO", v(1)}, {"ATUALIZA_ESTOQUE_ENTRADA", s("S")}}},
        {"layout que não existe", true, [&](db::Query& q) { q.fieldByName("ID_LAYOUT_NOTA_FISCAL").setValue(v(8)); },
         K::Warning, "Layout não Encontrado!", "Atenção", false, "DBEditLayout"},
    };
    for (const Verificacao& c : casos) {
        SCOPED_TRACE(c.nome);
        // Copied because the case is const. Each stored row also gets movement type 1, so that a
        // case fails for its own reason and not for a lack of type.
        auto guardadas = c.guardadas;
        guardadas.emplace_back("CODIGO_TIPO_MOVIMENTACAO", db::Value(1));
        const int id = categoria("BASE", guardadas);
        // Taken after this round's row is stored, since rows of earlier rounds stay in the table.
        const auto antes = tabela("FORMA_PGTO_SEFAZ, NFE_ESTORNO, LIVRO_FISCAL, POSSUI_REGIME_ESPECIAL");
        lista();
        if (c.nova) {
            q().insert();
            poe("DESCRICAO", db::Value("NOVA"));
            poe("FORMA_PGTO_SEFAZ", db::Value("01"));
        } else {
            vaiPara(id);
            q().edit();
        }
        // Shown before the change, so the values arrive while the form is open, as a user's typing
        // would, and its controls can take the focus.
        detalhe().show();
        c.muda(q());
        // Read after the change and before the save: these are the values a refused save must
        // leave in place.
        std::vector<std::string> valores;
        for (db::Field* f : q().fields())
            valores.push_back(f->asString());
        {
            DialogScript dialogos;
            if (c.mensagem)
                dialogos.expectMessage(c.tipo, QString::fromUtf8(c.mensagem));
            EXPECT_EQ(grava(), c.grava);
            if (c.titulo) {
                // Checked first because back() needs at least one recorded message.
                ASSERT_FALSE(dialogos.asked().empty());
                EXPECT_EQ(dialogos.asked().back().caption, QString::fromUtf8(c.titulo));
            }
        }
        // A refusal by these checks reaches the user as a dialog and adds nothing to the error
        // list, unlike the missing sequence above.
        EXPECT_TRUE(erros.empty()) << erros.front();
        // A refused save must leave the table as it was and the query still in Insert or Edit, so
        // the user can correct the row and try again.
        if (!c.grava) {
            EXPECT_EQ(tabela("FORMA_PGTO_SEFAZ, NFE_ESTORNO, LIVRO_FISCAL, POSSUI_REGIME_ESPECIAL"), antes);
            EXPECT_EQ(q().state(), c.nova ? db::DataSetState::Insert : db::DataSetState::Edit);
            // Fields are matched by index with the values read before the save. Names that begin
            // with DESC, such as DESCRICAO and DESC_MEIO_PAGAMENTO_SEFAZ, are left out.
            for (int i = 0; i < q().fieldCount(); ++i)
                if (q().field(i).name().rfind("DESC", 0) != 0) {
                    EXPECT_EQ(q().field(i).asString(), valores[static_cast<std::size_t>(i)]) << q().field(i).name();
                }
            q().cancel();
        }
        if (c.foco) {
            // focusWidget() gives the child that last took the focus inside the form, so the
            // result does not depend on the window being active on the desktop. It is read before
            // the form is hidden.
            QWidget* foco = detalhe().focusWidget();
            EXPECT_EQ(foco ? foco->objectName().toStdString() : std::string("(nenhum)"), c.foco);
        }
        // The save must also bring the options page to the front, since the control it points to
        // would otherwise stay out of sight.
        if (std::string(c.nome).rfind("regime especial", 0) == 0) {
            EXPECT_EQ(detalhe().PageControl1->currentWidget(), detalhe().TabOpcoes);
        }
        detalhe().hide();
        fechaLista();
    }
}

// The user works with the account's number while the row stores its code: code 3 shows as 3102,
// and entering 3101 stores code 2. The queries need no WHERE because the test creates a single
// category.
TEST_F(CategoriaTest, TheAccountNumberSetsTheAccountAndAnEmptyOneClearsIt)
{
    const int id = categoria("CONTA", {{"CODIGO_CONTA_CONTABIL", db::Value(3)}});
    lista();
    vaiPara(id);
    EXPECT_EQ(q().fieldByName("NUMERO_CONTA_CONTABIL").asString(), "3102");
    q().edit();
    poe("NUMERO_CONTA_CONTABIL", db::Value(3101));
    ASSERT_TRUE(grava());
    EXPECT_EQ(valor("SELECT CODIGO_CONTA_CONTABIL FROM KELVO_MAT.CATEGORIA_NOTA_ENTRADA").toString(), "2");
    // Edits again without reopening the list, so this also shows that the row is still current
    // after a save.
    q().edit();
    poe("NUMERO_CONTA_CONTABIL", db::Value());
    ASSERT_TRUE(grava());
    EXPECT_TRUE(valor("SELECT CODIGO_CONTA_CONTABIL FROM KELVO_MAT.CATEGORIA_NOTA_ENTRADA").isNull());
}

// The movement type and the layout exist when the category is stored and are deleted before the
// list opens. Only the description changes, so a check that looked up every stored code, changed
// or not, would stop this save.
TEST_F(CategoriaTest, AStoredCodeThatWasLaterRemovedDoesNotStopTheSave)
{
    exec("INSERT INTO KELVO_MAT.TIPO_MOVIMENTACAO VALUES (9, 'ANTIGO', 'E')");
    const int id = categoria("ANTIGA", {{"CODIGO_TIPO_MOVIMENTACAO", db::Value(9)}, {"ID_LAYOUT_NOTA_FISCAL", db::Value(1)}});
    exec("DELETE FROM KELVO_MAT.TIPO_MOVIMENTACAO WHERE CODIGO_TIPO_MOVIMENTACAO = 9");
    exec("DELETE FROM KELVO_FIS.LAYOUT_NOTA_FISCAL");
    lista();
    vaiPara(id);
    q().edit();
    poe("DESCRICAO", db::Value("ANTIGA ALTERADA"));
    EXPECT_TRUE(grava());
    EXPECT_EQ(tabela(), (std::vector<std::string>{"101|ANTIGA ALTERADA"}));
}

} // namespace
