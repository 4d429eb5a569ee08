#include "assessment/TF_ApuracaoIcmsIPIDetalhe.h"

#include "assessment/RegrasDetalhe.h"
#include "assessment/RevisaoNotas.h"
#include "assessment/TF_ApuracaoIcmsIPI.h"
#include "assessment/TF_ApuracaoIcmsIPIDetalheApuracaoParcial.h"
#include "assessment/TF_ApuracaoIcmsIPIDetalheBlocoK.h"
#include "assessment/Consultas.h"
#include "base/DateTime.h"
#include "db/Database.h"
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

db::DataSource* dsLista()
{
    return &F_ApuracaoIcmsIPI->DS_MainTable;
}

bool vazio(const db::Field& f)
{
    return f.isNull() || QString::fromStdString(f.asString()).trimmed().isEmpty();
}

template <class C>
C* campo(QWidget* parent, const char* nome, const char* coluna, db::DataSource* fonte)
{
    C* c = ui::make<C>(parent, nome);
    c->bind(fonte, QString::fromLatin1(coluna));
    return c;
}

ui::DBCheckBox* opcao(QWidget* parent, const char* nome, const QString& texto, const char* coluna, db::DataSource* fonte)
{
    auto* c = campo<ui::DBCheckBox>(parent, nome, coluna, fonte);
    c->setText(texto);
    c->setValues(db::Value(1), db::Value(0));
    return c;
}

QString entreAspas(const QString& t)
{
    return QStringLiteral("\"") + t + QStringLiteral("\"");
}

bool emEdicao(const db::Query* q)
{
    return q && (q->state() == db::DataSetState::Edit || q->state() == db::DataSetState::Insert);
}

} // namespace

TF_ApuracaoIcmsIPIDetalhe::TF_ApuracaoIcmsIPIDetalhe(QWidget* parent)
    : TF_DetailGrid5(parent, QStringLiteral("F_ApuracaoIcmsIPIDetalhe"))
{
    setWindowTitle(QStringLiteral("Apuração ICMS e IPI - Detalhe"));
    OnCommit = [](bool) {};
    Q_EFDClassificacaoEstabelecimento.setSql(sql("Q_EFDClassificacaoEstabelecimento"));

    auto* layout = new QVBoxLayout(areaCliente);
    montaCabecalho(areaCliente);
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
    montaParametros();
    montaFechamento();
    revisao = new RevisaoNotas(*this);
    FirstTabField = dtpDataInicial;

    ui::connectHandler(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });
    ui::connectHandler(chkGeraBlocoK, &QCheckBox::clicked, this, [this] { chkGeraBlocoKClick(); });
    ui::connectHandler(rdgBlocoKCompleto, &ui::RadioGroup::itemIndexChanged, this, [this] { rdgBlocoKCompletoClick(); });
    ui::connectHandler(rgpAtividade, &ui::RadioGroup::itemIndexChanged, this, [this] { rgpAtividadeClick(); });
    ui::connectHandler(CK_DevolucaoSaidaCredito_e110, &QCheckBox::clicked, this, [this] { CK_DevolucaoSaidaClick(); });
    ui::connectHandler(CK_DevolucaoSaidaDebito_e110, &QCheckBox::clicked, this, [this] { CK_DevolucaoSaidaClick(); });
    ui::connectHandler(dtpDataInicial, &QLineEdit::editingFinished, this, [this] { dtpDataInicialExit(); });
    ui::connectHandler(ddeDataVencimentoIcms, &QLineEdit::editingFinished, this, [this] { dtpDataInicialExit(); });
    ui::onClick(b_entidade, this, [this] { b_entidadeClick(); });
    ui::connectHandler(edtEscritorioContabilidade, &QLineEdit::editingFinished, this,
                       [this] { edtEscritorioContabilidadeExit(); });
    ui::onClick(SpB_HistoricoDevolucaoSaida, this, [this] { SpB_HistoricoDevolucaoSaidaClick(); });
    ui::connectHandler(DBEdt_HistoricoDevolucaoSaida, &QLineEdit::editingFinished, this,
                       [this] { DBEdt_HistoricoDevolucaoSaidaExit(); });
    ui::onClick(BTN_Informacao, this, [this] { BTN_InformacaoClick(); });
    // F3 opens the look-up of the office and of the return history.
    auto f3 = onKeyPress;
    onKeyPress = [this, f3](QWidget* alvo, QKeyEvent* e) {
        if (e->key() == Qt::Key_F3 && alvo == edtEscritorioContabilidade) {
            b_entidade->click();
            return true;
        }
        if (e->key() == Qt::Key_F3 && alvo == DBEdt_HistoricoDevolucaoSaida) {
            SpB_HistoricoDevolucaoSaida->click();
            return true;
        }
        return f3 ? f3(alvo, e) : false;
    };
}

TF_ApuracaoIcmsIPIDetalhe::~TF_ApuracaoIcmsIPIDetalhe()
{
    ui::ModuleApplication::instance().freeForm(F_ApuracaoIcmsIPIDetalheApuracaoParcial);
}

