#include "efd/forms/EfdWriterForm.h"

#include "efd/engine/KeyLists.h"
#include "efd/engine/Run.h"

#include "db/Connection.h"
#include "db/Database.h"
#include "db/Statement.h"
#include "ui/Controls.h"
#include "ui/DateEdit.h"
#include "ui/Dialogs.h"
#include "ui/RadioGroup.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace efd {

namespace {

db::Connection& connection()
{
    return db::Database::byName("Data_Base").connection();
}

QDate toQDate(const base::DateTime& d)
{
    return QDate(d.year(), d.month(), d.day());
}

base::DateTime fromQDate(const QDate& d)
{
    return d.isValid() ? base::DateTime::fromParts(d.year(), d.month(), d.day()) : base::DateTime();
}

} // namespace

EfdWriterForm::EfdWriterForm(QWidget* owner, const Layout& layout, Inputs inputs)
    : framework::TF_Print_Form5(owner, QString::fromStdString(layout.opt.form.objectName)), layout_(layout),
      inputs_(std::move(inputs))
{
    setWindowTitle(QString::fromStdString(layout.opt.form.caption));
    ui::setCaption(B_Imprime, QStringLiteral("&Gerar Arquivo"));
    B_Imprime->setToolTip(QStringLiteral("Gerar arquivo"));
    for (QAction* a : ToolBar1->actions())
        if (ToolBar1->widgetForAction(a) == B_Visualiza)
            a->setVisible(false);

    buildControls();

    vconta_contabil = db::Value();
    v_CodigoEmpresa = inputs_.company;
    v_DataInicial = inputs_.start;
    v_DataFinal = inputs_.end;
    v_idApuracaoIcms = inputs_.assessment;
    v_caminhoArquivo = QString::fromStdString(inputs_.path).trimmed();
    inputs_.path = v_caminhoArquivo.toStdString();
    v_geraBloco1010 = inputs_.geraBloco1010;

    cxdDataBase->setEnabled(true);
    cxdDataBase->setDate(toQDate(inputs_.end));
    resize(layout.opt.form.width, layout.opt.form.compactHeight);

    if (!inputs_.account.isNull())
        readAccount(inputs_.account);
}

EfdWriterForm::~EfdWriterForm() = default;

