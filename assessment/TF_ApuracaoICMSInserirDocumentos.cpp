/*
 * Edits one document of an adjustment entry together with its items, one material and adjustment
 * value per row. The header controls are bound to the document query owned by the entry editor,
 * while the items live in this form's own cached query. Exit handlers look codes up and fill in
 * the descriptions, and the grid's delegates send typed text to the validators. Adding or changing
 * an item goes through `gravaComPais`, which writes the entry, the document and the item in that
 * order in one transaction, so an item is not stored without its parents. Refusals mostly show a
 * message and throw `ui::Abort`, which stops the callers too.
 */
#include "assessment/TF_ApuracaoICMSInserirDocumentos.h"

#include "assessment/Consultas.h"
#include "assessment/TF_ApuracaoICMSInserirCadHistorico.h"
#include "base/DisplayFormat.h"
#include "db/Database.h"
#include "db/Transaction.h"
#include "framework/RotinasBanco.h"
#include "framework/TF_PesquisaGlobal5.h"
#include "ui/Abort.h"
#include "ui/Controls.h"
#include "ui/DBDateEdit.h"
#include "ui/DBEdit.h"
#include "ui/DBRadioGroup.h"
#include "ui/DBText.h"
#include "ui/DataGrid.h"
#include "ui/Dialogs.h"
#include "ui/Handlers.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace assessment {

TF_ApuracaoICMSInserirDocumentos* F_ApuracaoICMSInserirDocumentos = nullptr;

namespace {

// Gives null for empty text or text that is not wholly a number: " 55 " becomes 55, "5a" becomes
// null. Callers treat that null like a code that was not found, so typing mistakes need no message
// of their own.
db::Value inteiro(const QString& texto)
{
    bool ok = false;
    const qlonglong v = texto.trimmed().toLongLong(&ok);
    return ok ? db::Value(static_cast<std::int64_t>(v)) : db::Value();
}

// An amount as the platform writes a plain decimal: no thousands, a comma before the decimals, no
// trailing zeros (110, 110,5).
QString numeroTexto(base::Money v)
{
    return QString::fromStdString(base::DisplayFormat().number(v.toDouble()));
}

// A null amount counts as zero, so items that have no value yet can take part in the sum.
base::Money dinheiro(const db::Value& v)
{
    return v.isNull() ? base::Money() : base::Money::fromDouble(v.toDouble());
}

// Writes the query's pending changes in a transaction of its own, without the parent records.
// `commitUpdates` comes after the database commit because it drops the cached changes; if the
// write throws, it is not reached and they stay pending.
void gravaJa(db::Query& q)
{
    db::Transaction tx(db::Database::byName(q.databaseName()));
    q.applyUpdates();
    tx.commit();
    q.commitUpdates();
}

// The item grid's cells of material and value are validated by the form, which writes them
// itself: the delegate hands it the typed text instead of writing the cell.
class ValidaCelula : public QStyledItemDelegate {
public:
    // `parent` is the form: it owns the delegate and is also the object handed to `ui::guarded`
    // when a cell is validated.
    ValidaCelula(QObject* parent, std::function<void(const QString&)> valida)
        : QStyledItemDelegate(parent), valida_(std::move(valida))
    {
    }
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex&) const override
    {
        // An editor that is not a line edit is ignored and nothing is written.
        const auto* linha = qobject_cast<QLineEdit*>(editor);
        if (!linha)
            return;
        const QString texto = linha->text();
        // The validators refuse by throwing, and Qt's view code calls this method without
        // expecting exceptions, so the call goes through `ui::guarded`. The model is left alone:
        // an accepted text reaches the grid through the item query.
        ui::guarded(parent(), [&] { valida_(texto); });
    }

private:
    std::function<void(const QString&)> valida_;
};

} // namespace

