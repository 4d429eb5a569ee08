/*
 * Runs the detail form of one assessment, whose controls are bound to the current row of the
 * list's MainTable. The constructor builds the header and tabs, then the parts that own each tab's
 * behaviour, and much of the rest hands calls on to them. FormShow prepares the form for the row
 * and calls CarregaTela, which runs the loadings registered with registraCarga stage by stage.
 * Whether an assessment is open is asked of the stored row, and the answer enables or locks
 * controls. ExcluiRegistro deletes a row under a lock, inside one transaction.
 */
#include "assessment/TF_ApuracaoIcmsIPIDetalhe.h"

#include "assessment/ExecucaoApuracao.h"
#include "assessment/ArquivosApuracao.h"
#include "assessment/FechamentoApuracao.h"
#include "assessment/ParametrosApuracao.h"
#include "assessment/RegrasDetalhe.h"
#include "assessment/ResumosApuracao.h"
#include "assessment/RevisaoNotas.h"
#include "assessment/TF_ApuracaoIcmsIPI.h"
#include "assessment/TF_ApuracaoIcmsIPIDetalheApuracaoParcial.h"
#include "assessment/TF_Apuracao_icms_ipi.h"
#include "assessment/Consultas.h"
#include "base/DateTime.h"
#include "db/Database.h"
#include "database/packages/ApuracaoComum.h"
#include "db/Transaction.h"
#include "framework/RotinasArquivo.h"
#include "framework/RotinasBanco.h"
#include "framework/TF_PesquisaGlobal5.h"
#include "ui/Abort.h"
#include "ui/Controls.h"
#include "ui/DBCheckBox.h"
#include "ui/DBDateEdit.h"
#include "ui/DBEdit.h"
#include "ui/DBLookupComboBox.h"
#include "ui/DBRadioGroup.h"
#include "ui/DBText.h"
#include "ui/Dialogs.h"
#include "ui/Handlers.h"
#include "ui/ModuleApplication.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

#include <stdexcept>

namespace assessment {

TF_ApuracaoIcmsIPIDetalhe* F_ApuracaoIcmsIPIDetalhe = nullptr;

namespace {

// F_ApuracaoIcmsIPI is read without a null test, so the list must exist before this form is
// constructed.
db::DataSource* dsLista()
{
    return &F_ApuracaoIcmsIPI->DS_MainTable;
}

} // namespace

// The order matters throughout: the header and page controls come first, then the parts, which
// receive the form itself, and the signal connections last.
TF_ApuracaoIcmsIPIDetalhe::TF_ApuracaoIcmsIPIDetalhe(QWidget* parent)
    : TF_DetailGrid5(parent, QStringLiteral("F_ApuracaoIcmsIPIDetalhe"))
{
    setWindowTitle(QStringLiteral("Apuração ICMS e IPI - Detalhe"));
    // A handler that does nothing lets ExcluiRegistro call OnCommit without testing whether one
    // was set.
    OnCommit = [](bool) {};
    Q_EFDClassificacaoEstabelecimento.setSql(sql("Q_EFDClassificacaoEstabelecimento"));

    auto* layout = new QVBoxLayout(areaCliente);
    montaCabecalho(areaCliente);
    // montaCabecalho keeps no member for the header panel, so it is reached as the parent of the
    // consolidated group box.
    layout->addWidget(GpB_ApuracaoConsolidada->parentWidget());
    PageControl1 = ui::make<QTabWidget>(areaCliente, "PageControl1");
    layout->addWidget(PageControl1, 1);
    TbsParametros = ui::addTabSheet(PageControl1, "TbsParametros", QStringLiteral("Parâmetros"));
    TabSheet2 = ui::addTabSheet(PageControl1, "TabSheet2", QStringLiteral("Débitos"));
    TabSheet3 = ui::addTabSheet(PageControl1, "TabSheet3", QStringLiteral("Créditos"));
    TabApuracaoParcial = ui::addTabSheet(PageControl1, "TabApuracaoParcial", QStringLiteral("Apuração Parcial"));
    TabSheet4 = ui::addTabSheet(PageControl1, "TabSheet4", QStringLiteral("Fechamento"));
    PageControlDebitos = ui::make<QTabWidget>(TabSheet2, "PageControlDebitos");
    (new QVBoxLayout(TabSheet2))->addWidget(PageControlDebitos);
    PageControlCreditos = ui::make<QTabWidget>(TabSheet3, "PageControlCreditos");
    (new QVBoxLayout(TabSheet3))->addWidget(PageControlCreditos);
    parametros_ = new ParametrosApuracao(*this);
    fechamento_ = new FechamentoApuracao(*this);
    // ExecucaoApuracao takes the summaries by reference, and they belong to fechamento_, so
    // fechamento_ has to be built before execucao_.
    resumos_ = &fechamento_->resumos();
    execucao_ = new ExecucaoApuracao(*this, *resumos_);
    revisao = new RevisaoNotas(*this);
    FirstTabField = dtpDataInicial;

    // Connected only after the pages exist. QTabWidget emits currentChanged when its first page is
    // added, and PageControl1Change dereferences PageControlDebitos and PageControlCreditos, which
    // are still null at that moment.
    ui::connectHandler(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });
    ui::connectHandler(dtpDataInicial, &QLineEdit::editingFinished, this, [this] { dtpDataInicialExit(); });
    // Leaving the due date runs the same handler as leaving the start date. The field is not
    // created in this constructor, so the parts above must already have set it, as with
    // btnImprimir below.
    ui::connectHandler(ddeDataVencimentoIcms, &QLineEdit::editingFinished, this, [this] { dtpDataInicialExit(); });
    ui::onClick(btnImprimir, this, [this] { btnImprimirApuracaoClick(); });
}