void EfdWriterForm::buildControls()
{
    auto* top = qobject_cast<QVBoxLayout*>(QWidget::layout());
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    top->insertWidget(1, panel);
    auto* grid = new QGridLayout(panel);

    cxRadioGroup1 = ui::make<ui::RadioGroup>(panel, "cxRadioGroup1", QStringLiteral("Finalidade do Arquivo"));
    cxRadioGroup1->setItems({QStringLiteral("Remessa do Arquivo Original"), QStringLiteral("Remessa do Arquivo Substituto")});
    cxRadioGroup1->setItemIndex(0);
    grid->addWidget(cxRadioGroup1, 0, 0, 2, 1);

    // The inventory of block H: its options and the price table and account it reads. The
    // inventory registers are still to come, so the controls stand disabled at their defaults.
    GroupBoxInventario = ui::make<QGroupBox>(panel, "GroupBoxInventario", QStringLiteral("Inventário"));
    auto* inv = new QGridLayout(GroupBoxInventario);
    CheckBox2 = ui::make<QCheckBox>(GroupBoxInventario, "CheckBox2", QStringLiteral("Gerar Bloco H - Inventário Físico"));
    inv->addWidget(CheckBox2, 0, 0, 1, 2);
    Label4 = ui::make<QLabel>(GroupBoxInventario, "Label4", QStringLiteral("Data Base"));
    cxdDataBase = ui::make<ui::DateEdit>(GroupBoxInventario, "cxdDataBase");
    cxdDataBase->setMinimumWidth(90);
    inv->addWidget(Label4, 1, 0);
    inv->addWidget(cxdDataBase, 1, 1);
    chkRegistroH010 =
        ui::make<QCheckBox>(GroupBoxInventario, "chkRegistroH010", QStringLiteral("Editar Itens do Inventário - RegistroH010"));
    SpeedButton1 = ui::makeSpeedButton(GroupBoxInventario, "SpeedButton1", QStringLiteral("..."));
    auto* edicao = new QHBoxLayout;
    edicao->addWidget(chkRegistroH010);
    edicao->addWidget(SpeedButton1);
    edicao->addStretch(1);
    inv->addLayout(edicao, 2, 0, 1, 2);
    chkItensInativos = ui::make<QCheckBox>(GroupBoxInventario, "chkItensInativos", QStringLiteral("Não incluir Itens Inativos"));
    chkItensInativos->setChecked(true);
    chkItensInativos->setEnabled(false);
    inv->addWidget(chkItensInativos, 3, 0, 1, 2);
    Label5 = ui::make<QLabel>(GroupBoxInventario, "Label5", QStringLiteral("Opção de Inclusão"));
    cxRadioGroup3 = ui::make<ui::RadioGroup>(GroupBoxInventario, "cxRadioGroup3");
    cxRadioGroup3->setItems({QStringLiteral("Valores do Sistema"), QStringLiteral("Último Processamento"), QStringLiteral("Vazio")});
    cxRadioGroup3->setItemIndex(0);
    inv->addWidget(Label5, 0, 2);
    inv->addWidget(cxRadioGroup3, 1, 2, 3, 1);
    Label6 = ui::make<QLabel>(GroupBoxInventario, "Label6", QStringLiteral("Valor Unitário Baseado em"));
    cxRadioGroup2ValorUnitario = ui::make<ui::RadioGroup>(GroupBoxInventario, "cxRadioGroup2ValorUnitario");
    cxRadioGroup2ValorUnitario->setItems({QStringLiteral("Custo do Produto        "), QStringLiteral("Custo Médio Ponderado   "),
                                          QStringLiteral("Tabela Preço Estoque    "), QStringLiteral("Última Entrada          ")});
    cxRadioGroup2ValorUnitario->setItemIndex(0);
    inv->addWidget(Label6, 0, 3);
    inv->addWidget(cxRadioGroup2ValorUnitario, 1, 3, 3, 1);
    L_TabelaPreco = ui::make<QLabel>(GroupBoxInventario, "L_TabelaPreco", QStringLiteral("Tabela Preço"));
    Ed_TabelaPreco = ui::make<QLineEdit>(GroupBoxInventario, "Ed_TabelaPreco", QStringLiteral("0"));
    Btn_TabelaPreco = ui::makeSpeedButton(GroupBoxInventario, "Btn_TabelaPreco", QStringLiteral("..."));
    L_DescricaoTabela = ui::make<QLabel>(GroupBoxInventario, "L_DescricaoTabela", QStringLiteral("<Todos>"));
    for (QWidget* w : std::initializer_list<QWidget*>{L_TabelaPreco, Ed_TabelaPreco, Btn_TabelaPreco, L_DescricaoTabela})
        w->setVisible(false);
    inv->addWidget(L_TabelaPreco, 4, 0);
    inv->addWidget(Ed_TabelaPreco, 4, 1);
    inv->addWidget(Btn_TabelaPreco, 4, 2);
    inv->addWidget(L_DescricaoTabela, 4, 3);
    auto* conta = new QLabel(QStringLiteral("Conta Contábil"), GroupBoxInventario);
    conta->setObjectName(QStringLiteral("Label7"));
    DBEdtConta = ui::make<QLineEdit>(GroupBoxInventario, "DBEdtConta");
    b_conta_contabil = ui::makeSpeedButton(GroupBoxInventario, "b_conta_contabil", QStringLiteral("..."));
    lblContaContabil = ui::make<QLabel>(GroupBoxInventario, "lblContaContabil");
    DBEdtConta->setMinimumWidth(90);
    inv->addWidget(conta, 5, 0);
    auto* contaLinha = new QHBoxLayout;
    contaLinha->addWidget(DBEdtConta);
    contaLinha->addWidget(b_conta_contabil);
    contaLinha->addWidget(lblContaContabil, 1);
    inv->addLayout(contaLinha, 5, 1, 1, 3);
    grid->addWidget(GroupBoxInventario, 0, 1, 2, 1);
    grid->setColumnStretch(1, 1);

    GroupBox1 = ui::make<QGroupBox>(this, "GroupBox1", QStringLiteral("Registro H010 - Itens do Inventário"));
    auto* items = new QHBoxLayout(GroupBox1);
    b_AdicionaProduto = ui::makeSpeedButton(GroupBox1, "b_AdicionaProduto", QStringLiteral("+"), QStringLiteral("Inclui Item"));
    b_ExcluiProduto = ui::makeSpeedButton(GroupBox1, "b_ExcluiProduto", QStringLiteral("-"), QStringLiteral("Exclui Item"));
    items->addWidget(b_AdicionaProduto);
    items->addWidget(b_ExcluiProduto);
    items->addStretch(1);
    top->insertWidget(2, GroupBox1);
    GroupBox1->setVisible(false);

    for (QWidget* w : std::initializer_list<QWidget*>{CheckBox2, chkRegistroH010, SpeedButton1, cxRadioGroup3,
                                                       cxRadioGroup2ValorUnitario, DBEdtConta, b_conta_contabil})
        w->setEnabled(false);
}

