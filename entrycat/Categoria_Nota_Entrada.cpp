/*
 * Shows the entry note categories in a read-only grid and passes adding, changing and deleting to
 * a detail form that works on the same query. The constructor sets up the SQL, events and columns;
 * FormCreate then has to run, because it creates the detail form that the buttons and the save
 * checks need. An insert on Q_Categoria fires the handler that sets the key and the defaults, and
 * a post fires the chain of checks. A failed check throws ui::Abort, so the row isn't posted. Two
 * static tables drive the defaults and the Sim/Não texts shown in the grid.
 */
#include "entrycat/Categoria_Nota_Entrada.h"

#include "base/Decimal.h"
#include "db/SqlSet.h"
#include "db/Statement.h"
#include "entrycat/Categoria_Nota_Entrada_Detalhe.h"
#include "entrycat/DetalheComum.h"
#include "framework/RotinasBanco.h"
#include "ui/Abort.h"
#include "ui/Controls.h"
#include "ui/DBCheckBox.h"
#include "ui/DBEdit.h"
#include "ui/DBLookupComboBox.h"
#include "ui/DataGrid.h"
#include "ui/Dialogs.h"
#include "ui/Handlers.h"

#include <QMenu>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace entrycat {

using namespace comum;

// Points to the first form that ran FormCreate, and goes back to null when that same form is
// destroyed.
TF_Categoria_Nota_Entrada* F_Categoria_Nota_Entrada = nullptr;

namespace {

const db::SqlSet& sqls()
{
    return db::SqlSet::get("entrycat");
}

// One row of a statement with bound values, for the checks.
bool existe(const char* sql, const std::vector<std::pair<std::string, db::Value>>& valores)
{
    // The query is local to the call, and only the presence of a row counts, which is why the
    // callers select a constant 1. Each name in valores must match a parameter in the SQL text.
    db::Query q;
    q.setSql(sql);
    for (const auto& [nome, valor] : valores)
        q.paramByName(nome).setValue(valor);
    q.open();
    return !q.isEmpty();
}

// Tells whether a field differs from what was loaded, so that verificaCodigos can skip lookups for
// codes the user left alone.
bool mudou(const db::Field& f, bool inserindo)
{
    // A row being inserted has no earlier value to compare with, so a filled field counts as
    // changed.
    if (inserindo)
        return !f.isNull();
    // Comparing the texts alone could take a null and an empty value for the same thing, so a
    // change in nullness is tested as well.
    return f.value().toString() != f.oldValue().toString() || f.value().isNull() != f.oldValue().isNull();
}

} // namespace