void TF_ApuracaoIcmsIPIDetalhe::montaCabecalho(QWidget* area)
{
    db::DataSource* ds = dsLista();
    auto* cabecalho = ui::make<QWidget>(area, "pnlCabecalho");
    auto* linha = new QHBoxLayout(cabecalho);
    linha->addWidget(new QLabel(QStringLiteral("Apuração"), cabecalho));
    DBT_IdApuracao = campo<ui::DBText>(cabecalho, "DBT_IdApuracao", "ID_APURACAO_ICMS", ds);
    linha->addWidget(DBT_IdApuracao);
    linha->addWidget(new QLabel(QStringLiteral("Data Inicial"), cabecalho));
    dtpDataInicial = campo<ui::DBDateEdit>(cabecalho, "dtpDataInicial", "DATA_INICIAL", ds);
    linha->addWidget(dtpDataInicial);
    linha->addWidget(new QLabel(QStringLiteral("Data Final"), cabecalho));
    dtpDataFinal = campo<ui::DBDateEdit>(cabecalho, "dtpDataFinal", "DATA_FINAL", ds);
    dtpDataFinal->setReadOnly(true);
    linha->addWidget(dtpDataFinal);
    GpB_ApuracaoConsolidada = ui::make<QGroupBox>(cabecalho, "GpB_ApuracaoConsolidada",
                                                  QStringLiteral("  Apuração Consolidada por CNPJ e Inscrição Estadual"));
    auto* g = new QHBoxLayout(GpB_ApuracaoConsolidada);
    g->addWidget(new QLabel(QStringLiteral("CNPJ / IE:"), GpB_ApuracaoConsolidada));
    DBT_CgcIe = campo<ui::DBText>(GpB_ApuracaoConsolidada, "DBT_CgcIe", "CGC_IE", &F_ApuracaoIcmsIPI->DsEmpresa);
    g->addWidget(DBT_CgcIe);
    g->addWidget(new QLabel(QStringLiteral("Empresas:"), GpB_ApuracaoConsolidada));
    DBT_ListaEmpresa = campo<ui::DBText>(GpB_ApuracaoConsolidada, "DBT_ListaEmpresa", "LISTA_EMPRESA",
                                         &F_ApuracaoIcmsIPI->DsEmpresa);
    g->addWidget(DBT_ListaEmpresa);
    GpB_ApuracaoConsolidada->hide();
    linha->addWidget(GpB_ApuracaoConsolidada, 1);
    linha->addStretch();
}

