/*
 * Shows the adjustment entries behind one total of a tax assessment and decides when they may be
 * changed. The constructor turns the type word and the phrase into a tax and a history class,
 * which select the SQL and its parameters, then opens the list and creates its editor. New, change
 * and delete check that the assessment is open and hand the shared MainTable to that editor. The
 * table's events give new rows their keys and parents and validate posts and deletions, checking
 * the assessment again inside the transaction.
 */
#include "assessment/TF_ApuracaoICMSCadHistorico.h"

#include "assessment/Consultas.h"
#include "assessment/TF_ApuracaoICMSInserirCadHistorico.h"
#include "assessment/TF_ApuracaoIcmsIPIDetalhe.h"
#include "database/packages/ApuracaoComum.h"
#include "db/Database.h"
#include "framework/RotinasBanco.h"
#include "ui/Abort.h"
#include "ui/Controls.h"
#include "ui/DBEdit.h"
#include "ui/DataGrid.h"
#include "ui/Dialogs.h"
#include "ui/Handlers.h"

#include <QAction>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace assessment {

TF_ApuracaoICMSCadHistorico* F_ApuracaoICMSCadHistorico = nullptr;

namespace {

// The suffix completes the names of the SQL texts that montaSql loads: ST gives
// CadHistorico_MainTable_ST and CadHistorico_UPD_ST_Insert. Invalido would also fall into the
// DIFAL default, but the constructor throws on it before montaSql runs.
const char* sufixo(GrupoLancamento g)
{
    switch (g) {
    case GrupoLancamento::ICMS: return "ICMS";
    case GrupoLancamento::IPI: return "IPI";
    case GrupoLancamento::ST: return "ST";
    default: return "DIFAL";
    }
}

// Key column of the entries for each tax, with which reabre finds a row again. The names must stay
// the same as the key columns filled in MainTableNewRecord.
const char* chaveDoGrupo(GrupoLancamento g)
{
    switch (g) {
    case GrupoLancamento::ICMS: return "ID_APURACAO_ICMS_ITEM";
    case GrupoLancamento::IPI: return "ID_APURACAO_IPI_ITEM";
    case GrupoLancamento::ST: return "ID_APURACAO_ICMS_ST_ITEM";
    default: return "ID_APURACAO_DIFAL_ITEM";
    }
}

} // namespace

