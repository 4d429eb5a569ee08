#include "assessment/TF_ApuracaoIcmsIPIDetalheApuracaoParcial.h"

#include "assessment/Consultas.h"
#include "assessment/RegrasParcial.h"
#include "assessment/TF_ApuracaoIcmsIPI.h"
#include "assessment/TF_ApuracaoIcmsIPIDetalhe.h"
#include "assessment/TF_Apuracao_icms_ipi.h"
#include "framework/RotinasBanco.h"
#include "ui/Abort.h"
#include "ui/Controls.h"
#include "ui/DBDateEdit.h"
#include "ui/DBEdit.h"
#include "ui/DBText.h"
#include "ui/DataGrid.h"
#include "ui/Dialogs.h"
#include "ui/Handlers.h"
#include "ui/ModuleApplication.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace assessment {

TF_ApuracaoIcmsIPIDetalheApuracaoParcial* F_ApuracaoIcmsIPIDetalheApuracaoParcial = nullptr;

namespace {

template <class C>
C* campo(QWidget* parent, const char* nome, const char* coluna, db::DataSource* fonte)
{
    C* c = ui::make<C>(parent, nome);
    c->bind(fonte, QString::fromLatin1(coluna));
    return c;
}

bool editando(const db::Query& q)
{
    return q.state() == db::DataSetState::Edit || q.state() == db::DataSetState::Insert;
}

QString texto(base::Money m)
{
    return QString::fromStdString(m.format(2, ',', '.'));
}

// The lines of a register as the summary panels show them.
QString linhas(const FigurasRegistro& f)
{
    const std::pair<const char*, base::Money> l[] = {
        {"Por Saídas com Débito de Imposto", f.debito},     {"Outros Débitos", f.outrosDebitos},
        {"Estorno de Créditos", f.estornosCredito},         {"Total Débito do Imposto", f.totalDebito},
        {"Por Entradas com Crédito de Imposto", f.credito}, {"Outros Créditos", f.outrosCreditos},
        {"Estorno de Débitos", f.estornosDebito},           {"Devolução", f.devolucao},
        {"Subtotal", f.subtotalCredito},                    {"Saldo Credor do Período Anterior", f.saldoCredorAnterior},
        {"Total Crédito do Imposto", f.totalCredito},       {"Saldo Devedor", f.saldoDevedor},
        {"Deduções", f.deducoes},                           {"Imposto a Recolher", f.impostoRecolher},
        {"Saldo Credor a Transportar para o Período Seguinte", f.saldoCredorTransportar}};
    QString out;
    for (const auto& [rotulo, valor] : l)
        out += QStringLiteral("   %1: %2\n").arg(QString::fromUtf8(rotulo), texto(valor));
    return out;
}

db::Value principal()
{
    if (!F_ApuracaoIcmsIPI || F_ApuracaoIcmsIPI->MainTable.isEmpty())
        return {};
    return F_ApuracaoIcmsIPI->MainTable.fieldByName("ID_APURACAO_ICMS").value();
}

} // namespace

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
    Q_ApuracaoParcial.beforeOpen = [](db::Query& q) { q.paramByName("id_apuracao_icms_principal").setValue(principal()); };
    Q_ApuracaoParcial.onNewRecord = [this](db::Query&) { novaLinha(); };
    Q_ApuracaoParcial.beforePost = [this](db::Query&) { antesDeGravar(); };
    Q_ApuracaoParcial.beforeDelete = [this](db::Query&) { antesDeExcluir(); };
    montaGrade();
    montaFormulario();
}

void TF_ApuracaoIcmsIPIDetalheApuracaoParcial::FormCreate()
{
    TF_DetailGrid5::FormCreate();
    // The link is written in the save's own transaction, after the row.
    OnCommit = [this](bool exclusao) {
        if (!exclusao)
            vinculaParcial(Q_ApuracaoParcial.fieldByName("ID_APURACAO_ICMS").asInteger(),
                           Q_ApuracaoParcial.fieldByName("ID_APURACAO_ICMS_PRINCIPAL").asInteger());
    };
}