void TF_ApuracaoIcmsIPIDetalhe::montaParametros()
{
    db::DataSource* ds = dsLista();
    QWidget* p = TbsParametros;
    auto* grade = new QGridLayout(p);

    auto* responsavel = ui::make<QGroupBox>(p, "GpB_Responsavel", QStringLiteral("Responsável"));
    auto* r = new QGridLayout(responsavel);
    DBEdt_NomeContador = campo<ui::DBEdit>(responsavel, "DBEdt_NomeContador", "NOME_CONTADOR", ds);
    DBEdt_CpfContador = campo<ui::DBEdit>(responsavel, "DBEdt_CpfContador", "CPF_CONTADOR", ds);
    DBEdt_CrcContador = campo<ui::DBEdit>(responsavel, "DBEdt_CrcContador", "CRC_CONTADOR", ds);
    edtEscritorioContabilidade = campo<ui::DBEdit>(responsavel, "edtEscritorioContabilidade", "ID_ENTIDADE_ESCRITORIO", ds);
    b_entidade = ui::makeSpeedButton(responsavel, "b_entidade", QStringLiteral("..."),
                                     QStringLiteral("Pesquisar o escritório de contabilidade (F3)"));
    DBT_NomeEscritorio = campo<ui::DBText>(responsavel, "DBT_NomeEscritorio", "NOME", ds);
    r->addWidget(new QLabel(QStringLiteral("Contador"), responsavel), 0, 0);
    r->addWidget(DBEdt_NomeContador, 0, 1, 1, 3);
    r->addWidget(new QLabel(QStringLiteral("CPF"), responsavel), 1, 0);
    r->addWidget(DBEdt_CpfContador, 1, 1);
    r->addWidget(new QLabel(QStringLiteral("CRC"), responsavel), 1, 2);
    r->addWidget(DBEdt_CrcContador, 1, 3);
    r->addWidget(new QLabel(QStringLiteral("Escritório Contabilidade"), responsavel), 2, 0);
    r->addWidget(edtEscritorioContabilidade, 2, 1);
    r->addWidget(b_entidade, 2, 2);
    r->addWidget(DBT_NomeEscritorio, 2, 3);
    grade->addWidget(responsavel, 0, 0);

    auto* efd = ui::make<QGroupBox>(p, "GpB_Efd", QStringLiteral(" EFD "));
    auto* e = new QFormLayout(efd);
    DBT_PerfilEfd = campo<ui::DBText>(efd, "DBT_PerfilEfd", "PERFIL_EFD", ds);
    DBT_VersaoEfd = campo<ui::DBText>(efd, "DBT_VersaoEfd", "VERSAO_EFD", ds);
    DBT_GeraBloco1010 = campo<ui::DBText>(efd, "DBT_GeraBloco1010", "GERA_BLOCO_1010", ds);
    e->addRow(QStringLiteral("Perfil"), DBT_PerfilEfd);
    e->addRow(QStringLiteral("Versão"), DBT_VersaoEfd);
    e->addRow(QStringLiteral("Gera Bloco 1010"), DBT_GeraBloco1010);
    grade->addWidget(efd, 0, 1);

    auto* parametros = ui::make<QGroupBox>(p, "GpB_Parametros", QString());
    auto* pa = new QVBoxLayout(parametros);
    chkRegistro1400 = opcao(parametros, "chkRegistro1400", QStringLiteral("Gera Registro 1400"), "GERA_BLOCO_1400", ds);
    chkGeraBlocoK = ui::make<QCheckBox>(parametros, "chkGeraBlocoK", QStringLiteral("Gerar Bloco K"));
    pa->addWidget(chkRegistro1400);
    pa->addWidget(chkGeraBlocoK);
    gbBlocoK = ui::make<QGroupBox>(parametros, "gbBlocoK", QString());
    auto* k = new QHBoxLayout(gbBlocoK);
    rdgBlocoKCompleto = campo<ui::DBRadioGroup>(gbBlocoK, "rdgBlocoKCompleto", "BLOCO_K_COMPLETO", ds);
    rdgBlocoKCompleto->setItems({QStringLiteral("Completo"), QStringLiteral("Simplificado"),
                                 QStringLiteral("Apenas registro de Saldos")});
    rdgBlocoKCompleto->setValues({db::Value(0), db::Value(2), db::Value(1)});
    rdgTipoDocBlocoK = campo<ui::DBRadioGroup>(gbBlocoK, "rdgTipoDocBlocoK", "TIPO_DOC_BLOCO_K", ds);
    rdgTipoDocBlocoK->setTitle(QStringLiteral("   Gerar registros de Produção por"));
    rdgTipoDocBlocoK->setItems({QStringLiteral("Período"), QStringLiteral("Dia"), QStringLiteral("Ordem de Produção")});
    rdgTipoDocBlocoK->setValues({db::Value(0), db::Value(1), db::Value(2)});
    BTN_Informacao = ui::makeSpeedButton(gbBlocoK, "BTN_Informacao", QStringLiteral("?"),
                                         QStringLiteral("Visualizar Registros previstos nas opções: Completo, Simplificado e Apenas registros de Saldos"));
    k->addWidget(rdgBlocoKCompleto);
    k->addWidget(rdgTipoDocBlocoK);
    k->addWidget(BTN_Informacao);
    pa->addWidget(gbBlocoK);
    grade->addWidget(parametros, 1, 0);

    rgpAtividade = campo<ui::DBRadioGroup>(p, "rgpAtividade", "ATIVIDADE_PREPONDERANTE", ds);
    rgpAtividade->setTitle(QStringLiteral("  Atividade Predominante  "));
    rgpAtividade->setItems({QStringLiteral("Industrial ou Equiparado Industrial"), QStringLiteral("Prestador de Serviços"),
                            QStringLiteral("Atividade de Comércio"), QStringLiteral("Atividade Financeira"),
                            QStringLiteral("Atividade Imobiliária")});
    rgpAtividade->setValues({db::Value(0), db::Value(1), db::Value(2), db::Value(3), db::Value(4)});
    pnlClassificacaoEstabelecimento = ui::make<QWidget>(p, "pnlClassificacaoEstabelecimento");
    auto* cl = new QHBoxLayout(pnlClassificacaoEstabelecimento);
    cl->addWidget(new QLabel(QStringLiteral("Classificação Estabelecimento"), pnlClassificacaoEstabelecimento));
    cmbClassificacaoEstabelecimento = campo<ui::DBLookupComboBox>(pnlClassificacaoEstabelecimento,
                                                                  "cmbClassificacaoEstabelecimento", "EFD_CLAS_ESTAB_IND", ds);
    cl->addWidget(cmbClassificacaoEstabelecimento, 1);
    auto* atividade = ui::make<QWidget>(p, "pnlAtividade");
    auto* at = new QVBoxLayout(atividade);
    at->addWidget(rgpAtividade);
    at->addWidget(pnlClassificacaoEstabelecimento);
    grade->addWidget(atividade, 1, 1);

    auto* r1100 = ui::make<QGroupBox>(p, "GpB_Registro1100", QStringLiteral(" Registro 1100 "));
    auto* r11 = new QVBoxLayout(r1100);
    rdgRegistro1100 = campo<ui::DBRadioGroup>(r1100, "rdgRegistro1100", "UTILIZA_DATA_AVERBACAO_1100", ds);
    rdgRegistro1100->setItems({QStringLiteral("Utilizar Data BL"), QStringLiteral("Utilizar Data Averbação")});
    rdgRegistro1100->setValues({db::Value(0), db::Value(1)});
    chkConsideracao1105_1110 = opcao(r1100, "chkConsideracao1105_1110",
                                     QStringLiteral("Considerar notas Canceladas e Denegadas no 1105 e 1110"),
                                     "CONSIDERA_NOTA_CANCELADA_1100", ds);
    r11->addWidget(rdgRegistro1100);
    r11->addWidget(chkConsideracao1105_1110);
    grade->addWidget(r1100, 2, 0);

    auto* credito = ui::make<QGroupBox>(p, "GpB_CreditoPresumido", QStringLiteral("Crédito Presumido / Crédito Outorgado"));
    auto* cr = new QVBoxLayout(credito);
    auto* saidas = ui::make<QGroupBox>(credito, "GpB_Saidas", QStringLiteral("Saídas"));
    auto* sa = new QVBoxLayout(saidas);
    CK_SaidaCreditoRegistro_e110 = opcao(saidas, "CK_SaidaCreditoRegistro_e110",
                                         QStringLiteral("Gera ajuste automático em Outros Créditos - Registro E110"),
                                         "SAIDA_CREDITO_REGISTRO_E110", ds);
    CK_SaidaRegistro_e111 = opcao(saidas, "CK_SaidaRegistro_e111", QStringLiteral("Gera Registro E111"),
                                  "SAIDA_REGISTRO_E111", ds);
    sa->addWidget(CK_SaidaCreditoRegistro_e110);
    sa->addWidget(CK_SaidaRegistro_e111);
    auto* devolucoes = ui::make<QGroupBox>(credito, "GpB_DevolucoesSaida", QStringLiteral("Devoluções de Saída"));
    auto* dv = new QGridLayout(devolucoes);
    CK_DevolucaoSaidaDebito_e110 = opcao(devolucoes, "CK_DevolucaoSaidaDebito_e110",
                                         QStringLiteral("Gera ajuste automático em Estorno de Créditos - Registro E110"),
                                         "DEVOLUCAO_SAIDA_CREDITO_E110", ds);
    CK_DevolucaoSaidaCredito_e110 = opcao(devolucoes, "CK_DevolucaoSaidaCredito_e110",
                                          QStringLiteral("Gera ajuste automático em Outros Débitos - Registro E110"),
                                          "DEVOLUCAO_SAIDA_DEBITO_E110", ds);
    CK_DevolucaoSaida_e111 = opcao(devolucoes, "CK_DevolucaoSaida_e111", QStringLiteral("Gera Registro E111"),
                                   "DEVOLUCAO_SAIDA_E111", ds);
    Lbl_HistoricoDevolucaoSaida = ui::make<QLabel>(devolucoes, "Lbl_HistoricoDevolucaoSaida", QStringLiteral("Histórico"));
    DBEdt_HistoricoDevolucaoSaida = campo<ui::DBEdit>(devolucoes, "DBEdt_HistoricoDevolucaoSaida", "ID_HISTORICO_ICMS", ds);
    SpB_HistoricoDevolucaoSaida = ui::makeSpeedButton(devolucoes, "SpB_HistoricoDevolucaoSaida", QStringLiteral("..."),
                                                      QStringLiteral("Pesquisar o histórico (F3)"));
    DBT_DescricaoHistorico = campo<ui::DBText>(devolucoes, "DBT_DescricaoHistorico", "DESCRICAO_HISTORICO_ICMS", ds);
    dv->addWidget(CK_DevolucaoSaidaDebito_e110, 0, 0, 1, 4);
    dv->addWidget(CK_DevolucaoSaidaCredito_e110, 1, 0, 1, 4);
    dv->addWidget(CK_DevolucaoSaida_e111, 2, 0, 1, 4);
    dv->addWidget(Lbl_HistoricoDevolucaoSaida, 3, 0);
    dv->addWidget(DBEdt_HistoricoDevolucaoSaida, 3, 1);
    dv->addWidget(SpB_HistoricoDevolucaoSaida, 3, 2);
    dv->addWidget(DBT_DescricaoHistorico, 3, 3);
    CK_GeraRegistro_c197 = opcao(credito, "CK_GeraRegistro_c197", QStringLiteral("Gera Registro C197"),
                                 "GERA_REGISTRO_C197", ds);
    cr->addWidget(saidas);
    cr->addWidget(devolucoes);
    cr->addWidget(CK_GeraRegistro_c197);
    grade->addWidget(credito, 2, 1);
    grade->setRowStretch(3, 1);
}