// Prepares the query and the grid but opens no data and creates no detail form. Until FormCreate
// has run, the new, change and delete actions end in the exception thrown by detalhe().
TF_Categoria_Nota_Entrada::TF_Categoria_Nota_Entrada(QWidget* parent)
    : TF_EntryGrid2(parent, QStringLiteral("F_Categoria_Nota_Entrada"))
{
    setWindowTitle(QStringLiteral("Categoria Nota Entrada"));
    resize(900, 520);

    Q_Categoria.setSql(sqls().text("Q_Categoria"));
    // With cached updates, posted rows are held by the query and written through the three
    // statements given to Upd_Categoria. A column added to the screen therefore has to appear in
    // the select and in those statements too.
    Q_Categoria.setCachedUpdates(true);
    Q_Categoria.setUpdateObject(&Upd_Categoria);
    Upd_Categoria.setInsertSql(sqls().text("Upd_Categoria_Insert"));
    Upd_Categoria.setModifySql(sqls().text("Upd_Categoria_Modify"));
    Upd_Categoria.setDeleteSql(sqls().text("Upd_Categoria_Delete"));
    Q_Categoria.afterInsert = [this](db::Query&) { Q_CategoriaAfterInsert(); };
    Q_Categoria.beforePost = [this](db::Query&) { Q_CategoriaBeforePost(); };

    auto* layout = new QVBoxLayout(areaCliente);
    layout->setContentsMargins(0, 0, 0, 0);
    DBGrid1 = ui::make<ui::DataGrid>(areaCliente, "DBGrid1");
    layout->addWidget(DBGrid1);
    DBGrid1->setDataSource(&DSQ_Categoria);
    // Editing happens in the detail form, so the grid itself accepts no typing.
    DBGrid1->setReadOnly(true);
    // Each pair holds the field name and the column heading. Apart from the code and the
    // description, the fields are the Sim/Não texts that TextosSimNao lists, so a new flag column
    // needs an entry in both places.
    const std::pair<const char*, const char*> colunas[] = {
        {"SEQUENCIAL_CATEGORIA_ENTRADA", "Código"},
        {"DESCRICAO", "Descrição"},
        {"DESCRICAO_SERVICO", "NF Serviços"},
        {"DESCRICAO_LIVRO_FISCAL", "Livro Fiscal"},
        {"DESCRICAO_CONTA_DEBITO", "Outras Trib."},
        {"DESCRICAO_FRETE", "Transporte"},
        {"DESCRICAO_ESTOQUE", "NF Estoque"},
        {"DESCRICAO_OBRIGATORIO_ORDEM", "Ordem Compra"},
        {"DESCRICAO_OBRIGATORIO_TITULO", "Título"},
        {"DESCRICAO_DEVOLUCAO", "NF Devolução"},
        {"DESC_IMPRIME_NOTA_DEVOLUCAO", "Imprime NF Dev."},
        {"DESC_EMPRESTIMO", "Empréstimo"},
    };
    // Wrapping campo in string_view makes the comparison look at the characters, not at the
    // pointers. DESCRICAO gets a width of 250, the code 55 and the other columns 70.
    for (const auto& [campo, titulo] : colunas)
        DBGrid1->addColumn(ui::GridColumn(QString::fromUtf8(campo), QString::fromUtf8(titulo),
                                          std::string_view(campo) == "DESCRICAO" ? 250
                                              : std::string_view(campo) == "SEQUENCIAL_CATEGORIA_ENTRADA" ? 55
                                                                                                           : 70));
    DBGrid1->onTitleClick = [this](int coluna, const QString&) {
        ui::guarded(DBGrid1, [&] { OnCliqueTitulo(DBGrid1, coluna); });
    };
    ui::connectHandler(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { DBGrid1DblClick(); });
    PopupMenu2 = ui::makePopupMenu(this, "PopupMenu2");
    B_Print->setEnabled(true);
}

TF_Categoria_Nota_Entrada::~TF_Categoria_Nota_Entrada()
{
    Q_Categoria.close();
    // The query is gone before the base's destructor runs: it must not close it again.
    MainTable = MainTableFiltro = nullptr;
    // The detail form was built with references to Q_Categoria and DSQ_Categoria, so it is deleted
    // while those members still exist. Left to the parent widget's cleanup, it would outlive them,
    // since members are destroyed before the base class.
    delete F_Categoria_Nota_Entrada_Detalhe;
    F_Categoria_Nota_Entrada_Detalhe = nullptr;
    // Another instance may be the registered one, and its pointer must stay.
    if (F_Categoria_Nota_Entrada == this)
        F_Categoria_Nota_Entrada = nullptr;
}

// Second stage of construction: makes Q_Categoria the base form's main table and builds the detail
// form. The base version runs first.
void TF_Categoria_Nota_Entrada::FormCreate()
{
    TF_EntryGrid2::FormCreate();
    MainTable = &Q_Categoria;
    if (!F_Categoria_Nota_Entrada)
        F_Categoria_Nota_Entrada = this;
    // A detail form left from before is bound to whatever query it was given, so it is replaced by
    // one bound to this form's query. Deleting a null pointer does nothing.
    delete F_Categoria_Nota_Entrada_Detalhe;
    F_Categoria_Nota_Entrada_Detalhe = new TF_Categoria_Nota_Entrada_Detalhe(Q_Categoria, DSQ_Categoria, this);
    F_Categoria_Nota_Entrada_Detalhe->formCreate();
}

// Gives access to the detail form and turns a missing FormCreate call into a clear exception
// instead of a null dereference.
TF_Categoria_Nota_Entrada_Detalhe* TF_Categoria_Nota_Entrada::detalhe() const
{
    if (!F_Categoria_Nota_Entrada_Detalhe)
        throw std::logic_error("O formulário F_Categoria_Nota_Entrada_Detalhe não foi criado.");
    return F_Categoria_Nota_Entrada_Detalhe;
}