TF_ApuracaoIcmsIPIDetalhe::~TF_ApuracaoIcmsIPIDetalhe()
{
    // The destructor body runs before the base classes are torn down, so the partial form that
    // FormCreate made is released while this form is still whole.
    ui::ModuleApplication::instance().freeForm(F_ApuracaoIcmsIPIDetalheApuracaoParcial);
}

// The fields bind to two sources: the id and the dates follow the assessment row, while CGC_IE and
// LISTA_EMPRESA follow the company chosen in the list.
void TF_ApuracaoIcmsIPIDetalhe::montaCabecalho(QWidget* area)
{
    db::DataSource* ds = dsLista();
    auto* cabecalho = ui::make<QWidget>(area, "pnlCabecalho");
    auto* linha = new QHBoxLayout(cabecalho);
    linha->addWidget(new QLabel(QStringLiteral("Apuração"), cabecalho));
    DBT_IdApuracao = ui::makeBound<ui::DBText>(cabecalho, "DBT_IdApuracao", "ID_APURACAO_ICMS", ds);
    linha->addWidget(DBT_IdApuracao);
    linha->addWidget(new QLabel(QStringLiteral("Data Inicial"), cabecalho));
    dtpDataInicial = ui::makeBound<ui::DBDateEdit>(cabecalho, "dtpDataInicial", "DATA_INICIAL", ds);
    linha->addWidget(dtpDataInicial);
    linha->addWidget(new QLabel(QStringLiteral("Data Final"), cabecalho));
    dtpDataFinal = ui::makeBound<ui::DBDateEdit>(cabecalho, "dtpDataFinal", "DATA_FINAL", ds);
    // Read-only is just the starting state; FormShow sets it again from the period setting each
    // time the form is shown.
    dtpDataFinal->setReadOnly(true);
    linha->addWidget(dtpDataFinal);
    GpB_ApuracaoConsolidada = ui::make<QGroupBox>(cabecalho, "GpB_ApuracaoConsolidada",
                                                  QStringLiteral("  Apuração Consolidada por CNPJ e Inscrição Estadual"));
    auto* g = new QHBoxLayout(GpB_ApuracaoConsolidada);
    g->addWidget(new QLabel(QStringLiteral("CNPJ / IE:"), GpB_ApuracaoConsolidada));
    DBT_CgcIe = ui::makeBound<ui::DBText>(GpB_ApuracaoConsolidada, "DBT_CgcIe", "CGC_IE", &F_ApuracaoIcmsIPI->DsEmpresa);
    g->addWidget(DBT_CgcIe);
    g->addWidget(new QLabel(QStringLiteral("Empresas:"), GpB_ApuracaoConsolidada));
    DBT_ListaEmpresa = ui::makeBound<ui::DBText>(GpB_ApuracaoConsolidada, "DBT_ListaEmpresa", "LISTA_EMPRESA",
                                         &F_ApuracaoIcmsIPI->DsEmpresa);
    g->addWidget(DBT_ListaEmpresa);
    // Hidden until FormShow finds a company row with QTDE_CGC above 1.
    GpB_ApuracaoConsolidada->hide();
    linha->addWidget(GpB_ApuracaoConsolidada, 1);
    linha->addStretch();
}