void TF_ApuracaoIcmsIPIDetalhe::montaFechamento()
{
    db::DataSource* ds = dsLista();
    QWidget* f = TabSheet4;
    auto* layout = new QVBoxLayout(f);
    auto* barra = ui::makeToolBar(f, "ToolBarFechamento");
    btnApurar = ui::makeSpeedButton(barra, "btnApurar", QStringLiteral("&Apurar"), QStringLiteral("Apurar o período"));
    btnImprimir = ui::makeSpeedButton(barra, "btnImprimir", QStringLiteral("&Imprimir"), QStringLiteral("Imprimir o livro"));
    barra->addWidget(btnApurar);
    barra->addWidget(btnImprimir);
    ui::onClick(btnImprimir, this, [this] { btnImprimirApuracaoClick(); });
    barra->addWidget(new QLabel(QStringLiteral("  Última apuração "), barra));
    barra->addWidget(campo<ui::DBText>(barra, "DBT_DataApuracao", "DATA_APURACAO", ds));
    barra->addWidget(new QLabel(QStringLiteral("  "), barra));
    barra->addWidget(campo<ui::DBText>(barra, "DBT_UsuarioApuracao", "USUARIO_APURACAO", ds));
    // The warning sits in a box of its own, so that showing and hiding it is the widgets' own.
    auto* aviso = ui::make<QWidget>(barra, "pnlAvisoInconsistencia");
    auto* av = new QHBoxLayout(aviso);
    av->setContentsMargins(0, 0, 0, 0);
    pnlPeriodoInconsistencia = ui::make<QLabel>(aviso, "pnlPeriodoInconsistencia", QStringLiteral("  Periodo com Inconsistências  "));
    pnlPeriodoInconsistencia->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    btnVisualizarDocInconsistencias = ui::makeSpeedButton(aviso, "btnVisualizarDocInconsistencias", QStringLiteral("..."),
                                                          QStringLiteral("Clique para Visualizar os Documentos Inconsistentes"));
    av->addWidget(pnlPeriodoInconsistencia);
    av->addWidget(btnVisualizarDocInconsistencias);
    barra->addWidget(aviso);
    pnlPeriodoInconsistencia->hide();
    btnVisualizarDocInconsistencias->hide();
    layout->addWidget(barra);

    auto* fechamento = ui::make<QGroupBox>(f, "GpB_Fechamento", QStringLiteral("Fechamento"));
    auto* fe = new QHBoxLayout(fechamento);
    fe->addWidget(new QLabel(QStringLiteral("Usuário"), fechamento));
    fe->addWidget(campo<ui::DBText>(fechamento, "DBT_UsuarioFechamento", "USUARIO_FECHAMENTO", ds));
    fe->addWidget(new QLabel(QStringLiteral("Data"), fechamento));
    fe->addWidget(campo<ui::DBText>(fechamento, "DBT_DataFechamento", "DATA_FECHAMENTO", ds));
    btnReabrir = ui::make<QPushButton>(fechamento, "btnReabrir", QStringLiteral("Fechar"));
    fe->addWidget(btnReabrir);
    layout->addWidget(fechamento);

    auto* arquivos = ui::make<QGroupBox>(f, "GpB_Arquivos", QStringLiteral("Arquivos"));
    PageControlArquivos = ui::make<QTabWidget>(arquivos, "PageControlArquivos");
    (new QVBoxLayout(arquivos))->addWidget(PageControlArquivos);
    for (const char* nome : {"EFD", "Sintegra", "GIA", "DMA", "DIME", "PGVAT", "DIEF"}) {
        const std::string folha = std::string("Tbs") + nome;
        QWidget* t = ui::addTabSheet(PageControlArquivos, folha.c_str(), QString::fromLatin1(nome));
        auto* g = new QGridLayout(t);
        const std::string caminho = std::string("edtCaminho") + nome;
        g->addWidget(new QLabel(QStringLiteral("Salvar em"), t), 0, 0);
        g->addWidget(ui::make<QLineEdit>(t, caminho.c_str()), 0, 1);
        const std::string diretorio = std::string("btnDiretorio") + nome;
        g->addWidget(ui::makeSpeedButton(t, diretorio.c_str(), QStringLiteral("..."), QStringLiteral("Escolher a pasta")), 0, 2);
        g->addWidget(new QLabel(QStringLiteral("Última geração"), t), 1, 0);
        const std::string usuario = std::string("USUARIO_GERACAO_") + (std::string(nome) == "Sintegra" ? "SINTEGRA" : nome);
        const std::string data = std::string("DATA_GERACAO_") + (std::string(nome) == "Sintegra" ? "SINTEGRA" : nome);
        auto* u = campo<ui::DBText>(t, ("DBT_" + usuario).c_str(), usuario.c_str(), ds);
        auto* d = campo<ui::DBText>(t, ("DBT_" + data).c_str(), data.c_str(), ds);
        g->addWidget(u, 1, 1);
        g->addWidget(d, 1, 2);
        const std::string gera = std::string("btnGera") + nome;
        g->addWidget(ui::makeSpeedButton(t, gera.c_str(), QStringLiteral("&Gerar"), QStringLiteral("Gerar o arquivo")), 2, 1);
    }
    layout->addWidget(arquivos);

    montaResumos(f);
    layout->addWidget(GpB_ResultadoApuracao, 1);
}