TF_ApuracaoICMSInserirDocumentos::TF_ApuracaoICMSInserirDocumentos(TF_ApuracaoICMSInserirCadHistorico* AOwner)
    : TF_DetailGrid5(AOwner, QStringLiteral("F_ApuracaoICMSInserirDocumentos")), editor_(AOwner)
{
    setWindowTitle(QStringLiteral("Detalhes Documentos"));
    // The controls below work directly on the editor's current document record, so there is no
    // copy to transfer back on saving.
    db::DataSource* ds = &AOwner->DS_Documentos;
    auto* layout = new QVBoxLayout(areaCliente);
    auto* cab = ui::make<QWidget>(areaCliente, "pnlDocumento");
    auto* g = new QGridLayout(cab);
    edtNumeroDocumento = ui::makeBound<ui::DBEdit>(cab, "edtNumeroDocumento", QStringLiteral("NUMERO_DOCUMENTO"), ds);
    rdgTipo = ui::makeBound<ui::DBRadioGroup>(cab, "rdgTipo", QStringLiteral("TIPO"), ds);
    rdgTipo->setTitle(QStringLiteral("Tipo"));
    rdgTipo->setItems({QStringLiteral("Entrada"), QStringLiteral("Saída")});
    // Parallel to the items above: index 0 stores "E" and index 1 stores "S". `rdgTipoClick` and
    // `btnPesquisaEmitenteClick` test for index 1, so changing the order here means changing them
    // too.
    rdgTipo->setValues({db::Value("E"), db::Value("S")});
    lblEmitente = ui::make<QLabel>(cab, "lblEmitente", QStringLiteral("Emitente"));
    edtEmitente = ui::makeBound<ui::DBEdit>(cab, "edtEmitente", QStringLiteral("ID_ENTIDADE_EMITENTE"), ds);
    btnPesquisaEmitente = ui::makeSpeedButton(cab, "btnPesquisaEmitente", QStringLiteral("..."),
                                              QStringLiteral("Pesquisar o emitente ou destinatário"));
    txtRazaoSocial = ui::makeBound<ui::DBText>(cab, "txtRazaoSocial", QStringLiteral("RAZAO_SOCIAL"), ds);
    edtSerie = ui::makeBound<ui::DBEdit>(cab, "edtSerie", QStringLiteral("SERIE"), ds);
    edtSerie->setMaxLength(4);
    edtSubSerie = ui::makeBound<ui::DBEdit>(cab, "edtSubSerie", QStringLiteral("SUBSERIE"), ds);
    edtSubSerie->setMaxLength(3);
    dtpEmissao = ui::makeBound<ui::DBDateEdit>(cab, "dtpEmissao", QStringLiteral("EMISSAO"), ds);
    edtModelo = ui::makeBound<ui::DBEdit>(cab, "edtModelo", QStringLiteral("MODELO"), ds);
    btnPesquisaModelo = ui::makeSpeedButton(cab, "btnPesquisaModelo", QStringLiteral("..."), QStringLiteral("Pesquisar o modelo"));
    txtModeloDescricao = ui::makeBound<ui::DBText>(cab, "txtModeloDescricao", QStringLiteral("MODELO_DESCRICAO"), ds);
    edtChaveAcesso = ui::makeBound<ui::DBEdit>(cab, "edtChaveAcesso", QStringLiteral("CHAVE_ACESSO"), ds);
    edtChaveAcesso->setMaxLength(44);
    g->addWidget(new QLabel(QStringLiteral("Documento"), cab), 0, 0);
    g->addWidget(edtNumeroDocumento, 0, 1);
    g->addWidget(rdgTipo, 0, 2, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("Série"), cab), 1, 0);
    g->addWidget(edtSerie, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Subsérie"), cab), 2, 0);
    g->addWidget(edtSubSerie, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("Emissão"), cab), 3, 0);
    g->addWidget(dtpEmissao, 3, 1);
    g->addWidget(lblEmitente, 4, 0);
    g->addWidget(edtEmitente, 4, 1);
    g->addWidget(btnPesquisaEmitente, 4, 2);
    g->addWidget(txtRazaoSocial, 4, 3);
    g->addWidget(new QLabel(QStringLiteral("Modelo"), cab), 5, 0);
    g->addWidget(edtModelo, 5, 1);
    g->addWidget(btnPesquisaModelo, 5, 2);
    g->addWidget(txtModeloDescricao, 5, 3);
    g->addWidget(new QLabel(QStringLiteral("Chave de Acesso"), cab), 6, 0);
    g->addWidget(edtChaveAcesso, 6, 1, 1, 3);
    g->setColumnStretch(3, 1);
    layout->addWidget(cab);

    auto* barra = ui::makeToolBar(areaCliente, "ToolBarItens");
    btnAdicionaMaterial = ui::makeSpeedButton(barra, "btnAdicionaMaterial", QStringLiteral("Adiciona Material"));
    btnExcluiMaterial = ui::makeSpeedButton(barra, "btnExcluiMaterial", QStringLiteral("Exclui Material"));
    barra->addWidget(btnAdicionaMaterial);
    barra->addWidget(btnExcluiMaterial);
    layout->addWidget(barra);

    Q_Itens.setSql(sql("Q_Itens"));
    UPD_Itens.setInsertSql(sql("UPD_Itens_Insert"));
    UPD_Itens.setModifySql(sql("UPD_Itens_Modify"));
    UPD_Itens.setDeleteSql(sql("UPD_Itens_Delete"));
    // With cached updates a `post` changes just the cache. The rows reach the database at
    // `applyUpdates`, through the statements of `UPD_Itens`, and the cache is settled by
    // `commitUpdates` once the transaction has been committed.
    Q_Itens.setCachedUpdates(true);
    Q_Itens.setUpdateObject(&UPD_Itens);
    // Set on opening rather than once here, because `reabreItens` closes and reopens the query
    // many times during the form's life.
    Q_Itens.afterOpen = [](db::Query& q) { q.fieldByName("VALOR_AJUSTE").setDisplayFormat("##0.00"); };
    grdItens = ui::make<ui::DataGrid>(areaCliente, "grdItens");
    grdItens->setDataSource(&DS_Itens);
    // The returned column numbers are kept to attach the validating delegates below. The
    // description column between them is not editable; its text comes with the query.
    const int material = grdItens->addColumn(
        ui::GridColumn(QStringLiteral("CODIGO_MATERIAL"), QStringLiteral("Código Material"), 110).setEditable());
    grdItens->addColumn(ui::GridColumn(QStringLiteral("NOME_MATERIAL"), QStringLiteral("Descrição"), 300));
    const int valor = grdItens->addColumn(ui::GridColumn(QStringLiteral("VALOR_AJUSTE"), QStringLiteral("Valor Ajuste"), 110)
                                              .setEditable()
                                              .setFormat("##0.00")
                                              .setSum("##0.00"));
    // A Qt view does not take ownership of its delegates, so the form is passed as the parent that
    // deletes them.
    grdItens->setItemDelegateForColumn(material, new ValidaCelula(this, [this](const QString& t) { ValidaCodigoMaterial(t); }));
    grdItens->setItemDelegateForColumn(valor, new ValidaCelula(this, [this](const QString& t) { ValidaValorAjuste(t); }));
    layout->addWidget(grdItens, 1);
    resize(720, 520);
    FirstTabField = edtNumeroDocumento;

    ui::connectHandler(rdgTipo, &ui::RadioGroup::itemIndexChanged, this, [this] { rdgTipoClick(); });
    // `editingFinished` is emitted on Enter as well as on losing focus, so the exit handlers must
    // tolerate running again on the same text.
    ui::connectHandler(edtEmitente, &QLineEdit::editingFinished, this, [this] { edtEmitenteExit(); });
    ui::onClick(btnPesquisaEmitente, this, [this] { btnPesquisaEmitenteClick(); });
    ui::connectHandler(edtModelo, &QLineEdit::editingFinished, this, [this] { edtModeloExit(); });
    ui::onClick(btnPesquisaModelo, this, [this] { btnPesquisaModeloClick(); });
    ui::onClick(btnAdicionaMaterial, this, [this] { btnAdicionaMaterialClick(); });
    ui::onClick(btnExcluiMaterial, this, [this] { btnExcluiMaterialClick(); });
}