void TF_ApuracaoIcmsIPIDetalhe::FormCreate()
{
    TF_DetailGrid5::FormCreate();
    // Created only while the global pointer is null, so an existing partial form is kept.
    if (!F_ApuracaoIcmsIPIDetalheApuracaoParcial)
        ui::ModuleApplication::instance().createForm(F_ApuracaoIcmsIPIDetalheApuracaoParcial, this);
    cmbClassificacaoEstabelecimento->setListSource(&DS_EFDClassificacaoEstabelecimento, QStringLiteral("EFD_CLAS_ESTAB_IND"),
                                                   QStringLiteral("DESCRICAO_CLASSIFICACAO"));
}

// Loadings of one stage run in the order they were registered. They stay registered for the life
// of the form and run at each CarregaTela, so register each one once and keep whatever it captures
// alive as long as the form.
void TF_ApuracaoIcmsIPIDetalhe::registraCarga(Carga etapa, std::function<void()> carga)
{
    cargas_.emplace_back(etapa, std::move(carga));
}

// The result is true while the assessment is OPEN and false once it carries a closing stamp, so
// callers store it as "aberta". A missing table, a null id or no stored row also count as open.
// One filled stamp, user or date, is enough to return false. Each call queries the database, so
// unsaved changes on screen do not affect it.
bool TF_ApuracaoIcmsIPIDetalhe::ApuracaoFechada()
{
    if (!MainTable || MainTable->fieldByName("ID_APURACAO_ICMS").isNull())
        return true;
    auto q = consulta("ApuracaoArmazenada", {{"ID_APURACAO_ICMS", MainTable->fieldByName("ID_APURACAO_ICMS").value()}});
    if (q->isEmpty())
        return true;
    return q->fieldByName("USUARIO_FECHAMENTO").isBlank() && q->fieldByName("DATA_FECHAMENTO").isBlank();
}

QString TF_ApuracaoIcmsIPIDetalhe::ReabrirOuFechar()
{
    if (!MainTable || MainTable->fieldByName("ID_APURACAO_ICMS").isNull())
        return QStringLiteral("Fechar");
    auto q = consulta("ApuracaoArmazenada", {{"ID_APURACAO_ICMS", MainTable->fieldByName("ID_APURACAO_ICMS").value()}});
    // Only the closing date is tested here, not the closing user. The returned text also serves as
    // state: FormShow and CarregaTela compare it with "Reabrir" and "Fechar", so changing the
    // wording means changing those comparisons too.
    return !q->isEmpty() && !q->fieldByName("DATA_FECHAMENTO").isBlank() ? QStringLiteral("Reabrir") : QStringLiteral("Fechar");
}

// Only the palette changes; the caller sets read-only or enabled separately. The colours come from
// the application palette, so painting a widget locked and then editable gives it back the
// standard Base colour.
void TF_ApuracaoIcmsIPIDetalhe::pinta(QWidget* w, bool habilitado)
{
    w->setBackgroundRole(habilitado ? QPalette::Base : QPalette::Button);
    QPalette p = w->palette();
    p.setColor(QPalette::Base, habilitado ? QApplication::palette().color(QPalette::Base)
                                          : QApplication::palette().color(QPalette::Button));
    w->setPalette(p);
}

