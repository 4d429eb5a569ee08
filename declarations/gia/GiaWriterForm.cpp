/*
 * Collects the GIA's options on screen and passes them, with the company, period and path held by
 * the form, to geraArquivoGia. The constructor builds the panels for all states at once; FormShow
 * then reads the company's state and hides what its declaration does not ask for. Changing the
 * type of declaration shows or hides the rectification panel, and the window's height is worked
 * out from alturaBase_ each time. opcoes() turns the controls into the named values the queries
 * use. The fields that identify the run must be filled before the form is shown, because the state
 * is read from v_empresa.
 */
#include "declarations/gia/GiaWriterForm.h"

#include "declarations/gia/Consultas.h"

#include "base/Decimal.h"
#include "db/Connection.h"
#include "db/Database.h"
#include "db/Statement.h"
#include "framework/NumEdit.h"
#include "ui/Controls.h"
#include "ui/Dialogs.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace declaracoes::gia {

namespace {

db::Connection& conexao()
{
    return db::Database::byName("Data_Base").connection();
}

// A month spin edit: 1 to 12, shown with two digits ("01").
class MesEdit : public QSpinBox {
public:
    explicit MesEdit(QWidget* parent) : QSpinBox(parent)
    {
        setRange(1, 12);
        setValue(1);
    }

protected:
    // 3 is shown as "03", and opcoes() reads this text, so the option has the same form as the
    // values listed in opcoesGia().
    QString textFromValue(int value) const override { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }
};

QComboBox* combo(QWidget* parent, const char* nome, const QStringList& itens)
{
    auto* c = ui::make<QComboBox>(parent, nome);
    c->addItems(itens);
    c->setCurrentIndex(0);
    return c;
}

// The items are written "code - description", and the code is the first character: "3 -
// Retificadora" gives "3". This holds as long as the codes have one digit; an empty combo gives an
// empty string.
QString primeiro(const QComboBox* c)
{
    return c->currentText().left(1);
}

// A short year completed with the current year's first digits.
void completaAno(QLineEdit* edit)
{
    // In 2024, "19" gets "20" before it and "019" gets "2", both giving "2019". The century is the
    // current one, so "98" becomes "2098". Texts of other lengths, the empty one included, stay as
    // they are.
    const QString agora = QString::number(QDate::currentDate().year());
    const QString ano = edit->text();
    if (ano.size() == 2)
        edit->setText(agora.left(2) + ano);
    else if (ano.size() == 3)
        edit->setText(agora.left(1) + ano);
}

} // namespace

// The form has one command, the print button renamed to generate the file. Its event is led to
// B_VisualizaClick, where the work is done.
GiaWriterForm::GiaWriterForm(QWidget* owner, const QString& name, Classe classe)
    : framework::TF_Print_Form5(owner, name), classe_(classe)
{
    setWindowTitle(QStringLiteral("Gera arquivo GIA"));
    ui::setCaption(B_Imprime, QStringLiteral("&Gerar Arquivo"));
    B_Imprime->setToolTip(QStringLiteral("Gerar o arquivo GIA"));
    // A widget placed in a QToolBar is shown and hidden through its action, so the button's action
    // has to be found first.
    for (QAction* a : ToolBar1->actions())
        if (ToolBar1->widgetForAction(a) == B_Visualiza)
            a->setVisible(false);
    EventoImprimeFilho = [this](QObject* s) { B_VisualizaClick(s); };
    montaControles();
    resize(420, 420);
}

GiaWriterForm::~GiaWriterForm() = default;