TF_ApuracaoICMSInserirDocumentos::~TF_ApuracaoICMSInserirDocumentos()
{
    Q_Itens.close();
}

db::Query& TF_ApuracaoICMSInserirDocumentos::documento() const
{
    // Callers get the editor's live query, so changing its current record changes what the header
    // controls show and what the editor will save.
    return editor_->Q_Documentos;
}

// Checks the required header fields in a fixed order and stops at the first that fails, so the
// user sees one message at a time. It works on the query it is given rather than on `documento()`,
// and changes nothing in it.
void TF_ApuracaoICMSInserirDocumentos::ValidaDocumento(db::Query& d)
{
    // Does not return: the throw ends the whole validation, which is why the checks below need no
    // `else` or `return`.
    auto recusa = [](const QString& texto) {
        ui::Dialogs::instance().warning(texto);
        throw ui::Abort();
    };
    if (d.fieldByName("NUMERO_DOCUMENTO").isBlank() || d.fieldByName("NUMERO_DOCUMENTO").asFloat() <= 0)
        recusa(QStringLiteral("O Número do Documento é obrigatório e/ou não pode ser zero."));
    if (d.fieldByName("MODELO").isBlank())
        recusa(QStringLiteral("Atenção. É obrigatório informar o Modelo do documento. Por Favor, Verifique!"));
    if (d.fieldByName("ID_ENTIDADE_EMITENTE").isBlank())
        recusa(QStringLiteral("É obrigatorio informar o Emitente/Destinatário. Por Favor, Verifique!"));
    if (d.fieldByName("EMISSAO").isNull())
        recusa(QStringLiteral("É obrigatório informar a Data de Emissão. Por Favor, Verifique!"));
}