// The form is reused for different rows, so every state that depends on the row or company has to
// be set in both directions here, not just switched on.
void TF_ApuracaoIcmsIPIDetalhe::FormShow()
{
    TF_DetailGrid5::FormShow();
    setWindowState(windowState() | Qt::WindowMaximized);
    PageControl1->setCurrentWidget(TbsParametros);
    if (PageControlDebitos->count())
        PageControlDebitos->setCurrentIndex(0);
    if (PageControlCreditos->count())
        PageControlCreditos->setCurrentIndex(0);
    // Kept as text for dtpDataInicialExit, which compares it with the field to tell whether the
    // start date has changed since the form was shown.
    dataInicialAoMostrar_ = QString::fromStdString(MainTable->fieldByName("DATA_INICIAL").asString());

    const bool reabrir = ReabrirOuFechar() == QStringLiteral("Reabrir");
    dtpDataInicial->setReadOnly(reabrir);
    pinta(dtpDataInicial, !reabrir);
    // This check box is not bound to a field, so it is filled by hand. That happens before
    // CarregaTela, which may tick and lock it when block K is mandatory.
    chkGeraBlocoK->setChecked(MainTable->fieldByName("GERA_BLOCO_K").asString() == "1");
    CarregaTela();

    // Follows CarregaTela because AtivaDesativaCampos, called there, also enables or disables this
    // group.
    rgpAtividade->setEnabled(MainTable->fieldByName("DATA_FECHAMENTO").isBlank());
    if (dtpDataInicial->isEnabled() && dtpDataInicial->isVisible())
        dtpDataInicial->setFocus();

    const std::string uf = F_ApuracaoIcmsIPI->QryEmpresa.fieldByName("UF").asString();
    fechamento_->arquivos().FormShow(uf);

    const bool aberta = ApuracaoFechada();
    // The partial buttons are null until their part sets them, hence the test.
    for (QWidget* w : {partialAdd, partialDelete})
        if (w)
            w->setEnabled(aberta);
    chkRegistro1400->setEnabled(aberta);
    rdgRegistro1100->setEnabled(aberta);
    chkConsideracao1105_1110->setEnabled(aberta);
    // The enabling runs as a chain: chkConsideracao1105_1110 decides CK_GeraRegistro_c197, which
    // decides the five boxes below. Qt's isEnabled is also false when a parent widget is disabled,
    // so a disabled container switches the rest of the chain off too.
    CK_GeraRegistro_c197->setEnabled(chkConsideracao1105_1110->isEnabled());
    for (QWidget* w : {static_cast<QWidget*>(CK_SaidaCreditoRegistro_e110), static_cast<QWidget*>(CK_SaidaRegistro_e111),
                       static_cast<QWidget*>(CK_DevolucaoSaidaDebito_e110), static_cast<QWidget*>(CK_DevolucaoSaidaCredito_e110),
                       static_cast<QWidget*>(CK_DevolucaoSaida_e111)})
        w->setEnabled(CK_GeraRegistro_c197->isEnabled());
    CK_DevolucaoSaidaClick();

    const db::Value permite = framework::BuscaConfiguracao("PERMITE_ALT_PERIODO_APURACAO");
    dtpDataFinal->setReadOnly(!dataFinalEditavel(permite));

    chkGeraBlocoKClick();
    if (chkGeraBlocoK->isChecked())
        rdgBlocoKCompletoClick();
    rgpAtividadeClick();

    // Clears the warning left by the row shown before. ExibeAvisoInconsistencias brings it back
    // when "Fechamento" is entered and the row has an assessment date.
    pnlPeriodoInconsistencia->hide();
    btnVisualizarDocInconsistencias->hide();
    GpB_ApuracaoConsolidada->setVisible(F_ApuracaoIcmsIPI->QryEmpresa.fieldByName("QTDE_CGC").asInteger() > 1);

    // The ordinance pages are found by the text "PortariaCAT" in their object names, so a page
    // renamed without it would no longer follow the company's setting.
    const bool cat66 = EmpresaGeraPortariaCAT66(MainTable->fieldByName("CODIGO_EMPRESA").asInteger());
    for (QTabWidget* paginas : {PageControlDebitos, PageControlCreditos})
        for (int i = 0; i < paginas->count(); ++i)
            if (paginas->widget(i)->objectName().contains(QStringLiteral("PortariaCAT")))
                ui::setTabSheetVisible(paginas->widget(i), cat66);
}

// Loads the screen for the current row: first the start date and the block K rule, then the
// registered loadings, and last the open or closed state. FormShow calls it, and so does
// dtpDataInicialExit when the date changes, so it must bear running several times on one row.
void TF_ApuracaoIcmsIPIDetalhe::CarregaTela()
{
    db::Query& t = *MainTable;
    db::Field& inicial = t.fieldByName("DATA_INICIAL");
    if (!inicial.isNull()) {
        const base::DateTime d = inicial.asDateTime();
        const base::DateTime primeiro = base::DateTime::fromParts(d.year(), d.month(), 1);
        // The start date is moved to the first of its month, for example 15 March to 1 March, but
        // only if the row is already being edited. A row that is merely being viewed is left as it
        // is.
        if (d.msecs() != primeiro.msecs() && t.isEditing())
            inicial.setValue(db::Value(primeiro));
    }
    // Closed first so that opening it runs the query again instead of keeping rows already
    // fetched.
    Q_EFDClassificacaoEstabelecimento.close();
    Q_EFDClassificacaoEstabelecimento.open();

    const db::Value vigencia = F_ApuracaoIcmsIPI->QryEmpresa.fieldByName("DATA_VIGENCIA_BLOCO_K").value();
    // A mandatory block K overrides whatever the row holds and locks the box. Otherwise the box is
    // free, and only a row being inserted has its tick cleared; an existing row keeps the one
    // FormShow gave it.
    if (!inicial.isNull() && blocoKObrigatorio(vigencia, inicial.asDateTime())) {
        chkGeraBlocoK->setChecked(true);
        chkGeraBlocoK->setEnabled(false);
    } else {
        chkGeraBlocoK->setEnabled(true);
        if (t.state() == db::DataSetState::Insert)
            chkGeraBlocoK->setChecked(false);
    }
    // Pending events are handled and the form painted before the loadings start, so the user sees
    // the new state while they run.
    QApplication::processEvents();
    repaint();

    // One pass per stage fixes the order as Notas, Resumos, then Resultado, however the parts
    // registered. With registrations Resumos, Notas, Notas, both Notas loadings still run first.
    for (const auto& [etapa, carga] : cargas_)
        if (etapa == Carga::Notas)
            carga();
    for (const auto& [etapa, carga] : cargas_)
        if (etapa == Carga::Resumos)
            carga();
    // With an id of 0 there is no assessment to show a result for, so the Resultado loadings and
    // the button states below are skipped.
    if (t.fieldByName("ID_APURACAO_ICMS").asFloat() != 0) {
        const bool aberta = ApuracaoFechada();
        btnApurar->setEnabled(aberta);
        btnReabrir->setText(ReabrirOuFechar());
        for (QWidget* w : {partialAdd, partialChange, partialDelete})
            if (w)
                w->setEnabled(aberta);
        for (const auto& [etapa, carga] : cargas_)
            if (etapa == Carga::Resultado)
                carga();
        // Uses the caption set a few lines above as the state: "Fechar" means still open, so the
        // parameters become editable.
        AtivaDesativaCampos("PARAMETROS", btnReabrir->text() == QStringLiteral("Fechar"));
        repaint();
    }
}