void TF_ApuracaoIcmsIPIDetalhe::FormCreate()
{
    TF_DetailGrid5::FormCreate();
    if (!F_ApuracaoIcmsIPIDetalheApuracaoParcial)
        ui::ModuleApplication::instance().createForm(F_ApuracaoIcmsIPIDetalheApuracaoParcial, this);
    codigosAlterados_ = false;
    cmbClassificacaoEstabelecimento->setListSource(&DS_EFDClassificacaoEstabelecimento, QStringLiteral("EFD_CLAS_ESTAB_IND"),
                                                   QStringLiteral("DESCRICAO_CLASSIFICACAO"));
}

void TF_ApuracaoIcmsIPIDetalhe::registraCarga(Carga etapa, std::function<void()> carga)
{
    cargas_.emplace_back(etapa, std::move(carga));
}

bool TF_ApuracaoIcmsIPIDetalhe::linhaFechada() const
{
    // The list's rows being read again close the row for a moment: its block-K options ask then.
    if (!MainTable || !MainTable->active() || MainTable->isEmpty())
        return false;
    return !vazio(MainTable->fieldByName("USUARIO_FECHAMENTO")) || !vazio(MainTable->fieldByName("DATA_FECHAMENTO"));
}

bool TF_ApuracaoIcmsIPIDetalhe::ApuracaoFechada()
{
    if (!MainTable || MainTable->fieldByName("ID_APURACAO_ICMS").isNull())
        return true;
    auto q = consulta("ApuracaoArmazenada", {{"ID_APURACAO_ICMS", MainTable->fieldByName("ID_APURACAO_ICMS").value()}});
    if (q->isEmpty())
        return true;
    return vazio(q->fieldByName("USUARIO_FECHAMENTO")) && vazio(q->fieldByName("DATA_FECHAMENTO"));
}

QString TF_ApuracaoIcmsIPIDetalhe::ReabrirOuFechar()
{
    if (!MainTable || MainTable->fieldByName("ID_APURACAO_ICMS").isNull())
        return QStringLiteral("Fechar");
    auto q = consulta("ApuracaoArmazenada", {{"ID_APURACAO_ICMS", MainTable->fieldByName("ID_APURACAO_ICMS").value()}});
    return !q->isEmpty() && !vazio(q->fieldByName("DATA_FECHAMENTO")) ? QStringLiteral("Reabrir") : QStringLiteral("Fechar");
}

void TF_ApuracaoIcmsIPIDetalhe::pinta(QWidget* w, bool habilitado)
{
    w->setBackgroundRole(habilitado ? QPalette::Base : QPalette::Button);
    QPalette p = w->palette();
    p.setColor(QPalette::Base, habilitado ? QApplication::palette().color(QPalette::Base)
                                          : QApplication::palette().color(QPalette::Button));
    w->setPalette(p);
}