// The order of the steps matters: the arguments are checked before any member takes them, grupo_
// and classe_ must be known before montaSql, and MainTable gets its SQL and handlers before it is
// opened. A bad argument throws std::runtime_error, so the caller gets no list.
TF_ApuracaoICMSCadHistorico::TF_ApuracaoICMSCadHistorico(QWidget* AOwner, const QString& Tipo, const QString& Detalhe,
                                                         int CodigoEmpresa, int IdApuracao, int Parcial)
    : TF_EntryGrid5(AOwner, QStringLiteral("F_ApuracaoICMSCadHistorico"))
{
    if (Tipo.trimmed().isEmpty())
        throw std::runtime_error("Campos não foram preenchidos.(Tipo)");
    if (Detalhe.trimmed().isEmpty())
        throw std::runtime_error("Campos não foram preenchidos.(Detalhe)");
    if (CodigoEmpresa <= 0)
        throw std::runtime_error("Código da empresa é obrigatório");
    if (IdApuracao <= 0)
        throw std::runtime_error("Id da Apuração é obrigatório");

    // The editor later searches this word for "ICMS" with case-sensitive matching, so a caller's
    // "icms" has to become "ICMS" here.
    vTipo = Tipo.toUpper();
    vDetalhe = Detalhe;
    vCodigoEmpresa = CodigoEmpresa;
    vIdApuracao = IdApuracao;
    vParcial = Parcial;
    setWindowTitle(QStringLiteral("Detalhes ") + Detalhe);

    grupo_ = grupoDoTipo(vTipo);
    if (grupo_ == GrupoLancamento::Invalido)
        throw std::runtime_error("Os Tipos de Apuração só podem ser :\"ICMS,ST,IPI,DIFAL\". Por favor verifique!");
    classe_ = classeDaLista(vDetalhe);

    auto* layout = new QVBoxLayout(areaCliente);
    dbgrid_Pricipal = ui::make<ui::DataGrid>(areaCliente, "dbgrid_Pricipal");
    dbgrid_Pricipal->setReadOnly(true);
    dbgrid_Pricipal->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgrid_Pricipal->setDataSource(&DS_MainTable);
    dbgrid_Pricipal->addColumn(ui::GridColumn(QStringLiteral("Fundamentação Legal"), QStringLiteral("Fundamentação Legal"), 260));
    dbgrid_Pricipal->addColumn(ui::GridColumn(QStringLiteral("Observação"), QStringLiteral("Observação"), 300));
    dbgrid_Pricipal->addColumn(ui::GridColumn(QStringLiteral("Valor"), QStringLiteral("Valor"), 110));
    layout->addWidget(dbgrid_Pricipal);
    Grid = dbgrid_Pricipal;
    resize(760, 420);

    setBotaoVisivel(B_Localiza, false);
    setBotaoVisivel(B_Filtro, false);
    setBotaoVisivel(B_Print, false);
    Imprime1->setVisible(false);

    montaSql();
    // A handler already installed is kept and called first. The grouped format is set again on
    // each open because the editor switches Valor to a plain one while the user types; the
    // reopening in reabre thus brings the grouping back.
    auto aposAbrir = MainTable.afterOpen;
    MainTable.afterOpen = [aposAbrir](db::Query& q) {
        if (aposAbrir)
            aposAbrir(q);
        q.fieldByName("Valor").setDisplayFormat(",0.00;-,0.00");
    };
    MainTable.onNewRecord = [this](db::Query&) { MainTableNewRecord(); };
    MainTable.beforePost = [this](db::Query&) { MainTableBeforePost(); };
    MainTable.beforeDelete = [this](db::Query&) { MainTableBeforeDelete(); };
    MainTable.open();

    // Going through the button keeps its state in force: click() does nothing on a disabled
    // button.
    QObject::connect(dbgrid_Pricipal, &QAbstractItemView::doubleClicked, this, [this] { B_Altera->click(); });
    QObject::connect(dbgrid_Pricipal, &QAbstractItemView::clicked, this,
                     [this] { ui::guarded(this, [this] { HabilitaEdicaoLancamento(); }); });
    // An arrow key changes the current row only after this handler has returned. The queued call
    // therefore judges the row the user lands on, where a direct call would still see the one
    // being left.
    auto teclas = onKeyPress;
    onKeyPress = [this, teclas](QWidget* alvo, QKeyEvent* e) {
        const bool consumida = teclas ? teclas(alvo, e) : false;
        if (alvo == dbgrid_Pricipal || (alvo && dbgrid_Pricipal->isAncestorOf(alvo)))
            QMetaObject::invokeMethod(this, [this] { ui::guarded(this, [this] { HabilitaEdicaoLancamento(); }); },
                                      Qt::QueuedConnection);
        return consumida;
    };

    // The pointer is not kept here because the editor's constructor stores itself in
    // F_ApuracaoICMSInserirCadHistorico, through which the buttons and MainTableBeforePost reach
    // it.
    new TF_ApuracaoICMSInserirCadHistorico(this, vTipo, vDetalhe, vCodigoEmpresa, vIdApuracao);
}

TF_ApuracaoICMSCadHistorico::~TF_ApuracaoICMSCadHistorico()
{
    // The editor's fields are bound to DS_MainTable and it works on MainTable, so it has to go
    // while both still exist. Left to Qt's deletion of child widgets, it would go only after those
    // members.
    delete F_ApuracaoICMSInserirCadHistorico;
    F_ApuracaoICMSInserirCadHistorico = nullptr;
    MainTable.close();
}