// Tipo is compared without regard to case and selects what is affected. The obligation controls
// are touched only when Ativa is true, the parameter fields only for "PARAMETROS", and the summary
// panels on every call.
void TF_ApuracaoIcmsIPIDetalhe::AtivaDesativaCampos(const std::string& Tipo, bool Ativa)
{
    const QString tipo = QString::fromStdString(Tipo).toUpper();
    // This reads the row on screen, whereas the panels at the end follow the stored row through
    // ApuracaoFechada; the two can differ until the row is read again.
    const bool fechada = !MainTable->fieldByName("DATA_FECHAMENTO").isBlank();
    if (Ativa) {
        const bool secao = tipo == QStringLiteral("ST") || tipo == QStringLiteral("ICMS") || tipo == QStringLiteral("DIFAL")
                           || tipo == QStringLiteral("FCP") || tipo == QStringLiteral("FUNDERSUL");
        for (QWidget* w : controlesObrigacao) {
            w->setEnabled(true);
            QPalette p = w->palette();
            // The condition groups as (!fechada || secao). On a closed row, "ICMS" gives black
            // text while "PARAMETROS" gives text in the Base colour, which does not show against a
            // Base background. On an open row the text is black for any Tipo.
            p.setColor(QPalette::Text, !fechada || secao ? QColor(Qt::black) : QApplication::palette().color(QPalette::Base));
            w->setPalette(p);
        }
    }
    if (tipo == QStringLiteral("PARAMETROS")) {
        for (ui::DBEdit* e : {DBEdt_NomeContador, DBEdt_CpfContador, DBEdt_CrcContador, edtEscritorioContabilidade}) {
            // Edits are made read-only and repainted instead of disabled, so their text can still
            // be selected and copied.
            e->setReadOnly(!Ativa);
            pinta(e, Ativa);
        }
        b_entidade->setEnabled(Ativa);
        rgpAtividade->setEnabled(Ativa);
        cmbClassificacaoEstabelecimento->setReadOnly(!Ativa);
        pinta(cmbClassificacaoEstabelecimento, Ativa);
    }
    // Neither Tipo nor Ativa counts here: the five panels are enabled exactly when the stored
    // assessment is open.
    const bool aberta = ApuracaoFechada();
    for (QWidget* w : {static_cast<QWidget*>(pnlResultadoApuracao), static_cast<QWidget*>(pnlResumoIcmsST),
                       static_cast<QWidget*>(pnlResumoDIFAL), static_cast<QWidget*>(pnlResumoFCP),
                       static_cast<QWidget*>(pnlResumoFundersul)})
        w->setEnabled(aberta);
}

void TF_ApuracaoIcmsIPIDetalhe::dtpDataInicialExit()
{
    const db::Field& inicial = MainTable->fieldByName("DATA_INICIAL");
    if (inicial.isNull())
        return;
    const db::Value permite = framework::BuscaConfiguracao("PERMITE_ALT_PERIODO_APURACAO");
    // The end date is recalculated only when the setting ties it to the start date and the row is
    // in edit. A start of 10 February 2024 gives 29 February 2024.
    if (dataFinalSegueInicial(permite) && MainTable->isEditing())
        MainTable->fieldByName("DATA_FINAL").setValue(db::Value(framework::UltimoDiaMes(inicial.asDateTime())));
    // An existing row reloads only when its start date differs from the one first shown. A row
    // being inserted reloads at every exit, so leaving the due date also triggers it.
    if (QString::fromStdString(inicial.asString()) != dataInicialAoMostrar_ || MainTable->state() == db::DataSetState::Insert)
        CarregaTela();
}

