/*
 * Shows one read-only grid over a query that takes its company and period from the row the
 * assessment list stands on. The constructor connects query, data source and grid but does not
 * open the query. FormShow opens it, and the beforeOpen hook then fills the parameters, so the
 * global assessment form must exist by that time.
 */
#include "assessment/TF_Documentos_Inconsistentes.h"

#include "assessment/Consultas.h"
#include "assessment/TF_ApuracaoIcmsIPI.h"
#include "ui/Controls.h"
#include "ui/DataGrid.h"

#include <QAction>
#include <QToolButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace assessment {

TF_Documentos_Inconsistentes::TF_Documentos_Inconsistentes(QWidget* parent)
    : TF_Print_Form5(parent, QStringLiteral("F_Documentos_Inconsistentes"))
{
    setWindowTitle(QStringLiteral("Documentos Inconsistentes"));
    // A widget placed in a Qt toolbar is shown and hidden through its action, so each button's
    // action is looked up and hidden instead of the button itself.
    for (QAction* a : ToolBar1->actions())
        if (ToolBar1->widgetForAction(a) == static_cast<QWidget*>(B_Visualiza) || ToolBar1->widgetForAction(a) == static_cast<QWidget*>(B_Imprime))
            a->setVisible(false);
    Q_DocumentosInconsistentes.setSql(sql("Q_DocumentosInconsistentes"));
    Q_DocumentosInconsistentes.setReadOnly(true);
    // The row is read when the query opens, not when the form is built; the list form's pointer is
    // used unchecked.
    Q_DocumentosInconsistentes.beforeOpen = [](db::Query& q) {
        db::Query& linha = *F_ApuracaoIcmsIPI->DS_MainTable.dataSet();
        q.paramByName("P_CODIGO_EMPRESA").setValue(linha.fieldByName("CODIGO_EMPRESA").value());
        q.paramByName("P_DATA_INICIAL").setValue(linha.fieldByName("DATA_INICIAL").value());
        q.paramByName("P_DATA_FINAL").setValue(linha.fieldByName("DATA_FINAL").value());
    };
    cxGrid1DBTableView1 = ui::make<ui::DataGrid>(this, "cxGrid1DBTableView1");
    for (auto [campo, titulo, largura] :
         {std::tuple{"TIPO", "Tipo", 40}, {"ORIGEM", "Origem", 50}, {"CODIGO_EMPRESA", "Empresa", 60}, {"BLOCO_EFD", "Bloco EFD", 70},
          {"PDV", "PDV", 50}, {"MODELO", "Mod", 40}, {"ESPECIE", "Esp.", 50}, {"SERIE", "Série", 45},
          {"DOCUMENTO", "Documento", 80}, {"FORMA_EMISSAO", "Modo", 90}, {"DATA_EMISSAO", "Emissão", 80},
          {"DATA_SAIDA_ENTRADA", "Saída", 80}, {"DESCRICAO_INCONSISTENCIA", "Descrição Inconsistência", 320}})
        cxGrid1DBTableView1->addColumn(ui::GridColumn(QString::fromLatin1(campo), QString::fromUtf8(titulo), largura));
    cxGrid1DBTableView1->setReadOnly(true);
    cxGrid1DBTableView1->setMultiSelect(true);
    cxGrid1DBTableView1->setDataSource(&DS_DocumentosInconsistentes);
    // The cast relies on the base form having a vertical layout. The grid goes in after its first
    // item, and the stretch of 1 gives it the spare height.
    auto* v = static_cast<QVBoxLayout*>(layout());
    v->insertWidget(1, cxGrid1DBTableView1, 1);
    resize(1000, 420);
}

TF_Documentos_Inconsistentes::~TF_Documentos_Inconsistentes() = default;

void TF_Documentos_Inconsistentes::FormShow()
{
    TF_Print_Form5::FormShow();
    // Closing first makes the open run again, so a second showing follows the list's current row.
    Q_DocumentosInconsistentes.close();
    Q_DocumentosInconsistentes.open();
}

} // namespace assessment
