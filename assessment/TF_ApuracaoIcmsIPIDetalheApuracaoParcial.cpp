/*
 * Keeps the partial assessments of the principal that is current in F_ApuracaoIcmsIPI: a grid
 * placed on a tab of the detail form, and a form of its own that edits one partial and runs its
 * assessment. The constructor wires the queries and builds both sets of widgets; the rows are read
 * later, when the detail runs the load registered for its result. Grid clicks go through the base
 * class's record methods, whose row events come back here to fill, check, link or clean up a
 * partial. The principal's row is shared with the detail and stays in editing, so it is saved
 * before the partial's own transaction begins. A run stores the row first, executes its steps by
 * identifier, reopens the summaries and then writes the totals they show back to the partial.
 */
#include "assessment/TF_ApuracaoIcmsIPIDetalheApuracaoParcial.h"

#include "assessment/Consultas.h"
#include "assessment/GradeResumo.h"
#include "assessment/LinksDetalhes.h"
#include "assessment/PaineisResumo.h"
#include "assessment/PassoApuracao.h"
#include "assessment/RegrasParcial.h"
#include "assessment/TF_ApuracaoIcmsIPI.h"
#include "assessment/TF_ApuracaoIcmsIPIDetalhe.h"
#include "assessment/TF_Apuracao_icms_ipi.h"
#include "database/apuracao/EscritaApuracao.h"
#include "db/Database.h"
#include "framework/RotinasBanco.h"
#include "ui/Abort.h"
#include "ui/Controls.h"
#include "ui/DBDateEdit.h"
#include "ui/DBEdit.h"
#include "ui/DBLookupComboBox.h"
#include "ui/DBText.h"
#include "ui/DataGrid.h"
#include "ui/Dialogs.h"
#include "ui/Handlers.h"
#include "ui/ModuleApplication.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace assessment {

TF_ApuracaoIcmsIPIDetalheApuracaoParcial* F_ApuracaoIcmsIPIDetalheApuracaoParcial = nullptr;

namespace apuracao = database::fechamento;

namespace {

// Gives a null value when the principal form does not exist or has no row. abreParciais takes that
// as nothing to list, and abreResumo turns it into identifier 0.
db::Value principal()
{
    if (!F_ApuracaoIcmsIPI || F_ApuracaoIcmsIPI->MainTable.isEmpty())
        return {};
    return F_ApuracaoIcmsIPI->MainTable.fieldByName("ID_APURACAO_ICMS").value();
}

// Rebuilds the date from year, month and day, which drops the time: 11/03 14:30 becomes 11/03
// 00:00. abreResumo compares these values for equality, so a leftover time would make equal
// periods look different.
db::Value dia(const base::DateTime& d)
{
    return db::Value(base::DateTime::fromParts(d.year(), d.month(), d.day()));
}

// Closes a per-state summary with its cached edits dropped (its payment data is written before
// each post) and opens it again for the partial.
void reabrePorUF(db::Query& q, const db::Value& id)
{
    if (q.active())
        q.cancelUpdates();
    q.close();
    q.paramByName("P_ID_APURACAO_ICMS").setValue(id);
    q.open();
    // The row goes straight into editing so that the payment fields accept typing. An empty result
    // has no row to edit and stays as opened.
    if (!q.isEmpty())
        q.edit();
}

} // namespace

// The detail must already have its tab built, because montaGrade places the grid and its buttons
// there and not on this form.
TF_ApuracaoIcmsIPIDetalheApuracaoParcial::TF_ApuracaoIcmsIPIDetalheApuracaoParcial(TF_ApuracaoIcmsIPIDetalhe* detalhe)
    : TF_DetailGrid5(detalhe, QStringLiteral("F_ApuracaoIcmsIPIDetalheApuracaoParcial")), detalhe_(detalhe)
{
    setWindowTitle(QStringLiteral("Apuração ICMS e IPI Detalhe - Apuração Parcial"));
    Q_ApuracaoParcial.setSql(sql("Q_ApuracaoParcial"));
    Upd_ApuracaoParcial.setModifySql(sql("UPD_MainTable_Modify"));
    Upd_ApuracaoParcial.setInsertSql(sql("UPD_MainTable_Insert"));
    Upd_ApuracaoParcial.setDeleteSql(sql("UPD_MainTable_Delete"));
    Q_ApuracaoParcial.setCachedUpdates(true);
    Q_ApuracaoParcial.setUpdateObject(&Upd_ApuracaoParcial);
    // The principal's identifier is read at each opening and not once here, so the list follows
    // whichever principal is current at that moment.
    Q_ApuracaoParcial.beforeOpen = [](db::Query& q) { q.paramByName("id_apuracao_icms_principal").setValue(principal()); };
    Q_ApuracaoParcial.onNewRecord = [this](db::Query&) { novaLinha(); };
    Q_ApuracaoParcial.beforePost = [this](db::Query&) { antesDeGravar(); };
    Q_ApuracaoParcial.beforeDelete = [this](db::Query&) { antesDeExcluir(); };

    QryResumo.setSql(sql("QryResumoParcial"));
    QryResumo.afterOpen = [](db::Query& q) { formataValores(q); };
    Q_ResumoIcmsST.setSql(sql("Q_ResumoIcmsST"));
    Q_ResumoDIFAL.setSql(sql("Q_ResumoDIFALParcial"));
    preparaResumoPorUF(Q_ResumoIcmsST, UPD_ResumoIcmsST, "GravaPagamentoST", "ID_APURACAO_ICMS_ST", "OLD_ID_APURACAO_ICMS_ST");
    preparaResumoPorUF(Q_ResumoDIFAL, UPD_ResumoDIFAL, "GravaPagamentoDIFAL", "ID_APURACAO_DIFAL", "OLD_ID_APURACAO_DIFAL");
    Q_TabelaObrigacaoIcms.setSql(sql("Q_TabelaObrigacaoIcms"));
    montaGrade();
    montaFormulario();
}