// Each change of the outer tab returns "Débitos" and "Créditos" to their first inner page. The
// closing tab also loads its own content and moves the focus to btnReabrir when that button can
// take it.
void TF_ApuracaoIcmsIPIDetalhe::PageControl1Change()
{
    for (QTabWidget* paginas : {PageControlDebitos, PageControlCreditos})
        if (paginas->count())
            paginas->setCurrentIndex(0);
    if (PageControl1->currentWidget() == TabSheet4) {
        TabSheet4Show();
        if (btnReabrir->isEnabled() && btnReabrir->isVisible())
            btnReabrir->setFocus();
        // The inconsistency query runs only for an assessment that already has an assessment date.
        if (MainTable && !MainTable->fieldByName("DATA_APURACAO").isBlank())
            ExibeAvisoInconsistencias();
    }
}

ArquivosApuracao& TF_ApuracaoIcmsIPIDetalhe::arquivos() const
{
    // The object belongs to fechamento_, so callers must not keep the reference beyond the life of
    // this form.
    return fechamento_->arquivos();
}

// Uses the company and period of the row on screen, so the start and end dates must be filled in
// for the count to mean anything. One document is enough for true.
bool TF_ApuracaoIcmsIPIDetalhe::ExisteDocumentoInconsistente(const std::string& SemContingencia)
{
    auto q = consulta("ExisteDocumentoInconsistente",
                           {{"P_CODIGO_EMPRESA", MainTable->fieldByName("CODIGO_EMPRESA").value()},
                            {"P_DATA_INICIAL", MainTable->fieldByName("DATA_INICIAL").value()},
                            {"P_DATA_FINAL", MainTable->fieldByName("DATA_FINAL").value()},
                            {"P_CONSOLIDAR_EMPRESA_CNPJ", db::Value(1)},
                            {"SEM_CONTINGENCIA", db::Value(SemContingencia)}});
    return q->fieldByName("QTDE").asInteger() >= 1;
}

void TF_ApuracaoIcmsIPIDetalhe::ExibeAvisoInconsistencias()
{
    // "N" keeps the contingency notes in the count, so they alone can raise the warning.
    const bool existe = ExisteDocumentoInconsistente("N");
    pnlPeriodoInconsistencia->setVisible(existe);
    btnVisualizarDocInconsistencias->setVisible(existe);
}

bool TF_ApuracaoIcmsIPIDetalhe::EmpresaGeraPortariaCAT66(int empresa)
{
    auto q = consulta("EmpresaGeraPortariaCAT66", {{"CODIGO_EMPRESA", db::Value(empresa)}});
    return q->fieldByName("QTDE").asInteger() > 0;
}

void TF_ApuracaoIcmsIPIDetalhe::B_GravaClick()
{
    // The notes are posted before the base class saves; an exception there means the assessment
    // itself is not saved.
    revisao->postaNotas();
    TF_DetailGrid5::B_GravaClick();
}

void TF_ApuracaoIcmsIPIDetalhe::B_NovoClick(QObject* Sender)
{
    // The base call comes first because the lines below write default values into MainTable's new
    // row.
    TF_DetailGrid5::B_NovoClick(Sender);
    edtEscritorioContabilidade->clear();
    rgpAtividade->setItemIndex(-1);
    // The server's date is used, so a wrong clock on the workstation does not choose the month. On
    // 17 May 2024 the row starts as 1 May to 31 May 2024.
    const base::DateTime hoje = framework::DataHoraServidor();
    MainTable->fieldByName("DATA_INICIAL").setValue(db::Value(base::DateTime::fromParts(hoje.year(), hoje.month(), 1)));
    MainTable->fieldByName("DATA_FINAL").setValue(db::Value(framework::UltimoDiaMes(hoje)));
}