// The SQL is set before the parameters, since they belong to its text. tipo is a single character,
// which std::string(1, c) turns into a one-letter text for the query.
void TF_ApuracaoICMSCadHistorico::montaSql()
{
    const std::string g = sufixo(grupo_);
    MainTable.setSql(sql("CadHistorico_MainTable_" + g));
    UPD_MainTable.setInsertSql(sql("CadHistorico_UPD_" + g + "_Insert"));
    UPD_MainTable.setModifySql(sql("CadHistorico_UPD_" + g + "_Modify"));
    UPD_MainTable.setDeleteSql(sql("CadHistorico_UPD_" + g + "_Delete"));
    MainTable.paramByName("CODIGO_EMPRESA").setValue(db::Value(vCodigoEmpresa));
    MainTable.paramByName("ID_APURACAO").setValue(db::Value(vIdApuracao));
    MainTable.paramByName("TIPO").setValue(db::Value(std::string(1, classe_.tipo)));
    MainTable.paramByName("ESTORNO").setValue(db::Value(classe_.estorno));
    MainTable.paramByName("EXTRA_APURACAO").setValue(db::Value(classe_.extraApuracao));
}

// The ICMS rules come after the base's own set-up, so they have the last word on the buttons for
// the first row shown.
void TF_ApuracaoICMSCadHistorico::FormShow()
{
    TF_EntryGrid5::FormShow();
    HabilitaEdicaoLancamento();
}

namespace {

// The assessment row of the detail form, when it is open on one.
db::Value apuracaoDoDetalhe()
{
    // Form, table pointer and open state are tested in that order, so no field is read from a
    // detail form that is absent or not loaded. An empty Value tells the caller to find the
    // assessment another way.
    if (F_ApuracaoIcmsIPIDetalhe && F_ApuracaoIcmsIPIDetalhe->MainTable && F_ApuracaoIcmsIPIDetalhe->MainTable->active())
        return F_ApuracaoIcmsIPIDetalhe->MainTable->fieldByName("ID_APURACAO_ICMS").value();
    return {};
}

} // namespace

// An ICMS list opened on 50 answers 50 without a query. An ST list opened on row 7 asks the
// database which assessment row 7 belongs to and answers, say, 50.
int TF_ApuracaoICMSCadHistorico::apuracaoDosLancamentos()
{
    if (grupo_ == GrupoLancamento::ICMS || grupo_ == GrupoLancamento::IPI)
        return vIdApuracao;
    auto q = consulta(grupo_ == GrupoLancamento::ST ? "CadHistorico_ApuracaoDaLinhaST" : "CadHistorico_ApuracaoDaLinhaDIFAL",
                      {{"ID_APURACAO", db::Value(vIdApuracao)}});
    // No row found gives 0, which the constructor would refuse as an identifier.
    return q->isEmpty() ? 0 : q->fieldByName("ID_APURACAO_ICMS").asInteger();
}