// Loads the items of the current document. The key is a query parameter, so the query has to be
// closed and opened again for a new value to take effect. The cursor position is lost, and callers
// that changed items commit the cached updates first.
void TF_ApuracaoICMSInserirDocumentos::reabreItens()
{
    Q_Itens.close();
    Q_Itens.paramByName("ID_HISTORICO_ICMS_DOC").setValue(documento().fieldByName("ID_HISTORICO_ICMS_DOC").value());
    Q_Itens.open();
}

void TF_ApuracaoICMSInserirDocumentos::FormShow()
{
    TF_DetailGrid5::FormShow();
    reabreItens();
    // The handlers run on user changes, so the state that depends on the stored model and type is
    // set up here for a document that is opened with its values already filled in.
    HabilitaChaveAcesso(documento().fieldByName("MODELO").value());
    rdgTipoClick();
}

// Lets the access key be typed only for models whose ELETRONICO flag is 1. A null model, an
// unknown one and a null flag all disable the field, so callers can pass a null value to switch it
// off.
void TF_ApuracaoICMSInserirDocumentos::HabilitaChaveAcesso(const db::Value& IdModelo)
{
    const db::Value eletronico = IdModelo.isNull()
                                     ? db::Value()
                                     : framework::BuscaValor("KELVO_FIS.MODELO_DOCUMENTO_EFD", "ELETRONICO",
                                                             "ID_MODELO_DOCUMENTO_EFD", "", IdModelo);
    const bool habilitada = !eletronico.isNull() && eletronico.toInt() == 1;
    edtChaveAcesso->setEnabled(habilitada);
    QPalette p = edtChaveAcesso->palette();
    // The background is set by hand to go with the enabled state: the application's button colour
    // marks the field as closed, its normal base colour as open.
    p.setColor(QPalette::Base, QApplication::palette().color(habilitada ? QPalette::Base : QPalette::Button));
    edtChaveAcesso->setPalette(p);
}

void TF_ApuracaoICMSInserirDocumentos::rdgTipoClick()
{
    // Anything but index 1, including no selection, gives the issuer's label.
    lblEmitente->setText(rdgTipo->itemIndex() == 1 ? QStringLiteral("Destinatário") : QStringLiteral("Emitente"));
}

