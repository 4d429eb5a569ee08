/*
 * Collects the options of a Sintegra file and starts its generation from the framework's print
 * form. The constructor builds the controls, FormCreate decides whether the GRF switch is offered,
 * and FormShow resets part of the choices at each showing. The caller sets the v_ fields before
 * generation; B_VisualizaClick joins them with opcoes(), calls geraArquivoSintegra and keeps the
 * outcome for ArquivoGerado(). The inconsistency button appears after a run that reported some and
 * looks for the lists in the folder of v_arquivo.
 */
#include "declarations/sintegra/TF_ExportacaoSintegra.h"

#include "db/Connection.h"
#include "db/Database.h"
#include "db/Statement.h"
#include "ui/Controls.h"
#include "ui/DateEdit.h"
#include "ui/Dialogs.h"
#include "ui/Handlers.h"
#include "ui/RadioGroup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace declaracoes::sintegra {

namespace {

db::Connection& conexao()
{
    return db::Database::byName("Data_Base").connection();
}

} // namespace

TF_ExportacaoSintegra::TF_ExportacaoSintegra(QWidget* owner)
    : framework::TF_Print_Form5(owner, QStringLiteral("F_ExportacaoSintegra"))
{
    setWindowTitle(QStringLiteral("Sintegra"));
    ui::setCaption(B_Visualiza, QStringLiteral("&Gerar Arquivo"));
    B_Visualiza->setToolTip(QStringLiteral("Gera o arquivo"));
    ui::setCaption(B_Imprime, QString());
    mostraBotao(B_Imprime, false);

    b_Inconsistencia = ui::makeSpeedButton(ToolBar1, "b_Inconsistencia", QStringLiteral("&Inconsistência"),
                                           QStringLiteral("Arquivos de inconsistência"));
    // A toolbar inserts before an action, not before a widget, so the action that carries B_Sair
    // is looked up first. If none is found, sair stays null and Qt appends at the end.
    QAction* sair = nullptr;
    for (QAction* a : ToolBar1->actions())
        if (ToolBar1->widgetForAction(a) == B_Sair)
            sair = a;
    ToolBar1->insertSeparator(sair);
    ToolBar1->insertWidget(sair, b_Inconsistencia);
    ui::onClick(b_Inconsistencia, this, &TF_ExportacaoSintegra::b_InconsistenciaClick);

    // Relies on the base form having a QVBoxLayout; painel goes in at index 1, after its first
    // item.
    auto* top = qobject_cast<QVBoxLayout*>(QWidget::layout());
    auto* painel = new QWidget(this);
    auto* g = new QGridLayout(painel);
    g->addWidget(new QLabel(QStringLiteral("UF"), painel), 0, 0);
    Edit1 = ui::make<QLineEdit>(painel, "Edit1");
    Edit1->setMaxLength(2);
    Edit1->setMaximumWidth(Edit1->fontMetrics().horizontalAdvance(QStringLiteral("WWWW")) + 12);
    // textEdited fires for the user's typing and not for setText, so the handler does not trigger
    // itself. setText moves the cursor to the end, hence the saved position, which lets the user
    // go on typing in the middle of the text.
    QObject::connect(Edit1, &QLineEdit::textEdited, Edit1, [e = Edit1](const QString& t) {
        const int cursor = e->cursorPosition();
        e->setText(t.toUpper());
        e->setCursorPosition(cursor);
    });
    g->addWidget(Edit1, 0, 1, Qt::AlignLeft);
    CheckBox1 = ui::make<QCheckBox>(painel, "CheckBox1", QStringLiteral("Tipo 54, 75"));
    g->addWidget(CheckBox1, 1, 0, 1, 2);
    CheckBox2 = ui::make<QCheckBox>(painel, "CheckBox2", QStringLiteral("Tipo 74"));
    g->addWidget(CheckBox2, 2, 0);
    Label_Data_Base = ui::make<QLabel>(painel, "Label_Data_Base", QStringLiteral("Data Base"));
    Edit_Data_Base = ui::make<ui::DateEdit>(painel, "Edit_Data_Base");
    g->addWidget(Label_Data_Base, 2, 1);
    g->addWidget(Edit_Data_Base, 2, 2);
    Label_Data_Base->setVisible(false);
    Edit_Data_Base->setVisible(false);
    CheckBox3 = ui::make<QCheckBox>(painel, "CheckBox3", QStringLiteral("Tipo 88 GRF"));
    g->addWidget(CheckBox3, 3, 0, 1, 2);
    rdgCodigoOperacao = ui::make<ui::RadioGroup>(painel, "rdgCodigoOperacao", QStringLiteral("Código Operação"));
    rdgCodigoOperacao->setItems(
        {QStringLiteral("1 - Interestaduais - Somente Operações Sujeitas ao Regime de Substituição Tributária."),
         QStringLiteral("2 - Interestaduais - Operações com ou sem Substituição Tributária."),
         QStringLiteral("3 - Totalidade das Operações do Informante")});
    // Index 2 is code 3, since opcoes() adds one, and so agrees with the default in Opcoes.
    rdgCodigoOperacao->setItemIndex(2);
    g->addWidget(rdgCodigoOperacao, 4, 0, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Finalidade"), painel), 5, 0);
    ComboBox1 = ui::make<QComboBox>(painel, "ComboBox1");
    ComboBox1->addItems({QStringLiteral("1 - Normal"), QStringLiteral("2 - Retificação")});
    ComboBox1->setCurrentIndex(0);
    g->addWidget(ComboBox1, 5, 1, 1, 2);
    tpArquivo = ui::make<ui::RadioGroup>(painel, "tpArquivo", QStringLiteral("Gerar Arquivos"));
    tpArquivo->setItems({QStringLiteral("Entrada"), QStringLiteral("Saída"), QStringLiteral("Ambos")});
    tpArquivo->setColumns(3);
    tpArquivo->setItemIndex(2);
    g->addWidget(tpArquivo, 6, 0, 1, 3);
    g->setColumnStretch(2, 1);
    top->insertWidget(1, painel);

    ui::onClick(CheckBox2, this, &TF_ExportacaoSintegra::CheckBox2Click);
    ui::onClick(CheckBox3, this, &TF_ExportacaoSintegra::CheckBox3Click);
    resize(520, 380);
}

TF_ExportacaoSintegra::~TF_ExportacaoSintegra() = default;

void TF_ExportacaoSintegra::FormCreate()
{
    TF_Print_Form5::FormCreate();
    db::Statement q(conexao(), "SELECT COUNT(*) FROM KELVO_MAT.CATEGORIA_NOTA_ENTRADA WHERE REGISTRO_88_GRF = 1");
    q.execute();
    const bool grf = q.value(0).toInt64() > 0;
    // Unticked as well as hidden, because opcoes() reads the box whether or not it is visible.
    if (!grf)
        CheckBox3->setChecked(false);
    CheckBox3->setVisible(grf);
}

void TF_ExportacaoSintegra::FormShow()
{
    TF_Print_Form5::FormShow();
    ComboBox1->setCurrentIndex(0);
    mostraBotao(b_Inconsistencia, false);
    CheckBox2->setChecked(false);
    // Called directly because Qt emits clicked for the user's click and not for setChecked;
    // otherwise the base date controls could stay visible from an earlier showing.
    CheckBox2Click();
}

void TF_ExportacaoSintegra::CheckBox2Click()
{
    Label_Data_Base->setVisible(CheckBox2->isChecked());
    Edit_Data_Base->setVisible(CheckBox2->isChecked());
}

void TF_ExportacaoSintegra::CheckBox3Click()
{
    const bool grf = CheckBox3->isChecked();
    // GRF imposes a fixed combination: records 54 and 75 on, record 74 off and entries alone, with
    // those controls locked while it is ticked. CheckBox2Click is run so that the base date
    // controls disappear along with the tick.
    if (grf) {
        CheckBox2->setChecked(false);
        CheckBox2Click();
        CheckBox1->setChecked(true);
    }
    CheckBox2->setEnabled(!grf);
    CheckBox1->setEnabled(!grf);
    tpArquivo->setItemIndex(0);
    tpArquivo->setEnabled(!grf);
}

void TF_ExportacaoSintegra::b_InconsistenciaClick()
{
    // The lists are written beside the output, so v_arquivo must still hold the path of the run
    // whose lists are wanted.
    DiretorioSalvo = QFileInfo(v_arquivo.trimmed()).absolutePath();
    const QDir pasta(DiretorioSalvo);
    const std::pair<const char*, const char*> listas[] = {
        {kInconsistencia54, "Arquivo de Inconsistência do Registro54 não encontrado!"},
        {kInconsistencia71, "Arquivo de Inconsistência do Registro71 não encontrado!"},
    };
    // Each list is tried on its own: when one kind alone was found, its list opens and the message
    // is shown for the other.
    for (const auto& [nome, falta] : listas) {
        const QString caminho = pasta.filePath(QString::fromUtf8(nome));
        if (QFileInfo::exists(caminho))
            AbreComProgramaPadrao(caminho);
        else
            ui::Dialogs::instance().information(QString::fromUtf8(falta));
    }
}

Opcoes TF_ExportacaoSintegra::opcoes() const
{
    Opcoes o;
    // Uppercased again because text set by the program does not pass through the textEdited
    // handler.
    o.uf = Edit1->text().trimmed().toUpper().toStdString();
    o.registros54e75 = CheckBox1->isChecked();
    o.registro74 = CheckBox2->isChecked();
    const QDate base = Edit_Data_Base->date();
    if (base.isValid())
        o.dataBase = base::DateTime::fromParts(base.year(), base.month(), base.day());
    o.registro88Grf = CheckBox3->isChecked();
    o.codigoOperacao = rdgCodigoOperacao->itemIndex() + 1;
    o.finalidade = ComboBox1->currentIndex() == 0 ? 1 : 2;
    const char tipos[] = {'E', 'S', 'A'};
    // Indexes 0, 1 and 2 give 'E', 'S' and 'A'. The bounds test makes a group with nothing
    // selected, index -1, mean both directions instead of reading outside tipos.
    o.tipoArquivo = tpArquivo->itemIndex() >= 0 && tpArquivo->itemIndex() < 3 ? tipos[tpArquivo->itemIndex()] : 'A';
    return o;
}

void TF_ExportacaoSintegra::B_VisualizaClick(QObject* Sender)
{
    TF_Print_Form5::B_VisualizaClick(Sender);
    // Cleared before the generation, so that a run that throws does not leave the answer of an
    // earlier one in ArquivoGerado().
    arquivoGerado_ = false;
    Entradas e;
    e.empresa = v_empresa;
    e.inicio = v_data_inicial;
    e.fim = v_data_final;
    e.arquivo = v_arquivo.trimmed().toStdString();
    e.ufEmpresa = v_uf_empresa.trimmed().toStdString();
    e.apuracaoFechada = v_apuracao_fechada;
    const Resultado r = geraArquivoSintegra(conexao(), e, opcoes(), ui::Dialogs::instance());
    // An empty path in the result stands for a run that wrote no file.
    arquivoGerado_ = !r.arquivo.caminho.empty();
    // Once shown, the button stays through later runs until FormShow hides it.
    if (r.inconsistencias)
        mostraBotao(b_Inconsistencia, true);
}

} // namespace declaracoes::sintegra