void TF_ApuracaoICMSCadHistorico::MainTableNewRecord()
{
    db::Query& t = MainTable;
    // The entries of a principal assessment hang on the detail form's row; a partial's on the
    // partial itself. Without the detail (a list opened on its own) the listed assessment is it.
    auto dona = [this] {
        // With the detail on assessment 50, a principal's entry gets 50. With no detail open, a
        // null field there or a partial's list, the answer comes from apuracaoDosLancamentos.
        if (vParcial == 0) {
            const db::Value d = apuracaoDoDetalhe();
            if (!d.isNull())
                return d;
        }
        return db::Value(apuracaoDosLancamentos());
    };
    // Each key is drawn from its sequence when the row is created, not when it is saved, so the
    // editor's child lines can refer to the entry straight away through chaveLancamento.
    switch (grupo_) {
    case GrupoLancamento::ICMS:
        t.fieldByName("ID_APURACAO_ICMS_ITEM").setValue(db::Value(framework::GeraSequencial("KELVO_FIS.SQ_APURACAO_ICMS_ITEM")));
        t.fieldByName("ID_APURACAO_ICMS").setValue(vParcial != 0 ? db::Value(vIdApuracao) : dona());
        break;
    case GrupoLancamento::IPI:
        t.fieldByName("ID_APURACAO_IPI_ITEM").setValue(db::Value(framework::GeraSequencial("KELVO_FIS.SQ_APURACAO_IPI_ITEM")));
        t.fieldByName("ID_APURACAO_IPI").setValue(vParcial != 0 ? db::Value(vIdApuracao) : dona());
        break;
    case GrupoLancamento::ST:
        // A partial's ST row belongs to the partial shown in the detail's partial grid.
        t.fieldByName("ID_APURACAO_ICMS_ST_ITEM")
            .setValue(db::Value(framework::GeraSequencial("KELVO_FIS.SQ_APURACAO_ICMS_ST_ITEM")));
        // Here vIdApuracao is the ST row, not the assessment, so the entry records two parents:
        // that row and the assessment found by dona.
        t.fieldByName("ID_APURACAO_ICMS_ST").setValue(db::Value(vIdApuracao));
        t.fieldByName("ID_APURACAO_ICMS").setValue(dona());
        break;
    default:
        t.fieldByName("ID_APURACAO_DIFAL_ITEM")
            .setValue(db::Value(framework::GeraSequencial("KELVO_FIS.SQ_APURACAO_DIFAL_ITEM")));
        t.fieldByName("ID_APURACAO_DIFAL").setValue(db::Value(vIdApuracao));
        break;
    }
    // 0 marks an entry made by hand. A 1 makes B_ExcluiClick ask for confirmation and the editor
    // open locked.
    t.fieldByName("AUTOMATICO").setValue(db::Value(0));
}

// Outside a transaction it does nothing, since a lock would protect no write there; the button
// handlers have already made their own check by then.
void TF_ApuracaoICMSCadHistorico::exigeApuracaoAbertaAgora()
{
    db::Connection& conexao = db::Database::byName(MainTable.databaseName()).connection();
    if (!conexao.inTransaction())
        return;
    const int apuracao = apuracaoDosLancamentos();
    // Lock first, read afterwards. With the two swapped, another user could close the assessment
    // between the check and the lock, and the entry would still be written.
    database::apuracao::travaApuracao(conexao, apuracao);
    if (!ApuracaoAberta(apuracao, vCodigoEmpresa))
        throw std::runtime_error("Apuração já está fechada: outro usuário a fechou, e o lançamento não foi gravado.");
}

