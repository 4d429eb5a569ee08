#pragma once
// TF_DetailGrid5: the base of the forms that edit one record of a list's main query. A caller
// hands it its query and opens it for a new record (NovoRegistro), for the current record
// (AlteraRegistro; read-only for a user without the update right), for a look at it
// (ConsultaRegistro), or asks it to delete the current record (ExcluiRegistro).
//
// Grava saves inside a transaction over the query's cached updates: it starts one when none is
// open, posts, applies the cached updates, runs OnCommit(false) and commits; then it commits the
// cache. On any error it rolls the transaction back, returns the record to editing and raises
// again; when the row was changed or removed by another user meanwhile, the record is reloaded
// as stored instead (RecarregaRegistro.h). A transaction the caller opened before is committed or
// rolled back by Grava itself.
// ExcluiRegistro works alike with OnCommit(true) and, on error, discards the cached updates.
//
// Read-only mode: when the user may not update, the first activation of an AlteraRegistro
// opening locks every control through which an edit could reach the database (every button and
// menu item but the exits, every grid, every input control; see TravaSomenteLeitura), detaches
// the form's show handler for the rest of the opening, and Grava refuses; the next opening gives
// everything back first.
//
// Descendants replace the virtual handlers and call the base's first.

#include "framework/TravaSomenteLeitura.h"
#include "ui/Form.h"

#include <QString>

#include <functional>
#include <string>

class QAction;
class QMenu;
class QToolBar;
class QToolButton;

namespace db {
class Query;
}

namespace ui {
class DataGrid;
class Translations;
}

namespace framework {

class TF_DetailGrid5 : public ui::Form {
    Q_OBJECT
public:
    explicit TF_DetailGrid5(QWidget* parent = nullptr, const QString& name = QStringLiteral("F_DetailGrid5"));
    ~TF_DetailGrid5() override;

    void NovoRegistro(db::Query& MTable);
    void AlteraRegistro(db::Query& MTable);
    void ConsultaRegistro(db::Query& MTable);
    // With Pergunta the user is asked; otherwise Retorno decides, and only the Yes answer (6) deletes.
    void ExcluiRegistro(db::Query& MTable, bool Pergunta, int Retorno = 0);

    void Novo();
    void Altera();
    void Cancela();
    void Grava();
    void ExecutaOnExit();
    // Re-sorts the query by the field: the detail rule of the framework's title sort.
    void CliqueTitulo(db::Query& query, const std::string& campo);
    void CliqueTitulo(ui::DataGrid* grid, const QString& campo);

    // Handlers of the form definition.
    virtual void FormCreate();
    void formCreate() { FormCreate(); }
    virtual void FormShow();
    void FormActivate();
    bool FormClose();
    virtual void B_NovoClick(QObject* Sender);
    virtual void B_GravaClick();
    virtual void B_SairClick();
    void Novo1Click();
    void Grava1Click();
    void Sair1Click();

    // The form's show handler is detached while the read-only mode holds.
    bool showHandlerAttached() const { return showAttached_; }
    bool somenteLeitura() const { return trava_.ativa(); }

    // Controls.
    QToolBar* ToolBar1 = nullptr;
    QToolButton* B_Novo = nullptr;
    QToolButton* B_Grava = nullptr;
    QToolButton* B_Sair = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Novo1 = nullptr;
    QAction* Grava1 = nullptr;
    QAction* Sair1 = nullptr;
    QMenu* PopupMenu2 = nullptr;
    QAction* Adiciona1 = nullptr;
    QAction* Modifica1 = nullptr;
    QAction* Exclui1 = nullptr;
    ui::Translations* siLang_F_DetailGrid5 = nullptr;
    // Where a descendant puts its controls.
    QWidget* areaCliente = nullptr;

    db::Query* MainTable = nullptr;
    QWidget* FirstTabField = nullptr;
    std::function<void(bool exclusao)> OnCommit;
    std::function<void()> OnCancel; // kept for descendants; the base never calls it

    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;

private:
    void leDireitos();
    void desfazSomenteLeitura();
    void aoMostrar();

    TravaSomenteLeitura trava_;
    bool SaveObjectsNow = false;
    bool showAttached_ = true;
};

} // namespace framework