void TF_ApuracaoIcmsIPIDetalheApuracaoParcial::FormCreate()
{
    TF_DetailGrid5::FormCreate();
    // The link is written in the save's own transaction, after the row; a delete computes the
    // principal's entries again for the freed dates in the delete's.
    OnCommit = [this](bool exclusao) {
        // After a delete the row can no longer be read, so aposExcluir works from the identifier
        // that antesDeExcluir kept. After an insert or a change both identifiers still come from
        // the row.
        if (exclusao)
            aposExcluir();
        else
            vinculaParcial(Q_ApuracaoParcial.fieldByName("ID_APURACAO_ICMS").asInteger(),
                           Q_ApuracaoParcial.fieldByName("ID_APURACAO_ICMS_PRINCIPAL").asInteger());
    };
}

TF_ApuracaoIcmsIPIDetalheApuracaoParcial::~TF_ApuracaoIcmsIPIDetalheApuracaoParcial()
{
    // The global is cleared just when it still points at this instance, so destroying one form
    // does not drop the pointer to another.
    if (F_ApuracaoIcmsIPIDetalheApuracaoParcial == this)
        F_ApuracaoIcmsIPIDetalheApuracaoParcial = nullptr;
    // reabrePorUF leaves these summaries in editing. What was typed and not yet written is
    // discarded here and not saved by the closing of the form.
    for (db::Query* q : {&Q_ResumoIcmsST, &Q_ResumoDIFAL})
        if (q->active())
            q->cancelUpdates();
    Q_ApuracaoParcial.close();
}

void TF_ApuracaoIcmsIPIDetalheApuracaoParcial::montaGrade()
{
    QWidget* aba = detalhe_->TabApuracaoParcial;
    auto* layout = new QVBoxLayout(aba);
    auto* barra = ui::makeToolBar(aba, "ToolBarApuracaoParcial");
    B_IncluiApuracaoParcial = ui::makeSpeedButton(barra, "B_IncluiApuracaoParcial", QStringLiteral("&Adiciona"),
                                                  QStringLiteral("Adicionar uma apuração parcial"));
    B_ModificaApuracaoParcial = ui::makeSpeedButton(barra, "B_ModificaApuracaoParcial", QStringLiteral("&Modifica"),
                                                    QStringLiteral("Modificar a apuração parcial"));
    B_ExcluiApuracaoParcial = ui::makeSpeedButton(barra, "B_ExcluiApuracaoParcial", QStringLiteral("&Exclui"),
                                                  QStringLiteral("Excluir a apuração parcial"));
    for (QToolButton* b : {B_IncluiApuracaoParcial, B_ModificaApuracaoParcial, B_ExcluiApuracaoParcial})
        barra->addWidget(b);
    layout->addWidget(barra);
    // The detail receives the same three buttons, so it can reach them without knowing this
    // class's members. They belong to its tab, not to this form.
    detalhe_->partialAdd = B_IncluiApuracaoParcial;
    detalhe_->partialChange = B_ModificaApuracaoParcial;
    detalhe_->partialDelete = B_ExcluiApuracaoParcial;

    cxGridApuracaoParcial = ui::make<ui::DataGrid>(aba, "cxGridApuracaoParcial");
    cxGridApuracaoParcial->setReadOnly(true);
    cxGridApuracaoParcial->setDataSource(&DS_ApuracaoParcial);
    const std::pair<const char*, const char*> colunas[] = {
        {"ID_APURACAO_ICMS", "Código"},   {"DESC_TIPO", "Tipo"},           {"DATA_INICIAL", "Data Inicial"},
        {"DATA_FINAL", "Data Final"},     {"VALOR_SAIDA", "Valor Saída"},  {"TOTAL_DEBITO", "Total Débito"},
        {"VALOR_ENTRADA", "Valor Entrada"}, {"TOTAL_CREDITO", "Total Crédito"}, {"SALDO_DEVEDOR", "Saldo Devedor"},
        {"DEDUCAO", "Dedução"},           {"IMPOSTO_RECOLHER", "Imposto Recolher"}, {"Estado", "Estado"}};
    for (const auto& [campo, titulo] : colunas) {
        ui::GridColumn c(QString::fromLatin1(campo), QString::fromUtf8(titulo), 100);
        const std::string nome(campo);
        // Amount columns are told by name: the two prefixes cover VALOR_SAIDA or TOTAL_DEBITO, and
        // three more are listed one by one. They get two decimals and a footer sum, while
        // DATA_INICIAL or Estado stay plain. A new amount column with another prefix has to be
        // added to this test.
        if (nome.rfind("VALOR_", 0) == 0 || nome.rfind("TOTAL_", 0) == 0 || nome == "SALDO_DEVEDOR" ||
            nome == "DEDUCAO" || nome == "IMPOSTO_RECOLHER")
            c.setFormat(",0.00").setSum("#,0.00");
        cxGridApuracaoParcial->addColumn(c);
    }
    layout->addWidget(cxGridApuracaoParcial, 1);

    ui::onClick(B_IncluiApuracaoParcial, this, [this] { B_IncluiApuracaoParcialClick(); });
    ui::onClick(B_ModificaApuracaoParcial, this, [this] { B_ModificaApuracaoParcialClick(); });
    ui::onClick(B_ExcluiApuracaoParcial, this, [this] { B_ExcluiApuracaoParcialClick(); });
    // A double click goes through the button's click() and not through the handler, since a
    // disabled button ignores click(): whatever blocks the change button blocks the double click
    // as well.
    QObject::connect(cxGridApuracaoParcial, &QAbstractItemView::doubleClicked, this,
                     [this] { B_ModificaApuracaoParcial->click(); });
    // Nothing is opened here. The list is loaded when the detail runs its Resultado load.
    detalhe_->registraCarga(TF_ApuracaoIcmsIPIDetalhe::Carga::Resultado, [this] { abreParciais(); });
}