void TF_Categoria_Nota_Entrada::B_NovoClick()
{
    // An insert made there on Q_Categoria comes back to this form through Q_CategoriaAfterInsert,
    // which fills the key and the defaults before the user types.
    detalhe()->NovoRegistro(Q_Categoria);
}

void TF_Categoria_Nota_Entrada::B_AlteraClick()
{
    TF_EntryGrid2::B_AlteraClick();
    // With the query closed or without rows there is no current record to edit, so the click ends
    // here quietly.
    if (Q_Categoria.active() && !Q_Categoria.isEmpty())
        detalhe()->AlteraRegistro(Q_Categoria);
}

void TF_Categoria_Nota_Entrada::B_ExcluiClick()
{
    TF_EntryGrid2::B_ExcluiClick();
    if (Q_Categoria.active() && !Q_Categoria.isEmpty())
        detalhe()->ExcluiRegistro(Q_Categoria);
}

void TF_Categoria_Nota_Entrada::B_PrintClick()
{
    // Grid must be set before the base handler runs, so that it finds this form's grid.
    Grid = DBGrid1;
    TF_EntryGrid2::B_PrintClick();
}

void TF_Categoria_Nota_Entrada::DBGrid1DblClick()
{
    // Going through the button keeps double-click and button the same: Qt ignores click() on a
    // disabled button, so a disabled change action also blocks the double-click.
    B_Altera->click();
}

// Returns the column defaults for a new row, in the order in which Q_CategoriaAfterInsert applies
// them. If a column were listed twice, the later value would win.
const std::vector<std::pair<const char*, db::Value>>& TF_Categoria_Nota_Entrada::ValoresPadrao()
{
    // Built once, on the first call, and shared afterwards. Keeping bare const char* names works
    // because they are string literals, which live as long as the program.
    static const std::vector<std::pair<const char*, db::Value>> valores = [] {
        std::vector<std::pair<const char*, db::Value>> v;
        // Named values copied in: a temporary Value moved into the pair makes GCC 12 warn of an unset string.
        const db::Value um(1), zero(0), nove(9), a("A"), v99("99"), letraV("V"), letraN("N"), letraI("I");
        v.emplace_back("ATIVA", um);
        // Flags that start switched off. A name here must be a field of Q_Categoria, because the
        // insert handler looks each one up by name.
        for (const char* c :
             {"SERVICOS", "FRETE", "ESTOQUE", "DEVOLUCAO", "EMPRESTIMO", "CONTROLE_PATRIMONIAL", "NOTA_COMPLEMENTO",
              "CREDITO_CIAP", "NOTA_COMPRA_GADO", "BENEFICIAMENTO_EXTERNO", "OBRIGATORIO_ORDEM_COMPRA", "CONTRATO_DESPESA",
              "OBRIGATORIO_TITULO_PAGAR", "REALIZAR_APONTAMENTO_RET_REM", "IMPRIME_NOTA_DEVOLUCAO", "NFE_PRODUTOR_RURAL",
              "NOTA_TRANSFERENCIA_ICMS", "NFE_ESTORNO", "OBTER_CONTA_DOC_REFERENCIADO", "CREDITA_IPI", "CREDITA_ICMS",
              "CREDITA_DIFERENCIAL_ALIQUOTA", "LIVRO_FISCAL", "INCLUIR_ESC_PIS_COFINS", "ISENTA_VALOR_CONTABIL",
              "CONTA_DEBITO", "CALCULA_IRRF", "CALCULA_CSLL", "RESSARCIMENTO_ST", "PERMITIR_TRANSP_INTERESTADUAL",
              "UTILIZA_QUANTIDADE_CAIXA", "OBJETO_CUSTO_ITEM_NOTA_ENTRADA", "VALIDAR_EMISSAO_ORDEM_COMPRA",
              "INFORMAR_EQUIPAMENTO_ITEM", "UTILIZA_INVOICE", "UTILIZA_DESPESA_VIAGEM", "ENTREGA_FUTURA",
              "SOLICITAR_BOLETIM_OCORRENCIA", "VALIDA_COMISSAO", "VALIDA_COMISSAO_COMPRA", "VALIDA_FECHAMENTO_FRETE_COMPRA",
              "IMPORTACAO", "EXIGE_ORDEM_COMPRA_ANIMAIS", "RELACIONAR_DOCUMENTOS", "POSSUI_RECEPCAO_FISICA",
              "POSSUI_RECEPCAO_MATERIAL", "PERMITE_RELACIONAR_ROMANEIO", "VALIDA_CANHOTO_APROVACAO_PAGAR",
              "EXIGE_ORDEM_ABASTECIMENTO", "EXIGE_OS_MNT_APLICACAO_DIRETA", "INFORMAR_QTDE_AUX_MOV_ESTOQUE",
              "PORTARIA_CAT108_2013", "POSSUI_REGIME_ESPECIAL", "REGISTRO_54", "REGISTRO_55", "REGISTRO_60M",
              "REGISTRO_60A", "REGISTRO_60I", "REGISTRO_61", "REGISTRO_70", "REGISTRO_71", "REGISTRO_74", "REGISTRO_75",
              "REGISTRO_76", "REGISTRO_77", "REGISTRO_88", "REGISTRO_88ST", "REGISTRO_88_GRF", "TIPO_REGISTRO_76",
              "TIPO_REGISTRO_77", "UTILIZA_PERMISSAO_USUARIO", "SOLICITA_NUMERO_RECEPCAO", "CREDITO_ICMS_ATIVO_PERMANENTE"})
            v.emplace_back(c, zero);
        // Flags that start switched on.
        for (const char* c : {"PERMITIR_DIGITACAO_MANUAL", "REGISTRO_50", "REGISTRO_51", "REGISTRO_53", "CONTABILIZAR"})
            v.emplace_back(c, um);
        v.emplace_back("OPERACAO_CONTROLE_PATRIMONIAL", a);
        v.emplace_back("TIPO_DEVOLUCAO", letraV);
        // Stored as text, and it affects saving: with 99 left in place, Q_CategoriaBeforePost
        // demands a payment description before the new row can be posted.
        v.emplace_back("FORMA_PGTO_SEFAZ", v99);
        v.emplace_back("ATUALIZA_ESTOQUE_ENTRADA", letraN);
        v.emplace_back("CODIGO_MOTIVO_DESONERACAO_ICMS", nove);
        for (const char* c : {"TIPO_REGISTRO_54", "TIPO_REGISTRO_75", "TIPO_REGISTRO_88"})
            v.emplace_back(c, letraI);
        v.emplace_back("NOTA_ENERGIA_ELETRICA", zero);
        return v;
    }();
    return valores;
}