void TF_ApuracaoIcmsIPIDetalhe::FormShow()
{
    TF_DetailGrid5::FormShow();
    setWindowState(windowState() | Qt::WindowMaximized);
    PageControl1->setCurrentWidget(TbsParametros);
    PageControlArquivos->setCurrentIndex(0);
    if (PageControlDebitos->count())
        PageControlDebitos->setCurrentIndex(0);
    if (PageControlCreditos->count())
        PageControlCreditos->setCurrentIndex(0);
    for (const char* nome : {"edtCaminhoEFD", "edtCaminhoGIA", "edtCaminhoSintegra", "edtCaminhoDIME", "edtCaminhoDMA"})
        ui::control<QLineEdit>(this, QString::fromLatin1(nome))->clear();
    dataInicialAoMostrar_ = QString::fromStdString(MainTable->fieldByName("DATA_INICIAL").asString());

    const bool reabrir = ReabrirOuFechar() == QStringLiteral("Reabrir");
    dtpDataInicial->setReadOnly(reabrir);
    pinta(dtpDataInicial, !reabrir);
    chkGeraBlocoK->setChecked(MainTable->fieldByName("GERA_BLOCO_K").asString() == "1");
    CarregaTela();

    rgpAtividade->setEnabled(vazio(MainTable->fieldByName("DATA_FECHAMENTO")));
    if (dtpDataInicial->isEnabled() && dtpDataInicial->isVisible())
        dtpDataInicial->setFocus();

    const std::string uf = F_ApuracaoIcmsIPI->QryEmpresa.fieldByName("UF").asString();
    ui::setTabSheetVisible(ui::control<QWidget>(this, QStringLiteral("TbsDIME")), uf == "SC");
    ui::setTabSheetVisible(ui::control<QWidget>(this, QStringLiteral("TbsDMA")), uf == "BA");

    const bool aberta = ApuracaoFechada();
    for (QWidget* w : {partialAdd, partialDelete})
        if (w)
            w->setEnabled(aberta);
    chkRegistro1400->setEnabled(aberta);
    rdgRegistro1100->setEnabled(aberta);
    chkConsideracao1105_1110->setEnabled(aberta);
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

    pnlPeriodoInconsistencia->hide();
    btnVisualizarDocInconsistencias->hide();
    GpB_ApuracaoConsolidada->setVisible(F_ApuracaoIcmsIPI->QryEmpresa.fieldByName("QTDE_CGC").asInteger() > 1);

    const bool cat66 = EmpresaGeraPortariaCAT66(MainTable->fieldByName("CODIGO_EMPRESA").asInteger());
    for (QTabWidget* paginas : {PageControlDebitos, PageControlCreditos})
        for (int i = 0; i < paginas->count(); ++i)
            if (paginas->widget(i)->objectName().contains(QStringLiteral("PortariaCAT")))
                ui::setTabSheetVisible(paginas->widget(i), cat66);
}

void TF_ApuracaoIcmsIPIDetalhe::CarregaTela()
{
    db::Query& t = *MainTable;
    db::Field& inicial = t.fieldByName("DATA_INICIAL");
    if (!inicial.isNull()) {
        const base::DateTime d = inicial.asDateTime();
        const base::DateTime primeiro = base::DateTime::fromParts(d.year(), d.month(), 1);
        if (d.msecs() != primeiro.msecs() && emEdicao(&t))
            inicial.setValue(db::Value(primeiro));
    }
    Q_EFDClassificacaoEstabelecimento.close();
    Q_EFDClassificacaoEstabelecimento.open();

    const db::Value vigencia = F_ApuracaoIcmsIPI->QryEmpresa.fieldByName("DATA_VIGENCIA_BLOCO_K").value();
    if (!inicial.isNull() && blocoKObrigatorio(vigencia, inicial.asDateTime())) {
        chkGeraBlocoK->setChecked(true);
        chkGeraBlocoK->setEnabled(false);
    } else {
        chkGeraBlocoK->setEnabled(true);
        if (t.state() == db::DataSetState::Insert)
            chkGeraBlocoK->setChecked(false);
    }
    QApplication::processEvents();
    repaint();

    for (const auto& [etapa, carga] : cargas_)
        if (etapa == Carga::Notas)
            carga();
    for (const auto& [etapa, carga] : cargas_)
        if (etapa == Carga::Resumos)
            carga();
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
        AtivaDesativaCampos("PARAMETROS", btnReabrir->text() == QStringLiteral("Fechar"));
        repaint();
    }
}

void TF_ApuracaoIcmsIPIDetalhe::AtivaDesativaCampos(const std::string& Tipo, bool Ativa)
{
    const QString tipo = QString::fromStdString(Tipo).toUpper();
    const bool fechada = !vazio(MainTable->fieldByName("DATA_FECHAMENTO"));
    if (Ativa) {
        const bool secao = tipo == QStringLiteral("ST") || tipo == QStringLiteral("ICMS") || tipo == QStringLiteral("DIFAL")
                           || tipo == QStringLiteral("FCP") || tipo == QStringLiteral("FUNDERSUL");
        for (QWidget* w : controlesObrigacao) {
            w->setEnabled(true);
            QPalette p = w->palette();
            p.setColor(QPalette::Text, !fechada || secao ? QColor(Qt::black) : QApplication::palette().color(QPalette::Base));
            w->setPalette(p);
        }
    }
    if (tipo == QStringLiteral("PARAMETROS")) {
        for (ui::DBEdit* e : {DBEdt_NomeContador, DBEdt_CpfContador, DBEdt_CrcContador, edtEscritorioContabilidade}) {
            e->setReadOnly(!Ativa);
            pinta(e, Ativa);
        }
        b_entidade->setEnabled(Ativa);
        rgpAtividade->setEnabled(Ativa);
        cmbClassificacaoEstabelecimento->setReadOnly(!Ativa);
        pinta(cmbClassificacaoEstabelecimento, Ativa);
    }
    const bool aberta = ApuracaoFechada();
    for (QWidget* w : {static_cast<QWidget*>(pnlResultadoApuracao), static_cast<QWidget*>(pnlResumoIcmsST),
                       static_cast<QWidget*>(pnlResumoDIFAL), static_cast<QWidget*>(pnlResumoFCP),
                       static_cast<QWidget*>(pnlResumoFundersul)})
        w->setEnabled(aberta);
}

