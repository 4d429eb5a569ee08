/*
 * Joins one table to its grid and its buttons, which all act on the same tabela. The constructor
 * leaves the table closed, so reabre() has to run before rows can be added, and running it again
 * discards them. Before reading the rows a caller runs gravaPendente(), so that a row still being
 * typed is either posted or dropped.
 */
#include "declarations/dime/QuadroManual.h"

#include "ui/Controls.h"
#include "ui/DataGrid.h"
#include "ui/Handlers.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

namespace declaracoes::dime {

namespace {

// The cell editor of a column: at most `digitos` digits, or the input mask.
class EditorLimitado : public QStyledItemDelegate {
public:
    EditorLimitado(QObject* parent, int digitos, QString mascara)
        : QStyledItemDelegate(parent), digitos_(digitos), mascara_(std::move(mascara))
    {
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* e = new QLineEdit(parent);
        // The mask wins over the digit limit. Without a mask, digitos 4 gives the pattern \d{0,4},
        // which also accepts an empty cell.
        if (!mascara_.isEmpty())
            e->setInputMask(mascara_);
        else
            e->setValidator(new QRegularExpressionValidator(
                QRegularExpression(QStringLiteral("\\d{0,%1}").arg(digitos_)), e));
        return e;
    }

private:
    int digitos_;
    QString mascara_;
};

} // namespace

QuadroManual::QuadroManual(QWidget* parent, const char* nome, const char* sql, const std::vector<ColunaQuadro>& colunas,
                           const Dicas& dicas)
    : QWidget(parent), tabela(nome)
{
    // Q_Tipo33 gives the panel the name pnl_Tipo33.
    setObjectName(QString::fromUtf8(nome).replace(QStringLiteral("Q_"), QStringLiteral("pnl_")));
    tabela.setDatabaseName("Data_Base");
    tabela.setSql(sql);
    tabela.setCachedUpdates(true);
    // Rows stay in memory: the update statements are never applied.
    atualizacao.setModifySql("/* DUAL */");
    atualizacao.setInsertSql("/* DUAL */");
    atualizacao.setDeleteSql("/* DUAL */");
    tabela.setUpdateObject(&atualizacao);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* botoes = new QHBoxLayout;
    const std::string n(nome);
    novo = ui::makeSpeedButton(this, ("b_Novo_" + n).c_str(), QStringLiteral("+"), dicas.novo);
    grava = ui::makeSpeedButton(this, ("b_Grava_" + n).c_str(), QStringLiteral("✓"), dicas.grava);
    exclui = ui::makeSpeedButton(this, ("b_Exclui_" + n).c_str(), QStringLiteral("−"), dicas.exclui);
    for (QToolButton* b : {novo, grava, exclui})
        botoes->addWidget(b);
    botoes->addStretch(1);
    layout->addLayout(botoes);
    grade = ui::make<ui::DataGrid>(this, ("grd_" + n).c_str());
    grade->setDataSource(&fonte);
    for (const ColunaQuadro& c : colunas) {
        ui::GridColumn coluna(QString::fromUtf8(c.campo), c.titulo, c.largura);
        coluna.setEditable(c.editavel);
        if (!c.formato.empty())
            coluna.setFormat(c.formato);
        const int i = grade->addColumn(coluna);
        // Columns with neither a limit nor a mask, such as the amounts, keep the grid's own
        // editor. The grid is made the delegate's parent because setItemDelegateForColumn() does
        // not take ownership.
        if (c.editavel && (c.digitos > 0 || !c.mascara.isEmpty()))
            grade->setItemDelegateForColumn(i, new EditorLimitado(grade, c.digitos, c.mascara));
    }
    layout->addWidget(grade, 1);

    ui::onClick(novo, this, [this] { tabela.append(); });
    // Does nothing unless a row is being edited, so a stray click posts nothing.
    ui::onClick(grava, this, [this] {
        if (tabela.isEditing())
            tabela.post();
    });
    // A closed or empty table has no row to delete, hence both tests.
    ui::onClick(exclui, this, [this] {
        if (tabela.active() && !tabela.isEmpty())
            tabela.deleteRecord();
    });
}

void QuadroManual::reabre()
{
    tabela.close();
    tabela.open();
}

void QuadroManual::gravaPendente(const std::vector<const char*>& campos)
{
    if (!tabela.active() || !tabela.isEditing())
        return;
    // One filled field is enough to keep the row. Only the fields in `campos` are asked, so a
    // caller can leave out a column that the program fills.
    for (const char* c : campos)
        if (!tabela.fieldByName(c).isBlank()) {
            tabela.post();
            return;
        }
    tabela.cancel();
}

} // namespace declaracoes::dime
