/*
 * Lists the ICMS assessments of the company chosen in the combo and holds the rules for creating,
 * saving and deleting them. Scrolling QryEmpresa reopens MainTable for the new company, and the
 * buttons pass MainTable to the detail form, which works on that same query. The handlers attached
 * in the constructor therefore apply to the detail form's edits too: they fill a new row, refuse
 * an invalid one by throwing Abort, and post the substitution summary after the row. FormCreate
 * opens the queries and creates the detail form, so it must run before the buttons are used.
 */
#include "assessment/TF_ApuracaoIcmsIPI.h"

#include "assessment/TF_ApuracaoIcmsIPIDetalhe.h"
#include "assessment/Consultas.h"
#include "base/DateTime.h"
#include "database/packages/ApuracaoComum.h"
#include "db/Database.h"
#include "framework/RotinasArquivo.h"
#include "framework/RotinasBanco.h"
#include "ui/Abort.h"
#include "ui/Controls.h"
#include "ui/DBEdit.h"
#include "ui/DBLookupComboBox.h"
#include "ui/DataGrid.h"
#include "ui/Dialogs.h"
#include "ui/Handlers.h"
#include "ui/ModuleApplication.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QTabWidget>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace assessment {

TF_ApuracaoIcmsIPI* F_ApuracaoIcmsIPI = nullptr;

namespace {

// Null and empty text both read as 0, so a switch that was never filled in counts as switched off.
int inteiroOuZero(const db::Field& f)
{
    return f.isNull() || f.asString().empty() ? 0 : f.asInteger();
}

} // namespace

TF_ApuracaoIcmsIPI::TF_ApuracaoIcmsIPI(QWidget* parent) : TF_EntryGrid5(parent, QStringLiteral("F_ApuracaoIcmsIPI"))
{
    setWindowTitle(QStringLiteral("Apuração ICMS e IPI"));
    QryEmpresa.setSql(sql("QryEmpresa"));
    MainTable.setSql(sql("MainTable"));
    UPD_MainTable.setModifySql(sql("UPD_MainTable_Modify"));
    UPD_MainTable.setInsertSql(sql("UPD_MainTable_Insert"));
    UPD_MainTable.setDeleteSql(sql("UPD_MainTable_Delete"));

    auto* layout = new QVBoxLayout(areaCliente);
    auto* linha = new QHBoxLayout();
    Label1 = ui::make<QLabel>(areaCliente, "Label1", QStringLiteral("Empresa"));
    cmbEmpresa = ui::make<ui::DBLookupComboBox>(areaCliente, "cmbEmpresa");
    cmbEmpresa->setMinimumWidth(520);
    linha->addWidget(Label1);
    linha->addWidget(cmbEmpresa, 1);
    layout->addLayout(linha);
    cxGrid1 = ui::make<ui::DataGrid>(areaCliente, "cxGrid1");
    cxGrid1->setReadOnly(true);
    cxGrid1->setDataSource(&DS_MainTable);
    cxGrid1->addColumn(ui::GridColumn(QStringLiteral("ID_APURACAO_ICMS"), QStringLiteral("Código"), 70));
    cxGrid1->addColumn(ui::GridColumn(QStringLiteral("VERSAO_EFD"), QStringLiteral("Versão EFD"), 80));
    cxGrid1->addColumn(ui::GridColumn(QStringLiteral("DATA_INICIAL"), QStringLiteral("Data Inicial"), 90));
    cxGrid1->addColumn(ui::GridColumn(QStringLiteral("DATA_FINAL"), QStringLiteral("Data Final"), 90));
    cxGrid1->addColumn(ui::GridColumn(QStringLiteral("DATA_FECHAMENTO"), QStringLiteral("Data Fechamento"), 120));
    cxGrid1->addColumn(ui::GridColumn(QStringLiteral("USUARIO_FECHAMENTO"), QStringLiteral("Usuário Fechamento"), 140));
    // The columns are sized to what they show (a closing date and time, the closing user), the last
    // one filling the rest of the list.
    cxGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    cxGrid1->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(cxGrid1, 1);
    cxGridTV = cxGrid1;

    // The base's toolbar: search, filter and print are not offered here.
    setBotaoVisivel(B_Localiza, false);
    setBotaoVisivel(B_Filtro, false);
    setBotaoVisivel(B_Print, false);
    Filtro1->setVisible(false);
    Imprime1->setVisible(false);
    B_Novo->setToolTip(QStringLiteral("Cria um novo registro"));

    // Opening and scrolling share one handler; a repeated call costs little because it returns
    // when MainTable already shows the company.
    QryEmpresa.afterScroll = [this](db::Query&) { QryEmpresaAfterScroll(); };
    QryEmpresa.afterOpen = [this](db::Query&) { QryEmpresaAfterScroll(); };
    // The parameter is set at each opening, so a plain close and open is enough to follow the
    // current company.
    MainTable.beforeOpen = [this](db::Query& q) { q.paramByName("CODIGO_EMPRESA").setValue(db::Value(empresaAtual())); };
    MainTable.onNewRecord = [this](db::Query&) { MainTableNewRecord(); };
    MainTable.afterInsert = [this](db::Query&) { MainTableAfterInsert(); };
    MainTable.beforePost = [this](db::Query&) { MainTableBeforePost(); };
    MainTable.beforeDelete = [this](db::Query&) { MainTableBeforeDelete(); };
    MainTable.afterPost = [this](db::Query&) { MainTableAfterPost(); };
    // The activated signal comes from a user's choice and not from setCurrentIndex, so
    // mostraEmpresa can move the combo without starting another locate.
    QObject::connect(cmbEmpresa, &QComboBox::activated, this, [this](int index) {
        ui::guarded(this, [&] {
            const db::Value chave = cmbEmpresa->keyAt(index);
            if (!chave.isNull())
                QryEmpresa.locate("CODIGO_EMPRESA", chave);
        });
    });
    // Goes through the button, so a double click takes the same path as the toolbar and does
    // nothing while the button is disabled.
    QObject::connect(cxGrid1, &QAbstractItemView::doubleClicked, this, [this] { B_Altera->click(); });
}

