/*
 * Builds a static reference window from a constant table of block K registers, one grid row per
 * register, with a Sim/Não cell for each of the three generation options. The constructor does the
 * whole job: it sizes the grid from the table, copies the texts into cells that cannot be edited,
 * and wires the exit button to close with a cancel result. No database is read and nothing goes
 * back to the caller but that result.
 */
#include "assessment/TF_ApuracaoIcmsIPIDetalheBlocoK.h"

#include "ui/Controls.h"
#include "ui/Handlers.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace assessment {

namespace {

// The pointers refer to string literals, which live as long as the program, so nothing is owned or
// freed. The members stand in the order of the grid columns.
struct Registro {
    const char* registro;
    const char* descricao;
    const char* completo;
    const char* simplificado;
    const char* saldos;
};

// Rows appear in the grid in this order. A new register needs just a line here, because the row
// count and the fill loop both come from std::size. Read a line as, for example, K235: Sim, Não,
// Não, present under Completo alone, while K270 is Não, Sim, Não, present under Simplificados
// alone.
constexpr Registro kRegistros[] = {
    {"K100", "Período de Apuração do ICMS/IPI", "Sim", "Sim", "Sim"},
    {"K200", "Estoque Escriturado", "Sim", "Sim", "Sim"},
    {"K210", "Desmontagem de mercadorias - Item de Origem", "Não", "Não", "Não"},
    {"K215", "Desmontagem de mercadorias - Item de Destino", "Não", "Não", "Não"},
    {"K220", "Outras Movimentações Internas entre Mercadorias", "Sim", "Sim", "Não"},
    {"K230", "Itens Produzidos", "Sim", "Sim", "Não"},
    {"K235", "Insumos Consumidos", "Sim", "Não", "Não"},
    {"K250", "Industrialização Efetuada por Terceiros - Itens Produzidos", "Sim", "Sim", "Não"},
    {"K255", "Industrialização em Terceiros - Insumos Consumidos", "Sim", "Não", "Não"},
    {"K260", "Reprocessamento/Reparo de Produto/Insumo", "Não", "Não", "Não"},
    {"K265", "Reprocessamento/Reparo - Mercadorias Consumidas e/ou Retornadas", "Não", "Não", "Não"},
    {"K270", "Correção de Apontamento dos Registros K210, K220, K230, K250, K260, K291, K292, K301 e K302",
     "Não", "Sim", "Não"},
    {"K275", "Correção de Apontamento e Retorno de Insumos dos Registros K215, K220, K235, K255 e K265", "Não",
     "Não", "Não"},
    {"K280", "Correção de Apontamento - Estoque Escriturado", "Não", "Sim", "Não"},
    {"K290", "Produção Conjunta - Ordem de Produção", "Sim", "Sim", "Não"},
    {"K291", "Produção Conjunta - Itens Produzidos", "Sim", "Sim", "Não"},
    {"K292", "Produção Conjunta - Insumos Consumidos", "Sim", "Não", "Não"},
    {"K300", "Produção Conjunta - Industrialização Efetuada por Terceiros", "Sim", "Sim", "Não"},
    {"K301", "Produção Conjunta - Industrialização Efetuada por Terceiros - Itens Produzidos", "Sim", "Sim", "Não"},
    {"K302", "Produção Conjunta - Industrialização Efetuada por Terceiros - Insumos Consumidos", "Sim", "Não", "Não"},
};

} // namespace

TF_ApuracaoIcmsIPIDetalheBlocoK::TF_ApuracaoIcmsIPIDetalheBlocoK(QWidget* parent)
    : ui::Form(QStringLiteral("F_ApuracaoIcmsIPIDetalheBlocoK"), parent)
{
    setWindowTitle(QStringLiteral("Detalhes Bloco K"));
    setEscapeCloses(true);
    auto* layout = new QVBoxLayout(this);
    auto* barra = ui::makeToolBar(this, "ToolBar1");
    B_Sair = ui::makeSpeedButton(barra, "B_Sair", QStringLiteral("&Sair"), QStringLiteral("Fechar a janela"));
    barra->addWidget(B_Sair);
    layout->addWidget(barra);
    // The 5 must agree with the header labels, the colunas array and the inner loop bound; a new
    // column changes all of them.
    Registros = ui::make<QTableWidget>(this, "Registros", static_cast<int>(std::size(kRegistros)), 5);
    Registros->setHorizontalHeaderLabels({QStringLiteral("Registro"), QStringLiteral("Descrição"),
                                          QStringLiteral("Completo"), QStringLiteral("Simplificados"),
                                          QStringLiteral("Saldos")});
    for (int r = 0; r < static_cast<int>(std::size(kRegistros)); ++r) {
        const Registro& k = kRegistros[r];
        const char* colunas[] = {k.registro, k.descricao, k.completo, k.simplificado, k.saldos};
        for (int c = 0; c < 5; ++c) {
            auto* item = new QTableWidgetItem(QString::fromUtf8(colunas[c]));
            // Enabled without the selectable or editable flags: the text is drawn normally but the
            // cell can be neither selected nor typed into.
            item->setFlags(Qt::ItemIsEnabled);
            // The table takes ownership of the item, so it is not deleted here.
            Registros->setItem(r, c, item);
        }
    }
    Registros->verticalHeader()->hide();
    Registros->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    // Runs after the fill because the widths are measured from the cell contents.
    Registros->resizeColumnsToContents();
    layout->addWidget(Registros);
    resize(820, 560);
    ui::onClick(B_Sair, this, [this] { setModalResult(ui::mrCancel); close(); });
}

} // namespace assessment