TF_ApuracaoIcmsIPIDetalheApuracaoParcial::~TF_ApuracaoIcmsIPIDetalheApuracaoParcial()
{
    if (F_ApuracaoIcmsIPIDetalheApuracaoParcial == this)
        F_ApuracaoIcmsIPIDetalheApuracaoParcial = nullptr;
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
        if (nome.rfind("VALOR_", 0) == 0 || nome.rfind("TOTAL_", 0) == 0 || nome == "SALDO_DEVEDOR" ||
            nome == "DEDUCAO" || nome == "IMPOSTO_RECOLHER")
            c.setFormat(",0.00").setSum("#,0.00");
        cxGridApuracaoParcial->addColumn(c);
    }
    layout->addWidget(cxGridApuracaoParcial, 1);

    ui::onClick(B_IncluiApuracaoParcial, this, [this] { B_IncluiApuracaoParcialClick(); });
    ui::onClick(B_ModificaApuracaoParcial, this, [this] { B_ModificaApuracaoParcialClick(); });
    ui::onClick(B_ExcluiApuracaoParcial, this, [this] { B_ExcluiApuracaoParcialClick(); });
    QObject::connect(cxGridApuracaoParcial, &QAbstractItemView::doubleClicked, this,
                     [this] { B_ModificaApuracaoParcial->click(); });
    detalhe_->registraCarga(TF_ApuracaoIcmsIPIDetalhe::Carga::Resultado, [this] { abreParciais(); });
}