// The detail form goes first because it works on MainTable, which is still open at that point.
TF_ApuracaoIcmsIPI::~TF_ApuracaoIcmsIPI()
{
    ui::ModuleApplication::instance().freeForm(F_ApuracaoIcmsIPIDetalhe);
    MainTable.close();
    QryEmpresa.close();
}

// Returns 0 when there is no company to read; the list is then opened with 0 as its company.
int TF_ApuracaoIcmsIPI::empresaAtual() const
{
    if (!QryEmpresa.active() || QryEmpresa.isEmpty())
        return 0;
    return QryEmpresa.fieldByName("CODIGO_EMPRESA").asInteger();
}

void TF_ApuracaoIcmsIPI::FormCreate()
{
    TF_EntryGrid5::FormCreate();
    QryEmpresa.close();
    // Opening fires afterOpen, which already opens MainTable for the first company, before the
    // combo has its list and before the detail form exists.
    QryEmpresa.open();
    cmbEmpresa->setListSource(&DsEmpresa, QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("RAZAO_SOCIAL"));
    ui::ModuleApplication::instance().createForm(F_ApuracaoIcmsIPIDetalhe, this);
}

void TF_ApuracaoIcmsIPI::FormShow()
{
    TF_EntryGrid5::FormShow();
    setWindowState(windowState() | Qt::WindowMaximized);
    // The call made while FormCreate opened the companies found a combo without its list, so the
    // selection is matched again here.
    mostraEmpresa();
}

// When no key matches, the combo keeps its present selection.
void TF_ApuracaoIcmsIPI::mostraEmpresa()
{
    const db::Value atual(empresaAtual());
    for (int i = 0; i < cmbEmpresa->count(); ++i)
        if (cmbEmpresa->keyAt(i) == atual)
            cmbEmpresa->setCurrentIndex(i);
}

