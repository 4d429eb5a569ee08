/*
 * Builds the users page and carries out its two buttons. Adding and deleting run their own
 * statements at once and then reopen the list query, so the grid stays read-only and shows what is
 * stored. The click handlers are connected to the detail form's methods, not to this class
 * directly. The permission box decides whether the grid and the buttons can be used.
 */
#include "entrycat/UsuariosCategoria.h"

#include "db/SqlSet.h"
#include "entrycat/AdicionaDEPARA.h"
#include "entrycat/Categoria_Nota_Entrada_Detalhe.h"
#include "entrycat/DetalheComum.h"
#include "framework/RotinasBanco.h"
#include "ui/Abort.h"
#include "ui/Controls.h"
#include "ui/DBCheckBox.h"
#include "ui/DataGrid.h"
#include "ui/Dialogs.h"
#include "ui/Handlers.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace entrycat {

using namespace comum;

namespace {

const db::SqlSet& sqls()
{
    return db::SqlSet::get("entrycat");
}

} // namespace

UsuariosCategoria::UsuariosCategoria(TF_Categoria_Nota_Entrada_Detalhe& detalhe) : QObject(&detalhe), d_(detalhe) {}

void UsuariosCategoria::constroiUsuarios()
{
    d_.qryCategoriaEntradaUsuario.setSql(sqls().text("qryCategoriaEntradaUsuario"));
    // The cast is unchecked, so the tab must already have a QVBoxLayout; inserting at 1 and 2
    // leaves its first item above the buttons and the grid.
    auto* layout = static_cast<QVBoxLayout*>(d_.TabUsuarios->layout());
    auto* barra = new QHBoxLayout;
    d_.btnAdiciona = ui::makeSpeedButton(d_.TabUsuarios, "btnAdiciona", QStringLiteral("Adiciona"));
    d_.btnExclui = ui::makeSpeedButton(d_.TabUsuarios, "btnExclui", QStringLiteral("Exclui"));
    barra->addWidget(d_.btnAdiciona);
    barra->addWidget(d_.btnExclui);
    barra->addStretch(1);
    layout->insertLayout(1, barra);
    d_.grdUsuarios = ui::make<ui::DataGrid>(d_.TabUsuarios, "grdUsuarios");
    d_.grdUsuarios->setDataSource(&d_.DS_CategoriaEntradaUsuario);
    d_.grdUsuarios->addColumn(ui::GridColumn(QStringLiteral("USUARIO"), QStringLiteral("Usuário"), 260));
    d_.grdUsuarios->setReadOnly(true);
    layout->insertWidget(2, d_.grdUsuarios, 1);
    // clicked answers the user only: when code sets the box, chkUtilizaPermissaoUsuarioClick has
    // to be called for the grid and buttons to follow.
    ui::connectHandler(d_.caixa("UTILIZA_PERMISSAO_USUARIO"), &QAbstractButton::clicked, &d_,
                       &TF_Categoria_Nota_Entrada_Detalhe::chkUtilizaPermissaoUsuarioClick);
    ui::onClick(d_.btnAdiciona, &d_, &TF_Categoria_Nota_Entrada_Detalhe::btnAdicionaClick);
    ui::onClick(d_.btnExclui, &d_, &TF_Categoria_Nota_Entrada_Detalhe::btnExcluiClick);
}

void UsuariosCategoria::chkUtilizaPermissaoUsuarioClick()
{
    const bool usa = d_.caixa("UTILIZA_PERMISSAO_USUARIO")->isChecked();
    d_.grdUsuarios->setEnabled(usa);
    pinta(d_.grdUsuarios, usa ? corJanela() : QApplication::palette().color(QPalette::Button));
    // The buttons need the box ticked and a form that is not consult-only, while the grid needs
    // just the box, so the list can still be browsed in consultation.
    d_.btnAdiciona->setEnabled(usa && !d_.somenteConsulta());
    d_.btnExclui->setEnabled(usa && !d_.somenteConsulta());
}

void UsuariosCategoria::btnAdicionaClick()
{
    d_.exigeAlteracao();
    d_.gravaAntesDoFilho();
    // Read only after gravaAntesDoFilho, because the new row refers to the category by this key.
    const db::Value categoria = d_.tabela().fieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").value();
    const db::Value usuario = pesquisa(sqls().text("Q_PesquisaUsuarios"), {{"SEQUENCIAL_CATEGORIA_ENTRADA", categoria}});
    // A null result means that no user was picked; nothing is inserted, though gravaAntesDoFilho
    // has already run.
    if (usuario.isNull())
        return;
    db::Query insere;
    insere.setSql(sqls().text("Ins_CategoriaEntradaUsuario"));
    insere.paramByName("USUARIO").setValue(usuario);
    insere.paramByName("SEQUENCIAL_CATEGORIA_ENTRADA").setValue(categoria);
    insere.execSQL();
    d_.reabre(d_.qryCategoriaEntradaUsuario);
}

void UsuariosCategoria::btnExcluiClick()
{
    d_.exigeAlteracao();
    db::Query& q = d_.qryCategoriaEntradaUsuario;
    // A closed or empty list has no current row to take an id from, so this is settled before the
    // question is asked.
    if (!q.active() || q.isEmpty())
        return;
    // Any answer other than yes keeps the row.
    if (ui::Dialogs::instance().confirm(QStringLiteral("Deseja excluir o registro?")) != ui::mrYes)
        return;
    db::Query exclui;
    exclui.setSql(sqls().text("Del_CategoriaEntradaUsuario"));
    // The row deleted is the one the list query stands on, identified by its own id and not by
    // user and category.
    exclui.paramByName("ID_CATEGORIA_ENTRADA_USUARIO").setValue(q.fieldByName("ID_CATEGORIA_ENTRADA_USUARIO").value());
    exclui.execSQL();
    d_.reabre(q);
}

} // namespace entrycat