void GiaWriterForm::montaControles()
{
    // The panels are inserted from index 1 on, after the first item of the vertical layout the
    // base form has already made. `at` moves on with each panel and keeps them in the order
    // Panel7, Panel1, Panel4.
    auto* top = qobject_cast<QVBoxLayout*>(QWidget::layout());
    int at = 1;

    Panel7 = ui::make<QGroupBox>(this, "Panel7", QStringLiteral("Identificação"));
    auto* id = new QGridLayout(Panel7);
    id->addWidget(new QLabel(QStringLiteral("Tipo"), Panel7), 0, 0);
    ComboBox_tipo = combo(Panel7, "ComboBox_tipo", {QStringLiteral("1 - Normal"), QStringLiteral("2 - Substitutiva")});
    id->addWidget(ComboBox_tipo, 0, 1);
    Panel6 = ui::make<QWidget>(Panel7, "Panel6");
    auto* motivo = new QHBoxLayout(Panel6);
    motivo->setContentsMargins(0, 0, 0, 0);
    motivo->addWidget(new QLabel(QStringLiteral("Motivo"), Panel6));
    ComboBox_Motivo = combo(Panel6, "ComboBox_Motivo",
                            {QStringLiteral("1 - Normal"), QStringLiteral("2 - Baixa"), QStringLiteral("3 - Paralisação temporária"),
                             QStringLiteral("4 - Reativação"), QStringLiteral("5 - Mudança de Domicílio Fiscal"),
                             QStringLiteral("6 - Revisão de Estimativa")});
    motivo->addWidget(ComboBox_Motivo);
    id->addWidget(Panel6, 1, 0, 1, 2);
    top->insertWidget(at++, Panel7);
    // Connected after the combo has its items, so filling it does not call ComboBox_tipoChange,
    // which uses Panel1 and Panel4 before they exist.
    QObject::connect(ComboBox_tipo, &QComboBox::currentIndexChanged, this, [this] { ComboBox_tipoChange(); });

    Panel1 = ui::make<QGroupBox>(this, "Panel1", QStringLiteral("Outras Informações"));
    auto* outras = new QGridLayout(Panel1);
    outras->addWidget(new QLabel(QStringLiteral("Periodicidade"), Panel1), 0, 0);
    ComboBox_Periodicidade = combo(Panel1, "ComboBox_Periodicidade",
                                   {QStringLiteral("1 - Mensal"), QStringLiteral("2 - Anual"), QStringLiteral("3 - Semestral")});
    outras->addWidget(ComboBox_Periodicidade, 0, 1, 1, 3);
    // Two decimals for the cash fields and none for the employee counts; opcoes() must format each
    // with the same number.
    const auto numero = [&](const char* nome, int decimais) {
        auto* e = ui::make<framework::TNumEdit>(Panel1, nome);
        e->setDecimals(decimais);
        e->setShowSeparator(true);
        return e;
    };
    outras->addWidget(new QLabel(QStringLiteral("Caixa Início"), Panel1), 1, 0);
    CurrencyEdit_CaixaInicio = numero("CurrencyEdit_CaixaInicio", 2);
    outras->addWidget(CurrencyEdit_CaixaInicio, 1, 1);
    outras->addWidget(new QLabel(QStringLiteral("Caixa Final"), Panel1), 1, 2);
    CurrencyEdit_CaixaFinal = numero("CurrencyEdit_CaixaFinal", 2);
    outras->addWidget(CurrencyEdit_CaixaFinal, 1, 3);
    outras->addWidget(new QLabel(QStringLiteral("Funcionários Início"), Panel1), 2, 0);
    CurrencyEdit_FuncionariosInicio = numero("CurrencyEdit_FuncionariosInicio", 0);
    outras->addWidget(CurrencyEdit_FuncionariosInicio, 2, 1);
    outras->addWidget(new QLabel(QStringLiteral("Funcionários Final"), Panel1), 2, 2);
    CurrencyEdit_FuncionariosFinal = numero("CurrencyEdit_FuncionariosFinal", 0);
    outras->addWidget(CurrencyEdit_FuncionariosFinal, 2, 3);
    outras->addWidget(new QLabel(QStringLiteral("Tipo Contabilista"), Panel1), 3, 0);
    ComboBox_TipoContabilista = combo(Panel1, "ComboBox_TipoContabilista",
                                      {QStringLiteral("1 - para Contabilista"), QStringLiteral("2 - Escritório"),
                                       QStringLiteral("3 - Individual")});
    outras->addWidget(ComboBox_TipoContabilista, 3, 1, 1, 3);
    // The two buttons are handed back through the reference parameters, which are the form's own
    // members. Each question has its own box and button group, so answering one does not change
    // the other.
    const auto simNao = [&](const char* titulo, const char* sim, const char* nao, QRadioButton*& s, QRadioButton*& n, int linha) {
        auto* g = new QGroupBox(QString::fromUtf8(titulo), Panel1);
        auto* l = new QHBoxLayout(g);
        s = ui::make<QRadioButton>(g, sim, QStringLiteral("Sim"));
        n = ui::make<QRadioButton>(g, nao, QStringLiteral("Não"));
        l->addWidget(s);
        l->addWidget(n);
        auto* grupo = new QButtonGroup(g);
        grupo->addButton(s);
        grupo->addButton(n);
        // "Sim" starts checked, which agrees with the default "S" of both options in opcoesGia().
        s->setChecked(true);
        outras->addWidget(g, linha, 0, 1, 4);
    };
    simNao("Movimentação Período", "RadioButton1", "RadioButton2", RadioButton1, RadioButton2, 4);
    simNao("Movimentação Exercício", "RadioButton3", "RadioButton4", RadioButton3, RadioButton4, 5);
    top->insertWidget(at++, Panel1);

    Panel4 = ui::make<QGroupBox>(this, "Panel4", QStringLiteral("Retificadora"));
    auto* ret = new QGridLayout(Panel4);
    CB_Tipo_GIA_Substituta = combo(Panel4, "CB_Tipo_GIA_Substituta", {QStringLiteral("1 - Normal")});
    CB_Tipo_GIA_Substituida = combo(Panel4, "CB_Tipo_GIA_Substituida", {QStringLiteral("1 - Normal"), QStringLiteral("3 - Retificadora")});
    CB_Forma_Entr_Subst = combo(Panel4, "CB_Forma_Entr_Subst", {QStringLiteral("1 - Mensal"), QStringLiteral("2 - Anual")});
    CB_Justif_Codigo = combo(Panel4, "CB_Justif_Codigo",
                             {QStringLiteral("1 - Reativação de Atividade de Contribuínte"),
                              QStringLiteral("2 - Início de Atividade após Início do Período"),
                              QStringLiteral("3 - Mudança na Forma de Entrega")});
    // The four combos take rows 0 to 3; the two boxes that follow use rows 4 and 5 across all four
    // columns.
    int linha = 0;
    for (auto [rotulo, c] : {std::pair{"Tipo GIA Substituta", CB_Tipo_GIA_Substituta},
                             {"Tipo GIA Substituída", CB_Tipo_GIA_Substituida},
                             {"Forma de Entrega", CB_Forma_Entr_Subst},
                             {"Justificativa", CB_Justif_Codigo}}) {
        ret->addWidget(new QLabel(QString::fromUtf8(rotulo), Panel4), linha, 0);
        ret->addWidget(c, linha++, 1, 1, 3);
    }
    auto* substituida = new QGroupBox(QStringLiteral("Substituida"), Panel4);
    auto* sl = new QHBoxLayout(substituida);
    cxSEMesISubstituida = ui::make<MesEdit>(substituida, "cxSEMesISubstituida");
    cxSEMesFSubstituida = ui::make<MesEdit>(substituida, "cxSEMesFSubstituida");
    edtAnoSubstituida = ui::make<QLineEdit>(substituida, "edtAnoSubstituida");
    // The pair's type is spelled out because the spin boxes and the line edit have to meet in one
    // list as QWidget pointers.
    for (auto [rotulo, w] : {std::pair<const char*, QWidget*>{"Mês Inicial", cxSEMesISubstituida},
                             {"Mês Final", cxSEMesFSubstituida}, {"Ano", edtAnoSubstituida}}) {
        sl->addWidget(new QLabel(QString::fromUtf8(rotulo), substituida));
        sl->addWidget(w);
    }
    ret->addWidget(substituida, linha++, 0, 1, 4);
    auto* mudanca = new QGroupBox(QStringLiteral("Mudança"), Panel4);
    auto* ml = new QHBoxLayout(mudanca);
    cxSEMesMudanca = ui::make<MesEdit>(mudanca, "cxSEMesMudanca");
    cxSEAnoMudanca = ui::make<QLineEdit>(mudanca, "cxSEAnoMudanca");
    for (auto [rotulo, w] : {std::pair<const char*, QWidget*>{"Mês", cxSEMesMudanca}, {"Ano", cxSEAnoMudanca}}) {
        ml->addWidget(new QLabel(QString::fromUtf8(rotulo), mudanca));
        ml->addWidget(w);
    }
    ret->addWidget(mudanca, linha++, 0, 1, 4);
    // Hidden until the type starting with 3 is chosen; see ComboBox_tipoChange.
    Panel4->setVisible(false);
    top->insertWidget(at++, Panel4);
    // editingFinished comes with Enter or with the loss of focus, so a short year is completed
    // once the user is done and not while typing.
    QObject::connect(edtAnoSubstituida, &QLineEdit::editingFinished, this, [this] { edtAnoSubstituidaExit(); });
    QObject::connect(cxSEAnoMudanca, &QLineEdit::editingFinished, this, [this] { cxSEAnoMudancaExit(); });
}