// Pairs each display column with the flag it is derived from, text first and flag second. For
// example, SERVICOS = 1 makes DESCRICAO_SERVICO read "Sim", and any other value makes it "Não".
const std::vector<std::pair<const char*, const char*>>& TF_Categoria_Nota_Entrada::TextosSimNao()
{
    static const std::vector<std::pair<const char*, const char*>> textos = {
        {"DESCRICAO_SERVICO", "SERVICOS"},
        {"DESCRICAO_LIVRO_FISCAL", "LIVRO_FISCAL"},
        {"DESCRICAO_CONTA_DEBITO", "CONTA_DEBITO"},
        {"DESCRICAO_FRETE", "FRETE"},
        {"DESCRICAO_ESTOQUE", "ESTOQUE"},
        {"DESCRICAO_OBRIGATORIO_ORDEM", "OBRIGATORIO_ORDEM_COMPRA"},
        {"DESCRICAO_OBRIGATORIO_TITULO", "OBRIGATORIO_TITULO_PAGAR"},
        {"DESCRICAO_DEVOLUCAO", "DEVOLUCAO"},
        {"DESC_IMPRIME_NOTA_DEVOLUCAO", "IMPRIME_NOTA_DEVOLUCAO"},
        {"DESC_EMPRESTIMO", "EMPRESTIMO"},
    };
    return textos;
}