// Runs on each post, including the one in the editor's gravaLancamentoPendente. A throw stops the
// post and leaves the row unsaved; the checks go from the assessment to the code, then to the
// adjustment code and repeated histories.
void TF_ApuracaoICMSCadHistorico::MainTableBeforePost()
{
    exigeApuracaoAbertaAgora();
    db::Query& t = MainTable;
    TF_ApuracaoICMSInserirCadHistorico* e = F_ApuracaoICMSInserirCadHistorico;
    auto foca = [](QWidget* w) {
        if (w && w->isVisible() && w->isEnabled())
            w->setFocus();
    };
    if (t.fieldByName("Código").isBlank()) {
        ui::Dialogs::instance().warning(QStringLiteral("Código é obrigatório."), QStringLiteral("Advertência"));
        foca(e ? e->edt_Codigo : nullptr);
        throw ui::Abort();
    }
    // A code the editor's history query does not take (unknown, of another kind, or paid outside
    // the assessment in a list of the others) would be stored where no total counts it.
    if (e && !e->HistoricoAceito(t.fieldByName("Código").value())) {
        // Leaving the code edit may have said so already.
        const QString codigo = QString::fromStdString(t.fieldByName("Código").asString()).trimmed();
        // If edt_CodigoExit refused "12" and the row is then posted with "12", the second warning
        // is skipped but the post is still stopped. A code refused only by HistoricoAceito, such
        // as one of the wrong extra-assessment kind, was not reported on exit and gets its warning
        // here.
        if (e->codigoRecusado() != codigo)
            ui::Dialogs::instance().warning(QStringLiteral("Histórico não cadastrado."), QStringLiteral("Advertência"));
        foca(e->edt_Codigo);
        throw ui::Abort();
    }
    // isHidden() is true only for a field hidden on purpose, not for one whose window is not on
    // screen. The editor hides this one for IPI, so there the adjustment code is not demanded.
    if (e && !e->edtCodAjuste->isHidden() && t.fieldByName("CODIGO_AJUSTE").isBlank()) {
        ui::Dialogs::instance().warning(QStringLiteral("O campo Código Ajuste deve ser preenchido!"));
        foca(e->edtCodAjuste);
        throw ui::Abort();
    }
    if (grupo_ == GrupoLancamento::ICMS && e && !e->gbRessarcimento->isHidden()) {
        auto q = consulta("CadHistorico_HistoricoRepetidoParcial",
                          {{"ID_APURACAO_ICMS", t.fieldByName("ID_APURACAO_ICMS").value()},
                           {"ID_HISTORICO_ICMS", t.fieldByName("Código").value()},
                           {"ID_APURACAO_ICMS_ITEM", t.fieldByName("ID_APURACAO_ICMS_ITEM").value()}});
        if (q->fieldByName("QTDE").asInteger() > 0) {
            ui::Dialogs::instance().warning(
                QStringLiteral("Já existe uma apuração parcial com esse Código do Histórico!, Código:")
                + QString::fromStdString(t.fieldByName("Código").asString()) + QStringLiteral(", Histórico: ")
                + e->txt_DescricaoHistorico->text());
            foca(e->edt_Codigo);
            throw ui::Abort();
        }
    }
}

// The dependents are removed before the entry itself, and only once the assessment is known to be
// open. A throw from either step stops the deletion.
void TF_ApuracaoICMSCadHistorico::MainTableBeforeDelete()
{
    exigeApuracaoAbertaAgora();
    if (grupo_ != GrupoLancamento::ICMS)
        return;
    // The copies in the principal, and what hangs on the entry and on its copies, go with it, in
    // the delete's transaction.
    db::Query bloco;
    bloco.setSql(sql("CadHistorico_ExcluiDependentes"));
    bloco.paramByName("ID_APURACAO_ICMS_ITEM").setValue(MainTable.fieldByName("ID_APURACAO_ICMS_ITEM").value());
    bloco.execSQL();
}

bool TF_ApuracaoICMSCadHistorico::ApuracaoAberta(int IdApuracao, int CodigoEmpresa)
{
    auto q = consulta("CadHistorico_ApuracaoAberta",
                      {{"ID_APURACAO", db::Value(IdApuracao)}, {"CODIGO_EMPRESA", db::Value(CodigoEmpresa)}});
    // The query counts, so 0 means open and anything above it means closed.
    return q->fieldByName("QTDE").asInteger() == 0;
}

namespace {

// Throws after the message, so a caller needs no return of its own to stop.
void fechada()
{
    ui::Dialogs::instance().information(QStringLiteral("Apuração já está fechada."), QStringLiteral("Informação"));
    throw ui::Abort();
}

} // namespace

// The state is asked of the database at each click and not remembered, so a closing by another
// user since the list opened is noticed here, before the editor appears.
void TF_ApuracaoICMSCadHistorico::B_NovoClick()
{
    if (noInsert())
        throw ui::Abort();
    if (!ApuracaoAberta(apuracaoDosLancamentos(), vCodigoEmpresa))
        fechada();
    F_ApuracaoICMSInserirCadHistorico->NovoRegistro(MainTable);
    reabre();
    HabilitaEdicaoLancamento();
}