// Resolves the typed entity to its name. Empty text clears just the name, without a message, and
// only if the record is already being edited. An unknown code clears both fields, returns the
// focus and throws, so whatever called the handler stops as well.
void TF_ApuracaoICMSInserirDocumentos::edtEmitenteExit()
{
    edtEmitente->commit();
    db::Query& d = documento();
    const QString texto = edtEmitente->text().trimmed();
    if (texto.isEmpty()) {
        if (d.isEditing())
            d.fieldByName("RAZAO_SOCIAL").clear();
        return;
    }
    const db::Value id = inteiro(texto);
    // Text that is not a number skips the lookup and ends in the same refusal as a code that does
    // not exist.
    const db::Value nome = id.isNull() ? db::Value()
                                       : framework::BuscaValor("KELVO_VEN.ENTIDADE", "NOME", "ID_ENTIDADE", "", id);
    if (nome.isNull()) {
        ui::Dialogs::instance().warning(QStringLiteral("Emitente/Destinatário não encontrado, Por Favor, Verifique!"));
        if (!d.isEditing())
            d.edit();
        d.fieldByName("ID_ENTIDADE_EMITENTE").clear();
        d.fieldByName("RAZAO_SOCIAL").clear();
        edtEmitente->clear();
        if (edtEmitente->isVisible())
            edtEmitente->setFocus();
        throw ui::Abort();
    }
    // Fields can be written only while the record is in editing, so it is put there before the
    // values are set.
    if (!d.isEditing())
        d.edit();
    if (d.fieldByName("ID_ENTIDADE_EMITENTE").value() != id)
        d.fieldByName("ID_ENTIDADE_EMITENTE").setValue(id);
    d.fieldByName("RAZAO_SOCIAL").setValue(nome);
}

void TF_ApuracaoICMSInserirDocumentos::btnPesquisaEmitenteClick()
{
    // The list offered follows the type: active customers for an outgoing document, active
    // suppliers otherwise.
    const bool saida = rdgTipo->itemIndex() == 1;
    const db::Value id = framework::F_PesquisaGlobal5->Open(sql(saida ? "PesquisaClienteAtivo" : "PesquisaFornecedorAtivo"), 4,
                                                            2, 1, framework::pgWordSearch);
    if (id.isNull())
        return;
    db::Query& d = documento();
    if (!d.isEditing())
        d.edit();
    d.fieldByName("ID_ENTIDADE_EMITENTE").setValue(id);
    // The handler reads the text of the edit, not the field, so this relies on the bound edit
    // already showing the value just set. Calling it fills in the name and applies the same checks
    // as typing.
    edtEmitenteExit();
}

// Resolves the typed model to its description and opens or closes the access key accordingly.
// Unlike the issuer's handler it puts the record into editing even for empty text, and after an
// unknown code it returns normally instead of throwing. MODELO is then null, which
// `ValidaDocumento` refuses.
void TF_ApuracaoICMSInserirDocumentos::edtModeloExit()
{
    edtModelo->commit();
    db::Query& d = documento();
    const QString texto = edtModelo->text().trimmed();
    if (!d.isEditing())
        d.edit();
    if (texto.isEmpty()) {
        d.fieldByName("MODELO_DESCRICAO").clear();
        HabilitaChaveAcesso(db::Value());
        return;
    }
    const db::Value id = inteiro(texto);
    const db::Value descricao =
        id.isNull() ? db::Value()
                    : framework::BuscaValor("KELVO_FIS.MODELO_DOCUMENTO_EFD", "DESCRICAO", "ID_MODELO_DOCUMENTO_EFD", "", id);
    if (descricao.isNull()) {
        ui::Dialogs::instance().warning(QStringLiteral("Modelo de Documento não encontrado. Por Favor, Verifique!"));
        d.fieldByName("MODELO").clear();
        d.fieldByName("MODELO_DESCRICAO").clear();
        edtModelo->clear();
        HabilitaChaveAcesso(db::Value());
        if (edtModelo->isVisible())
            edtModelo->setFocus();
        return;
    }
    if (d.fieldByName("MODELO").value() != id)
        d.fieldByName("MODELO").setValue(id);
    d.fieldByName("MODELO_DESCRICAO").setValue(descricao);
    HabilitaChaveAcesso(id);
}

