/*
 * Extends the single-record form with consultation buttons and reorders a grid's query when a
 * column title is clicked. The constructor adds its buttons to the tool bar it gets from the base
 * and connects only B_Localiza to a handler. CliqueTitulo() works on the query of the grid passed
 * to it and keeps nothing in the form.
 */
#include "framework/TF_Consult_Form5.h"

#include "db/Query.h"
#include "framework/ClausulaSql.h"
#include "ui/Controls.h"
#include "ui/DataGrid.h"
#include "ui/Handlers.h"
#include "ui/WaitCursor.h"

#include <QToolBar>
#include <QToolButton>

namespace framework {

TF_Consult_Form5::TF_Consult_Form5(const QString& name, QWidget* parent) : TF_Single_Form5(name, parent)
{
    setWindowTitle(QStringLiteral("F_Consult_Form5"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    B_Sair->setToolTip(QStringLiteral("Fechar a janela"));
    ToolBar1->addSeparator();
    B_Localiza = ui::makeSpeedButton(ToolBar1, "B_Localiza", QStringLiteral("&Localizar"),
                                     QStringLiteral("Localiza um registro"));
    b_detalhe = ui::makeSpeedButton(ToolBar1, "b_detalhe", QStringLiteral("&Detalhes"),
                                    QStringLiteral("Exibir detalhes do item selecionado"));
    b_imprime = ui::makeSpeedButton(ToolBar1, "b_imprime", QStringLiteral("&Imprime"),
                                    QStringLiteral("Imprimir os dados da consulta"));
    b_grafico = ui::makeSpeedButton(ToolBar1, "b_grafico", QStringLiteral("&Gráfico"),
                                    QStringLiteral("Exibir o gráfico da consulta"));
    for (QToolButton* b : {B_Localiza, b_detalhe, b_imprime, b_grafico})
        ToolBar1->addWidget(b);
    // A tool bar shows its widgets through actions; hiding the button alone would leave a gap.
    for (QAction* a : ToolBar1->actions())
        if (ToolBar1->widgetForAction(a) == b_grafico)
            a->setVisible(false);
    ui::onClick(B_Localiza, this, &TF_Consult_Form5::B_LocalizaClick);
}

void TF_Consult_Form5::B_LocalizaClick()
{
    clearActiveControl();
}

void TF_Consult_Form5::CliqueTitulo(ui::DataGrid* grid, const std::string& campo)
{
    // Ends with the method, so the cursor is restored on the early return and when open() throws
    // too.
    ui::WaitCursor ampulheta;
    db::Query* query = grid ? grid->query() : nullptr;
    if (!query || campo.empty())
        return;
    // The rewriting works on a copy of the lines, so the query keeps its old text until the new
    // one is complete.
    LinhasSql linhas = query->sql();
    OrdenaPorCampo(linhas, campo, RegraMarcadorWhere::SemOrderBy);
    query->setSqlLines(std::move(linhas));
    query->open();
}

} // namespace framework