void TF_ApuracaoIcmsIPIDetalhe::chkGeraBlocoKClick()
{
    BTN_Informacao->setEnabled(true);
    const bool habilitado = grupoBlocoKHabilitado(chkGeraBlocoK->isChecked(), linhaFechada());
    gbBlocoK->setEnabled(true);
    rdgBlocoKCompleto->setEnabled(habilitado);
    rdgTipoDocBlocoK->setEnabled(habilitado);
}

void TF_ApuracaoIcmsIPIDetalhe::rdgBlocoKCompletoClick()
{
    BTN_Informacao->setEnabled(true);
    if (!chkGeraBlocoK->isChecked())
        return;
    rdgTipoDocBlocoK->setEnabled(producaoBlocoKHabilitada(rdgBlocoKCompleto->itemIndex(), linhaFechada()));
}

void TF_ApuracaoIcmsIPIDetalhe::rgpAtividadeClick()
{
    if (!MainTable || !MainTable->active())
        return;
    const bool visivel = classificacaoVisivel(rgpAtividade->itemIndex(), MainTable->fieldByName("VERSAO_EFD").asString());
    pnlClassificacaoEstabelecimento->setEnabled(visivel);
    pnlClassificacaoEstabelecimento->setVisible(visivel);
}

void TF_ApuracaoIcmsIPIDetalhe::CK_DevolucaoSaidaClick()
{
    const bool habilitado = historicoDevolucaoHabilitado(CK_GeraRegistro_c197->isEnabled(),
                                                         CK_DevolucaoSaidaCredito_e110->isChecked(),
                                                         CK_DevolucaoSaidaDebito_e110->isChecked());
    DBEdt_HistoricoDevolucaoSaida->setEnabled(habilitado);
    Lbl_HistoricoDevolucaoSaida->setEnabled(habilitado);
    SpB_HistoricoDevolucaoSaida->setEnabled(habilitado);
    pinta(DBEdt_HistoricoDevolucaoSaida, habilitado);
    if (!habilitado && emEdicao(MainTable) && !vazio(MainTable->fieldByName("ID_HISTORICO_ICMS"))) {
        MainTable->fieldByName("ID_HISTORICO_ICMS").clear();
        MainTable->fieldByName("DESCRICAO_HISTORICO_ICMS").clear();
    }
}

void TF_ApuracaoIcmsIPIDetalhe::dtpDataInicialExit()
{
    const db::Field& inicial = MainTable->fieldByName("DATA_INICIAL");
    if (inicial.isNull())
        return;
    const db::Value permite = framework::BuscaConfiguracao("PERMITE_ALT_PERIODO_APURACAO");
    if (dataFinalSegueInicial(permite) && emEdicao(MainTable))
        MainTable->fieldByName("DATA_FINAL").setValue(db::Value(framework::UltimoDiaMes(inicial.asDateTime())));
    if (QString::fromStdString(inicial.asString()) != dataInicialAoMostrar_ || MainTable->state() == db::DataSetState::Insert)
        CarregaTela();
}

std::string TF_ApuracaoIcmsIPIDetalhe::ObterNomeEntidade(const db::Value& id)
{
    auto q = consulta("ObterNomeEntidade", {{"ID_ENTIDADE", id}});
    return q->isEmpty() ? std::string() : q->fieldByName("NOME").asString();
}

void TF_ApuracaoIcmsIPIDetalhe::b_entidadeClick()
{
    edtEscritorioContabilidade->setFocus();
    const db::Value id = framework::F_PesquisaGlobal5->Open(sql("PesquisaEntidade"), 1, 3, 3, framework::pgWordSearch);
    if (id.isNull())
        return;
    MainTable->fieldByName("ID_ENTIDADE_ESCRITORIO").setValue(id);
    MainTable->fieldByName("NOME").setValue(db::Value(ObterNomeEntidade(id)));
}

void TF_ApuracaoIcmsIPIDetalhe::edtEscritorioContabilidadeExit()
{
    const QString texto = edtEscritorioContabilidade->text().trimmed();
    if (texto.isEmpty())
        return;
    // A code that is no whole number is named to the user instead of failing in a conversion.
    bool numero = false;
    const qlonglong id = texto.toLongLong(&numero);
    if (!numero) {
        ui::Dialogs::instance().warning(QStringLiteral("O código do Escritório Contabilidade \"") + texto
                                        + QStringLiteral("\" não é um número. Por favor verifique!"));
        edtEscritorioContabilidade->setFocus();
        throw ui::Abort();
    }
    MainTable->fieldByName("NOME").setValue(db::Value(ObterNomeEntidade(db::Value(static_cast<std::int64_t>(id)))));
}