// Uses the same query and column as geraArquivoGia, so the screen and the file agree on the state.
// Only the company is filled in the inputs. A company without a row gives an empty string, which
// FormShow treats like any state other than MS and MT.
QString GiaWriterForm::ufDaEmpresa() const
{
    Entradas e;
    e.empresa = v_empresa;
    const Consultas consultas(conexao(), "gia", e);
    db::Statement q = consultas.prepara("Q_Empresa");
    return q.execute() ? QString::fromStdString(q.value(2).toString()).trimmed() : QString();
}

void GiaWriterForm::FormShow()
{
    TF_Print_Form5::FormShow();
    // The height without the rectification panel, on which the later resizes are based: a window
    // of 420 with a Panel4 of 120 gives 300. It has to be set before the combos are reset below,
    // since a change of type resizes the window from it.
    alturaBase_ = height() - Panel4->height();
    const QDate hoje = QDate::currentDate();
    edtAnoSubstituida->setText(QString::number(hoje.year()));
    cxSEAnoMudanca->setText(QString::number(hoje.year()));
    // Initial and final month start out equal, so the order check in geraArquivoGia passes unless
    // the user changes them.
    for (QSpinBox* m : {cxSEMesISubstituida, cxSEMesFSubstituida, cxSEMesMudanca})
        m->setValue(hoje.month());
    for (QComboBox* c : {CB_Tipo_GIA_Substituta, CB_Tipo_GIA_Substituida, CB_Forma_Entr_Subst, CB_Justif_Codigo})
        c->setCurrentIndex(0);
    uf_ = ufDaEmpresa();
    // The other states have no options on screen: both panels go, their heights are taken off the
    // window, and the combos they hold keep what they had.
    if (uf_ != QStringLiteral("MS") && uf_ != QStringLiteral("MT")) {
        Panel1->setVisible(false);
        Panel7->setVisible(false);
        resize(width(), alturaBase_ - Panel1->height() - Panel7->height());
        return;
    }
    Panel1->setVisible(true);
    resize(width(), alturaBase_);
    for (QComboBox* c : {ComboBox_tipo, ComboBox_Motivo, ComboBox_Periodicidade, ComboBox_TipoContabilista,
                         CB_Tipo_GIA_Substituta, CB_Tipo_GIA_Substituida, CB_Forma_Entr_Subst, CB_Justif_Codigo})
        c->setCurrentIndex(0);
    if (uf_ == QStringLiteral("MS")) {
        // Clearing and refilling the combo changes its current index, and each change would call
        // ComboBox_tipoChange and resize the window halfway through. The blocker lasts until the
        // end of this block.
        const QSignalBlocker bloqueio(ComboBox_tipo);
        ComboBox_tipo->clear();
        // This list replaces types 1 and 2 set at construction. It is the one with a type 3, so it
        // alone can bring up Panel4.
        ComboBox_tipo->addItems({QStringLiteral("1 - Normal"), QStringLiteral("3 - Retificadora")});
        ComboBox_tipo->setCurrentIndex(0);
        // The reason, in Panel6, and the whole of Panel1 feed options listed for Mato Grosso, so
        // they are hidden here.
        Panel6->setVisible(false);
        Panel1->setVisible(false);
        resize(width(), alturaBase_ - Panel1->height());
    }
}

