#pragma once
// TF_DetailGrid2: the module's older base of the forms that edit one record of a list's query
// (cached updates). It keeps the framework's detail base for the save and delete transactions,
// the close question, the Enter rule (next control; in a data grid the next column; a memo
// keeps Enter) and the read-only opening of a user without the update right, which locks every
// control through which an edit could reach the database and makes Grava refuse. What differs:
// its hints, the delete that always asks, and the exit handlers of its edits, which run when an
// edit is left and once more, on purpose, before a save (ExecutaOnExit).

#include "framework/DetailGrid5.h"

#include <QString>

#include <functional>
#include <map>

class QWidget;

namespace db {
class Query;
}

namespace entrycat {

class TF_DetailGrid2 : public framework::TF_DetailGrid5 {
    Q_OBJECT
public:
    explicit TF_DetailGrid2(QWidget* parent = nullptr, const QString& name = QStringLiteral("F_DetailGrid2"));
    ~TF_DetailGrid2() override;

    // Asks "Deseja excluir registro?" and deletes only on Yes and when the user may delete.
    void ExcluiRegistro(db::Query& MTable);

    // The exit handler of a data edit: runs when the edit loses the focus to another control of
    // the form (not when the window itself is left), after the edit wrote its text into its field.
    void defineSaida(QWidget* edit, std::function<void()> handler);
    // Runs the handler of the focused edit once, then gives the focus back to it.
    void ExecutaOnExit();

    void B_NovoClick(QObject* Sender) override;
    void B_GravaClick() override;

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void executaSaida(QWidget* edit);

    std::map<QObject*, std::function<void()>> saidas_;
    QObject* saidaEmCurso_ = nullptr;
};

// Switches one data-entry control between editable and read-only: enabled, writable, a tab stop
// and white; or read-only, no tab stop and menu-coloured, its enabled state left alone. Only the
// exact classes of the module's entry controls are touched (plain and data edits, plain and data
// memos, data look-up combo boxes, plain and data date edits); any other control, a descendant
// class included, is left as it is.
void HabilitaCampo(QWidget* Controle, bool Habilitar);

} // namespace entrycat