void TF_Categoria_Nota_Entrada::Q_CategoriaAfterInsert()
{
    try {
        // The key is taken first, so when the sequence call fails no default has been set yet and
        // the catch below cancels the row.
        Q_Categoria.fieldByName("SEQUENCIAL_CATEGORIA_ENTRADA")
            .setValue(db::Value(static_cast<std::int64_t>(framework::GeraSequencial("Kelvo_Mat.SQ_CATEGORIA_NOTA_ENTRADA"))));
        for (const auto& [campo, valor] : ValoresPadrao())
            Q_Categoria.fieldByName(campo).setValue(valor);
    } catch (...) {
        // No row without its key: the insert does not happen.
        Q_Categoria.cancel();
        // Rethrown so that the code which started the insert learns that there is no new row to
        // edit.
        throw;
    }
}

// Checks and completes the row just before it is posted. Some steps only refuse the save, others
// also rewrite fields, so their order matters. Changes made before a failing check stay in the row
// being edited, because nothing here undoes them.
void TF_Categoria_Nota_Entrada::Q_CategoriaBeforePost()
{
    db::Query& q = Q_Categoria;
    auto& dialogos = ui::Dialogs::instance();
    TF_Categoria_Nota_Entrada_Detalhe* d = detalhe();
    const bool inserindo = q.state() == db::DataSetState::Insert;

    // An NFE_ESTORNO category needs both DEVOLUCAO and SOLICITAR_BOLETIM_OCORRENCIA; lacking
    // either one is enough to refuse the save.
    if (flag(q, "NFE_ESTORNO") == 1 && (flag(q, "DEVOLUCAO") != 1 || flag(q, "SOLICITAR_BOLETIM_OCORRENCIA") != 1)) {
        dialogos.warning(QStringLiteral("ATENÇÃO! Para NFe de Estorno as opções \"Nota de Devolução\" e \"Solicitar Número "
                                        "de Boletim de Ocorrência\", devem estar marcadas!"));
        throw ui::Abort();
    }

    // The grid reads these texts from the row itself, so they are derived again from the flags on
    // each post; otherwise the list would show the old answer after an edit.
    for (const auto& [texto, campo] : TextosSimNao())
        q.fieldByName(texto).setValue(db::Value(flag(q, campo) == 1 ? "Sim" : "Não"));

    // New rows start with ATUALIZA_ESTOQUE_ENTRADA = "N", so switching on IMPRIME_NOTA_DEVOLUCAO
    // is enough to make the reversal movement type mandatory for them.
    if (flag(q, "IMPRIME_NOTA_DEVOLUCAO") == 1 && q.fieldByName("ATUALIZA_ESTOQUE_ENTRADA").asString() == "N"
        && q.fieldByName("TIPO_MOVIMENTACAO_CANCELAMENTO").isNull()) {
        dialogos.message(ui::MessageKind::Warning,
                         QStringLiteral("Atenção! Tipo de Movimentação Estorno (Saída) não informado.\rEsse tipo de "
                                        "movimentação será utilizado para gerar o estorno do estoque, caso alguma Nota "
                                        "de Entrada com essa categoria seja cancelada.\rAba Geral"),
                         ui::MessageButtons::Ok, ui::mrNone, QStringLiteral("Atenção"));
        throw ui::Abort();
    }

    const db::Value forma = q.fieldByName("FORMA_PGTO_SEFAZ").value();
    // The stored value may be text, so it is parsed and compared as a number. A null or unreadable
    // value gives no number and takes the else branch, which clears the description.
    const auto numeroForma = forma.isNull() ? std::nullopt : base::decimal::parse(forma.toString(), ',');
    if (numeroForma && *numeroForma == 99) {
        const QString desc = QString::fromStdString(q.fieldByName("DESC_MEIO_PAGAMENTO_SEFAZ").asString());
        if (desc.isEmpty()) {
            dialogos.warning(QStringLiteral("Atenção! Quando selecionado o Meio de Pagamento Sefaz igual a 99 - Outros, é "
                                            "necessário informar a Descrição do Meio de Pagamento na aba NF-e! Por favor, "
                                            "verifique!"));
            throw ui::Abort();
        }
        // An empty description was already refused above with its own message, so this catches
        // exactly one character, such as "X". The comparison after it ignores case: "outros" and
        // "Outras" are refused too.
        if (desc.size() < 2) {
            dialogos.warning(QStringLiteral("Atenção! A Descrição do Meio de Pagamento deverá ter no mínimo 2 posições e "
                                            "deverá ser diferente de \"OUTROS\"! Por favor, verifique!"));
            throw ui::Abort();
        }
        if (desc.toUpper() == QStringLiteral("OUTROS") || desc.toUpper() == QStringLiteral("OUTRAS")) {
            dialogos.warning(QStringLiteral("Atenção! A Descrição do Meio de Pagamento deverá ser diferente de \"OUTROS\"! "
                                            "Por favor, verifique!"));
            throw ui::Abort();
        }
    } else if (!q.fieldByName("DESC_MEIO_PAGAMENTO_SEFAZ").isNull()) {
        q.fieldByName("DESC_MEIO_PAGAMENTO_SEFAZ").clear();
    }

    // An empty account number clears the account; a number no account holds stops the save.
    const db::Value numeroConta = q.fieldByName("NUMERO_CONTA_CONTABIL").value();
    if (numeroConta.isBlank()) {
        q.fieldByName("CODIGO_CONTA_CONTABIL").clear();
    } else {
        // The typed number is trimmed, parsed and written back in plain form before the lookup in
        // CONTA. Text that isn't a number leaves codigo null and so ends in the same error as an
        // unknown account.
        const auto numero = base::decimal::parse(QString::fromStdString(numeroConta.toString()).trimmed().toStdString(), ',');
        db::Value codigo;
        if (numero)
            codigo = framework::BuscaValor("KELVO_FIS.CONTA_CONTABIL", "CODIGO_CONTA_CONTABIL", "CONTA", "",
                                           db::Value(base::decimal::toPlain(*numero)));
        if (codigo.isNull()) {
            dialogos.error(QStringLiteral("Conta Contábil informada não existe, verifique se foi preenchida corretamente!"));
            d->focaColuna("NUMERO_CONTA_CONTABIL");
            throw ui::Abort();
        }
        q.fieldByName("CODIGO_CONTA_CONTABIL").setValue(codigo);
    }

    // Optional field: null passes, while a filled code must exist. It is looked up on each post,
    // even when it hasn't changed.
    const db::Value objeto = q.fieldByName("CODIGO_OBJETO_CUSTO").value();
    if (!objeto.isNull()
        && !existe("SELECT 1 FROM KELVO_GER.OBJETO_CUSTO WHERE CODIGO_OBJETO_CUSTO = :CODIGO", {{"CODIGO", objeto}})) {
        dialogos.error(QStringLiteral("Objeto de Custo da Categoria informado não existe, verifique se foi preenchido "
                                      "corretamente!"));
        throw ui::Abort();
    }

    if (d->plano_contas_unificado == 1) {
        // Must come before the reads below, which take the account's settings from the detail
        // form's Q_ContaContabil.
        d->verifica_conta_contabil(q.fieldByName("EMPENHO_FRETE").value());
        const db::Query& contas = d->Q_ContaContabil;
        // Without an account row both indicators count as 0: the cost object check is skipped and
        // OBJETO_CUSTO_FRETE is cleared further down.
        const double possuiObjeto = contas.isEmpty() ? 0 : contas.fieldByName("POSSUI_OBJETO_CUSTO").asFloat();
        const double possuiCentro = contas.isEmpty() ? 0 : contas.fieldByName("POSSUI_CENTRO_CUSTO").asFloat();
        if (possuiObjeto >= 1) {
            const db::Value frete = q.fieldByName("OBJETO_CUSTO_FRETE").value();
            const auto numero = frete.isNull() ? std::nullopt : base::decimal::parse(frete.toString(), ',');
            // When the account requires a cost object, a missing or unreadable one fails at once
            // without a query. Otherwise it must be active and linked to the account in
            // CONTA_CONTABIL_OBJETO_CUSTO.
            if (!numero
                || !existe("SELECT 1 FROM KELVO_GER.OBJETO_CUSTO O "
                           "JOIN KELVO_FIS.CONTA_CONTABIL_OBJETO_CUSTO X ON X.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO "
                           "WHERE O.ATIVO = 1 AND O.CODIGO_OBJETO_CUSTO = :OBJETO "
                           "AND X.CODIGO_CONTA_CONTABIL IN (SELECT C.NUMERO FROM KELVO.CLAUSULA_IN C WHERE C.CHAVE = 0)",
                           {{"OBJETO", db::Value(*numero)}})) {
                dialogos.error(QStringLiteral("Objeto de Custo do Frete não permitido para esta Conta Contábil! Verificar "
                                              "Tabela de Rateio! "));
                throw ui::Abort();
            }
        }
        if (possuiCentro == 0 && !q.fieldByName("OBJETO_CUSTO_FRETE").isNull())
            q.fieldByName("OBJETO_CUSTO_FRETE").clear();
        const db::Value empenho = q.fieldByName("EMPENHO_FRETE").value();
        // A filled EMPENHO_FRETE must be active, have TIPO_EMPENHO_FINANCEIRO 1 and match an
        // account that has no child accounts. TO_CHAR is there because the code is compared with
        // CONTA as text.
        if (!empenho.isNull()
            && !existe("SELECT 1 FROM KELVO_GER.EMPENHO E WHERE E.CODIGO_EMPENHO = :EMPENHO AND E.ATIVO = 1 "
                       "AND E.TIPO_EMPENHO_FINANCEIRO = 1 AND EXISTS (SELECT 1 FROM KELVO_FIS.CONTA_CONTABIL C "
                       "WHERE C.CONTA = TO_CHAR(E.CODIGO_EMPENHO) "
                       "AND KELVO_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(C.CODIGO_CONTA_CONTABIL) = 0)",
                       {{"EMPENHO", empenho}})) {
            dialogos.error(QStringLiteral("Conta Contábil inválida ou não visível no Módulo Financeiro! É necessário "
                                          "configurá-la no cadastro de Plano de Contas! "));
            throw ui::Abort();
        }
    }

    // Applies to inserts only, so an existing category without a document model can still be
    // edited and saved.
    if (flag(q, "LIVRO_FISCAL") == 1 && inserindo && q.fieldByName("CODIGO_MODELO_DOCUMENTO").isNull()) {
        dialogos.error(QStringLiteral("É necessário informar o Modelo do Documento na Guia EFD! "));
        throw ui::Abort();
    }

    const db::Value especie = q.fieldByName("CODIGO_ESPECIE").value();
    if (!especie.isBlank()
        && !existe("SELECT 1 FROM KELVO_FIN.ESPECIE_TITULO WHERE CODIGO_ESPECIE = :CODIGO",
                   {{"CODIGO", db::Value(especie.toString())}})) {
        d->focaColuna("CODIGO_ESPECIE");
        throw ui::Abort();
    }

    // Reads the flag afresh at each call, so the tests below see the values that earlier ones have
    // just cleared.
    const auto marcado = [&q](const char* coluna) { return flag(q, coluna) == 1; };
    // At most one of the three validation flags survives, and the first one tested wins. With
    // VALIDA_COMISSAO and VALIDA_FECHAMENTO_FRETE_COMPRA both at 1 and VALIDA_COMISSAO_COMPRA at
    // 0, the second block clears the freight flag, so the third block finds 0 and does nothing.
    // Reordering the blocks would change which flag is kept.
    if (marcado("VALIDA_COMISSAO_COMPRA")) {
        q.fieldByName("VALIDA_COMISSAO").setValue(db::Value(0));
        q.fieldByName("VALIDA_FECHAMENTO_FRETE_COMPRA").setValue(db::Value(0));
    }
    if (marcado("VALIDA_COMISSAO")) {
        q.fieldByName("VALIDA_COMISSAO_COMPRA").setValue(db::Value(0));
        q.fieldByName("VALIDA_FECHAMENTO_FRETE_COMPRA").setValue(db::Value(0));
    }
    if (marcado("VALIDA_FECHAMENTO_FRETE_COMPRA")) {
        q.fieldByName("VALIDA_COMISSAO_COMPRA").setValue(db::Value(0));
        q.fieldByName("VALIDA_COMISSAO").setValue(db::Value(0));
    }
    if (!marcado("SOLICITAR_BOLETIM_OCORRENCIA"))
        q.fieldByName("INFORMAR_QTDE_AUX_MOV_ESTOQUE").setValue(db::Value(0));
    if (flag(q, "BENEFICIAMENTO_EXTERNO") == 0)
        q.fieldByName("REALIZAR_APONTAMENTO_RET_REM").setValue(db::Value(0));

    if (flag(q, "POSSUI_REGIME_ESPECIAL") == 1) {
        if (q.fieldByName("REGIME_ESPECIAL").value().isBlank()) {
            dialogos.error(QStringLiteral("É necessário informar o Regime Especial! "));
            d->focaColuna("REGIME_ESPECIAL");
            throw ui::Abort();
        }
        // New rows start with 9 in this field, so the check fails only once the user has emptied
        // it.
        if (q.fieldByName("CODIGO_MOTIVO_DESONERACAO_ICMS").value().isBlank()) {
            dialogos.error(QStringLiteral("É necessário informar o Motivo do Regime Especial! "));
            d->focaColuna("CODIGO_MOTIVO_DESONERACAO_ICMS");
            throw ui::Abort();
        }
    }

    verificaCodigos();
}