void GiaWriterForm::ComboBox_tipoChange()
{
    const bool retificadora = ComboBox_tipo->currentText().startsWith(QLatin1Char('3'));
    Panel4->setVisible(retificadora);
    // isHidden() tells whether the panel itself was hidden; isVisible() would also be false while
    // the window is not yet on screen.
    const int menos = Panel1->isHidden() ? Panel1->height() : 0;
    // Computed from alturaBase_ and not from the current height, so switching back and forth does
    // not add up. With a base of 300, a Panel4 of 120 and a hidden Panel1 of 100, type 3 gives 300
    // + 120 - 100 = 320 and type 1 gives 200.
    resize(width(), alturaBase_ + (retificadora ? Panel4->height() : 0) - menos);
}

void GiaWriterForm::edtAnoSubstituidaExit() { completaAno(edtAnoSubstituida); }
void GiaWriterForm::cxSEAnoMudancaExit() { completaAno(cxSEAnoMudanca); }

// Returns the key to be used in place of the one typed. The limit is on the length of the text;
// what kind of character the key is does not matter here.
QChar GiaWriterForm::limitaDigitos(const QString& atual, QChar tecla, bool selecionado, int maximo)
{
    // Enter (13) and Backspace (8) pass even when the text is full, and so does a key that would
    // replace a selection. With "2024" and a maximum of 4, typing "5" yields a space; with "202"
    // it yields "5".
    if (atual.size() >= maximo && tecla != QChar(13) && tecla != QChar(8) && !selecionado)
        return QChar(32);
    return tecla;
}