void TF_ApuracaoICMSInserirDocumentos::btnPesquisaModeloClick()
{
    const db::Value id = framework::F_PesquisaGlobal5->Open(sql("PesquisaModeloDocumento"), 1, 3, 1, framework::pgWordSearch);
    if (id.isNull())
        return;
    db::Query& d = documento();
    if (!d.isEditing())
        d.edit();
    d.fieldByName("MODELO").setValue(id);
    // Reuses the exit handler for the description and the access key; like the issuer's search, it
    // depends on the bound edit having taken the new value.
    edtModeloExit();
}

// Runs `trabalho` after its parent records have been written, all in one transaction. A document
// that is not being edited is taken as already stored and is not written. The caller must call
// `commitUpdates` on its own query after this returns, since only then is the commit certain.
void TF_ApuracaoICMSInserirDocumentos::gravaComPais(const std::function<void()>& trabalho)
{
    db::Query& d = documento();
    // Opened before the entry is written, because `gravaLancamentoPendente` works inside the
    // caller's transaction when there is one.
    db::Transaction tx(db::Database::byName(d.databaseName()));
    // These two flags record which parents were written here, so that both the failure and the
    // success path touch only those.
    bool lancamento = false;
    bool doc = false;
    try {
        lancamento = editor_->gravaLancamentoPendente();
        if (d.isEditing()) {
            ExecutaOnExit();
            d.post();
            d.applyUpdates();
            doc = true;
        }
        trabalho();
        tx.commit();
    } catch (...) {
        // After the rollback the parents noted in the flags go back into editing, and the
        // exception is passed on so that the caller skips its own `commitUpdates`. The parents'
        // cached changes have not been committed at this point, so a later save can write them
        // again.
        tx.rollback();
        if (lancamento)
            editor_->lancamento().edit();
        if (doc)
            d.edit();
        throw;
    }
    // The caches are settled only after the database commit; done earlier, a failing commit would
    // lose the pending changes. The document then returns to editing so the user can go on filling
    // in the header.
    editor_->confirmaLancamento(lancamento);
    if (doc) {
        d.commitUpdates();
        d.edit();
    }
}

void TF_ApuracaoICMSInserirDocumentos::btnAdicionaMaterialClick()
{
    // Read before the document is written, and used for the search as well as for the new item.
    // The document's key must therefore be assigned already when its record is created, not when
    // it is saved.
    const db::Value chave = documento().fieldByName("ID_HISTORICO_ICMS_DOC").value();
    const db::Value material = framework::F_PesquisaGlobal5->Open(sql("PesquisaMaterialDocumento"), 1, 2, 1,
                                                                  framework::pgWordSearch, {},
                                                                  {{"ID_HISTORICO_ICMS_DOC", chave}});
    if (material.isNull())
        return;
    if (!Q_Itens.active())
        reabreItens();
    // The insert happens inside the callback, so the entry and the document are in the database
    // before the item that refers to them.
    gravaComPais([&] {
        Q_Itens.insert();
        Q_Itens.fieldByName("ID_DOC_ITEM").setValue(db::Value(framework::GeraSequencial("KELVO_FIS.SQ_HIST_ICMS_DOC_ITENS")));
        Q_Itens.fieldByName("ID_HISTORICO_ICMS_DOC").setValue(chave);
        Q_Itens.fieldByName("CODIGO_MATERIAL").setValue(material);
        Q_Itens.post();
        Q_Itens.applyUpdates();
    });
    Q_Itens.commitUpdates();
    // The insert sets just the keys and the material code; reopening brings the description. The
    // cursor is then moved back to the new row, which is put into editing for its value to be
    // typed.
    reabreItens();
    Q_Itens.locate("CODIGO_MATERIAL", material);
    Q_Itens.edit();
}