// MainTable's own parameter tells which company it was opened for. Moving from company 3 to 7
// finds 3 there, so the table is reopened and beforeOpen writes 7; a scroll that stays on 7
// returns early and keeps the list's position.
void TF_ApuracaoIcmsIPI::QryEmpresaAfterScroll()
{
    if (MainTable.active() && MainTable.paramByName("CODIGO_EMPRESA").value() == db::Value(empresaAtual()))
        return;
    MainTable.close();
    MainTable.open();
    mostraEmpresa();
}

void TF_ApuracaoIcmsIPI::B_NovoClick()
{
    F_ApuracaoIcmsIPIDetalhe->NovoRegistro(MainTable);
    // Serves here as a reload, although the search button itself is hidden: the list is read again
    // from the database.
    B_LocalizaClick();
}

void TF_ApuracaoIcmsIPI::B_AlteraClick()
{
    TF_EntryGrid5::B_AlteraClick();
    F_ApuracaoIcmsIPIDetalhe->AlteraRegistro(MainTable);
}

void TF_ApuracaoIcmsIPI::B_ExcluiClick()
{
    TF_EntryGrid5::B_ExcluiClick();
    F_ApuracaoIcmsIPIDetalhe->ExcluiRegistro(MainTable);
}

void TF_ApuracaoIcmsIPI::B_LocalizaClick()
{
    TF_EntryGrid5::B_LocalizaClick();
    MainTable.close();
    MainTable.open();
}

// Tests the whole calendar month of data, whatever its day: 15 February is checked from the 1st to
// the last day of February. exceto carries the id of the assessment being saved, so that a row
// does not collide with itself.
bool TF_ApuracaoIcmsIPI::VerificaSeDataDisponivel(int empresa, const base::DateTime& data, double exceto)
{
    const base::DateTime primeiro = framework::PrimeiroDiaMes(base::DateTime::fromParts(data.year(), data.month(), 1));
    const base::DateTime ultimo = framework::UltimoDiaMes(data);
    auto q = consulta("VerificaSeDataDisponivel", {{"CODIGO_EMPRESA", db::Value(empresa)},
                                                        {"EXCETO", db::Value(exceto)},
                                                        {"PRIMEIRO", db::Value(primeiro)},
                                                        {"ULTIMO", db::Value(ultimo)}});
    return q->fieldByName("QTDE").asInteger() == 0;
}

// Proposes the server's current month when it is free, otherwise the month after the latest
// assessment's start. With May already taken and the latest starting on 1 May, the answer is 1
// June. The proposed month is not tested here; MainTableBeforePost checks the period at save.
base::DateTime TF_ApuracaoIcmsIPI::BuscaPeriodoCadastrar(int empresa)
{
    const base::DateTime hoje = framework::DataHoraServidor();
    if (VerificaSeDataDisponivel(empresa, hoje))
        return hoje;
    auto q = consulta("UltimaApuracao", {{"CODIGO_EMPRESA", db::Value(empresa)}});
    return q->fieldByName("DATA_INICIAL").asDateTime().addMonths(1);
}

void TF_ApuracaoIcmsIPI::MainTableNewRecord()
{
    db::Query& t = MainTable;
    t.fieldByName("CODIGO_EMPRESA").setValue(db::Value(empresaAtual()));
    // The key is assigned as the row is created, so it is known before the post.
    t.fieldByName("ID_APURACAO_ICMS").setValue(db::Value(framework::GeraSequencial("KELVO_FIS.SQ_APURACAO_ICMS")));
    for (const char* campo : {"VALOR_SAIDA_SUBST", "VALOR_ENTRADA_SUBST", "ESTORNO_CREDITO", "ESTORNO_DEBITO",
                              "SALDO_CREDOR_PERIODO_ANTERIOR", "DEDUCAO", "IMPOSTO_RECOLHER", "SALDO_CREDOR_TRANSPORTAR",
                              "VALOR_SAIDA", "VALOR_ENTRADA", "TOTAL_DEBITO", "TOTAL_CREDITO", "TIPO_ESCRITURACAO",
                              "SALDO_DEVEDOR", "ATIVIDADE_PREPONDERANTE"})
        t.fieldByName(campo).setValue(db::Value(0));
    t.fieldByName("TIPO").setValue(db::Value("P"));
    // The company must already be set, as it is read back from the row. Any day returned is
    // widened to its full month: 10 May gives 1 May to 31 May.
    const base::DateTime p = BuscaPeriodoCadastrar(t.fieldByName("CODIGO_EMPRESA").asInteger());
    t.fieldByName("DATA_INICIAL").setValue(db::Value(framework::PrimeiroDiaMes(base::DateTime::fromParts(p.year(), p.month(), 1))));
    t.fieldByName("DATA_FINAL").setValue(db::Value(framework::UltimoDiaMes(p)));
}