void TF_ApuracaoICMSCadHistorico::B_AlteraClick()
{
    if (!MainTable.active() || MainTable.isEmpty())
        throw ui::Abort();
    if (!ApuracaoAberta(apuracaoDosLancamentos(), vCodigoEmpresa))
        fechada();
    F_ApuracaoICMSInserirCadHistorico->AlteraRegistro(MainTable);
    reabre();
    HabilitaEdicaoLancamento();
}

void TF_ApuracaoICMSCadHistorico::B_ExcluiClick()
{
    if (!MainTable.active() || MainTable.isEmpty() || noDelete())
        throw ui::Abort();
    if (!ApuracaoAberta(apuracaoDosLancamentos(), vCodigoEmpresa))
        fechada();
    // Entries with a null or 0 in AUTOMATICO skip this question. Any answer other than Yes ends
    // the command with nothing deleted.
    if (!MainTable.fieldByName("AUTOMATICO").isNull() && MainTable.fieldByName("AUTOMATICO").asInteger() == 1
        && ui::Dialogs::instance().confirm(QStringLiteral("Este registro foi gerado automaticamente pelo processo de "
                                                          "apuração. Confirma a exclusão?"),
                                           ui::MessageButtons::YesNo)
               != ui::mrYes)
        throw ui::Abort();
    F_ApuracaoICMSInserirCadHistorico->ExcluiRegistro(MainTable, true);
    // The deletion makes another row current, and that one may be a copy from a partial, so the
    // buttons are judged again.
    HabilitaEdicaoLancamento();
}

void TF_ApuracaoICMSCadHistorico::reabre()
{
    // The editor's close reads the list again, on the entry it showed.
    const char* chave = chaveDoGrupo(grupo_);
    // The key must be read before the close, while the row can still be reached. After a new entry
    // with key 812 the list reopens on 812; an empty list gives an empty key and no search.
    const db::Value atual = MainTable.active() && !MainTable.isEmpty() ? MainTable.fieldByName(chave).value() : db::Value();
    MainTable.close();
    MainTable.open();
    if (!atual.isNull())
        MainTable.locate(chave, atual);
}

bool TF_ApuracaoICMSCadHistorico::copiaDeParcial()
{
    // The tests run from left to right, so the field is read only on an open list with a row. With
    // 91 in ID_APURACAO_ICMS_ITEM_PARCIAL the entry is a copy when vParcial is 0, and an ordinary
    // entry when the list belongs to a partial.
    return grupo_ == GrupoLancamento::ICMS && vParcial == 0 && MainTable.active() && !MainTable.isEmpty()
           && !MainTable.fieldByName("ID_APURACAO_ICMS_ITEM_PARCIAL").isBlank();
}

void TF_ApuracaoICMSCadHistorico::HabilitaEdicaoLancamento()
{
    if (grupo_ != GrupoLancamento::ICMS)
        return;
    // On a copy everything is switched off and a few commands are given back. Change stays
    // available because the editor opens such an entry read-only, which lets the user look at it.
    if (copiaDeParcial()) {
        framework::HabilitaComponentes(this, false);
        B_Novo->setEnabled(!noInsert());
        Novo1->setEnabled(!noInsert());
        for (QToolButton* b : {B_Altera, B_Sair})
            b->setEnabled(true);
        for (QAction* a : {Altera1, Sair1})
            a->setEnabled(true);
        for (QAction* a : {Exclui1, Filtro1, Imprime1})
            a->setEnabled(false);
        // Without an enabled grid the user could not move off the copy to another entry.
        dbgrid_Pricipal->setEnabled(true);
        return;
    }
    // Switching everything on ignores the user's rights and the state of the list, so
    // Ativa_Desativa_Botoes has to follow it. The New and Delete menu items then copy the state of
    // their buttons.
    framework::HabilitaComponentes(this, true);
    Ativa_Desativa_Botoes();
    for (QAction* a : {Novo1, Exclui1, Imprime1, Filtro1})
        a->setEnabled(true);
    Novo1->setEnabled(B_Novo->isEnabled());
    Exclui1->setEnabled(B_Exclui->isEnabled());
}

} // namespace assessment