// Any answer but Yes returns before anything is touched. After that, each failure, including the
// two refusals below, takes the same path: roll back, restore the table and rethrow, so the caller
// has to handle the exception.
void TF_ApuracaoIcmsIPIDetalhe::ExcluiRegistro(db::Query& MTable)
{
    if (ui::Dialogs::instance().confirm(QStringLiteral("Deseja excluir registro?"), ui::MessageButtons::YesNo) != ui::mrYes)
        return;
    // MainTable stays on the table passed in after the method ends, on failure too.
    MainTable = &MTable;
    db::Transaction transacao(db::Database::byName(MTable.databaseName()), db::Transaction::Open::TakeOver);
    try {
        // The stored row decides, whatever the state of the one on screen, with the assessment
        // locked: no run, closing or reopening of another user goes on meanwhile.
        database::apuracao::travaApuracao(db::Database::byName(MTable.databaseName()).connection(),
                                          MTable.fieldByName("ID_APURACAO_ICMS").value().toInt64());
        auto armazenada = consulta("ApuracaoArmazenada",
                                        {{"ID_APURACAO_ICMS", MTable.fieldByName("ID_APURACAO_ICMS").value()}});
        // When no stored row is found, neither refusal applies and the deletion goes on.
        if (!armazenada->isEmpty() && !armazenada->fieldByName("DATA_FECHAMENTO").isBlank())
            throw std::runtime_error("Operação não permitida! \r O Regsitro de Apuração está fechado.");
        if (!armazenada->isEmpty() && armazenada->fieldByName("QTDE_PARCIAIS").asInteger() > 0)
            throw std::runtime_error("Operação não permitida! \r A Apuração possui apurações parciais: exclua as "
                                     "apurações parciais antes de excluir a apuração.");
        MTable.deleteRecord();
        MTable.applyUpdates();
        // Called before the commit, so work done by the handler in this transaction stands or
        // falls with the deletion, and an exception from it undoes both.
        OnCommit(true);
        transacao.commit();
    } catch (...) {
        transacao.rollback();
        // The rollback restores only the database; the deletion still cached in the table has to
        // be cancelled separately, or the row would stay missing on screen.
        MTable.cancelUpdates();
        throw;
    }
    // Reached only after a successful commit. Accepting the cached changes earlier would leave
    // nothing for cancelUpdates to restore if the commit failed.
    MTable.commitUpdates();
}

bool TF_ApuracaoIcmsIPIDetalhe::FormClose()
{
    // When the base class refuses to close, the invoice review stays open and the form remains
    // usable.
    if (!TF_DetailGrid5::FormClose())
        return false;
    revisao->fecha();
    return true;
}

// The handlers of the parts, under the names the module knows them by.

void TF_ApuracaoIcmsIPIDetalhe::chkGeraBlocoKClick()
{
    // This and the other one-line handlers rely on the parts created in the constructor, without a
    // null test, so they can be called only once it has finished.
    parametros_->chkGeraBlocoKClick();
}

void TF_ApuracaoIcmsIPIDetalhe::rdgBlocoKCompletoClick()
{
    parametros_->rdgBlocoKCompletoClick();
}

void TF_ApuracaoIcmsIPIDetalhe::rgpAtividadeClick()
{
    parametros_->rgpAtividadeClick();
}

void TF_ApuracaoIcmsIPIDetalhe::CK_DevolucaoSaidaClick()
{
    parametros_->CK_DevolucaoSaidaClick();
}

std::string TF_ApuracaoIcmsIPIDetalhe::ObterNomeEntidade(const db::Value& id)
{
    return parametros_->ObterNomeEntidade(id);
}

void TF_ApuracaoIcmsIPIDetalhe::b_entidadeClick()
{
    parametros_->b_entidadeClick();
}

void TF_ApuracaoIcmsIPIDetalhe::edtEscritorioContabilidadeExit()
{
    parametros_->edtEscritorioContabilidadeExit();
}

void TF_ApuracaoIcmsIPIDetalhe::SpB_HistoricoDevolucaoSaidaClick()
{
    parametros_->SpB_HistoricoDevolucaoSaidaClick();
}

void TF_ApuracaoIcmsIPIDetalhe::DBEdt_HistoricoDevolucaoSaidaExit()
{
    parametros_->DBEdt_HistoricoDevolucaoSaidaExit();
}

void TF_ApuracaoIcmsIPIDetalhe::BTN_InformacaoClick()
{
    parametros_->BTN_InformacaoClick();
}

void TF_ApuracaoIcmsIPIDetalhe::btnImprimirApuracaoClick()
{
    // The book prints what the summary shows: nothing while the summary has no row.
    if (MainTable && QryResumo.active() && !QryResumo.isEmpty())
        abreLivroApuracao(this, *MainTable);
}

void TF_ApuracaoIcmsIPIDetalhe::btnApurarClick()
{
    execucao_->btnApurarClick();
}

void TF_ApuracaoIcmsIPIDetalhe::btnReabrirClick()
{
    fechamento_->btnReabrirClick();
}

void TF_ApuracaoIcmsIPIDetalhe::TabSheet4Show()
{
    // PageControl1Change calls this each time the closing tab becomes current, not just the first
    // time.
    resumos_->TabSheet4Show();
}