void TF_ApuracaoIcmsIPIDetalheApuracaoParcial::montaFormulario()
{
    auto* layout = new QVBoxLayout(areaCliente);
    auto* cab = ui::make<QWidget>(areaCliente, "pnlCabecalhoParcial");
    auto* g = new QGridLayout(cab);
    db::DataSource* ds = &DS_ApuracaoParcial;
    g->addWidget(new QLabel(QStringLiteral("Apuração Principal"), cab), 0, 0);
    DBT_IdApuracaoPrincipal = campo<ui::DBText>(cab, "DBT_IdApuracaoPrincipal", "ID_APURACAO_ICMS_PRINCIPAL", ds);
    g->addWidget(DBT_IdApuracaoPrincipal, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Apuração Parcial"), cab), 0, 2);
    DBT_IdApuracaoParcial = campo<ui::DBText>(cab, "DBT_IdApuracaoParcial", "ID_APURACAO_ICMS", ds);
    g->addWidget(DBT_IdApuracaoParcial, 0, 3);
    g->addWidget(new QLabel(QStringLiteral("Data Inicial"), cab), 1, 0);
    dtpDataInicial = campo<ui::DBDateEdit>(cab, "dtpDataInicial", "DATA_INICIAL", ds);
    g->addWidget(dtpDataInicial, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Data Final"), cab), 1, 2);
    dtpDataFinal = campo<ui::DBDateEdit>(cab, "dtpDataFinal", "DATA_FINAL", ds);
    g->addWidget(dtpDataFinal, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Código Receita"), cab), 2, 0);
    dbeCodigoReceita = campo<ui::DBEdit>(cab, "dbeCodigoReceita", "CODIGO_RECEITA_EFD", ds);
    g->addWidget(dbeCodigoReceita, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("Data Vencimento"), cab), 2, 2);
    ddeDataVencimentoIcms = campo<ui::DBDateEdit>(cab, "ddeDataVencimentoIcms", "DATA_VENCIMENTO_RECOLHER", ds);
    g->addWidget(ddeDataVencimentoIcms, 2, 3);
    if (F_ApuracaoIcmsIPI) {
        g->addWidget(new QLabel(QStringLiteral("Última apuração"), cab), 3, 0);
        g->addWidget(campo<ui::DBText>(cab, "DBT_DataApuracaoPrincipal", "DATA_APURACAO", &F_ApuracaoIcmsIPI->DS_MainTable), 3, 1);
        g->addWidget(campo<ui::DBText>(cab, "DBT_UsuarioApuracaoPrincipal", "USUARIO_APURACAO", &F_ApuracaoIcmsIPI->DS_MainTable),
                     3, 2);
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
    auto pagina = [this](const char* nome, const QString& titulo, QLabel*& rotulo, const char* nomeRotulo) {
        QWidget* p = ui::addTabSheet(PageControlResumo, nome, titulo);
        rotulo = ui::make<QLabel>(p, nomeRotulo);
        rotulo->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        (new QVBoxLayout(p))->addWidget(rotulo);
    };
    QWidget* icmsIpi = ui::addTabSheet(PageControlResumo, "TabResumoIcmsIpi", QStringLiteral("ICMS/IPI"));
    auto* h = new QHBoxLayout(icmsIpi);
    lblResumoIcms = ui::make<QLabel>(icmsIpi, "lblResumoIcms");
    lblResumoIpi = ui::make<QLabel>(icmsIpi, "lblResumoIpi");
    for (QLabel* l : {lblResumoIcms, lblResumoIpi}) {
        l->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        h->addWidget(l);
    }
    pagina("TabResumoIcmsST", QStringLiteral("ICMS ST"), lblResumoIcmsST, "lblResumoIcmsST");
    pagina("TabResumoDIFAL", QStringLiteral("DIFAL"), lblResumoDIFAL, "lblResumoDIFAL");
    layout->addWidget(PageControlResumo, 1);
    ui::onClick(btnImprimirApuracao, this, [this] { btnImprimirApuracaoClick(); });
}

void TF_ApuracaoIcmsIPIDetalheApuracaoParcial::abreParciais()
{
    Q_ApuracaoParcial.close();
    if (principal().isNull())
        return;
    Q_ApuracaoParcial.open();
}

ChaveParcial TF_ApuracaoIcmsIPIDetalheApuracaoParcial::chave() const
{
    ChaveParcial c;
    if (!Q_ApuracaoParcial.active() || Q_ApuracaoParcial.isEmpty())
        return c;
    const db::Value p = principal();
    c.idPrincipal = p.isNull() ? 0 : p.toInt();
    c.dataInicial = Q_ApuracaoParcial.fieldByName("DATA_INICIAL").asDateTime();
    c.dataFinal = Q_ApuracaoParcial.fieldByName("DATA_FINAL").asDateTime();
    if (Q_ApuracaoParcial.state() == db::DataSetState::Insert)
        return c; // company 0 and identifier 0: every total is 0
    c.codigoEmpresa = Q_ApuracaoParcial.fieldByName("CODIGO_EMPRESA").asInteger();
    c.idParcial = Q_ApuracaoParcial.fieldByName("ID_APURACAO_ICMS").asInteger();
    return c;
}

void TF_ApuracaoIcmsIPIDetalheApuracaoParcial::RecarregaResumos()
{
    const ChaveParcial c = chave();
    resumo_ = resumoParcial(c);
    st_ = c.idParcial ? registrosPorEstado(TipoRegistro::IcmsSt, c.idParcial) : std::vector<Registro>{};
    difal_ = c.idParcial ? registrosPorEstado(TipoRegistro::Difal, c.idParcial) : std::vector<Registro>{};
    mostraResumos();
}

void TF_ApuracaoIcmsIPIDetalheApuracaoParcial::mostraResumos()
{
    lblResumoIcms->setText(QStringLiteral("ICMS\n") + linhas(resumo_.icms) +
                           QStringLiteral("   Valores recolhidos ou a recolher extra-apuração: ") +
                           texto(resumo_.debitosExtraApuracao));
    lblResumoIpi->setText(QStringLiteral("IPI\n") + linhas(resumo_.ipi));
    auto porEstado = [](const std::vector<Registro>& rs) {
        QString out;
        for (const Registro& r : rs)
            out += r.uf + (r.origem == QStringLiteral("F") ? QStringLiteral(" (FCP)") : QString()) + u'\n' + linhas(r.figuras) + u'\n';
        return out;
    };
    lblResumoIcmsST->setText(porEstado(st_));
    lblResumoDIFAL->setText(porEstado(difal_));
    PageControlResumo->setTabVisible(1, !st_.empty());
    PageControlResumo->setTabVisible(2, !difal_.empty());
}

void TF_ApuracaoIcmsIPIDetalheApuracaoParcial::FormShow()
{
    TF_DetailGrid5::FormShow();
    const bool guardado = Q_ApuracaoParcial.state() != db::DataSetState::Insert &&
                          !Q_ApuracaoParcial.fieldByName("ID_APURACAO_ICMS").isNull();
    btnApurar->setEnabled(guardado && Q_ApuracaoParcial.fieldByName("DATA_FECHAMENTO").isNull());
    RecarregaResumos();
}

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
    q.fieldByName("DATA_INICIAL").setValue(p.fieldByName("DATA_INICIAL").value());
    q.fieldByName("DATA_FINAL").setValue(p.fieldByName("DATA_FINAL").value());
    q.fieldByName("ID_APURACAO_ICMS_PRINCIPAL").setValue(p.fieldByName("ID_APURACAO_ICMS").value());
    for (const char* c : {"GERA_BLOCO_1400", "GERA_BLOCO_K", "UTILIZA_DATA_AVERBACAO_1100", "ATIVIDADE_PREPONDERANTE",
                          "NOME_CONTADOR", "CPF_CONTADOR", "CRC_CONTADOR"})
        q.fieldByName(c).setValue(p.fieldByName(c).value());
    q.fieldByName("CODIGO_EMPRESA").setValue(F_ApuracaoIcmsIPI->QryEmpresa.fieldByName("CODIGO_EMPRESA").value());
}

void TF_ApuracaoIcmsIPIDetalheApuracaoParcial::antesDeGravar()
{
    db::Query& q = Q_ApuracaoParcial;
    db::Query& p = F_ApuracaoIcmsIPI->MainTable;
    if (editando(p)) {
        detalhe_->Grava();
        p.edit();
    }
    const base::DateTime inicio = q.fieldByName("DATA_INICIAL").asDateTime();
    const base::DateTime fim = q.fieldByName("DATA_FINAL").asDateTime();
    auto falha = [](const QString& m) {
        ui::Dialogs::instance().error(m);
        throw ui::Abort();
    };
    if (auto m = periodoParcialInvalido(p.fieldByName("DATA_INICIAL").asDateTime(), p.fieldByName("DATA_FINAL").asDateTime(),
                                        inicio, fim))
        falha(*m);
    if (existeParcialSobreposta(q.fieldByName("CODIGO_EMPRESA").asInteger(), q.fieldByName("ID_APURACAO_ICMS").asInteger(),
                                inicio, fim))
        falha(QStringLiteral("Já existe Apuração Parcial para o Período Informado! Por favor, verifique!"));
    q.fieldByName("ANO").setAsInteger(inicio.year());
    q.fieldByName("MES").setAsInteger(inicio.month());
    const FigurasRegistro& f = resumo_.icms;
    const std::pair<const char*, base::Money> totais[] = {
        {"SALDO_CREDOR_PERIODO_ANTERIOR", f.saldoCredorAnterior}, {"SALDO_CREDOR_TRANSPORTAR", f.saldoCredorTransportar},
        {"TOTAL_DEBITO", f.totalDebito},         {"TOTAL_CREDITO", f.totalCredito},
        {"SALDO_DEVEDOR", f.saldoDevedor},       {"IMPOSTO_RECOLHER", f.impostoRecolher},
        {"DEDUCAO", f.deducoes},                 {"ESTORNO_CREDITO", f.estornosCredito},
        {"ESTORNO_DEBITO", f.estornosDebito},    {"VALOR_SAIDA", f.debito},
        {"VALOR_ENTRADA", f.credito}};
    for (const auto& [c, v] : totais)
        q.fieldByName(c).setAsFloat(v.toDouble());
}

void TF_ApuracaoIcmsIPIDetalheApuracaoParcial::antesDeExcluir()
{
    excluiDependentesParcial(Q_ApuracaoParcial.fieldByName("ID_APURACAO_ICMS").asInteger(),
                             Q_ApuracaoParcial.fieldByName("ID_APURACAO_ICMS_PRINCIPAL").asInteger());
}

void TF_ApuracaoIcmsIPIDetalheApuracaoParcial::B_IncluiApuracaoParcialClick()
{
    if (!Q_ApuracaoParcial.active())
        abreParciais();
    NovoRegistro(Q_ApuracaoParcial);
    abreParciais();
}

void TF_ApuracaoIcmsIPIDetalheApuracaoParcial::B_ModificaApuracaoParcialClick()
{
    if (!Q_ApuracaoParcial.active() || Q_ApuracaoParcial.isEmpty())
        return;
    AlteraRegistro(Q_ApuracaoParcial);
    abreParciais();
}

void TF_ApuracaoIcmsIPIDetalheApuracaoParcial::B_ExcluiApuracaoParcialClick()
{
    if (!Q_ApuracaoParcial.active() || Q_ApuracaoParcial.isEmpty())
        return;
    ExcluiRegistro(Q_ApuracaoParcial, true);
    abreParciais();
}

void TF_ApuracaoIcmsIPIDetalheApuracaoParcial::GravaAtualizaApuracaoIPIParcial(int IdApuracao, const base::DateTime& DataApuracao)
{
    gravaApuracaoIpiParcial(IdApuracao, resumo_, DataApuracao);
}

void TF_ApuracaoIcmsIPIDetalheApuracaoParcial::GravaAtualizaApuracaoIcmsST()
{
    st_ = registrosPorEstado(TipoRegistro::IcmsSt, chave().idParcial);
    gravaTotaisPorEstado(st_);
}

void TF_ApuracaoIcmsIPIDetalheApuracaoParcial::GravaAtualizaApuracaoDIFAL()
{
    difal_ = registrosPorEstado(TipoRegistro::Difal, chave().idParcial);
    gravaTotaisPorEstado(difal_);
}

void TF_ApuracaoIcmsIPIDetalheApuracaoParcial::btnImprimirApuracaoClick()
{
    if (Q_ApuracaoParcial.active())
        abreLivroApuracao(this, Q_ApuracaoParcial);
}

} // namespace assessment
