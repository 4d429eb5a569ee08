/*
 * Shows and edits the settings of one assessment's declaration, lets the user maintain the rows of
 * Anexo III, and starts the writing of the file. The constructor builds the controls, loads the
 * SQL and connects the handlers; nothing is queried until the form is shown, when the queries get
 * their parameters from the context and the stored settings fill the controls. From then on the
 * controls hold the settings, and they are read back as one structure whenever they are saved or a
 * run starts. Rows of Anexo III pass through a temporary editor form, while this form's query
 * handlers fill in new rows and check them before they are posted.
 */
#include "declarations/dief/TF_ExportacaoDIEF.h"

#include "declarations/dief/TF_ExportarDIEFDetImpostosDevidos.h"

#include "base/Money.h"
#include "base/Text.h"
#include "base/ScopeExit.h"
#include "db/Database.h"
#include "db/SqlSet.h"
#include "framework/RotinasBanco.h"
#include "ui/Abort.h"
#include "ui/Controls.h"
#include "ui/DataGrid.h"
#include "ui/Dialogs.h"
#include "ui/Handlers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstdio>
#include <functional>

namespace declaracoes::dief {

TF_ExportacaoDIEF* F_ExportacaoDIEF = nullptr;

namespace {

// Looked up by name on each call, so the form keeps no connection of its own.
db::Connection& conexao()
{
    return db::Database::byName("Data_Base").connection();
}

std::string sql(const char* nome)
{
    return db::SqlSet::get(kConjunto).text(nome);
}

// An item of a combo: `texto` is what the user reads, `valor` the code kept as the item's data.
// Only the code is ever compared or stored, so a caption can be reworded freely.
struct Escolha {
    const char* texto;
    const char* valor;
};

// The captions hold accented letters and are read as UTF-8; the codes are plain digits. Qt selects
// the first item as soon as it is added, so a new combo starts on its first choice.
QComboBox* combo(QWidget* pai, const char* nome, std::initializer_list<Escolha> escolhas)
{
    auto* c = ui::make<QComboBox>(pai, nome);
    for (const Escolha& e : escolhas)
        c->addItem(QString::fromUtf8(e.texto), QString::fromLatin1(e.valor));
    return c;
}

// A code that is not in the list makes `findData` return -1, and setting that index leaves the
// combo with nothing selected instead of keeping the former choice.
void escolhe(QComboBox* c, const std::string& valor)
{
    c->setCurrentIndex(c->findData(QString::fromStdString(valor)));
}

// With nothing selected the result is an empty text, which `numero` turns into the default.
std::string escolhido(const QComboBox* c)
{
    return c->currentIndex() < 0 ? std::string() : c->currentData().toString().toStdString();
}

// The data of the combos read here are single digits, so `stoi` cannot fail on them. With "3"
// selected the result is 3; with no selection it is `padrao`. A choice with a code that does not
// begin with a number would raise an exception here.
int numero(const QComboBox* c, int padrao)
{
    const std::string v = escolhido(c);
    return v.empty() ? padrao : std::stoi(v);
}

// A read-only grid of captions and values of the tab "Apuração do ICMS".
ui::DataGrid* gradeApuracao(QWidget* pai, const char* nome, db::DataSource* ds)
{
    auto* g = ui::make<ui::DataGrid>(pai, nome);
    g->setDataSource(ds);
    g->addColumn(ui::GridColumn(QStringLiteral("DISCRIMINACAO"), QStringLiteral("Discriminação"), 420));
    g->addColumn(ui::GridColumn(QStringLiteral("VALOR"), QStringLiteral("Valor"), 110).setFormat("#,0.00"));
    return g;
}

} // namespace

TF_ExportacaoDIEF::TF_ExportacaoDIEF(QWidget* AOwner, ContextoDief contexto)
    : framework::TF_Print_Form5(AOwner, QStringLiteral("F_ExportacaoDIEF")), contexto_(std::move(contexto))
{
    setWindowTitle(QStringLiteral("DIEF - Declaração de Informações Econômico Fiscais"));
    ui::setCaption(B_Visualiza, QStringLiteral("&Gerar Arquivo"));
    B_Visualiza->setToolTip(QStringLiteral("Gerar arquivo DIEF"));
    ui::setCaption(B_Imprime, QString());
    mostraBotao(B_Imprime, false);

    // The form adds its panels below what the base form already has, and relies on that layout
    // being a vertical box: the cast gives null for any other kind.
    auto* top = qobject_cast<QVBoxLayout*>(QWidget::layout());
    auto* painel = new QWidget(this);
    auto* g = new QGridLayout(painel);
    cbxTipoDeclaracao = combo(painel, "cbxTipoDeclaracao", {{"01 - Normal", "01"}, {"02 - Substutiva", "02"}, {"03 - Baixa", "03"}});
    cbxTributacaoImposto = combo(painel, "cbxTributacaoImposto",
                                 {{"0 - Imune", "0"}, {"1 - Lucro Presumido", "1"}, {"2 - Simples Nacional", "2"},
                                  {"3 - Lucro Real", "3"}, {"4 - Lucro Arbitrado", "4"}});
    cbxFormaTributacao = combo(painel, "cbxFormaTributacao", {{"1 - Caixa", "1"}, {"2 - Escrituração Contábil", "2"}});
    cbxTipoContribuinte = combo(painel, "cbxTipoContribuinte",
                                {{"0 - Contribuinte Norma", "0"}, {"1 - Produtor Rural (Pessoa Jurídica)", "1"},
                                 {"2 - Prestador de Serv Trib pelo ICMS/Extrator de Minérios/Outros", "2"},
                                 {"3 - Contribuinte Inscrição Centralizada", "3"}});
    cbxTrocaMunicipio = ui::make<QCheckBox>(painel, "cbxTrocaMunicipio", QStringLiteral("Troca de Município da Declaração"));
    g->addWidget(new QLabel(QStringLiteral("Tipo Declaração"), painel), 0, 0);
    g->addWidget(cbxTipoDeclaracao, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Versão"), painel), 0, 2);
    dbtVersao = ui::make<QLabel>(painel, "dbtVersao", contexto_.versaoDief);
    g->addWidget(dbtVersao, 0, 3);
    g->addWidget(new QLabel(QStringLiteral("Tipo de Tributação do Imposto"), painel), 1, 0);
    g->addWidget(cbxTributacaoImposto, 1, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Forma de Tributação do Imposto"), painel), 2, 0);
    g->addWidget(cbxFormaTributacao, 2, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Tipo do Contribuinte"), painel), 3, 0);
    g->addWidget(cbxTipoContribuinte, 3, 1, 1, 3);
    g->addWidget(cbxTrocaMunicipio, 4, 0, 1, 4);
    auto* responsavel = new QGroupBox(QStringLiteral("Responsável"), painel);
    auto* r = new QGridLayout(responsavel);
    // Puts the caption in `coluna` and the edit in the next one, spanning `largura` columns. The
    // name (0, 0, 5) has its caption in column 0 and its edit over columns 1 to 5, in line with
    // the last edit of the next row, UF (1, 4, 1), which sits in column 5.
    const auto campo = [&](const char* nome, const char* rotulo, int linha, int coluna, int largura) {
        auto* e = ui::make<QLineEdit>(responsavel, nome);
        r->addWidget(new QLabel(QString::fromUtf8(rotulo), responsavel), linha, coluna);
        r->addWidget(e, linha, coluna + 1, 1, largura);
        return e;
    };
    dbeContador = campo("dbeContador", "Contador", 0, 0, 5);
    dbeCpf = campo("dbeCpf", "CPF", 1, 0, 1);
    dbeCRC = campo("dbeCRC", "CRC", 1, 2, 1);
    dbeUF = campo("dbeUF", "UF", 1, 4, 1);
    // Record 10 has two positions for this state and its layout cuts longer text, so the limit
    // keeps the user from typing what would be lost.
    dbeUF->setMaxLength(2);
    dbeEmail = campo("dbeEmail", "E-mail", 2, 0, 3);
    dbeTelefone = campo("dbeTelefone", "Telefone", 2, 4, 1);
    g->addWidget(responsavel, 5, 0, 1, 4);
    top->addWidget(painel);

    pgcImpostos = ui::make<QTabWidget>(this, "pgcImpostos");
    tbsAnoAnterior = ui::make<QWidget>(pgcImpostos, "tbsAnoAnterior");
    tbsAnexoIII = ui::make<QWidget>(pgcImpostos, "tbsAnexoIII");
    tbsApuracaoICMS = ui::make<QWidget>(pgcImpostos, "tbsApuracaoICMS");
    pgcImpostos->addTab(tbsAnoAnterior, QStringLiteral("Ano Anterior"));
    pgcImpostos->addTab(tbsAnexoIII, QStringLiteral("Anexo III"));
    pgcImpostos->addTab(tbsApuracaoICMS, QStringLiteral("Apuração do ICMS"));
    // The stretch factor gives the tabs the height gained when the form grows; the panel above was
    // added without one.
    top->addWidget(pgcImpostos, 1);

    auto* ano = new QVBoxLayout(tbsAnoAnterior);
    cbxGeraDados = ui::make<QCheckBox>(tbsAnoAnterior, "cbxGeraDados", QStringLiteral("Gera Dados do Ano Anterior"));
    ano->addWidget(cbxGeraDados);
    auto* despesas = new QGroupBox(QStringLiteral("Despesas do Ano Anterior"), tbsAnoAnterior);
    grdDespesas = ui::make<ui::DataGrid>(despesas, "grdDespesas");
    grdDespesas->setDataSource(&DS_Despesas);
    grdDespesas->addColumn(ui::GridColumn(QStringLiteral("DESC_DESPESA"), QStringLiteral("Despesa"), 300));
    grdDespesas->addColumn(
        ui::GridColumn(QStringLiteral("SALDO_ATUAL"), QStringLiteral("Valor"), 110).setFormat("##,###,##0.00").setSum("##,###,##0.00"));
    (new QVBoxLayout(despesas))->addWidget(grdDespesas);
    ano->addWidget(despesas);
    auto* estoque = new QGroupBox(QStringLiteral("Livro de Inventário Estoque no Ano Anterior"), tbsAnoAnterior);
    grdEstoque = ui::make<ui::DataGrid>(estoque, "grdEstoque");
    grdEstoque->setDataSource(&DS_Estoque);
    grdEstoque->addColumn(ui::GridColumn(QStringLiteral("DESC_ESTOQUE"), QStringLiteral("Estoque"), 300));
    grdEstoque->addColumn(
        ui::GridColumn(QStringLiteral("SALDO_ANTERIOR"), QStringLiteral("Inicial"), 110).setFormat("##,###,##0.00").setSum("##,###,##0.00"));
    grdEstoque->addColumn(
        ui::GridColumn(QStringLiteral("SALDO_ATUAL"), QStringLiteral("Final"), 110).setFormat("##,###,##0.00").setSum("##,###,##0.00"));
    (new QVBoxLayout(estoque))->addWidget(grdEstoque);
    ano->addWidget(estoque);

    auto* anexo = new QVBoxLayout(tbsAnexoIII);
    auto* devido = new QGroupBox(QStringLiteral("Imposto Devido Mês Referência"), tbsAnexoIII);
    auto* dl = new QVBoxLayout(devido);
    auto* botoes = new QHBoxLayout();
    btnIncluirAnexoIII = ui::makeSpeedButton(devido, "btnIncluirAnexoIII", QStringLiteral("Incluir"));
    btnAlteraAnexoIII = ui::makeSpeedButton(devido, "btnAlteraAnexoIII", QStringLiteral("Alterar"));
    btnExcluirAnexoIII = ui::makeSpeedButton(devido, "btnExcluirAnexoIII", QStringLiteral("Excluir"));
    for (QToolButton* b : {btnIncluirAnexoIII, btnAlteraAnexoIII, btnExcluirAnexoIII})
        botoes->addWidget(b);
    botoes->addStretch();
    dl->addLayout(botoes);
    grdAnexoIII = ui::make<ui::DataGrid>(devido, "grdAnexoIII");
    grdAnexoIII->setDataSource(&DS_AnexoIII);
    grdAnexoIII->addColumn(ui::GridColumn(QStringLiteral("REFERENCIA"), QStringLiteral("Referência"), 70));
    grdAnexoIII->addColumn(ui::GridColumn(QStringLiteral("CODIGO"), QStringLiteral("Código da Receita"), 90));
    grdAnexoIII->addColumn(ui::GridColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 200));
    grdAnexoIII->addColumn(ui::GridColumn(QStringLiteral("VALOR"), QStringLiteral("Valor ICMS"), 90).setFormat("#,0.00"));
    grdAnexoIII->addColumn(
        ui::GridColumn(QStringLiteral("RESSARCIMENTO"), QStringLiteral("Ressarcimento/Compensação"), 130).setFormat("#,0.00"));
    grdAnexoIII->addColumn(ui::GridColumn(QStringLiteral("VALOR_TOTAL"), QStringLiteral("Total"), 90).setFormat("#,0.00").setSum("#,0.00"));
    dl->addWidget(grdAnexoIII);
    anexo->addWidget(devido);

    auto* apuracao = new QVBoxLayout(tbsApuracaoICMS);
    // `grade` is a reference to the member pointer, so each call both creates a grid and stores it
    // in the form. The groups appear in the order of the calls.
    const auto grupo = [&](const char* titulo, ui::DataGrid*& grade, const char* nome, db::DataSource* ds) {
        auto* box = new QGroupBox(QString::fromUtf8(titulo), tbsApuracaoICMS);
        grade = gradeApuracao(box, nome, ds);
        (new QVBoxLayout(box))->addWidget(grade);
        apuracao->addWidget(box);
    };
    grupo("Débito do Imposto", grdDebitos, "grdDebitos", &DS_88_Subtipo18_B);
    grupo("Créditos do Imposto", grdCreditos, "grdCreditos", &DS_88_Subtipo19_B);
    grupo("Apuração do Imposto", grdApuracao, "grdApuracao", &DS_88_Subtipo20_B);

    // The select only reads; changes to the rows have statements of their own in the update
    // object, which is tied to the query before it is first opened.
    Q_AnexoIII.setSql(sql("Q_AnexoIII"));
    upd_AnexoIII.setInsertSql(sql("upd_AnexoIII_Insert"));
    upd_AnexoIII.setModifySql(sql("upd_AnexoIII_Modify"));
    upd_AnexoIII.setDeleteSql(sql("upd_AnexoIII_Delete"));
    Q_AnexoIII.setCachedUpdates(true);
    Q_AnexoIII.setUpdateObject(&upd_AnexoIII);
    // The handlers sit on the query, not on the buttons, so they also apply to the rows the editor
    // form creates and posts through this same query.
    Q_AnexoIII.onNewRecord = [this](db::Query&) { Q_AnexoIIINewRecord(); };
    Q_AnexoIII.beforePost = [this](db::Query&) { Q_AnexoIIIBeforePost(); };
    // Set after each opening rather than once, because `abre` closes and reopens this query after
    // a row is changed or deleted.
    Q_AnexoIII.afterOpen = [](db::Query& q) {
        for (const char* c : {"VALOR", "RESSARCIMENTO", "VALOR_TOTAL"})
            q.fieldByName(c).setDisplayFormat("#,0.00");
    };
    Q_Despesas.setSql(sql("Q_Despesas"));
    Q_Estoque.setSql(sql("Q_Estoque"));
    Q_88_Subtipo18_B.setSql(sql("Q_88_Subtipo18_B"));
    Q_88_Subtipo19_B.setSql(sql("Q_88_Subtipo19_B"));
    Q_88_Subtipo20_B.setSql(sql("Q_88_Subtipo20_B"));

    ui::onClick(cbxGeraDados, this, [this] { cbxGeraDadosClick(); });
    // Connected only after the tabs were added: the first `addTab` already changes the current
    // tab, and the handler may open queries, whose SQL has to be in place by then.
    ui::connectHandler(pgcImpostos, &QTabWidget::currentChanged, this, [this] { pgcImpostosChange(); });
    ui::onClick(btnIncluirAnexoIII, this, [this] { btnIncluirAnexoIIIClick(); });
    ui::onClick(btnAlteraAnexoIII, this, [this] { btnAlteraAnexoIIIClick(); });
    ui::onClick(btnExcluirAnexoIII, this, [this] { btnExcluirAnexoIIIClick(); });
    resize(760, 640);
}

TF_ExportacaoDIEF::~TF_ExportacaoDIEF() = default;

// Opens any of the form's queries for the current assessment, rereading it when it is already
// open. One parameter list serves them all, and each query takes from it only the names its SQL
// contains.
void TF_ExportacaoDIEF::abre(db::Query& q)
{
    q.close();
    // The assessment's id goes under two names, as the SQL texts may use either. The year bounds
    // are both first days of January: for February 2024 `inicio_ano` is 1 January 2023 and
    // `fim_ano` is 1 January 2024.
    const std::pair<const char*, db::Value> params[] = {
        {"id_apuracao_icms", db::Value(contexto_.apuracao.id)},
        {"id_apuracao", db::Value(contexto_.apuracao.id)},
        {"codigo_empresa", db::Value(contexto_.apuracao.empresa)},
        {"inicio_ano", db::Value(base::DateTime::fromParts(contexto_.apuracao.inicio.year() - 1, 1, 1))},
        {"fim_ano", db::Value(base::DateTime::fromParts(contexto_.apuracao.fim.year(), 1, 1))},
    };
    for (const auto& [n, v] : params)
        if (db::Param* p = q.params().find(n))
            p->setValue(v);
    q.open();
}

// The previous year's tab is shown for a February assessment only. The queries of that tab are not
// opened here; `cbxGeraDadosClick` opens them.
void TF_ExportacaoDIEF::FormShow()
{
    ui::setTabSheetVisible(tbsAnoAnterior, contexto_.apuracao.mes == 2);
    abre(Q_AnexoIII);
    abre(Q_88_Subtipo18_B);
    abre(Q_88_Subtipo19_B);
    abre(Q_88_Subtipo20_B);
    mostraConfiguracao(configuracaoInicial(conexao(), contexto_.apuracao, contexto_.empresaEscolhida));
    pgcImpostos->setCurrentWidget(tbsApuracaoICMS);
    cbxTipoDeclaracao->setFocus();
}

// Starts from what is on screen and resets only the choices of the declaration, so the
// accountant's texts typed so far survive. The combos go back to "01", 0, 1 and 0, and both check
// boxes are cleared.
void TF_ExportacaoDIEF::SetaValoresDefault()
{
    const Configuracao padrao;
    Configuracao c = configuracao();
    c.tipoDeclaracao = padrao.tipoDeclaracao;
    c.tipoTributacao = padrao.tipoTributacao;
    c.formaTributacao = padrao.formaTributacao;
    c.tipoContribuinte = padrao.tipoContribuinte;
    c.trocaMunicipio = padrao.trocaMunicipio;
    c.geraDadosAnoAnterior = padrao.geraDadosAnoAnterior;
    mostraConfiguracao(c);
}

// The inverse of `configuracao`: a setting added to the structure has to be handled in both, or it
// is lost between showing and saving.
void TF_ExportacaoDIEF::mostraConfiguracao(const Configuracao& c)
{
    escolhe(cbxTipoDeclaracao, c.tipoDeclaracao);
    escolhe(cbxTributacaoImposto, std::to_string(c.tipoTributacao));
    escolhe(cbxFormaTributacao, std::to_string(c.formaTributacao));
    escolhe(cbxTipoContribuinte, std::to_string(c.tipoContribuinte));
    cbxTrocaMunicipio->setChecked(c.trocaMunicipio == 1);
    dbeContador->setText(QString::fromStdString(c.nomeContador));
    dbeCpf->setText(QString::fromStdString(c.cpfContador));
    dbeCRC->setText(QString::fromStdString(c.crcContador));
    dbeEmail->setText(QString::fromStdString(c.emailContador));
    dbeTelefone->setText(QString::fromStdString(c.telefoneContador));
    dbeUF->setText(QString::fromStdString(c.ufContador));
    // The month is tested here as well because the settings may come from another assessment's
    // declaration. A stored 1 shown for March leaves the box cleared.
    cbxGeraDados->setChecked(c.geraDadosAnoAnterior == 1 && contexto_.apuracao.mes == 2);
}

// Reads the controls without checking them; the numeric combos fall back to the defaults of the
// structure when nothing is selected.
Configuracao TF_ExportacaoDIEF::configuracao() const
{
    const Configuracao padrao;
    Configuracao c;
    c.tipoDeclaracao = escolhido(cbxTipoDeclaracao);
    c.tipoTributacao = numero(cbxTributacaoImposto, padrao.tipoTributacao);
    c.formaTributacao = numero(cbxFormaTributacao, padrao.formaTributacao);
    c.tipoContribuinte = numero(cbxTipoContribuinte, padrao.tipoContribuinte);
    c.trocaMunicipio = cbxTrocaMunicipio->isChecked() ? 1 : 0;
    c.nomeContador = dbeContador->text().toStdString();
    c.cpfContador = dbeCpf->text().toStdString();
    c.crcContador = dbeCRC->text().toStdString();
    c.emailContador = dbeEmail->text().toStdString();
    c.telefoneContador = dbeTelefone->text().toStdString();
    c.ufContador = dbeUF->text().toStdString();
    // Tested again on reading, so the option can be 1 only for February whatever the state of the
    // box, which may lie on a hidden tab.
    c.geraDadosAnoAnterior = cbxGeraDados->isChecked() && contexto_.apuracao.mes == 2 ? 1 : 0;
    return c;
}

// Saves the settings without producing a file. `B_VisualizaClick` has no need to call it, since
// the run itself writes the settings it is given.
void TF_ExportacaoDIEF::AtualizaDIEF()
{
    atualizaDief(conexao(), contexto_.apuracao.id, configuracao());
}

// Clearing the box closes both queries, which empties the grids. Ticking it refills the list of
// establishments first and only then runs the two queries, so they are read after the refill.
void TF_ExportacaoDIEF::cbxGeraDadosClick()
{
    if (!cbxGeraDados->isChecked()) {
        Q_Despesas.close();
        Q_Estoque.close();
        return;
    }
    carregaFiliais(conexao(), contexto_.apuracao.empresa);
    abre(Q_Despesas);
    abre(Q_Estoque);
}

// Runs on each change of tab, and leaves at once unless the assessment's tab is the one now
// showing. The reopened queries then show the figures as they stand in the database at that
// moment.
void TF_ExportacaoDIEF::pgcImpostosChange()
{
    if (pgcImpostos->currentWidget() != tbsApuracaoICMS)
        return;
    abre(Q_88_Subtipo19_B);
    abre(Q_88_Subtipo20_B);
}

void TF_ExportacaoDIEF::B_VisualizaClick(QObject*)
{
    // Cleared before anything can stop the run, so that an early return or an exception does not
    // leave the result of an earlier run behind.
    arquivoGerado_ = false;
    // The run makes the same check, but only the form can put the cursor on the empty field. A
    // name made of blanks counts as missing.
    if (base::text::trim(dbeContador->text().toStdString()).empty()) {
        ui::Dialogs::instance().warning(QString::fromUtf8(kSemResponsavel));
        dbeContador->setFocus();
        return;
    }
    Entradas e;
    e.apuracao = contexto_.apuracao;
    e.configuracao = configuracao();
    e.arquivo = std::string(base::text::trim(contexto_.caminhoArquivo.toStdString()));
    e.exigeFechada = contexto_.exigeFechada;
    const auto r = geraArquivoDief(conexao(), e, ui::Dialogs::instance());
    // A run that stopped before the file returns an empty result without raising anything, so the
    // path is what tells the two outcomes apart.
    arquivoGerado_ = !r.caminho.empty();
}

// Gives a new row what the user does not type: its own key, the link to the assessment and its
// period. The reimbursement starts at zero, so a row without one can be posted as it is.
void TF_ExportacaoDIEF::Q_AnexoIIINewRecord()
{
    db::Query& q = Q_AnexoIII;
    q.fieldByName("ID_DIEF_ANEXO_III").setValue(db::Value(static_cast<std::int64_t>(framework::GeraSequencial("KELVO_FIS.SQ_DIEF_ANEXO_III"))));
    q.fieldByName("ID_APURACAO_ICMS").setValue(db::Value(contexto_.apuracao.id));
    q.fieldByName("DATA_INICIAL").setValue(db::Value(contexto_.apuracao.inicio));
    // Two digits of the month and four of the year: an assessment starting in March 2024 gives
    // "03/2024". Its seven characters and the terminator fit the buffer with room to spare.
    char referencia[16];
    std::snprintf(referencia, sizeof referencia, "%02d/%04d", contexto_.apuracao.inicio.month(), contexto_.apuracao.inicio.year());
    q.fieldByName("REFERENCIA").setValue(db::Value(std::string(referencia)));
    q.fieldByName("RESSARCIMENTO").setValue(db::Value(0.0));
}

// The row needs its revenue code and its value; no amount of it is negative, and its total is
// the value less the reimbursement.
void TF_ExportacaoDIEF::Q_AnexoIIIBeforePost()
{
    db::Query& q = Q_AnexoIII;
    if (q.fieldByName("ID_DIEF_OUTRAS_OBRIGACOES").isNull() || q.fieldByName("VALOR").isNull()) {
        ui::Dialogs::instance().information(
            QStringLiteral("Código da Receita e Valor, campos Obrigatório informar no Anexo III !"));
        // The exception leaves the handler before the row is posted, after the user has already
        // been told why.
        throw ui::Abort();
    }
    // Has to come before the amounts are read: an empty reimbursement counts as zero and is stored
    // as such.
    if (q.fieldByName("RESSARCIMENTO").isNull())
        q.fieldByName("RESSARCIMENTO").setValue(db::Value(0.0));
    // The difference and the sign tests are made on `Money` because doubles cannot hold most
    // decimal fractions exactly: as doubles, 0.3 less 0.1 falls just short of 0.2.
    const base::Money valor = base::Money::fromDouble(q.fieldByName("VALOR").value().toDouble());
    const base::Money ressarcimento = base::Money::fromDouble(q.fieldByName("RESSARCIMENTO").value().toDouble());
    // The last test catches what the first two let through: a value of 100.00 with a reimbursement
    // of 130.00 has no negative amount, yet its total is -30.00. Record 21 takes all three
    // amounts, and its layout refuses a negative one.
    if (valor.sign() < 0 || ressarcimento.sign() < 0 || (valor - ressarcimento).sign() < 0) {
        ui::Dialogs::instance().information(QStringLiteral("Valor, Ressarcimento e Total do Anexo III não podem ser negativos!"));
        throw ui::Abort();
    }
    // Overwrites whatever the field held, so the stored total cannot disagree with the two
    // amounts: 100.00 less 30.00 gives 70.00.
    q.fieldByName("VALOR_TOTAL").setValue(db::Value((valor - ressarcimento).toDouble()));
}

namespace {

// The editor for one operation, freed afterwards with the global cleared, also on error.
void usaEditor(TF_ExportacaoDIEF* dono, const std::function<void(TF_ExportarDIEFDetImpostosDevidos&)>& acao)
{
    // The parent alone would keep each editor alive until this form is destroyed, hence the
    // explicit deletion below. Deleting a child also removes it from its parent, so it is not
    // freed twice.
    auto* f = new TF_ExportarDIEFDetImpostosDevidos(dono);
    F_ExportarDIEFDetImpostosDevidos = f;
    // Set up before `acao` runs, so that an exception from it also passes through here. The global
    // is cleared first and never points to a deleted form.
    base::ScopeExit libera([f] {
        F_ExportarDIEFDetImpostosDevidos = nullptr;
        delete f;
    });
    acao(*f);
}

} // namespace

// Needs no current row, so unlike the two handlers below it does not test for an empty query.
void TF_ExportacaoDIEF::btnIncluirAnexoIIIClick()
{
    usaEditor(this, [this](TF_ExportarDIEFDetImpostosDevidos& f) { f.NovoRegistro(Q_AnexoIII); });
}

// Without an open query holding at least one row there is nothing to edit, and the click is
// ignored.
void TF_ExportacaoDIEF::btnAlteraAnexoIIIClick()
{
    if (!Q_AnexoIII.active() || Q_AnexoIII.isEmpty())
        return;
    usaEditor(this, [this](TF_ExportarDIEFDetImpostosDevidos& f) { f.AlteraRegistro(Q_AnexoIII); });
    // Rereads the rows from the database once the editor is gone. An exception from the editor
    // skips this line and leaves the query as it was at that point.
    abre(Q_AnexoIII);
}

// Works on the current row under the same guard as the change above, and rereads the rows
// afterwards so that the grid shows what the database still holds.
void TF_ExportacaoDIEF::btnExcluirAnexoIIIClick()
{
    if (!Q_AnexoIII.active() || Q_AnexoIII.isEmpty())
        return;
    usaEditor(this, [this](TF_ExportarDIEFDetImpostosDevidos& f) { f.ExcluiRegistro(Q_AnexoIII, true); });
    abre(Q_AnexoIII);
}

} // namespace declaracoes::dief