void TF_ApuracaoIcmsIPIDetalheApuracaoParcial::montaFormulario()
{
    auto* layout = new QVBoxLayout(areaCliente);
    auto* cab = ui::make<QWidget>(areaCliente, "pnlCabecalhoParcial");
    auto* g = new QGridLayout(cab);
    db::DataSource* ds = &DS_ApuracaoParcial;
    g->addWidget(new QLabel(QStringLiteral("Apuração Principal"), cab), 0, 0);
    DBT_IdApuracaoPrincipal = ui::makeBound<ui::DBText>(cab, "DBT_IdApuracaoPrincipal", "ID_APURACAO_ICMS_PRINCIPAL", ds);
    g->addWidget(DBT_IdApuracaoPrincipal, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Apuração Parcial"), cab), 0, 2);
    DBT_IdApuracaoParcial = ui::makeBound<ui::DBText>(cab, "DBT_IdApuracaoParcial", "ID_APURACAO_ICMS", ds);
    g->addWidget(DBT_IdApuracaoParcial, 0, 3);
    g->addWidget(new QLabel(QStringLiteral("Data Inicial"), cab), 1, 0);
    dtpDataInicial = ui::makeBound<ui::DBDateEdit>(cab, "dtpDataInicial", "DATA_INICIAL", ds);
    g->addWidget(dtpDataInicial, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Data Final"), cab), 1, 2);
    dtpDataFinal = ui::makeBound<ui::DBDateEdit>(cab, "dtpDataFinal", "DATA_FINAL", ds);
    g->addWidget(dtpDataFinal, 1, 3);
    // Date and user of the last run come from the principal's data source, not from the partial's
    // row, so these labels exist just when the principal form is there at construction.
    if (F_ApuracaoIcmsIPI) {
        g->addWidget(new QLabel(QStringLiteral("Última apuração"), cab), 2, 0);
        g->addWidget(ui::makeBound<ui::DBText>(cab, "DBT_DataApuracaoPrincipal", "DATA_APURACAO", &F_ApuracaoIcmsIPI->DS_MainTable), 2, 1);
        g->addWidget(ui::makeBound<ui::DBText>(cab, "DBT_UsuarioApuracaoPrincipal", "USUARIO_APURACAO", &F_ApuracaoIcmsIPI->DS_MainTable),
                     2, 2);
    }
    layout->addWidget(cab);
    auto* barra = ui::makeToolBar(areaCliente, "ToolBarParcial");
    btnApurar = ui::makeSpeedButton(barra, "btnApurar", QStringLiteral("&Apurar"), QStringLiteral("Apurar o período parcial"));
    btnImprimirApuracao = ui::makeSpeedButton(barra, "btnImprimirApuracao", QStringLiteral("&Imprimir"),
                                              QStringLiteral("Imprimir o livro"));
    barra->addWidget(btnApurar);
    barra->addWidget(btnImprimirApuracao);
    layout->addWidget(barra);

    PageControlResumo = ui::make<QTabWidget>(areaCliente, "PageControlResumo");
    tbsIcmsIpi = ui::addTabSheet(PageControlResumo, "tbsIcmsIpi", QStringLiteral("ICMS/IPI"));
    tbsICMSST = ui::addTabSheet(PageControlResumo, "tbsICMSST", QStringLiteral("ICMS ST"));
    tbsDIFAL = ui::addTabSheet(PageControlResumo, "tbsDIFAL", QStringLiteral("DIFAL"));
    // The panel comes ready with its payment widgets. They are kept as members because
    // RecarregaResumos and AtivaDesativaCampos enable and disable them later.
    const PainelResultado painel = montaPainelResultado(tbsIcmsIpi, &dsResumo, ds, &DS_TabelaObrigacaoIcms);
    pnlResultadoApuracao = painel.painel;
    rcbCodigoObrigacaoIcms = painel.obrigacao;
    dbeCodigoReceita = painel.receita;
    ddeDataVencimentoIcms = painel.vencimento;
    (new QVBoxLayout(tbsIcmsIpi))->addWidget(pnlResultadoApuracao);
    std::vector<GradeResumo::Linha> st = linhasPorUF("ICMS", true);
    // Its extra-assessment line has no link (the label is hidden).
    st.push_back({QStringLiteral("   Valores recolhidos ou a recolher extra-apuração"), "DEBITOS_ICMS_EXTRA_APURACAO"});
    const GradeResumo::Pagamento pagamento{"ID_TABELA_OBRIGACAO_ICMS", "CODIGO_RECEITA_EFD", "DATA_VENCIMENTO_RECOLHER"};
    grdResumoIcmsST = new GradeResumo(tbsICMSST, "grdResumoIcmsST", Q_ResumoIcmsST, st, pagamento, "rcbCodigoObrigacaoSt",
                                      "dbeCodigoReceitaSt", "ddeDataVencimentoSt");
    grdResumoDIFAL = new GradeResumo(tbsDIFAL, "grdResumoDIFAL", Q_ResumoDIFAL, linhasPorUF("DIFAL", true), pagamento,
                                     "cmbCodigoObrigadoDIFAL", "dbeCodigoReceitaDIFAL", "ddeDataVencimentoDIFAL");
    (new QVBoxLayout(tbsICMSST))->addWidget(grdResumoIcmsST);
    (new QVBoxLayout(tbsDIFAL))->addWidget(grdResumoDIFAL);
    // The grids ask for their obligation list through this callback, which ends in the detail's
    // own AtualizaListTabelaObrigacao, so the partial and the principal fill their lists the same
    // way.
    for (GradeResumo* grade : {grdResumoIcmsST, grdResumoDIFAL})
        grade->preencheObrigacao = [this](ComboItensValores* c) { AtualizaListTabelaObrigacaoParcial(c); };
    layout->addWidget(PageControlResumo, 1);

    // The 22 links: the partial's entries (Parcial 1), its row saved first for every one.
    OrigemDetalhes o;
    o.form = this;
    o.parcial = true;
    o.salvaSempre = true;
    o.antesDeGravar = [this] { salvaPrincipal(true); };
    // The fourth summary and the last grid passed below are null: this form has the ICMS/IPI, ICMS
    // ST and DIFAL summaries and no other.
    o.resumos = {&QryResumo, &Q_ResumoIcmsST, &Q_ResumoDIFAL, nullptr};
    LigaLinksDetalhes(o, pnlResultadoApuracao);
    LigaDetalhesDasGrades(o, grdResumoIcmsST, grdResumoDIFAL, nullptr);

    ui::onClick(btnApurar, this, [this] { btnApurarClick(); });
    ui::onClick(btnImprimirApuracao, this, [this] { btnImprimirApuracaoClick(); });
}

// The list is closed before the principal is tested, so without a principal it stays closed and
// does not go on showing the rows of the previous one. Callers must therefore test active()
// afterwards.
void TF_ApuracaoIcmsIPIDetalheApuracaoParcial::abreParciais()
{
    Q_ApuracaoParcial.close();
    if (principal().isNull())
        return;
    Q_ApuracaoParcial.open();
}

// A filled DATA_FECHAMENTO marks the partial as closed. With the query closed or empty the answer
// is false, so a caller that needs a row has to test for it separately, as ajustaBotaoApurar does.
bool TF_ApuracaoIcmsIPIDetalheApuracaoParcial::parcialFechada() const
{
    return Q_ApuracaoParcial.active() && !Q_ApuracaoParcial.isEmpty() && !Q_ApuracaoParcial.fieldByName("DATA_FECHAMENTO").isNull();
}

void TF_ApuracaoIcmsIPIDetalheApuracaoParcial::ajustaBotaoApurar()
{
    // The run works by identifier on a stored row. novaLinha fills the identifier before the first
    // save, so a filled field is not enough and the insert state is tested too.
    const bool guardada = Q_ApuracaoParcial.active() && !Q_ApuracaoParcial.isEmpty()
                          && Q_ApuracaoParcial.state() != db::DataSetState::Insert
                          && !Q_ApuracaoParcial.fieldByName("ID_APURACAO_ICMS").isNull();
    btnApurar->setEnabled(guardada && !parcialFechada() && !somenteLeitura());
}

// QryResumo for the row: a row being inserted shows zeros (company 0, identifier 0). With
// seNecessario it is left open when it was opened for these values (nothing written since).
void TF_ApuracaoIcmsIPIDetalheApuracaoParcial::abreResumo(bool seNecessario)
{
    db::Query& q = Q_ApuracaoParcial;
    if (!q.active() || q.isEmpty())
        return;
    // A new row already has its company and identifier from novaLinha, so the insert state, and
    // not empty fields, decides whether zeros are passed.
    const bool novo = q.state() == db::DataSetState::Insert;
    const db::Value p = principal();
    const std::pair<const char*, db::Value> parametros[] = {
        {"DATA_INICIAL", dia(q.fieldByName("DATA_INICIAL").asDateTime())},
        {"DATA_FINAL", dia(q.fieldByName("DATA_FINAL").asDateTime())},
        {"CODIGO_EMPRESA", db::Value(novo ? 0.0 : q.fieldByName("CODIGO_EMPRESA").asFloat())},
        {"ID_APURACAO", db::Value(novo ? 0.0 : q.fieldByName("ID_APURACAO_ICMS").asFloat())},
        {"ID_APURACAO_PRINCIPAL", db::Value(p.isNull() ? 0.0 : p.toDouble())}};
    // Nothing was written since it was opened with these values: it holds these figures already.
    bool atual = seNecessario && QryResumo.active();
    // All five parameters have to match for the open summary to be kept. If it was opened for
    // 01/03 to 10/03 and DATA_FINAL is now 15/03, one comparison fails and the query is opened
    // again. Without seNecessario the flag starts false, so it always reopens.
    for (const auto& [nome, valor] : parametros)
        atual = atual && QryResumo.paramByName(nome).value() == valor;
    if (atual)
        return;
    QryResumo.close();
    for (const auto& [nome, valor] : parametros)
        QryResumo.paramByName(nome).setValue(valor);
    QryResumo.open();
}

// QryResumo is read here but not opened, so abreResumo has to run first, as FormShow and
// btnApurarClick do. Otherwise the ICMS/IPI tab would be enabled or disabled by old figures.
void TF_ApuracaoIcmsIPIDetalheApuracaoParcial::RecarregaResumos()
{
    db::Query& q = Q_ApuracaoParcial;
    // With no row, or with one still being inserted, the per-state summaries are opened for
    // identifier 0, in line with what abreResumo does.
    const db::Value id = q.active() && !q.isEmpty() && q.state() != db::DataSetState::Insert
                             ? q.fieldByName("ID_APURACAO_ICMS").value()
                             : db::Value(0);
    reabrePorUF(Q_ResumoIcmsST, id);
    reabrePorUF(Q_ResumoDIFAL, id);
    Q_TabelaObrigacaoIcms.close();
    Q_TabelaObrigacaoIcms.open();
    const bool temIcms = QryResumo.active() && !QryResumo.isEmpty();
    tbsIcmsIpi->setEnabled(temIcms);
    // The per-state tabs disappear when their summary has no row, whereas the ICMS/IPI tab stays
    // visible and is merely disabled.
    ui::setTabSheetVisible(tbsICMSST, !Q_ResumoIcmsST.isEmpty());
    ui::setTabSheetVisible(tbsDIFAL, !Q_ResumoDIFAL.isEmpty());
    // A closed partial keeps its payment data as it was closed with.
    const bool aberta = !parcialFechada() && !somenteLeitura();
    // The editors are set both ways here, before the calls to AtivaDesativaCampos, because that
    // method can enable but never disable. In the opposite order a partial that has just been
    // closed would keep its editors enabled.
    for (QWidget* w : {static_cast<QWidget*>(rcbCodigoObrigacaoIcms), static_cast<QWidget*>(dbeCodigoReceita),
                       static_cast<QWidget*>(ddeDataVencimentoIcms)})
        w->setEnabled(aberta);
    for (GradeResumo* grade : {grdResumoIcmsST, grdResumoDIFAL})
        grade->setEditavel(aberta);
    // True when the summary has a row and the amount to collect is above zero: 150.00 passes, 0
    // and a negative amount do not.
    auto positivo = [](db::Query& r, const char* coluna) { return r.active() && !r.isEmpty() && r.fieldByName(coluna).asFloat() > 0; };
    if (temIcms)
        AtivaDesativaCampos("ICMS", positivo(QryResumo, "IMPOSTO_RECOLHER_ICMS") && aberta);
    if (!Q_ResumoIcmsST.isEmpty())
        AtivaDesativaCampos("ST", positivo(Q_ResumoIcmsST, "IMPOSTO_RECOLHER_ICMS") && aberta);
    if (!Q_ResumoDIFAL.isEmpty())
        AtivaDesativaCampos("DIFAL", positivo(Q_ResumoDIFAL, "IMPOSTO_RECOLHER_DIFAL") && aberta);
    AtivaDesativaCampos("PARAMETROS", detalhe_->btnReabrir && detalhe_->ReabrirOuFechar() == QStringLiteral("Fechar") && aberta);
    repaint();
}

// With ativa false nothing changes, so a call for one tax cannot undo what an earlier call
// enabled. Tipo does not choose which widgets are enabled; it takes part just in the choice of the
// text colour.
void TF_ApuracaoIcmsIPIDetalheApuracaoParcial::AtivaDesativaCampos(const std::string& Tipo, bool ativa)
{
    if (!ativa)
        return;
    const bool secao = Tipo == "ICMS" || Tipo == "ST" || Tipo == "DIFAL";
    for (QWidget* w : {static_cast<QWidget*>(rcbCodigoObrigacaoIcms), static_cast<QWidget*>(dbeCodigoReceita),
                       static_cast<QWidget*>(ddeDataVencimentoIcms)}) {
        w->setEnabled(true);
        QPalette p = w->palette();
        // The text is black while the partial is open or when Tipo names one of the three taxes.
        // In the remaining case it takes the window's background colour, which makes it blend in.
        p.setColor(QPalette::Text, !parcialFechada() || secao ? QColor(Qt::black) : QApplication::palette().color(QPalette::Window));
        w->setPalette(p);
    }
    for (GradeResumo* grade : {grdResumoIcmsST, grdResumoDIFAL})
        grade->setEditavel(true);
}

void TF_ApuracaoIcmsIPIDetalheApuracaoParcial::AtualizaListTabelaObrigacaoParcial(ComboItensValores* combo)
{
    detalhe_->AtualizaListTabelaObrigacao(combo);
}

void TF_ApuracaoIcmsIPIDetalheApuracaoParcial::FormShow()
{
    TF_DetailGrid5::FormShow();
    ajustaBotaoApurar();
    // The summary is reopened unconditionally, since the same row may have new figures since the
    // last showing, and it comes before RecarregaResumos, which reads it to set up the tabs.
    abreResumo();
    RecarregaResumos();
}

// Runs for each new row and needs the principal's form and its current row. The identifier is
// drawn from the sequence at once, so the overlap check and the link can use it during the first
// save.
void TF_ApuracaoIcmsIPIDetalheApuracaoParcial::novaLinha()
{
    db::Query& q = Q_ApuracaoParcial;
    db::Query& p = F_ApuracaoIcmsIPI->MainTable;
    q.fieldByName("ID_APURACAO_ICMS").setValue(db::Value(framework::GeraSequencial("KELVO_FIS.SQ_APURACAO_ICMS")));
    for (const char* c : {"VALOR_SAIDA_SUBST", "VALOR_ENTRADA_SUBST", "ESTORNO_CREDITO", "ESTORNO_DEBITO",
                          "SALDO_CREDOR_PERIODO_ANTERIOR", "DEDUCAO", "IMPOSTO_RECOLHER", "SALDO_CREDOR_TRANSPORTAR",
                          "VALOR_SAIDA", "VALOR_ENTRADA", "TOTAL_DEBITO", "TOTAL_CREDITO", "SALDO_DEVEDOR"})
        q.fieldByName(c).setAsFloat(0);
    q.fieldByName("TIPO").setAsString("P");
    q.fieldByName("TIPO_ESCRITURACAO").setAsInteger(0);
    q.fieldByName("ATIVIDADE_PREPONDERANTE").setAsInteger(0);
    // The new partial starts with the principal's whole period. The user has to shorten it before
    // saving, because a period equal to the principal's is refused.
    q.fieldByName("DATA_INICIAL").setValue(p.fieldByName("DATA_INICIAL").value());
    q.fieldByName("DATA_FINAL").setValue(p.fieldByName("DATA_FINAL").value());
    q.fieldByName("ID_APURACAO_ICMS_PRINCIPAL").setValue(p.fieldByName("ID_APURACAO_ICMS").value());
    // These values are inherited from the principal. ATIVIDADE_PREPONDERANTE is among them, so the
    // zero set above is replaced by the principal's value.
    for (const char* c : {"GERA_BLOCO_1400", "GERA_BLOCO_K", "UTILIZA_DATA_AVERBACAO_1100", "ATIVIDADE_PREPONDERANTE",
                          "NOME_CONTADOR", "CPF_CONTADOR", "CRC_CONTADOR"})
        q.fieldByName(c).setValue(p.fieldByName(c).value());
    q.fieldByName("CODIGO_EMPRESA").setValue(F_ApuracaoIcmsIPI->QryEmpresa.fieldByName("CODIGO_EMPRESA").value());
}

// Copies the closing totals from the summary to the partial's row, following the column pairs of
// kTotaisFechamento. The row must be in insert or editing. With no summary row the totals it
// already has are left alone.
void TF_ApuracaoIcmsIPIDetalheApuracaoParcial::copiaTotais()
{
    if (!QryResumo.active() || QryResumo.isEmpty())
        return;
    for (const auto& [coluna, origem] : apuracao::kTotaisFechamento)
        Q_ApuracaoParcial.fieldByName(coluna).setAsFloat(QryResumo.fieldByName(origem).asFloat());
}

// The principal's row saved first (it is in editing all the while the detail is open). Its save
// commits whatever transaction is open, so the partial's saves, runs and links save it before
// their own transaction begins (sempre); inside the partial's save (its before-post) it is saved
// only when it changed since, which keeps the partial's row and link in one transaction.
void TF_ApuracaoIcmsIPIDetalheApuracaoParcial::salvaPrincipal(bool sempre)
{
    db::Query& p = F_ApuracaoIcmsIPI->MainTable;
    // Nothing is done when the principal is not in editing. When B_GravaClick has just saved it,
    // the later call from antesDeGravar finds no change and returns, so no commit falls in the
    // middle of the partial's save.
    if (!p.isEditing() || (!sempre && !p.modified() && !p.updatesPending()))
        return;
    detalhe_->Grava();
    // Grava ends the editing, and the detail expects to find the principal's row still in it.
    p.edit();
}

void TF_ApuracaoIcmsIPIDetalheApuracaoParcial::B_GravaClick()
{
    ExecutaOnExit();
    salvaPrincipal(true);
    TF_DetailGrid5::B_GravaClick();
}

void TF_ApuracaoIcmsIPIDetalheApuracaoParcial::B_NovoClick(QObject* Sender)
{
    ExecutaOnExit();
    salvaPrincipal(true);
    TF_DetailGrid5::B_NovoClick(Sender);
}

void TF_ApuracaoIcmsIPIDetalheApuracaoParcial::antesDeGravar()
{
    db::Query& q = Q_ApuracaoParcial;
    db::Query& p = F_ApuracaoIcmsIPI->MainTable;
    // Comes before the checks, so the partial is compared with the principal's dates as they are
    // stored.
    salvaPrincipal();
    const base::DateTime inicio = q.fieldByName("DATA_INICIAL").asDateTime();
    const base::DateTime fim = q.fieldByName("DATA_FINAL").asDateTime();
    // Shows the message and throws, so a failed check leaves the handler before the post and the
    // row is not written.
    auto falha = [](const QString& m) {
        ui::Dialogs::instance().error(m);
        throw ui::Abort();
    };
    if (auto m = periodoParcialInvalido(p.fieldByName("DATA_INICIAL").asDateTime(), p.fieldByName("DATA_FINAL").asDateTime(),
                                        inicio, fim))
        falha(*m);
    // The row's own identifier goes along with the period so that a partial saved again is not
    // taken for an overlap with itself.
    if (existeParcialSobreposta(q.fieldByName("CODIGO_EMPRESA").asInteger(), q.fieldByName("ID_APURACAO_ICMS").asInteger(),
                                inicio, fim))
        falha(QStringLiteral("Já existe Apuração Parcial para o Período Informado! Por favor, verifique!"));
    // Year and month follow the first day of the period: 11/03/2024 to 20/03/2024 gives ANO 2024
    // and MES 3.
    q.fieldByName("ANO").setAsInteger(inicio.year());
    q.fieldByName("MES").setAsInteger(inicio.month());
    copiaTotais();
}

// Runs while the row can still be read. The principal's identifier is kept for aposExcluir, and
// the dependents are removed before the row they hang from.
void TF_ApuracaoIcmsIPIDetalheApuracaoParcial::antesDeExcluir()
{
    principalExcluida_ = Q_ApuracaoParcial.fieldByName("ID_APURACAO_ICMS_PRINCIPAL").asInteger();
    excluiDependentesParcial(Q_ApuracaoParcial.fieldByName("ID_APURACAO_ICMS").asInteger(), principalExcluida_);
}

void TF_ApuracaoIcmsIPIDetalheApuracaoParcial::aposExcluir()
{
    // The row is gone with its link: its dates are the principal's again.
    recalculaPrincipal(principalExcluida_);
    principalExcluida_ = 0;
}

void TF_ApuracaoIcmsIPIDetalheApuracaoParcial::B_IncluiApuracaoParcialClick()
{
    salvaPrincipal(true);
    // A new row needs an open query, and the list may still be closed if the detail has not loaded
    // its result yet.
    if (!Q_ApuracaoParcial.active())
        abreParciais();
    NovoRegistro(Q_ApuracaoParcial);
    abreParciais();
    // The partial changes which dates remain with the principal, so the detail's own summaries are
    // read again. The same is done after a change and after a delete.
    if (detalhe_->MainTable)
        detalhe_->reabreResumos();
}

void TF_ApuracaoIcmsIPIDetalheApuracaoParcial::B_ModificaApuracaoParcialClick()
{
    if (!Q_ApuracaoParcial.active() || Q_ApuracaoParcial.isEmpty())
        return;
    salvaPrincipal(true);
    AlteraRegistro(Q_ApuracaoParcial);
    abreParciais();
    if (detalhe_->MainTable)
        detalhe_->reabreResumos();
}

void TF_ApuracaoIcmsIPIDetalheApuracaoParcial::B_ExcluiApuracaoParcialClick()
{
    if (!Q_ApuracaoParcial.active() || Q_ApuracaoParcial.isEmpty())
        return;
    // Both delete steps happen inside this call: antesDeExcluir before the row goes and
    // aposExcluir at the commit. The list is read again only afterwards.
    ExcluiRegistro(Q_ApuracaoParcial, true);
    abreParciais();
    if (detalhe_->MainTable)
        detalhe_->reabreResumos();
}

// --- The run.

void TF_ApuracaoIcmsIPIDetalheApuracaoParcial::GerarApuracaoIcmsSTParcial(int IdApuracao)
{
    executaPassoApuracao(*this, apuracao::kBlocoIcmsSt, {{"p_id_apuracao_icms", db::Value(static_cast<double>(IdApuracao))}});
    // The summary is reopened to show what the block has just written. This drops its cached
    // edits, so they must have been posted earlier, as btnApurarClick does.
    reabrePorUF(Q_ResumoIcmsST, db::Value(IdApuracao));
}

void TF_ApuracaoIcmsIPIDetalheApuracaoParcial::GerarApuracaoDIFALParcial(int IdApuracao)
{
    executaPassoApuracao(*this, apuracao::kBlocoDifal, {{"p_id_apuracao_icms", db::Value(static_cast<double>(IdApuracao))}});
    reabrePorUF(Q_ResumoDIFAL, db::Value(IdApuracao));
}

void TF_ApuracaoIcmsIPIDetalheApuracaoParcial::GravaAtualizaApuracaoIPIParcial(int IdApuracao, const db::Value& DataApuracao)
{
    db::Query& a = Q_ApuracaoParcial;
    // The write takes its values through two readers, one over the partial's row and the other
    // over QryResumo, so the summary must be open on this partial's figures before the call.
    apuracao::gravaApuracaoIpi(
        db::Database::byName(a.databaseName()).connection(), [&a](const char* c) { return a.fieldByName(c).value(); },
        [this](const char* c) { return QryResumo.fieldByName(c).value(); }, IdApuracao, DataApuracao);
}

void TF_ApuracaoIcmsIPIDetalheApuracaoParcial::GravaAtualizaApuracaoIcmsST()
{
    // The flag tells the shared routine which summary it is given: false for ICMS ST, true for
    // DIFAL.
    gravaTotaisDoResumo(Q_ResumoIcmsST, false);
}

void TF_ApuracaoIcmsIPIDetalheApuracaoParcial::GravaAtualizaApuracaoDIFAL()
{
    gravaTotaisDoResumo(Q_ResumoDIFAL, true);
}

// Runs the assessment in a fixed order: store the row, execute the steps, reopen the summaries,
// check the payments, then save the totals. Each stage reads what the previous one wrote, so
// moving one would save figures from before the run.
void TF_ApuracaoIcmsIPIDetalheApuracaoParcial::btnApurarClick()
{
    db::Query& t = Q_ApuracaoParcial;
    if (!t.active() || t.isEmpty())
        return;
    if (!t.fieldByName("DATA_FECHAMENTO").isNull()) {
        ui::Dialogs::instance().information(
            QStringLiteral("Atenção! Para Apurar o ICMS é necessário reabrir a Apuração! Por favor, verifique! "));
        throw ui::Abort();
    }
    // Posting writes the payment data typed in the per-state summaries. The steps below reopen
    // both with their cached edits dropped, so anything not posted by now would be lost.
    for (db::Query* q : {&Q_ResumoIcmsST, &Q_ResumoDIFAL})
        if (q->active() && !q->isEmpty() && q->isEditing())
            q->post();
    salvaPrincipal(true);
    // Whether the principal was ever run is known before the partial's steps stamp it.
    db::Query& p = F_ApuracaoIcmsIPI->MainTable;
    const bool principalNuncaApurada = p.fieldByName("DATA_APURACAO").isNull();
    // A row that is not being edited is put into editing: the run is never skipped silently.
    if (!t.isEditing())
        Altera();

    const base::DateTime inicio = t.fieldByName("DATA_INICIAL").asDateTime();
    const base::DateTime fim = t.fieldByName("DATA_FINAL").asDateTime();
    t.fieldByName("ANO").setAsInteger(inicio.year());
    t.fieldByName("MES").setAsInteger(inicio.month());
    // The steps look the partial up by identifier, so its row and period are stored first. Altera
    // then puts it back into editing for the later writes.
    Grava();
    Altera();
    const int id = t.fieldByName("ID_APURACAO_ICMS").asInteger();
    const int empresa = p.fieldByName("CODIGO_EMPRESA").asInteger();
    const int idPrincipal = p.fieldByName("ID_APURACAO_ICMS").asInteger();
    detalhe_->GerarApuracaoIcmsFeef(empresa, idPrincipal, id, inicio, fim);
    // Without a due date on the partial, the current server time is passed in its place.
    const db::Field& vence = t.fieldByName("DATA_VENCIMENTO_RECOLHER");
    detalhe_->GerarApuracaoFundeinfra(empresa, idPrincipal, id, inicio, fim,
                                      vence.isNull() ? db::Value(framework::DataHoraServidor()) : vence.value());
    detalhe_->GerarApuracaoICMS(empresa, idPrincipal, id, inicio, fim);
    // Called without seNecessario on purpose: the parameters are the same as before the run, so
    // the comparison would keep the old figures. The IPI write on the next line reads this
    // summary.
    abreResumo();
    GravaAtualizaApuracaoIPIParcial(id, db::Value(framework::DataHoraServidor()));
    GerarApuracaoIcmsSTParcial(id);
    GerarApuracaoDIFALParcial(id);
    RecarregaResumos();
    ajustaBotaoApurar();
    // The parameters have not changed since the opening above, so the summary is normally kept and
    // the query is not repeated.
    abreResumo(true);

    QApplication::processEvents();
    repaint();
    // A principal that had never been run gets its own run now. The answer was taken at the start
    // because the partial's steps stamp DATA_APURACAO, and the test would fail if made here.
    if (principalNuncaApurada)
        detalhe_->btnApurarClick();
    // The exception leaves the method before the payment checks and the final save, so the
    // partial's row does not receive the new totals.
    if (detalhe_->ExisteApuracaoAnteriorDataFechamento())
        throw std::runtime_error("Operação não permitida! Por favor apure novamente o período pois existem lançamentos "
                                 "anteriores fechados após a apuração atual.");
    verificaPagamentoIcms(t, QryResumo.fieldByName("IMPOSTO_RECOLHER_ICMS").asFloat());
    verificaPagamentos(Q_ResumoIcmsST, "IMPOSTO_RECOLHER_ICMS", QStringLiteral("ICMS ST"), true);
    verificaPagamentos(Q_ResumoDIFAL, "IMPOSTO_RECOLHER_DIFAL", QStringLiteral("DIFAL"), true);

    // The year, month and totals below are written to fields, which needs the row in editing
    // whatever the calls above left it in.
    if (!t.isEditing())
        Altera();
    t.fieldByName("ANO").setAsInteger(inicio.year());
    t.fieldByName("MES").setAsInteger(inicio.month());
    ajustaBotaoApurar();
    copiaTotais();
    Grava();
    // Repeats the IPI write with the date held by the saved row, in place of the provisional
    // server time used in the first call, so the two agree.
    GravaAtualizaApuracaoIPIParcial(id, t.fieldByName("DATA_APURACAO").value());
    GravaAtualizaApuracaoIcmsST();
    GravaAtualizaApuracaoDIFAL();
    // Puts the per-state summaries back into editing after their totals were written, so the
    // payment fields accept typing again. An empty summary has no row to edit.
    for (db::Query* q : {&Q_ResumoIcmsST, &Q_ResumoDIFAL})
        if (!q->isEmpty() && !q->isEditing())
            q->edit();
    Altera();
    ajustaBotaoApurar();
}

// Without an open summary that has a row there is nothing to print, and the click does nothing.
void TF_ApuracaoIcmsIPIDetalheApuracaoParcial::btnImprimirApuracaoClick()
{
    if (QryResumo.active() && !QryResumo.isEmpty() && Q_ApuracaoParcial.active())
        abreLivroApuracao(this, Q_ApuracaoParcial);
}

} // namespace assessment