void EfdWriterForm::readAccount(const db::Value& contaContabil)
{
    vconta_contabil = contaContabil;
    db::Statement q(connection(), "SELECT descricao, conta, codigo_conta_contabil FROM KELVO_FIS.CONTA_CONTABIL "
                                  "WHERE codigo_conta_contabil = :codigo_conta_contabil");
    q.bind("codigo_conta_contabil", contaContabil);
    if (!q.execute())
        return;
    lblContaContabil->setText(QString::fromStdString(q.value(0).toString()));
    DBEdtConta->setText(QString::fromStdString(q.value(1).toString()));
}

OptionValues EfdWriterForm::optionValues() const
{
    OptionValues o;
    o.codFin = cxRadioGroup1->itemIndex();
    o.blockH = CheckBox2->isChecked();
    o.editH010 = chkRegistroH010->isChecked();
    o.skipInactive = chkItensInativos->isChecked();
    o.baseDate = fromQDate(cxdDataBase->date());
    o.inclusion = cxRadioGroup3->itemIndex();
    o.unitBasis = cxRadioGroup2ValorUnitario->itemIndex();
    o.priceTable = nSeq_TabelaPreco;
    return o;
}

void EfdWriterForm::B_ImprimeClick(QObject* Sender)
{
    TF_Print_Form5::B_ImprimeClick(Sender);
    b_AdicionaProduto->setEnabled(false);
    b_ExcluiProduto->setEnabled(false);
    nSeq_TabelaPreco = 0;
    arquivoGerado_ = false;

    Run run(connection(), layout_, inputs_, optionValues(), ui::Dialogs::instance());
    try {
        run.execute();
    } catch (...) {
        // A run that committed its file before failing (in the report) has still written it.
        arquivoGerado_ = run.committed();
        throw;
    }
    arquivoGerado_ = true;
    if (chkRegistroH010->isChecked())
        B_Imprime->setEnabled(false);
}

void EfdWriterForm::IncluirClausulaIN(int chave, const QString& caracter, double numero)
{
    db::Statement q(connection(), KeyLists::incluirSql());
    q.bind("CHAVE", db::Value(chave));
    q.bind("CARACTER", db::Value(caracter.toStdString()));
    q.bind("NUMERO", db::Value(numero));
    q.execute();
}

} // namespace efd
