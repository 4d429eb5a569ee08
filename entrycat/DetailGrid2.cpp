#include "entrycat/DetailGrid2.h"

#include "base/ScopeExit.h"
#include "framework/DireitosSessao.h"

#include "ui/DBDateEdit.h"
#include "ui/DBEdit.h"
#include "ui/DBLookupComboBox.h"
#include "ui/DBMemo.h"
#include "ui/DateEdit.h"
#include "ui/Handlers.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QToolButton>

namespace entrycat {

TF_DetailGrid2::TF_DetailGrid2(QWidget* parent, const QString& name) : framework::TF_DetailGrid5(parent, name)
{
    setWindowTitle(QStringLiteral("F_DetailGrid2"));
    B_Novo->setToolTip(QStringLiteral("Grava e insere um novo registro"));
    B_Grava->setToolTip(QStringLiteral("Grava e fecha a tela"));
}

void TF_DetailGrid2::ExcluiRegistro(db::Query& MTable)
{
    // Under the delete restriction nothing is asked and nothing deleted, whatever the caller's
    // buttons allowed.
    if (framework::DireitosSessao::le().NO_Delete)
        return;
    framework::TF_DetailGrid5::ExcluiRegistro(MTable, true);
}

void TF_DetailGrid2::defineSaida(QWidget* edit, std::function<void()> handler)
{
    if (saidas_.find(edit) == saidas_.end())
        edit->installEventFilter(this);
    saidas_[edit] = std::move(handler);
}

TF_DetailGrid2::~TF_DetailGrid2()
{
    // The edits outlive this part of the form by a moment: they must not reach it any more.
    for (const auto& [edit, handler] : saidas_)
        edit->removeEventFilter(this);
    saidas_.clear();
}

bool TF_DetailGrid2::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && watched != saidaEmCurso_) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            executaSaida(static_cast<QWidget*>(watched));
    }
    return framework::TF_DetailGrid5::eventFilter(watched, event);
}

void TF_DetailGrid2::executaSaida(QWidget* edit)
{
    auto it = saidas_.find(edit);
    if (it == saidas_.end())
        return;
    // The edit hands its text to its field first, as leaving it does.
    if (auto* e = qobject_cast<ui::DBEdit*>(edit))
        e->commit();
    const auto handler = it->second;
    saidaEmCurso_ = edit;
    ui::guarded(edit, handler);
    saidaEmCurso_ = nullptr;
}

void TF_DetailGrid2::ExecutaOnExit()
{
    QWidget* focado = focusWidget();
    auto it = focado ? saidas_.find(focado) : saidas_.end();
    if (it == saidas_.end()) {
        // An edit without a handler of its own still hands its text to its field.
        framework::TF_DetailGrid5::ExecutaOnExit();
        return;
    }
    const auto handler = it->second;
    // The handler runs here, once: the focus leaves the edit without calling it again.
    saidaEmCurso_ = focado;
    base::ScopeExit devolve([this, focado] {
        if (focado->isVisible() && focado->isEnabled() && focado->focusPolicy() != Qt::NoFocus)
            focado->setFocus();
        saidaEmCurso_ = nullptr;
    });
    clearActiveControl();
    if (auto* e = qobject_cast<ui::DBEdit*>(focado))
        e->commit();
    handler();
}

// The base's save and new, with this form's exit handler run once before the save.
void TF_DetailGrid2::B_NovoClick(QObject*)
{
    ExecutaOnExit();
    Grava();
    Novo();
    if (showHandlerAttached())
        FormShow();
}

void TF_DetailGrid2::B_GravaClick()
{
    ExecutaOnExit();
    Grava();
    close();
}

namespace {

template <class T>
bool exatamente(const QWidget* w)
{
    return w->metaObject() == &T::staticMetaObject;
}

} // namespace

void HabilitaCampo(QWidget* Controle, bool Habilitar)
{
    if (!Controle)
        return;
    const bool linha = exatamente<QLineEdit>(Controle) || exatamente<ui::DBEdit>(Controle)
        || exatamente<ui::DateEdit>(Controle) || exatamente<ui::DBDateEdit>(Controle);
    const bool memo = exatamente<QPlainTextEdit>(Controle) || exatamente<ui::DBMemo>(Controle);
    const bool lookup = exatamente<ui::DBLookupComboBox>(Controle);
    if (!linha && !memo && !lookup)
        return;
    if (linha)
        static_cast<QLineEdit*>(Controle)->setReadOnly(!Habilitar);
    else if (memo)
        static_cast<QPlainTextEdit*>(Controle)->setReadOnly(!Habilitar);
    else
        static_cast<ui::DBLookupComboBox*>(Controle)->setReadOnly(!Habilitar);
    if (Habilitar)
        Controle->setEnabled(true);
    Controle->setFocusPolicy(Habilitar ? Qt::StrongFocus : Qt::NoFocus);
    QPalette p = Controle->palette();
    p.setColor(QPalette::Base, Habilitar ? QColor(Qt::white) : QApplication::palette("QMenu").color(QPalette::Window));
    Controle->setPalette(p);
}

} // namespace entrycat
