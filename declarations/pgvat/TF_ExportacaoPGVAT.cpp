/*
 * Gathers the inputs of one PGVAT run and hands them to geraArquivoPgvat. The constructor stores
 * the company, assessment, period and path, while the purpose is read from the radio group at the
 * moment of the click. The run passes its findings to a callback that opens the registration
 * report, and the path in its result decides what ArquivoGerado() answers.
 */
#include "declarations/pgvat/TF_ExportacaoPGVAT.h"

#include "declarations/pgvat/RelatorioInscricaoPgvat.h"

#include "efd/engine/KeyLists.h"

#include "db/Database.h"
#include "db/Statement.h"
#include "ui/Controls.h"
#include "ui/Dialogs.h"
#include "ui/RadioGroup.h"

#include <QGridLayout>
#include <QVBoxLayout>
#include <QToolButton>
#include <QWidget>

namespace declaracoes::pgvat {

TF_ExportacaoPGVAT::TF_ExportacaoPGVAT(QWidget* AOwner, int CodigoEmpresa, int IdApuracao,
                                       const base::DateTime& dataInicial, const base::DateTime& dataFinal,
                                       const QString& caminhoArquivo)
    : framework::TF_Print_Form5(AOwner, QStringLiteral("F_ExportacaoPGVAT")),
      v_CodigoEmpresa(CodigoEmpresa), v_idApuracaoIcms(IdApuracao), v_DataInicial(dataInicial),
      v_DataFinal(dataFinal), v_caminhoArquivo(caminhoArquivo.trimmed())
{
    setWindowTitle(QStringLiteral("PGVAT Versão 1.0.0.2"));
    ui::setCaption(B_Imprime, QStringLiteral("&Gerar Arquivo"));
    mostraBotao(B_Visualiza, false);

    // The panel joins the vertical layout the base form has already installed, so the base
    // constructor must have created a QVBoxLayout; for another kind of layout the cast gives null.
    auto* top = qobject_cast<QVBoxLayout*>(QWidget::layout());
    auto* painel = new QWidget(this);
    auto* g = new QGridLayout(painel);
    cxRadioGroup1 = ui::make<ui::RadioGroup>(painel, "cxRadioGroup1", QStringLiteral("Finalidade do Arquivo"));
    cxRadioGroup1->setItems({QStringLiteral("Remessa do Arquivo Original"), QStringLiteral("Remessa do Arquivo Substituto")});
    cxRadioGroup1->setItemIndex(0);
    g->addWidget(cxRadioGroup1, 0, 0);
    top->addWidget(painel, 1);
    resize(420, 200);
}

void TF_ExportacaoPGVAT::B_ImprimeClick(QObject* Sender)
{
    TF_Print_Form5::B_ImprimeClick(Sender);
    // Cleared before the run, so an exception from geraArquivoPgvat leaves it false instead of
    // keeping the previous run's answer.
    arquivoGerado_ = false;
    Entradas e;
    e.empresa = v_CodigoEmpresa;
    e.apuracao = v_idApuracaoIcms;
    e.inicio = v_DataInicial;
    e.fim = v_DataFinal;
    // The group counts from 0 and the purpose from 1: the original file (index 0) gives 1, the
    // substitute (index 1) gives 2.
    e.finalidade = cxRadioGroup1->itemIndex() + 1;
    e.arquivo = v_caminhoArquivo.toStdString();
    const Resultado r = geraArquivoPgvat(db::Database::byName("Data_Base").connection(), e, ui::Dialogs::instance(),
                                         [this](const std::vector<Inconsistencia>& i) { visualiza(i); });
    // An empty path in the result means that no file was completed.
    arquivoGerado_ = !r.arquivo.caminho.empty();
}

void TF_ExportacaoPGVAT::IncluirClausulaIN(int chave, const QString& caracter, double numero)
{
    db::Statement q(db::Database::byName("Data_Base").connection(), efd::KeyLists::incluirSql());
    q.bind("CHAVE", db::Value(chave));
    q.bind("CARACTER", db::Value(caracter.toStdString()));
    q.bind("NUMERO", db::Value(numero));
    q.execute();
}

void TF_ExportacaoPGVAT::visualiza(const std::vector<Inconsistencia>& inconsistencias)
{
    visualizaRelatorioInscricao(inconsistencias);
}

} // namespace declaracoes::pgvat