// Checks a material typed in the grid and stores it at once, with its parents. Empty text leaves
// the row as it was. One message covers both an unknown material and one already in the document.
void TF_ApuracaoICMSInserirDocumentos::ValidaCodigoMaterial(const QString& texto)
{
    if (texto.trimmed().isEmpty())
        return;
    const db::Value codigo = inteiro(texto);
    const db::Value documentoId = documento().fieldByName("ID_HISTORICO_ICMS_DOC").value();
    // The item's own key goes to the check along with the document's, with 0 standing for a row
    // that has no key yet.
    const db::Value item = Q_Itens.isEmpty() ? db::Value(0) : Q_Itens.fieldByName("ID_DOC_ITEM").value();
    // The code is accepted when the query counts at least one: a QTDE of 1 passes, 0 is refused,
    // and text that is not a number is refused without running the query.
    const bool livre = !codigo.isNull()
                       && consulta("MaterialLivreDocumento", {{"CODIGO_MATERIAL", codigo},
                                                              {"ID_HISTORICO_ICMS_DOC", documentoId},
                                                              {"ID_DOC_ITEM", item.isNull() ? db::Value(0) : item}})
                                  ->fieldByName("QTDE")
                                  .asInteger()
                              > 0;
    if (!livre) {
        ui::Dialogs::instance().warning(QStringLiteral("Material não cadastrado ou já existe no Documento Histórico de ICMS"));
        throw ui::Abort();
    }
    gravaComPais([&] {
        if (!Q_Itens.isEditing())
            Q_Itens.edit();
        // A row still being inserted has not been through `btnAdicionaMaterialClick`, so it gets
        // its key and its document here. An existing row keeps both and changes only its material.
        if (Q_Itens.state() == db::DataSetState::Insert) {
            Q_Itens.fieldByName("ID_DOC_ITEM").setValue(db::Value(framework::GeraSequencial("KELVO_FIS.SQ_HIST_ICMS_DOC_ITENS")));
            Q_Itens.fieldByName("ID_HISTORICO_ICMS_DOC").setValue(documentoId);
        }
        Q_Itens.fieldByName("CODIGO_MATERIAL").setValue(codigo);
        Q_Itens.post();
        Q_Itens.applyUpdates();
    });
    Q_Itens.commitUpdates();
    reabreItens();
}

// Adds up the values in the cache, including one posted but not yet written to the database.
base::Money TF_ApuracaoICMSInserirDocumentos::somaItens()
{
    base::Money soma;
    const int coluna = Q_Itens.fieldByName("VALOR_AJUSTE").index();
    // Fetches further rows in blocks of up to 100 when the index reaches the end of those loaded.
    // With 100 of 250 rows loaded, it fetches at index 100 and again at 200, and stops at 250 when
    // nothing more comes.
    for (int i = 0; i < Q_Itens.fetchedRecordCount() || (!Q_Itens.allRecordsFetched() && Q_Itens.fetchMoreRecords(100) > 0); ++i)
        soma += dinheiro(Q_Itens.recordValue(i, coluna));
    return soma;
}