QChar GiaWriterForm::edtAnoSubstituidaKeyPress(QChar tecla)
{
    return limitaDigitos(edtAnoSubstituida->text(), tecla, edtAnoSubstituida->hasSelectedText(), 4);
}

QChar GiaWriterForm::cxSEAnoMudancaKeyPress(QChar tecla)
{
    return limitaDigitos(cxSEAnoMudanca->text(), tecla, cxSEAnoMudanca->hasSelectedText(), 4);
}

QChar GiaWriterForm::cxSEMesISubstituidaKeyPress(QChar tecla)
{
    return limitaDigitos(cxSEMesISubstituida->text(), tecla, false, 2);
}

QChar GiaWriterForm::cxSEMesFSubstituidaKeyPress(QChar tecla)
{
    return limitaDigitos(cxSEMesFSubstituida->text(), tecla, false, 2);
}

QChar GiaWriterForm::cxSEMesMudancaKeyPress(QChar tecla)
{
    return limitaDigitos(cxSEMesMudanca->text(), tecla, false, 2);
}

void GiaWriterForm::cxSEMesFSubstituidaPropertiesValidate(const QString& texto)
{
    bool ok = false;
    const int mes = texto.toInt(&ok);
    // An empty or non-numeric text fails the conversion and is reported like 0 or 13. The text
    // itself is not changed.
    if (!ok || mes < 1 || mes > 12)
        ui::Dialogs::instance().error(QStringLiteral("Mês inválido!"));
}

