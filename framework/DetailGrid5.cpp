/*
 * Runs the modal editing of one record of a query that the caller owns. An opening method stores
 * the query in MainTable, prepares buttons and lock, and blocks in showModal; the button handlers
 * then push pending input into the fields, save through Grava and close. FormClose catches changes
 * not yet saved. SaveObjectsNow, showAttached_ and trava_ carry the read-only state from one
 * opening to the next, so the order of steps in the opening methods matters.
 */
#include "framework/DetailGrid5.h"

#include "base/ScopeExit.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "framework/ClausulaSql.h"
#include "framework/RecarregaRegistro.h"
#include "framework/RotinasBanco.h"
#include "ui/Controls.h"
#include "ui/DBEdit.h"
#include "ui/DataGrid.h"
#include "ui/Dialogs.h"
#include "ui/Handlers.h"
#include "ui/Translations.h"
#include "ui/WaitCursor.h"
#include "framework/DireitosSessao.h"

#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace framework {

namespace {

bool editando(const db::Query* q)
{
    return q && q->isEditing();
}

} // namespace

TF_DetailGrid5::TF_DetailGrid5(QWidget* parent, const QString& name) : ui::Form(name, parent)
{
    setWindowTitle(QStringLiteral("F_DetailGrid5"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setKeyPreview(true);
    setEnterAsTab(true);
    setEnterInMemos(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ToolBar1 = ui::makeToolBar(this, "ToolBar1");
    layout->addWidget(ToolBar1);
    areaCliente = ui::make<QWidget>(this, "areaCliente");
    layout->addWidget(areaCliente, 1);

    B_Novo = ui::makeSpeedButton(ToolBar1, "B_Novo", QStringLiteral("&Novo"), QStringLiteral("Gravar e inserir um registro"));
    B_Grava = ui::makeSpeedButton(ToolBar1, "B_Grava", QStringLiteral("&Grava"), QStringLiteral("Gravar e fechar a tela"));
    B_Sair = ui::makeSpeedButton(ToolBar1, "B_Sair", QStringLiteral("&Sair"), QStringLiteral("Fechar a janela"));
    for (QToolButton* b : {B_Novo, B_Grava, B_Sair})
        ToolBar1->addWidget(b);

    PopupMenu1 = ui::makePopupMenu(this, "PopupMenu1");
    Novo1 = ui::addMenuItem(PopupMenu1, "Novo1", QStringLiteral("&Novo"), QKeySequence(Qt::Key_Insert));
    Grava1 = ui::addMenuItem(PopupMenu1, "Grava1", QStringLiteral("&Grava"), QKeySequence(Qt::CTRL | Qt::Key_S));
    ui::addMenuSeparator(PopupMenu1);
    Sair1 = ui::addMenuItem(PopupMenu1, "Sair1", QStringLiteral("&Sair"), QKeySequence(Qt::Key_Escape));
    ui::attachPopupMenu(this, PopupMenu1);
    PopupMenu2 = ui::makePopupMenu(this, "PopupMenu2");
    Adiciona1 = ui::addMenuItem(PopupMenu2, "Adiciona1", QStringLiteral("&Adiciona"), QKeySequence(Qt::Key_Insert));
    Modifica1 = ui::addMenuItem(PopupMenu2, "Modifica1", QStringLiteral("&Modifica"), QKeySequence(Qt::Key_Return));
    Exclui1 = ui::addMenuItem(PopupMenu2, "Exclui1", QStringLiteral("&Exclui"), QKeySequence(Qt::CTRL | Qt::Key_Delete));

    siLang_F_DetailGrid5 = new ui::Translations(this);
    siLang_F_DetailGrid5->addString(QStringLiteral("IDS_0"), QStringLiteral("Deseja excluir registro?"),
                                    QStringLiteral("Desea borrar el registro?"), QStringLiteral("Do you delete record?"));
    siLang_F_DetailGrid5->addString(QStringLiteral("IDS_1"), QStringLiteral("Dados alterados. Deseja gravar o registro?"),
                                    QStringLiteral("Desea gravar el registro?"), QStringLiteral("Do you save record?"));

    ui::onClick(B_Novo, this, [this](QObject* s) { B_NovoClick(s); });
    ui::onClick(B_Grava, this, [this] { B_GravaClick(); });
    ui::onClick(B_Sair, this, [this] { B_SairClick(); });
    ui::onClick(Novo1, this, &TF_DetailGrid5::Novo1Click);
    ui::onClick(Grava1, this, &TF_DetailGrid5::Grava1Click);
    ui::onClick(Sair1, this, &TF_DetailGrid5::Sair1Click);
    // The lambdas call the member functions at event time, so a descendant's override of a virtual
    // handler is the one that runs.
    onCreate = [this] { FormCreate(); };
    onShow = [this] { aoMostrar(); };
    onActivate = [this] { FormActivate(); };
    onCloseQuery = [this] { return FormClose(); };
    onEscape = [this] { Sair1Click(); };

    // Calling an empty std::function throws std::bad_function_call, so Grava and ExcluiRegistro
    // need a callable here even when no descendant sets one.
    OnCommit = [](bool) {};
    OnCancel = [] {};
}

TF_DetailGrid5::~TF_DetailGrid5() = default;

void TF_DetailGrid5::FormCreate()
{
    // This replaces whatever was assigned earlier, so a descendant must set its own OnCommit after
    // this handler has run.
    OnCommit = [](bool) {};
    OnCancel = [] {};
    // Remembers the control that has the form's focus at creation; it is null when there is none,
    // which FormShow checks.
    FirstTabField = focusWidget();
}

void TF_DetailGrid5::FormShow()
{
    if (FirstTabField && FirstTabField->isEnabled() && FirstTabField->isVisible() &&
        FirstTabField->focusPolicy() != Qt::NoFocus)
        FirstTabField->setFocus();
}

void TF_DetailGrid5::aoMostrar()
{
    // FormShow is skipped while the lock has it detached. FormActivate may run again from
    // onActivate, but the first run clears SaveObjectsNow and the second returns at once.
    if (showAttached_)
        FormShow();
    // The activation that follows the show; a platform that activates no window still locks.
    FormActivate();
}

void TF_DetailGrid5::leDireitos()
{
    const DireitosSessao d = DireitosSessao::le();
    NO_Insert = d.NO_Insert;
    NO_Update = d.NO_Update;
    NO_Delete = d.NO_Delete;
}

void TF_DetailGrid5::desfazSomenteLeitura()
{
    // Nothing to undo when the last opening left no lock and the show handler is still attached.
    if (!trava_.ativa() && showAttached_)
        return;
    showAttached_ = true;
    trava_.destrava();
}

void TF_DetailGrid5::FormActivate()
{
    // SaveObjectsNow acts as a one-time request for the lock: AlteraRegistro sets it from
    // NO_Update and this method clears it once the controls are locked.
    if (!SaveObjectsNow)
        return;
    raise();
    showAttached_ = false;
    // The exit button and its menu item are left out of the lock, so the user can still close the
    // form.
    trava_.trava(this, {B_Sair, Sair1});
    SaveObjectsNow = false;
}

void TF_DetailGrid5::NovoRegistro(db::Query& MTable)
{
    MainTable = &MTable;
    leDireitos();
    // Comes before the buttons are set from the rights, because handing back locked controls
    // afterwards could overwrite those states.
    desfazSomenteLeitura();
    B_Novo->setEnabled(!NO_Insert);
    Novo1->setEnabled(!NO_Insert);
    // A new record must be open to input even when the user may not update existing ones, so no
    // lock is requested.
    SaveObjectsNow = false;
    Novo();
    showModal();
    // showModal returns after the form has closed; an insert still open then was not saved and is
    // dropped, so the caller's query does not stay in editing.
    if (editando(MainTable))
        MainTable->cancel();
}

void TF_DetailGrid5::AlteraRegistro(db::Query& MTable)
{
    MainTable = &MTable;
    leDireitos();
    desfazSomenteLeitura();
    B_Novo->setEnabled(!NO_Insert);
    Novo1->setEnabled(!NO_Insert);
    // Must be set before showModal, because the lock is applied during the show or activation.
    // With NO_Update true, the record is still put in edit mode by Altera, but the controls are
    // locked and the cancel after closing ends that edit.
    SaveObjectsNow = NO_Update;
    Altera();
    showModal();
    if (editando(MainTable))
        MainTable->cancel();
}

void TF_DetailGrid5::ConsultaRegistro(db::Query& MTable)
{
    MainTable = &MTable;
    // The states are saved because the form object can be opened again. The guard restores them on
    // leaving the method, also when showModal throws. Rights are not read here and the record is
    // not put in edit mode.
    const bool grava = B_Grava->isEnabled(), novo = B_Novo->isEnabled();
    const bool grava1 = Grava1->isEnabled(), novo1 = Novo1->isEnabled();
    for (QToolButton* b : {B_Grava, B_Novo})
        b->setEnabled(false);
    for (QAction* a : {Grava1, Novo1})
        a->setEnabled(false);
    base::ScopeExit restaura([&] {
        B_Grava->setEnabled(grava);
        B_Novo->setEnabled(novo);
        Grava1->setEnabled(grava1);
        Novo1->setEnabled(novo1);
    });
    showModal();
}

void TF_DetailGrid5::ExcluiRegistro(db::Query& MTable, bool Pergunta, int Retorno)
{
    if (Pergunta)
        Retorno = ui::Dialogs::instance().confirm(siLang_F_DetailGrid5->text(QStringLiteral("IDS_0")),
                                                  ui::MessageButtons::YesNo);
    if (Retorno != ui::mrYes)
        return;
    MainTable = &MTable;
    leDireitos();
    // Without the delete right the method returns silently, before a transaction is taken over or
    // the record touched.
    if (NO_Delete)
        return;
    // A transaction the caller opened is the deletion's own: committed, or rolled back, here.
    db::Transaction transacao(db::Database::byName(MainTable->databaseName()), db::Transaction::Open::TakeOver);
    try {
        MainTable->deleteRecord();
        MainTable->applyUpdates();
        // OnCommit runs before the commit, so a descendant's own statements can share the
        // transaction, and an exception from it undoes the deletion too.
        OnCommit(true);
        transacao.commit();
    } catch (...) {
        transacao.rollback();
        if (RegistroDesatualizado())
            RecarregaRegistro(*MainTable);
        else
            Cancela();
        throw;
    }
    // The cache is confirmed after the database commit. Done earlier, a failed commit would leave
    // the query treating the change as stored.
    MainTable->commitUpdates();
}

void TF_DetailGrid5::Novo()
{
    MainTable->insert();
}

void TF_DetailGrid5::Altera()
{
    // Called again after a failed save, when the record may still be in edit mode; a second edit
    // is then skipped.
    if (!editando(MainTable))
        MainTable->edit();
}

void TF_DetailGrid5::Cancela()
{
    MainTable->cancelUpdates();
}

void TF_DetailGrid5::Grava()
{
    // A transaction the caller opened is the save's own: committed, or rolled back, here.
    db::Transaction transacao(db::Database::byName(MainTable->databaseName()), db::Transaction::Open::TakeOver);
    try {
        // The refusal is thrown inside the try, so a transaction taken over from the caller is
        // rolled back like after any other error.
        if (trava_.ativa())
            throw std::runtime_error("Operação não permitida! O usuário não tem permissão para alterar este registro.");
        // Post moves the record into the cache, and applyUpdates then sends the cache to the
        // database; without the post, the current edit would not be among the updates sent.
        if (editando(MainTable))
            MainTable->post();
        MainTable->applyUpdates();
        OnCommit(false);
        transacao.commit();
    } catch (...) {
        transacao.rollback();
        // Another user changed or removed the row meanwhile: the form shows it as stored now.
        if (RegistroDesatualizado()) {
            try {
                RecarregaRegistro(*MainTable);
            } catch (const std::exception&) {
                // The refusal is the error the user must see.
            }
        } else if (!trava_.ativa()) {
            try {
                Altera();
            } catch (const std::exception&) {
                // The save's own error is the one the user must see.
            }
        }
        // Rethrowing keeps B_GravaClick from closing the form and B_NovoClick from starting a new
        // record after a failed save.
        throw;
    }
    MainTable->commitUpdates();
}

void TF_DetailGrid5::ExecutaOnExit()
{
    // A menu shortcut can act without moving the focus, so the control being typed in would not
    // have been left yet. Clearing the active control leaves it, and the focus then returns so the
    // user can go on there.
    QWidget* focado = focusWidget();
    // A data edit writes its text into its field when it is left; commit does that once, here.
    if (auto* edit = qobject_cast<ui::DBEdit*>(focado))
        edit->commit();
    clearActiveControl();
    if (focado && focado->isVisible() && focado->isEnabled() && focado->focusPolicy() != Qt::NoFocus)
        focado->setFocus();
}

bool TF_DetailGrid5::FormClose()
{
    // A form without a query, or one whose user may not update, closes without a question.
    if (!MainTable || NO_Update)
        return true;
    // Text still in the focused control has to reach its field first, or the check below would
    // miss it.
    if (editando(MainTable))
        ExecutaOnExit();
    // Pending updates cover records already posted to the cache; DataSetAlterado covers the one
    // still being edited. After a successful Grava neither should hold, so closing raises no
    // question.
    if (!MainTable->cachedUpdates() || !(MainTable->updatesPending() || DataSetAlterado(MainTable)))
        return true;
    const auto resposta = ui::Dialogs::instance().confirm(siLang_F_DetailGrid5->text(QStringLiteral("IDS_1")),
                                                          ui::MessageButtons::YesNoCancel);
    if (resposta == ui::mrCancel)
        return false;
    // If Grava throws, the exception leaves before true is returned.
    if (resposta == ui::mrYes)
        Grava();
    else
        Cancela();
    return true;
}

void TF_DetailGrid5::B_NovoClick(QObject* Sender)
{
    ExecutaOnExit();
    Grava();
    Novo();
    (void)Sender;
    // Puts the focus back on the first field for the next record, unless the read-only mode has
    // detached the handler.
    if (showAttached_)
        FormShow();
}

void TF_DetailGrid5::B_GravaClick()
{
    ExecutaOnExit();
    Grava();
    close();
}

void TF_DetailGrid5::B_SairClick()
{
    close();
}

void TF_DetailGrid5::Novo1Click()
{
    // Going through click() makes the button's state decide: Qt ignores the call on a disabled
    // button, so the shortcut cannot get past a missing right.
    B_Novo->click();
}

void TF_DetailGrid5::Grava1Click()
{
    B_Grava->click();
}

void TF_DetailGrid5::Sair1Click()
{
    B_Sair->click();
}

void TF_DetailGrid5::CliqueTitulo(db::Query& query, const std::string& campo)
{
    ui::WaitCursor ampulheta;
    LinhasSql linhas = query.sql();
    // No direction is passed, so sorting twice by the same field gives the same order rather than
    // reversing it.
    OrdenaPorCampo(linhas, campo, RegraMarcadorWhere::SemOrderBy);
    query.setSqlLines(std::move(linhas));
    query.open();
}

void TF_DetailGrid5::CliqueTitulo(ui::DataGrid* grid, const QString& campo)
{
    if (db::Query* q = grid ? grid->query() : nullptr)
        CliqueTitulo(*q, campo.toStdString());
}

} // namespace framework