void TF_ApuracaoIcmsIPIDetalhe::reabreResumos()
{
    resumos_->reabreResumos();
}

// The company, assessment and partial ids are all plain int and go on by position, so two swapped
// arguments would compile without complaint. The same holds for the Fundersul, Fundeinfra and ICMS
// steps.
void TF_ApuracaoIcmsIPIDetalhe::GerarApuracaoIcmsFeef(int codigo_empresa, int idCodigoApuracaoICMS,
                                                      int idCodigoApuracaoParcial, const base::DateTime& DataInicial,
                                                      const base::DateTime& DataFinal)
{
    execucao_->GerarApuracaoIcmsFeef(codigo_empresa, idCodigoApuracaoICMS, idCodigoApuracaoParcial, DataInicial, DataFinal);
}

void TF_ApuracaoIcmsIPIDetalhe::GerarApuracaoFundersul(int codigo_empresa, int idCodigoApuracaoICMS,
                                                       int idCodigoApuracaoParcial, const base::DateTime& DataInicial,
                                                       const base::DateTime& DataFinal)
{
    execucao_->GerarApuracaoFundersul(codigo_empresa, idCodigoApuracaoICMS, idCodigoApuracaoParcial, DataInicial, DataFinal);
}

void TF_ApuracaoIcmsIPIDetalhe::GerarApuracaoFundeinfra(int codigo_empresa, int idCodigoApuracaoICMS,
                                                        int idCodigoApuracaoParcial, const base::DateTime& DataInicial,
                                                        const base::DateTime& DataFinal, const db::Value& DataVencimento)
{
    execucao_->GerarApuracaoFundeinfra(codigo_empresa, idCodigoApuracaoICMS, idCodigoApuracaoParcial, DataInicial, DataFinal,
                                       DataVencimento);
}

// Unlike the steps above, this one and the DIFAL step receive only the assessment id, with no
// period or partial.
void TF_ApuracaoIcmsIPIDetalhe::GerarApuracaoIcmsST(int idCodigoApuracao)
{
    execucao_->GerarApuracaoIcmsST(idCodigoApuracao);
}

void TF_ApuracaoIcmsIPIDetalhe::GerarApuracaoDIFAL(int idCodigoApuracao)
{
    execucao_->GerarApuracaoDIFAL(idCodigoApuracao);
}

void TF_ApuracaoIcmsIPIDetalhe::GerarApuracaoICMS(int P_CodigoEmpresa, int P_IdCodigoApuracaoICMS,
                                                  int P_IdCodigoApuracaoParcial, const base::DateTime& P_DataInicial,
                                                  const base::DateTime& P_DataFinal)
{
    execucao_->GerarApuracaoICMS(P_CodigoEmpresa, P_IdCodigoApuracaoICMS, P_IdCodigoApuracaoParcial, P_DataInicial,
                                 P_DataFinal);
}

void TF_ApuracaoIcmsIPIDetalhe::GravaAtualizaApuracaoIPI(int idCodigoApuracao, const db::Value& dataApuracao)
{
    execucao_->GravaAtualizaApuracaoIPI(idCodigoApuracao, dataApuracao);
}

void TF_ApuracaoIcmsIPIDetalhe::GravaAtualizaApuracaoIcmsST()
{
    execucao_->GravaAtualizaApuracaoIcmsST();
}

void TF_ApuracaoIcmsIPIDetalhe::GravaAtualizaApuracaoDIFAL()
{
    execucao_->GravaAtualizaApuracaoDIFAL();
}

void TF_ApuracaoIcmsIPIDetalhe::AtualizaListTabelaObrigacao(ComboItensValores* comBo)
{
    resumos_->AtualizaListTabelaObrigacao(comBo);
}

bool TF_ApuracaoIcmsIPIDetalhe::GeraContribuicaoFundeinfra()
{
    return resumos_->GeraContribuicaoFundeinfra();
}

bool TF_ApuracaoIcmsIPIDetalhe::ExisteApuracaoAnterior(const base::DateTime& dataInicial)
{
    return fechamento_->ExisteApuracaoAnterior(dataInicial);
}

bool TF_ApuracaoIcmsIPIDetalhe::ExisteApuracaoPosterior(const base::DateTime& dataFinal)
{
    return fechamento_->ExisteApuracaoPosterior(dataFinal);
}

bool TF_ApuracaoIcmsIPIDetalhe::ExisteApuracaoAnteriorDataFechamento()
{
    return fechamento_->ExisteApuracaoAnteriorDataFechamento();
}

} // namespace assessment