void TF_ApuracaoICMSInserirDocumentos::ValidaValorAjuste(const QString& texto)
{
    // Typed as the platform writes amounts (1.234,56); VALOR_AJUSTE keeps cents.
    const std::optional<base::Money> digitado = base::Money::parse(texto.toStdString(), ',', '.');
    // The test is made on the rounded amount: 0,01 passes, while 0,004 becomes 0,00 and is
    // refused. Text that cannot be parsed gets the same message.
    if (!digitado || digitado->rounded(2).sign() <= 0) {
        ui::Dialogs::instance().warning(QStringLiteral("O Valor não pode ser zero ou negativo, Por favor, Verifique!"));
        throw ui::Abort();
    }
    const base::Money valor = digitado->rounded(2);
    if (Q_Itens.isEmpty())
        throw ui::Abort();
    if (!Q_Itens.isEditing())
        Q_Itens.edit();
    Q_Itens.fieldByName("VALOR_AJUSTE").setAsCurrency(db::Currency{valor.units()});
    // Posted to the cache before adding up, so that the sum includes the new value in place of the
    // old one.
    Q_Itens.post();
    // The items of this document against the whole entry's value.
    const base::Money soma = somaItens();
    const base::Money ajuste = dinheiro(editor_->lancamento().fieldByName("Valor").value());
    // The sum may equal the entry's value but not exceed it. For an entry of 100 with items of 60
    // and 30, changing the 30 to 40 gives 100 and is stored; changing it to 45 gives 105 and is
    // refused.
    if (soma <= ajuste) {
        gravaComPais([&] { Q_Itens.applyUpdates(); });
        Q_Itens.commitUpdates();
        return;
    }
    ui::Dialogs::instance().error(QStringLiteral("A Soma dos Itens (R$") + numeroTexto(soma)
                                  + QStringLiteral(") Não pode ser maior do que o Valor do Ajuste (R$")
                                  + numeroTexto(ajuste) + QStringLiteral(")"));
    // The refused value is cleared rather than replaced by the earlier one. This is only posted to
    // the cache, and the null it leaves makes `ValidaValorAjusteItens` hold the form open until a
    // value is entered.
    Q_Itens.edit();
    Q_Itens.fieldByName("VALOR_AJUSTE").clear();
    Q_Itens.post();
    grdItens->setFocus();
    // A position below zero is raised to 0, the first row.
    grdItens->setCurrentIndex(grdItens->model()->index(std::max(0, Q_Itens.currentPosition()), 0));
    throw ui::Abort();
}

void TF_ApuracaoICMSInserirDocumentos::btnExcluiMaterialClick()
{
    if (ui::Dialogs::instance().confirm(QStringLiteral("Tem Certeza que deseja excluir esse Material?"),
                                        ui::MessageButtons::YesNo)
        != ui::mrYes)
        throw ui::Abort();
    if (!Q_Itens.active())
        reabreItens();
    if (Q_Itens.isEmpty())
        return;
    Q_Itens.deleteRecord();
    // The deletion is committed at once and without the parents, so leaving the form later without
    // saving does not bring the item back.
    gravaJa(Q_Itens);
}

// Refuses to go on while an item has no value, the state in which `btnAdicionaMaterialClick`
// leaves a new one. It checks for null only; zero and negative amounts are refused earlier, when
// they are typed. A query that is not open passes.
void TF_ApuracaoICMSInserirDocumentos::ValidaValorAjusteItens()
{
    if (!Q_Itens.active())
        return;
    // Posted first so that the row being edited is checked with its current values.
    if (Q_Itens.isEditing())
        Q_Itens.post();
    const int coluna = Q_Itens.fieldByName("VALOR_AJUSTE").index();
    // The result is not used. The loop below looks only at fetched rows, so it relies on this call
    // to have the remaining ones loaded.
    Q_Itens.recordCount();
    for (int i = 0; i < Q_Itens.fetchedRecordCount(); ++i)
        if (Q_Itens.recordIsNull(i, coluna)) {
            ui::Dialogs::instance().error(QStringLiteral("Existem itens sem Valor de Ajuste. Por Favor, Verifique!"));
            throw ui::Abort();
        }
}

void TF_ApuracaoICMSInserirDocumentos::B_GravaClick()
{
    // Runs before anything is written: an item without a value aborts here and the form stays
    // open. Likewise `close` is reached only if the save below did not throw.
    ValidaValorAjusteItens();
    ExecutaOnExit();
    // The entry and the document are saved together, or neither.
    editor_->gravaComLancamento([this] { Grava(); });
    close();
}

void TF_ApuracaoICMSInserirDocumentos::B_SairClick()
{
    // Items are stored as soon as they are added, so leaving without saving would otherwise keep
    // one without a value in the database.
    ValidaValorAjusteItens();
    TF_DetailGrid5::B_SairClick();
}

} // namespace assessment
