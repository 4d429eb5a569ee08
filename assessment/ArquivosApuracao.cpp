#include "assessment/ArquivosApuracao.h"

#include "assessment/TF_ApuracaoIcmsIPI.h"
#include "assessment/TF_ApuracaoIcmsIPIDetalhe.h"
#include "ui/Controls.h"
#include "ui/DBText.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace assessment {

ArquivosApuracao::ArquivosApuracao(TF_ApuracaoIcmsIPIDetalhe& detalhe, QVBoxLayout* fechamento)
    : QObject(&detalhe), d_(detalhe)
{
    db::DataSource* ds = &F_ApuracaoIcmsIPI->DS_MainTable;
    auto* arquivos = ui::make<QGroupBox>(d_.TabSheet4, "GpB_Arquivos", QStringLiteral("Arquivos"));
    d_.PageControlArquivos = ui::make<QTabWidget>(arquivos, "PageControlArquivos");
    (new QVBoxLayout(arquivos))->addWidget(d_.PageControlArquivos);
    for (const char* nome : {"EFD", "Sintegra", "GIA", "DMA", "DIME", "PGVAT", "DIEF"}) {
        const std::string folha = std::string("Tbs") + nome;
        QWidget* t = ui::addTabSheet(d_.PageControlArquivos, folha.c_str(), QString::fromLatin1(nome));
        auto* g = new QGridLayout(t);
        const std::string caminho = std::string("edtCaminho") + nome;
        g->addWidget(new QLabel(QStringLiteral("Salvar em"), t), 0, 0);
        g->addWidget(ui::make<QLineEdit>(t, caminho.c_str()), 0, 1);
        const std::string diretorio = std::string("btnDiretorio") + nome;
        g->addWidget(ui::makeSpeedButton(t, diretorio.c_str(), QStringLiteral("..."), QStringLiteral("Escolher a pasta")), 0, 2);
        g->addWidget(new QLabel(QStringLiteral("Última geração"), t), 1, 0);
        const std::string usuario = std::string("USUARIO_GERACAO_") + (std::string(nome) == "Sintegra" ? "SINTEGRA" : nome);
        const std::string data = std::string("DATA_GERACAO_") + (std::string(nome) == "Sintegra" ? "SINTEGRA" : nome);
        auto* u = ui::makeBound<ui::DBText>(t, ("DBT_" + usuario).c_str(), usuario.c_str(), ds);
        auto* d = ui::makeBound<ui::DBText>(t, ("DBT_" + data).c_str(), data.c_str(), ds);
        g->addWidget(u, 1, 1);
        g->addWidget(d, 1, 2);
        const std::string gera = std::string("btnGera") + nome;
        g->addWidget(ui::makeSpeedButton(t, gera.c_str(), QStringLiteral("&Gerar"), QStringLiteral("Gerar o arquivo")), 2, 1);
    }
    fechamento->addWidget(arquivos);
}

void ArquivosApuracao::FormShow(const std::string& uf)
{
    d_.PageControlArquivos->setCurrentIndex(0);
    for (const char* nome : {"edtCaminhoEFD", "edtCaminhoGIA", "edtCaminhoSintegra", "edtCaminhoDIME", "edtCaminhoDMA"})
        ui::control<QLineEdit>(&d_, QString::fromLatin1(nome))->clear();
    ui::setTabSheetVisible(ui::control<QWidget>(&d_, QStringLiteral("TbsDIME")), uf == "SC");
    ui::setTabSheetVisible(ui::control<QWidget>(&d_, QStringLiteral("TbsDMA")), uf == "BA");
}

} // namespace assessment