// Last step of the save checks: confirms that the codes typed by the user exist. Null codes pass,
// and so do unchanged ones on an edit, so a category whose old code has since vanished from its
// table can still be saved for other changes. A failure focuses the field and aborts the post.
void TF_Categoria_Nota_Entrada::verificaCodigos()
{
    db::Query& q = Q_Categoria;
    auto& dialogos = ui::Dialogs::instance();
    TF_Categoria_Nota_Entrada_Detalhe* d = detalhe();
    const bool inserindo = q.state() == db::DataSetState::Insert;

    // The entry movement must be of OPERACAO 'E'; a code that exists with another operation is
    // refused just like an unknown one.
    const db::Field& entrada = q.fieldByName("CODIGO_TIPO_MOVIMENTACAO");
    if (!entrada.isNull() && mudou(entrada, inserindo)
        && !existe("SELECT 1 FROM KELVO_MAT.TIPO_MOVIMENTACAO WHERE CODIGO_TIPO_MOVIMENTACAO = :CODIGO AND OPERACAO = 'E'",
                   {{"CODIGO", entrada.value()}})) {
        dialogos.warning(QStringLiteral("Tipo de Movimentação não cadastrada ou não é do tipo Entrada!"));
        d->focaColuna("CODIGO_TIPO_MOVIMENTACAO");
        throw ui::Abort();
    }
    // The reversal takes stock back out, so here the movement type must be of OPERACAO 'S', the
    // opposite of the entry movement above.
    const db::Field& estorno = q.fieldByName("TIPO_MOVIMENTACAO_CANCELAMENTO");
    if (!estorno.isNull() && mudou(estorno, inserindo)
        && !existe("SELECT 1 FROM KELVO_MAT.TIPO_MOVIMENTACAO WHERE CODIGO_TIPO_MOVIMENTACAO = :CODIGO AND OPERACAO = 'S'",
                   {{"CODIGO", estorno.value()}})) {
        dialogos.message(ui::MessageKind::Warning,
                         QStringLiteral("Tipo de Movimentação não cadastrado ou a operação não está configurada como Saída"),
                         ui::MessageButtons::Ok, ui::mrNone, QStringLiteral("Atenção"));
        d->focaColuna("TIPO_MOVIMENTACAO_CANCELAMENTO");
        throw ui::Abort();
    }
    // Only existence matters for the layout; there is no operation or other condition to meet.
    const db::Field& layout = q.fieldByName("ID_LAYOUT_NOTA_FISCAL");
    if (!layout.isNull() && mudou(layout, inserindo)
        && !existe("SELECT 1 FROM KELVO_FIS.LAYOUT_NOTA_FISCAL WHERE ID_LAYOUT_NOTA_FISCAL = :CODIGO",
                   {{"CODIGO", layout.value()}})) {
        dialogos.message(ui::MessageKind::Warning, QStringLiteral("Layout não Encontrado!"), ui::MessageButtons::Ok,
                         ui::mrNone, QStringLiteral("Atenção"));
        d->focaColuna("ID_LAYOUT_NOTA_FISCAL");
        throw ui::Abort();
    }
}

} // namespace entrycat