// Writes fixed defaults first and then lets the latest assessment replace part of them, so a
// company's first assessment still gets a complete set.
void TF_ApuracaoIcmsIPI::MainTableAfterInsert()
{
    db::Query& t = MainTable;
    if (t.state() != db::DataSetState::Insert)
        return;
    t.fieldByName("GERA_BLOCO_1400")
        .setValue(framework::BuscaValor("KELVO_FIS.EMPRESA", "GERA_BLOCO_1400", "CODIGO_EMPRESA", "",
                                        t.fieldByName("CODIGO_EMPRESA").value()));
    for (const char* campo : {"GERA_BLOCO_K", "BLOCO_K_COMPLETO", "TIPO_DOC_BLOCO_K", "UTILIZA_DATA_AVERBACAO_1100",
                              "CONSIDERA_NOTA_CANCELADA_1100", "SAIDA_REGISTRO_E111"})
        t.fieldByName(campo).setValue(db::Value(0));
    t.fieldByName("EFD_CLAS_ESTAB_IND").clear();
    // These start at 1, unlike the group above, and stay so when there is no earlier assessment to
    // copy from.
    for (const char* campo : {"GERA_REGISTRO_C197", "SAIDA_CREDITO_REGISTRO_E110", "DEVOLUCAO_SAIDA_DEBITO_E110",
                              "DEVOLUCAO_SAIDA_CREDITO_E110", "DEVOLUCAO_SAIDA_E111"})
        t.fieldByName(campo).setValue(db::Value(1));
    t.fieldByName("CODIGO_EMPRESA").setValue(db::Value(empresaAtual()));

    // The latest assessment of the company lends its accountant, office, activity and switches.
    auto u = consulta("UltimaApuracao", {{"CODIGO_EMPRESA", db::Value(empresaAtual())}});
    if (u->isEmpty())
        return;
    t.fieldByName("ATIVIDADE_PREPONDERANTE").setValue(u->fieldByName("ATIVIDADE_PREPONDERANTE").value());
    for (const char* campo : {"NOME_CONTADOR", "CPF_CONTADOR", "CRC_CONTADOR"})
        t.fieldByName(campo).setValue(u->fieldByName(campo).value());
    // A switch that is null in the latest assessment is copied as 0, replacing the default of 1
    // set above.
    for (const char* campo : {"GERA_REGISTRO_C197", "SAIDA_CREDITO_REGISTRO_E110", "SAIDA_REGISTRO_E111",
                              "DEVOLUCAO_SAIDA_DEBITO_E110", "DEVOLUCAO_SAIDA_CREDITO_E110", "DEVOLUCAO_SAIDA_E111"})
        t.fieldByName(campo).setValue(db::Value(inteiroOuZero(u->fieldByName(campo))));
    // An office of 0 or null is not copied, which leaves the field as it was and avoids the
    // supplier check at save.
    if (inteiroOuZero(u->fieldByName("ID_ENTIDADE_ESCRITORIO")) != 0)
        t.fieldByName("ID_ENTIDADE_ESCRITORIO").setValue(u->fieldByName("ID_ENTIDADE_ESCRITORIO").value());
    // Code and description are copied together so that the text shown belongs to the code.
    if (inteiroOuZero(u->fieldByName("ID_HISTORICO_ICMS")) != 0) {
        t.fieldByName("ID_HISTORICO_ICMS").setValue(u->fieldByName("ID_HISTORICO_ICMS").value());
        t.fieldByName("DESCRICAO_HISTORICO_ICMS").setValue(u->fieldByName("DESCRICAO_HISTORICO_ICMS").value());
    }
}