void TF_ApuracaoIcmsIPIDetalhe::SpB_HistoricoDevolucaoSaidaClick()
{
    DBEdt_HistoricoDevolucaoSaida->setFocus();
    const db::Value codigo =
        framework::F_PesquisaGlobal5->Open(sql("PesquisaHistoricoDevolucao"), 1, 2, 1, framework::pgWordSearch);
    if (codigo.isNull())
        return;
    MainTable->fieldByName("ID_HISTORICO_ICMS").setValue(codigo);
    DBEdt_HistoricoDevolucaoSaidaExit();
}

void TF_ApuracaoIcmsIPIDetalhe::DBEdt_HistoricoDevolucaoSaidaExit()
{
    db::Field& descricao = MainTable->fieldByName("DESCRICAO_HISTORICO_ICMS");
    const db::Field& codigo = MainTable->fieldByName("ID_HISTORICO_ICMS");
    if (vazio(codigo)) {
        descricao.clear();
        return;
    }
    auto recusa = [&](const QString& texto) {
        ui::Dialogs::instance().warning(texto);
        descricao.clear();
        DBEdt_HistoricoDevolucaoSaida->setFocus();
        throw ui::Abort();
    };
    auto h = consulta("HistoricoIcms", {{"ID_HISTORICO_ICMS", codigo.value()}});
    if (h->isEmpty())
        recusa(QStringLiteral("Código Histórico ") + QString::fromStdString(codigo.asString())
               + QStringLiteral(" inválido ou não cadastrado."));
    const QString texto = QString::fromStdString(h->fieldByName("DESCRICAO").asString());
    if (h->fieldByName("TIPO").asString() != "D")
        recusa(QStringLiteral("Atenção! O Histórico ") + entreAspas(texto) + QStringLiteral(" Não é do tipo ")
               + entreAspas(QStringLiteral("Débito")) + QStringLiteral("."));
    if (!h->fieldByName("ESTORNO").isNull() && h->fieldByName("ESTORNO").asInteger() > 0)
        recusa(QStringLiteral("Atenção! O Histórico ") + entreAspas(texto) + QStringLiteral(" Não pode ser do tipo ")
               + entreAspas(QStringLiteral("Estorno")) + QStringLiteral("."));
    descricao.setValue(h->fieldByName("DESCRICAO").value());
}

void TF_ApuracaoIcmsIPIDetalhe::BTN_InformacaoClick()
{
    TF_ApuracaoIcmsIPIDetalheBlocoK* janela = nullptr;
    ui::ModuleApplication::instance().createForm(janela, this);
    janela->showModal();
    ui::ModuleApplication::instance().freeForm(janela);
}

void TF_ApuracaoIcmsIPIDetalhe::PageControl1Change()
{
    for (QTabWidget* paginas : {PageControlDebitos, PageControlCreditos})
        if (paginas->count())
            paginas->setCurrentIndex(0);
    if (PageControl1->currentWidget() == TabSheet4) {
        TabSheet4Show();
        if (btnReabrir->isEnabled() && btnReabrir->isVisible())
            btnReabrir->setFocus();
        if (MainTable && !vazio(MainTable->fieldByName("DATA_APURACAO")))
            ExibeAvisoInconsistencias();
    }
}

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
    revisao->postaNotas();
    TF_DetailGrid5::B_GravaClick();
}

void TF_ApuracaoIcmsIPIDetalhe::B_NovoClick(QObject* Sender)
{
    TF_DetailGrid5::B_NovoClick(Sender);
    edtEscritorioContabilidade->clear();
    rgpAtividade->setItemIndex(-1);
    const base::DateTime hoje = framework::DataHoraServidor();
    MainTable->fieldByName("DATA_INICIAL").setValue(db::Value(base::DateTime::fromParts(hoje.year(), hoje.month(), 1)));
    MainTable->fieldByName("DATA_FINAL").setValue(db::Value(framework::UltimoDiaMes(hoje)));
}

void TF_ApuracaoIcmsIPIDetalhe::ExcluiRegistro(db::Query& MTable)
{
    if (ui::Dialogs::instance().confirm(QStringLiteral("Deseja excluir registro?"), ui::MessageButtons::YesNo) != ui::mrYes)
        return;
    MainTable = &MTable;
    db::Transaction transacao(db::Database::byName(MTable.databaseName()), db::Transaction::Open::TakeOver);
    try {
        // The stored row decides, whatever the state of the one on screen.
        auto armazenada = consulta("ApuracaoArmazenada",
                                        {{"ID_APURACAO_ICMS", MTable.fieldByName("ID_APURACAO_ICMS").value()}});
        if (!armazenada->isEmpty() && !vazio(armazenada->fieldByName("DATA_FECHAMENTO")))
            throw std::runtime_error("Operação não permitida! \r O Regsitro de Apuração está fechado.");
        if (!armazenada->isEmpty() && armazenada->fieldByName("QTDE_PARCIAIS").asInteger() > 0)
            throw std::runtime_error("Operação não permitida! \r A Apuração possui apurações parciais: exclua as "
                                     "apurações parciais antes de excluir a apuração.");
        MTable.deleteRecord();
        MTable.applyUpdates();
        OnCommit(true);
        transacao.commit();
    } catch (...) {
        transacao.rollback();
        MTable.cancelUpdates();
        throw;
    }
    MTable.commitUpdates();
}

bool TF_ApuracaoIcmsIPIDetalhe::FormClose()
{
    if (!TF_DetailGrid5::FormClose())
        return false;
    revisao->fecha();
    return true;
}

} // namespace assessment