// Fills the same names that opcoesGia() lists. They are matched to the query parameters by
// spelling, so a renamed key here would no longer reach its query.
Opcoes GiaWriterForm::opcoes() const
{
    Opcoes o;
    const auto texto = [](const QString& s) { return s.toStdString(); };
    // One combo serves both states under two names; each query binds the name it contains.
    o["TipoGia_Codigo"] = o["TIPO"] = texto(primeiro(ComboBox_tipo));
    o["Gia_FormaEntrSubstituida"] = texto(primeiro(CB_Forma_Entr_Subst));
    o["Gia_TipoGiaSubstituta"] = texto(primeiro(CB_Tipo_GIA_Substituta));
    o["Gia_TipoGiaSubstituida"] = texto(primeiro(CB_Tipo_GIA_Substituida));
    // The years are taken as they stand in the fields, and the months as two-digit text such as
    // "03".
    o["Gia_AnoSubstituida"] = texto(edtAnoSubstituida->text());
    o["Gia_MesISubstituida"] = texto(cxSEMesISubstituida->text());
    o["Gia_MesFSubstituida"] = texto(cxSEMesFSubstituida->text());
    o["Gia_AnoMudanca"] = texto(cxSEAnoMudanca->text());
    o["Gia_MesMudanca"] = texto(cxSEMesMudanca->text());
    o["Justif_Codigo"] = texto(primeiro(CB_Justif_Codigo));
    o["MOTIVO"] = texto(primeiro(ComboBox_Motivo));
    o["PERIODICIDADE"] = texto(primeiro(ComboBox_Periodicidade));
    // The cash and the employees as numbers, not as their display text.
    const auto numero = [](const framework::TNumEdit* e, int decimais) {
        // A blank field gives an empty string and not a zero, so "not informed" stays distinct
        // from an amount of 0.
        return e->text().trimmed().isEmpty() ? std::string() : base::decimal::format(e->value(), decimais, '.');
    };
    o["CAIXAINICIO"] = numero(CurrencyEdit_CaixaInicio, 2);
    o["CAIXAFINAL"] = numero(CurrencyEdit_CaixaFinal, 2);
    o["FUNCIONARIOSINICIO"] = numero(CurrencyEdit_FuncionariosInicio, 0);
    o["FUNCIONARIOSFINAL"] = numero(CurrencyEdit_FuncionariosFinal, 0);
    o["TIPOCONTABILISTA"] = texto(primeiro(ComboBox_TipoContabilista));
    // Looking at the "Sim" button is enough, because the group keeps exactly one of the two
    // checked.
    o["MOVIMENTACAOPERIODO"] = RadioButton1->isChecked() ? "S" : "N";
    o["MOVIMENTACAOEXERCICIO"] = RadioButton3->isChecked() ? "S" : "N";
    return o;
}

void GiaWriterForm::B_VisualizaClick(QObject* Sender)
{
    TF_Print_Form5::B_VisualizaClick(Sender);
    // Cleared before the generation, so a refusal or an abort that leaves by exception cannot be
    // taken for success.
    arquivoGerado_ = false;
    Entradas e;
    e.empresa = v_empresa;
    e.apuracao = apuracao();
    e.inicio = v_data_inicial;
    e.fim = v_data_final;
    e.arquivo = v_arquivo.trimmed().toStdString();
    // Lets geraArquivoGia confirm inside its snapshot that the assessment is still closed; with 0
    // that check is skipped.
    e.apuracaoFechada = v_apuracao_fechada;
    const auto resultado = geraArquivoGia(conexao(), classe_, e, opcoes(), ui::Dialogs::instance());
    // The returned path is empty when nothing was written, and the flag follows it.
    arquivoGerado_ = !resultado.caminho.empty();
}

} // namespace declaracoes::gia