namespace {

// Never returns: it shows the message, moves the focus if the control can take it, and throws
// Abort. Callers rely on this and go on without a return or an else.
void recusa(const QString& texto, QWidget* foco = nullptr, bool aviso = false)
{
    if (aviso)
        ui::Dialogs::instance().warning(texto);
    else
        ui::Dialogs::instance().information(texto);
    if (foco && foco->isVisible() && foco->isEnabled())
        foco->setFocus();
    throw ui::Abort();
}

QString entreAspas(const QString& t)
{
    return QStringLiteral("\"") + t + QStringLiteral("\"");
}

} // namespace

// The checks run in order and the first refusal ends the save. Fields already derived by then,
// such as ANO and MES, keep their new values in the row being edited.
void TF_ApuracaoIcmsIPI::MainTableBeforePost()
{
    db::Query& t = MainTable;
    TF_ApuracaoIcmsIPIDetalhe* d = F_ApuracaoIcmsIPIDetalhe;
    const base::DateTime inicio = t.fieldByName("DATA_INICIAL").asDateTime();
    t.fieldByName("ANO").setValue(db::Value(inicio.year()));
    t.fieldByName("MES").setValue(db::Value(inicio.month()));

    const bool classificada = !t.fieldByName("EFD_CLAS_ESTAB_IND").isNull()
                              && !t.fieldByName("EFD_CLAS_ESTAB_IND").asString().empty();
    const int atividade = inteiroOuZero(t.fieldByName("ATIVIDADE_PREPONDERANTE"));
    // The classification belongs to activity 0 alone. Activity 1 with a classification has it
    // cleared; activity 0 with version "014" and none is refused; activity 0 with another version
    // may leave it empty.
    if (classificada && atividade != 0)
        t.fieldByName("EFD_CLAS_ESTAB_IND").clear();
    else if (atividade == 0 && t.fieldByName("VERSAO_EFD").asString() == "014" && !classificada)
        recusa(QStringLiteral("A Classificação Estabecimento não foi informada. Por favor verifique!"),
               d ? d->cmbClassificacaoEstabelecimento : nullptr);

    const db::Field& escritorio = t.fieldByName("ID_ENTIDADE_ESCRITORIO");
    // The office is optional, but once given it must be found by the supplier query.
    if (!escritorio.isNull() && !escritorio.asString().empty()) {
        auto f = consulta("FornecedorAtivo", {{"ID_ENTIDADE", escritorio.value()}});
        if (f->fieldByName("QTDE").asInteger() == 0)
            recusa(QStringLiteral("Escritório de Contabilidade não cadastrado como fornecedor. Por favor verifique!"),
                   d ? d->edtEscritorioContabilidade : nullptr);
    }

    // Every save compares the period with the company's other assessments (the row itself and
    // its partials left out), a changed period as much as a new one.
    const double proprio = t.state() == db::DataSetState::Insert ? 0 : t.fieldByName("ID_APURACAO_ICMS").oldValue().toDouble();
    // Inside the save's transaction the check reads what another user's save of the company
    // committed: the second creation of the same month is refused, never stored twice.
    db::Connection& conexao = db::Database::byName(t.databaseName()).connection();
    // The lock must come before the count below: taken after it, two saves could both find the
    // month free. Outside a transaction the lock is skipped and the count still runs.
    if (conexao.inTransaction())
        database::apuracao::travaPeriodosEmpresa(conexao, t.fieldByName("CODIGO_EMPRESA").asInteger());
    // The month of DATA_INICIAL is what gets tested. proprio is 0 for a new row and the key's
    // value from before the edit for a changed one.
    if (!VerificaSeDataDisponivel(t.fieldByName("CODIGO_EMPRESA").asInteger(), inicio, proprio))
        recusa(QStringLiteral("Existem apurações no período informado, Verifique!"));

    if (t.fieldByName("CRC_CONTADOR").asString().empty())
        recusa(QStringLiteral("É obrigatório informar o crc do contador! Verifique!"));

    // The check box decides the stored value, replacing what the field held; without the detail
    // form the field is left alone.
    if (d)
        t.fieldByName("GERA_BLOCO_K").setValue(db::Value(d->chkGeraBlocoK->isChecked() ? 1 : 0));

    // The history matters when both return switches are 1; with either one off, none of the checks
    // below apply.
    if (inteiroOuZero(t.fieldByName("DEVOLUCAO_SAIDA_DEBITO_E110")) == 1
        && inteiroOuZero(t.fieldByName("DEVOLUCAO_SAIDA_CREDITO_E110")) == 1) {
        const QString codigo = QString::fromStdString(t.fieldByName("ID_HISTORICO_ICMS").asString()).trimmed();
        // The tab page is brought forward first, because a control on a hidden page is not visible
        // and recusa would not focus it. The lambda is called inside the refusal's arguments, so
        // the page changes just when the code is missing.
        auto focaHistorico = [d] {
            if (d) {
                d->PageControl1->setCurrentWidget(d->TbsParametros);
                return static_cast<QWidget*>(d->DBEdt_HistoricoDevolucaoSaida);
            }
            return static_cast<QWidget*>(nullptr);
        };
        if (codigo.isEmpty())
            recusa(QStringLiteral("O Histórico da Devoluções de Saída deve ser informado."), focaHistorico(), true);
        auto h = consulta("HistoricoIcms", {{"ID_HISTORICO_ICMS", t.fieldByName("ID_HISTORICO_ICMS").value()}});
        // Must precede the reads below, which need a row. The history then has to be of type "D"
        // with ESTORNO not above 0; a null ESTORNO counts as 0 and passes.
        if (h->isEmpty())
            recusa(QStringLiteral("Código Histórico ") + codigo + QStringLiteral(" inválido ou não cadastrado."), nullptr, true);
        const QString descricao = QString::fromStdString(h->fieldByName("DESCRICAO").asString());
        if (h->fieldByName("TIPO").asString() != "D")
            recusa(QStringLiteral("Atenção! O Histórico ") + entreAspas(descricao) + QStringLiteral(" Não é do tipo ")
                       + entreAspas(QStringLiteral("Débito")) + QStringLiteral("."),
                   nullptr, true);
        if (inteiroOuZero(h->fieldByName("ESTORNO")) > 0)
            recusa(QStringLiteral("Atenção! O Histórico ") + entreAspas(descricao) + QStringLiteral(" Não pode ser do tipo ")
                       + entreAspas(QStringLiteral("Estorno")) + QStringLiteral("."),
                   nullptr, true);
        // Taken afresh from the history found, so a description copied from an earlier assessment
        // or left from another code is replaced.
        t.fieldByName("DESCRICAO_HISTORICO_ICMS").setValue(h->fieldByName("DESCRICAO").value());
    }
}

// Runs before the row itself is deleted, while its key can still be read from MainTable. An
// exception here keeps the delete from going ahead.
void TF_ApuracaoIcmsIPI::MainTableBeforeDelete()
{
    db::Query bloco;
    bloco.setSql(sql("ExcluiApuracao"));
    bloco.paramByName("P_ID_APURACAO_ICMS").setValue(MainTable.fieldByName("ID_APURACAO_ICMS").value());
    bloco.execSQL();
}

void TF_ApuracaoIcmsIPI::MainTableAfterPost()
{
    Ativa_Desativa_Botoes();
    // The substitution summary's payment data goes with the row.
    if (F_ApuracaoIcmsIPIDetalhe && F_ApuracaoIcmsIPIDetalhe->Q_ResumoIcmsST.state() == db::DataSetState::Edit)
        F_ApuracaoIcmsIPIDetalhe->Q_ResumoIcmsST.post();
}

} // namespace assessment
