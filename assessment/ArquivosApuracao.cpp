/*
 * Builds a page with one sheet per declaration file and runs the writer behind each generate
 * button. A button's handler refuses an unsuitable assessment, posts the pending row, hands the
 * period and path to a writer, and records the result only when the writer's ArquivoGerado is
 * true. Recording goes through registraGeracao, except for DIEF, whose writer records by itself
 * and leaves the form to reload the row. The row is the form's MainTable, shared by the handlers
 * through d_, while the company's state and its GIA version come from the list form's QryEmpresa.
 */
#include "assessment/ArquivosApuracao.h"

#include "assessment/TF_ApuracaoIcmsIPI.h"
#include "assessment/TF_ApuracaoIcmsIPIDetalhe.h"
#include "declarations/dief/TF_ExportacaoDIEF.h"
#include "declarations/dime/TF_ExportacaoDIME.h"
#include "declarations/dma/TF_ExportacaoDMA.h"
#include "declarations/pgvat/TF_ExportacaoPGVAT.h"
#include "declarations/gia/TF_ExportacaoNovaGIA.h"
#include "declarations/gia/TF_ExportacaoNovaGIA0210.h"
#include "declarations/sintegra/TF_ExportacaoSintegra.h"
#include "efd/forms/EfdWriterForm.h"
#include "efd/forms/GeracaoApuracao.h"
#include "efd/forms/TF_ExportacaoEFD312.h"
#include "efd/forms/TF_ExportacaoEFD316.h"

#include "base/ScopeExit.h"
#include "db/Database.h"
#include "db/Transaction.h"
#include "framework/RecarregaRegistro.h"
#include "framework/RotinasBanco.h"
#include "ui/Abort.h"
#include "ui/Controls.h"
#include "ui/DBText.h"
#include "ui/Dialogs.h"
#include "ui/Handlers.h"

#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <filesystem>
#include <memory>

namespace assessment {

namespace {

// One row describes one sheet: its caption, the object names of its widgets, the button's text and
// the stamp suffix. The constructor builds the sheets from these rows alone, so their layout is
// the same.
struct Folha {
    // Also the key by which the directory button's handler picks the proposed file name; changing
    // a caption here means changing that comparison too.
    const char* titulo;
    const char* folha;
    const char* caminho;
    const char* diretorio;
    const char* gera;
    // Read as UTF-8; the ampersand marks the shortcut letter.
    const char* legenda;
    const char* carimbo; // the suffix of the row's stamps
};

// The order is binding: the constructor pairs row i with entry i of folhas, caminhos and geras. A
// new sheet needs an entry at the same position in all three, or buttons and edits end up in the
// wrong members.
constexpr Folha kFolhas[] = {
    {"EFD", "tbsEFD", "EdtSalvarEmEFD", "b_diretorioEFD", "SpeedButton10", "G&erar Arquivo", "EFD"},
    {"Sintegra", "tbsSintegra", "EdtSalvarEmSintegra", "b_diretorioSintegra", "SpeedButton12", "Gerar &Arquivo", "SINTEGRA"},
    {"GIA", "tbsGIA", "EdtSalvarEmGIA", "b_diretorioGIA", "b_GerarArquivoGIA", "Gerar &Arquivo", "GIA"},
    {"DMA", "tbsDMA", "EdtSalvarEmDma", "b_diretorioDMA", "b_GerarArquivoDMA", "Gerar &Arquivo", "DMA"},
    {"DIME", "tbsDIME", "EdtSalvarEmDIME", "b_diretorioDIME", "b_GerarArquivoDIME", "Gerar &Arquivo", "DIME"},
    {"PGVAT", "tbsPGVAT", "EdtSalvarEmPGVAT", "b_diretorioPGVAT", "b_GerarArquivoPGVAT", "Gerar &Arquivo", "PGVAT"},
    {"DIEF", "tbsDIEF", "edtSalvarEmDIEF", "b_DiretorioDIEF", "b_GerarArquivoDIEF", "Gerar &Arquivo", "DIEF"},
};

// The month of a date field in two digits: March gives "03", November "11".
QString mes(const db::Field& f) { return QStringLiteral("%1").arg(f.asDateTime().month(), 2, 10, QLatin1Char('0')); }

} // namespace

// The object is a QObject child of the form, so Qt deletes it with the form and d_ stays valid for
// the handlers. F_ApuracaoIcmsIPI must already exist, as the stamp labels bind to its data source.
ArquivosApuracao::ArquivosApuracao(TF_ApuracaoIcmsIPIDetalhe& detalhe, QVBoxLayout* fechamento)
    : QObject(&detalhe), d_(detalhe)
{
    db::DataSource* ds = &F_ApuracaoIcmsIPI->DS_MainTable;
    auto* arquivos = ui::make<QGroupBox>(d_.TabSheet4, "GpB_Arquivos", QStringLiteral("Arquivos"));
    d_.PgcArquivos = ui::make<QTabWidget>(arquivos, "PgcArquivos");
    (new QVBoxLayout(arquivos))->addWidget(d_.PgcArquivos);
    // Addresses of the member pointers, so that the loop can fill tbsEFD and its siblings by
    // index.
    QWidget** folhas[] = {&tbsEFD, &tbsSintegra, &tbsGIA, &tbsDMA, &tbsDIME, &tbsPGVAT, &tbsDIEF};
    QLineEdit** caminhos[] = {&EdtSalvarEmEFD, &EdtSalvarEmSintegra, &EdtSalvarEmGIA, &EdtSalvarEmDma,
                              &EdtSalvarEmDIME, &EdtSalvarEmPGVAT, &edtSalvarEmDIEF};
    QToolButton** geras[] = {&SpeedButton10, &SpeedButton12, &b_GerarArquivoGIA, &b_GerarArquivoDMA,
                             &b_GerarArquivoDIME, &b_GerarArquivoPGVAT, &b_GerarArquivoDIEF};
    for (std::size_t i = 0; i < std::size(kFolhas); ++i) {
        const Folha& f = kFolhas[i];
        QWidget* t = ui::addTabSheet(d_.PgcArquivos, f.folha, QString::fromLatin1(f.titulo));
        *folhas[i] = t;
        auto* g = new QGridLayout(t);
        g->addWidget(new QLabel(QStringLiteral("Salvar em"), t), 0, 0);
        *caminhos[i] = ui::make<QLineEdit>(t, f.caminho);
        g->addWidget(*caminhos[i], 0, 1);
        QToolButton* diretorio = ui::makeSpeedButton(t, f.diretorio, QStringLiteral("..."), QStringLiteral("Escolher o arquivo"));
        g->addWidget(diretorio, 0, 2);
        g->addWidget(new QLabel(QStringLiteral("Última geração"), t), 1, 0);
        // The suffix completes the field names: "GIA" gives USUARIO_GERACAO_GIA and
        // DATA_GERACAO_GIA, the same pair registraGeracao writes.
        const std::string usuario = std::string("USUARIO_GERACAO_") + f.carimbo;
        const std::string data = std::string("DATA_GERACAO_") + f.carimbo;
        g->addWidget(ui::makeBound<ui::DBText>(t, ("DBT_" + usuario).c_str(), usuario.c_str(), ds), 1, 1);
        g->addWidget(ui::makeBound<ui::DBText>(t, ("DBT_" + data).c_str(), data.c_str(), ds), 1, 2);
        *geras[i] = ui::makeSpeedButton(t, f.gera, QString::fromUtf8(f.legenda), QStringLiteral("Gerar o arquivo"));
        g->addWidget(*geras[i], 2, 1);
        const QString titulo = QString::fromLatin1(f.titulo);
        // The title is captured by value because the handler outlives the loop's pass.
        // DATA_INICIAL is read at the click, so the proposed name follows the row then current: an
        // EFD period beginning in March proposes "EFD-03.txt".
        ui::onClick(diretorio, &d_, [this, titulo] {
            const db::Field& inicial = d_.MainTable->fieldByName("DATA_INICIAL");
            QString nome;
            if (titulo == QStringLiteral("EFD"))
                nome = QStringLiteral("EFD-") + mes(inicial) + QStringLiteral(".txt");
            else if (titulo == QStringLiteral("Sintegra"))
                nome = QStringLiteral("Sintegra-") + mes(inicial) + QStringLiteral(".txt");
            else if (titulo == QStringLiteral("GIA"))
                nome = QStringLiteral("NOVAGIA-") + mes(inicial) + QStringLiteral(".txt");
            else if (titulo == QStringLiteral("DMA"))
                nome = QStringLiteral("ADMA.txt");
            else if (titulo == QStringLiteral("DIME"))
                nome = QStringLiteral("DIME.txt");
            else if (titulo == QStringLiteral("PGVAT"))
                nome = QStringLiteral("PGVAT-") + mes(inicial) + QStringLiteral(".txt");
            else
                nome = QStringLiteral("DIEF.txt");
            b_diretorioClick(nome);
        });
    }
    // Connected only after the loop, which is what gives these button pointers their value.
    ui::onClick(SpeedButton10, &d_, [this] { SpeedButton10Click(); });
    ui::onClick(SpeedButton12, &d_, [this] { SpeedButton12Click(); });
    ui::onClick(b_GerarArquivoGIA, &d_, [this] { b_GerarArquivoGIAClick(); });
    ui::onClick(b_GerarArquivoDMA, &d_, [this] { b_GerarArquivoDMAClick(); });
    ui::onClick(b_GerarArquivoDIME, &d_, [this] { b_GerarArquivoDIMEClick(); });
    ui::onClick(b_GerarArquivoPGVAT, &d_, [this] { b_GerarArquivoPGVATClick(); });
    ui::onClick(b_GerarArquivoDIEF, &d_, [this] { b_GerarArquivoDIEFClick(); });
    fechamento->addWidget(arquivos);
}

// Called with the state of the company shown: "SC" shows the DIME sheet and hides DMA, "BA" does
// the reverse, and another state such as "SP" hides both.
void ArquivosApuracao::FormShow(const std::string& uf)
{
    // Index 0 is the EFD sheet, the first row of kFolhas, which no state hides.
    d_.PgcArquivos->setCurrentIndex(0);
    for (QLineEdit* e : {EdtSalvarEmEFD, EdtSalvarEmGIA, EdtSalvarEmSintegra, EdtSalvarEmDIME, EdtSalvarEmDma})
        e->clear();
    ui::setTabSheetVisible(tbsDIME, uf == "SC");
    ui::setTabSheetVisible(tbsDMA, uf == "BA");
}

// Finds the edit to fill from the sheet in front, not from the button pressed, so one handler
// serves all the sheets.
void ArquivosApuracao::b_diretorioClick(const QString& arquivo)
{
    // The one save dialog of the sheets: the proposed name in the user's home (the Part's "C:\").
    QLineEdit* edit = nullptr;
    QWidget* atual = d_.PgcArquivos->currentWidget();
    // Each edit was created with its sheet as parent, so comparing parents finds the one on the
    // current page. Moving an edit into a nested container would break this match.
    for (QLineEdit* e : {EdtSalvarEmEFD, EdtSalvarEmSintegra, EdtSalvarEmGIA, EdtSalvarEmDma, EdtSalvarEmDIME,
                         EdtSalvarEmPGVAT, edtSalvarEmDIEF})
        if (e->parentWidget() == atual)
            edit = e;
    if (!edit)
        return;
    const auto nome = ui::Dialogs::instance().saveFileName(
        QStringLiteral("Salvar em"), QStringLiteral("Arquivo Texto (*.txt)|*.TXT|Todos (*.*)|*.*"), QStringLiteral("TXT"),
        QDir::home().filePath(arquivo));
    // A cancelled dialog gives no name, and the path typed before stays.
    if (nome)
        edit->setText(*nome);
}

// An assessment counts as closed when DATA_FECHAMENTO has a value. The Abort leaves the whole
// click handler, so callers put this first and need no result to test.
void ArquivosApuracao::exigeFechada(const char* tipo)
{
    if (d_.MainTable->fieldByName("DATA_FECHAMENTO").isNull()) {
        ui::Dialogs::instance().information(QStringLiteral("Atenção! Para gerar o Arquivo ") + QString::fromLatin1(tipo)
                                            + QStringLiteral(" é necessário que a Apuração ICMS para este período esteja "
                                                             "Fechada! Por favor, verifique! "));
        throw ui::Abort();
    }
}

// The Abort on a blank path ends the click before anything is posted, as the callers ask for the
// path ahead of postaLinha. Text of spaces alone counts as empty.
QString ArquivosApuracao::caminhoInformado(QLineEdit* edit)
{
    const QString caminho = edit->text().trimmed();
    if (caminho.isEmpty()) {
        ui::Dialogs::instance().information(QStringLiteral("Por favor especifique o caminho do arquivo antes de continuar."));
        edit->setFocus();
        throw ui::Abort();
    }
    return caminho;
}

// Makes the pending edits visible in the database before a writer reads it. A row not being edited
// is left alone and no transaction is opened. Afterwards the row is out of editing, which
// registraGeracao takes into account by calling edit again.
void ArquivosApuracao::postaLinha()
{
    if (d_.MainTable->isEditing()) {
        d_.MainTable->post();
        db::Transaction tx(db::Database::byName(d_.MainTable->databaseName()));
        d_.MainTable->applyUpdates();
        tx.commit();
        // The cached changes are marked as applied only after the commit. If applyUpdates or the
        // commit throws, this line is not reached and they are not taken for saved.
        d_.MainTable->commitUpdates();
    }
}

// Works on the stored assessment, not on the form's pending edits. An id without a stored row
// gives false, and the document check is then not run.
bool ArquivosApuracao::ExisteNotaContingencia()
{
    const auto a = efd::leApuracaoEfd(db::Database::byName(d_.MainTable->databaseName()).connection(),
                                      d_.MainTable->fieldByName("ID_APURACAO_ICMS").asInteger());
    return a && efd::existeDocumentoInconsistente(db::Database::byName(d_.MainTable->databaseName()).connection(), *a,
                                                  false, true);
}

// Call it only once the writer has reported its file, with the row already posted by postaLinha.
// The stamps take the database user and the server's clock, so a wrong clock on the workstation
// does not matter.
void ArquivosApuracao::registraGeracao(const char* sufixo, const QString& arquivo, const std::string& tipo)
{
    db::Query& t = *d_.MainTable;
    // Stamps and file in the one transaction Grava takes over: both or neither.
    db::Transaction tx(db::Database::byName(t.databaseName()));
    // postaLinha left the row posted, and the two stamps need it in editing.
    t.edit();
    t.fieldByName(std::string("USUARIO_GERACAO_") + sufixo).setValue(db::Value(framework::UsuarioBanco()));
    t.fieldByName(std::string("DATA_GERACAO_") + sufixo).setValue(db::Value(framework::DataHoraServidor()));
    // Storing the file may throw, the Abort of GravaArquivoGerado included. The rollback then
    // drops what was written and cancel takes the stamps off the row, so the form does not show a
    // generation that was not recorded.
    try {
        GravaArquivoGerado(t.fieldByName("ID_APURACAO_ICMS").asInteger(), arquivo, tipo);
    } catch (...) {
        tx.rollback();
        t.cancel();
        throw;
    }
    // Saves the stamps and ends the transaction opened above; Altera then gives the user an
    // editable row again.
    d_.Grava();
    d_.Altera();
}

// Turns a false result into an Abort, which lets registraGeracao undo the stamps in its catch. It
// writes on the connection of the row's database, so it takes part in the transaction open there.
// The path is trimmed here, because some handlers pass the edit's text as typed.
void ArquivosApuracao::GravaArquivoGerado(int IdApuracao, const QString& Arquivo, const std::string& Tipo)
{
    if (!efd::gravaArquivoGerado(db::Database::byName(d_.MainTable->databaseName()).connection(), IdApuracao,
                                 Arquivo.trimmed().toStdString(), Tipo,
                                 d_.MainTable->fieldByName("CODIGO_CONTA_CONTABIL").value()))
        throw ui::Abort();
}

void ArquivosApuracao::recusaEscritor(const char* tipo)
{
    ui::Dialogs::instance().information(QStringLiteral("O arquivo ") + QString::fromLatin1(tipo)
                                        + QStringLiteral(" ainda não é gerado por este sistema."));
}

// Checks first, posts second: a period the preconditions refuse is not saved by the attempt. The
// row is copied into a structure because its pending edits are not in the database until
// postaLinha runs.
void ArquivosApuracao::SpeedButton10Click()
{
    db::Query& t = *d_.MainTable;
    db::Connection& conexao = db::Database::byName(t.databaseName()).connection();
    // The row as the form holds it (a pending edit included).
    efd::ApuracaoEfd a;
    a.id = t.fieldByName("ID_APURACAO_ICMS").asInteger();
    a.empresa = t.fieldByName("CODIGO_EMPRESA").asInteger();
    a.dataInicial = t.fieldByName("DATA_INICIAL").asDateTime();
    a.dataFinal = t.fieldByName("DATA_FINAL").asDateTime();
    // Kept as a db::Value, like the office and the ledger account below, so that null stays
    // distinct from zero or an empty date.
    a.dataFechamento = t.fieldByName("DATA_FECHAMENTO").value();
    a.versaoEfd = t.fieldByName("VERSAO_EFD").asString();
    a.geraBlocoK = t.fieldByName("GERA_BLOCO_K").asInteger();
    a.escritorio = t.fieldByName("ID_ENTIDADE_ESCRITORIO").value();
    a.geraBloco1010 = t.fieldByName("GERA_BLOCO_1010_EFD_FISCAL").asInteger();
    a.contaContabil = t.fieldByName("CODIGO_CONTA_CONTABIL").value();
    // Nothing is read back from this call, so it can stop the generation only by throwing.
    efd::verificaGeracaoEfd(conexao, a, ui::Dialogs::instance());
    postaLinha();
    // The path is not tested here; GerenciarExportacaoEFD refuses a blank one and returns false,
    // and nothing is stamped.
    const QString caminho = EdtSalvarEmEFD->text();
    if (!GerenciarExportacaoEFD(a.id, a.empresa, a.geraBloco1010, a.dataInicial, a.dataFinal, a.versaoEfd, caminho))
        return;
    registraGeracao("EFD", caminho, "EFD");
}

// Picks the writer by the layout version: "018" opens TF_ExportacaoEFD316 and "017" opens
// TF_ExportacaoEFD312. Any other value, an empty one included, gives the message of
// leiauteNaoGerado and false. False also covers a missing company, a blank path and a writer that
// produced no file, so the caller need not tell them apart.
bool ArquivosApuracao::GerenciarExportacaoEFD(int idApuracaoIcms, int codigoEmpresa, int geraBloco1010,
                                              const base::DateTime& dataInicial, const base::DateTime& dataFinal,
                                              const std::string& versaoEFD, const QString& caminhoArquivo)
{
    if (codigoEmpresa <= 0) {
        ui::Dialogs::instance().warning(QStringLiteral("É necessário informar a empresa!"));
        return false;
    }
    if (caminhoArquivo.trimmed().isEmpty()) {
        ui::Dialogs::instance().information(QStringLiteral("Por favor especifique o arquivo antes de continuar."));
        return false;
    }
    // The writers of the dispatch's table that this system has; a later writer fills its row.
    const db::Value conta = d_.MainTable->fieldByName("CODIGO_CONTA_CONTABIL").value();
    if (versaoEFD == "018")
        return mostraEscritorEfd(std::make_unique<efd::TF_ExportacaoEFD316>(
            nullptr, codigoEmpresa, idApuracaoIcms, geraBloco1010, dataInicial, dataFinal, caminhoArquivo, conta));
    if (versaoEFD == "017")
        return mostraEscritorEfd(std::make_unique<efd::TF_ExportacaoEFD312>(
            nullptr, codigoEmpresa, idApuracaoIcms, geraBloco1010, dataInicial, dataFinal, caminhoArquivo, conta));
    ui::Dialogs::instance().information(QString::fromStdString(efd::leiauteNaoGerado(versaoEFD)));
    return false;
}

// Takes ownership of the writer, which is gone once the call returns; its result is therefore read
// before that.
bool ArquivosApuracao::mostraEscritorEfd(std::unique_ptr<efd::EfdWriterForm> escritor)
{
    // The block-K start of the list's company, which the writer's block-H switch reads.
    efd::EfdWriterForm::vigenciaBlocoKDaLista = [] {
        return F_ApuracaoIcmsIPI->QryEmpresa.fieldByName("DATA_VIGENCIA_BLOCO_K").value();
    };
    // Clears the static hook on every way out, also when exigeApuracaoFechada or the dialog
    // throws. Without it the lambda would stay installed and could read the list form after that
    // form is gone.
    struct Restaura {
        ~Restaura() { efd::EfdWriterForm::vigenciaBlocoKDaLista = nullptr; }
    } restaura;
    // Must come before showModal, so that an open assessment is refused before the dialog appears.
    escritor->exigeApuracaoFechada();
    escritor->showModal();
    return escritor->ArquivoGerado();
}

// The closed check and the path come before postaLinha, so a refusal leaves the row in editing as
// the user had it. The writer receives its input through its public fields, which must all be set
// before showModal.
void ArquivosApuracao::SpeedButton12Click()
{
    exigeFechada("SINTEGRA");
    const QString caminho = caminhoInformado(EdtSalvarEmSintegra);
    postaLinha();
    db::Query& t = *d_.MainTable;
    auto escritor = std::make_unique<declaracoes::sintegra::TF_ExportacaoSintegra>(nullptr);
    escritor->v_empresa = t.fieldByName("CODIGO_EMPRESA").asInteger();
    escritor->v_data_inicial = t.fieldByName("DATA_INICIAL").asDateTime();
    escritor->v_data_final = t.fieldByName("DATA_FINAL").asDateTime();
    escritor->v_arquivo = caminho;
    escritor->v_uf_empresa = QString::fromStdString(F_ApuracaoIcmsIPI->QryEmpresa.fieldByName("UF").asString());
    // Receives the assessment's id, not a yes or no; the other writers with this field get the
    // same.
    escritor->v_apuracao_fechada = t.fieldByName("ID_APURACAO_ICMS").asInteger();
    escritor->showModal();
    if (escritor->ArquivoGerado())
        registraGeracao("SINTEGRA", caminho, "SINTEGRA");
}

// Chooses between two writers by the company's VERSAO_PREF and between two ways of running them by
// its state. Both writers share the base GiaWriterForm, so the common fields are set once, after
// the choice.
void ArquivosApuracao::b_GerarArquivoGIAClick()
{
    exigeFechada("GIA");
    const QString caminho = caminhoInformado(EdtSalvarEmGIA);
    postaLinha();
    db::Query& t = *d_.MainTable;
    std::unique_ptr<declaracoes::gia::GiaWriterForm> escritor;
    // Only "0210" takes the newer class. Its v_id_apuracao is set while the pointer still has the
    // derived type, before the move into the base pointer.
    if (F_ApuracaoIcmsIPI->QryEmpresa.fieldByName("VERSAO_PREF").asString() == "0210") {
        auto atual = std::make_unique<declaracoes::gia::TF_ExportacaoNovaGIA0210>(nullptr);
        atual->v_id_apuracao = t.fieldByName("ID_APURACAO_ICMS").asInteger();
        escritor = std::move(atual);
    } else {
        escritor = std::make_unique<declaracoes::gia::TF_ExportacaoNovaGIA>(nullptr);
    }
    escritor->v_empresa = t.fieldByName("CODIGO_EMPRESA").asInteger();
    escritor->v_data_inicial = t.fieldByName("DATA_INICIAL").asDateTime();
    escritor->v_data_final = t.fieldByName("DATA_FINAL").asDateTime();
    escritor->v_arquivo = caminho;
    escritor->v_apuracao_fechada = t.fieldByName("ID_APURACAO_ICMS").asInteger();
    const std::string uf = F_ApuracaoIcmsIPI->QryEmpresa.fieldByName("UF").asString();
    // Companies of MS and MT get the dialog. For the others, such as one of SP, the writer's
    // button handler is called directly and showModal is skipped.
    if (uf == "MS" || uf == "MT")
        escritor->showModal();
    else
        escritor->B_VisualizaClick(nullptr);
    if (escritor->ArquivoGerado())
        registraGeracao("GIA", caminho, "GIA");
}

// Unlike Sintegra and GIA, the row is posted before the path is looked at, and a blank path ends
// in a plain return instead of an Abort.
void ArquivosApuracao::b_GerarArquivoDMAClick()
{
    exigeFechada("DMA");
    postaLinha();
    const QString caminho = EdtSalvarEmDma->text();
    if (caminho.trimmed().isEmpty()) {
        ui::Dialogs::instance().information(QStringLiteral("Por favor especifique o arquivo antes de continuar."));
        // Focus moves only to an edit that can take it; FormShow hides this sheet for states other
        // than BA.
        if (EdtSalvarEmDma->isVisible() && EdtSalvarEmDma->isEnabled())
            EdtSalvarEmDma->setFocus();
        return;
    }
    db::Query& t = *d_.MainTable;
    // Bahia's writer, run without being shown.
    declaracoes::dma::TF_ExportacaoDMA escritor(nullptr, t.fieldByName("CODIGO_EMPRESA").asInteger(),
                                                t.fieldByName("ID_APURACAO_ICMS").asInteger(),
                                                t.fieldByName("DATA_INICIAL").asDateTime(),
                                                t.fieldByName("DATA_FINAL").asDateTime(), caminho);
    escritor.v_apuracao_fechada = t.fieldByName("ID_APURACAO_ICMS").asInteger();
    // Runs to its end without an event loop of its own, so ArquivoGerado can be asked straight
    // after.
    escritor.GerarArquivo();
    if (escritor.ArquivoGerado())
        registraGeracao("DMA", caminho, "DMA");
}

// Follows the same order as DMA: closed check, post, path, writer, stamps. The writer lives on the
// stack and is destroyed when the handler ends.
void ArquivosApuracao::b_GerarArquivoDIMEClick()
{
    exigeFechada("DIME");
    postaLinha();
    if (EdtSalvarEmDIME->text().trimmed().isEmpty()) {
        ui::Dialogs::instance().information(QStringLiteral("Por favor especifique o arquivo antes de continuar."));
        if (EdtSalvarEmDIME->isVisible() && EdtSalvarEmDIME->isEnabled())
            EdtSalvarEmDIME->setFocus();
        return;
    }
    const QString caminho = EdtSalvarEmDIME->text();
    db::Query& t = *d_.MainTable;
    // Santa Catarina's dialog, shown modally; the file itself is not stored in the row.
    declaracoes::dime::TF_ExportacaoDIME escritor(nullptr, t.fieldByName("CODIGO_EMPRESA").asInteger(),
                                                  t.fieldByName("ID_APURACAO_ICMS").asInteger(),
                                                  t.fieldByName("DATA_INICIAL").asDateTime(),
                                                  t.fieldByName("DATA_FINAL").asDateTime(), caminho);
    escritor.v_apuracao_fechada = t.fieldByName("ID_APURACAO_ICMS").asInteger();
    // Called by hand once the id is set and before the dialog opens; keep the three steps in this
    // order.
    escritor.formCreate();
    escritor.showModal();
    if (escritor.ArquivoGerado())
        registraGeracao("DIME", caminho, "DIME");
}

// Leaves the company, path and version checks to GerenciarExportacaoPGVAT; a false from any of
// them means that no stamp is written.
void ArquivosApuracao::b_GerarArquivoPGVATClick()
{
    exigeFechada("PGVAT");
    postaLinha();
    db::Query& t = *d_.MainTable;
    const QString caminho = EdtSalvarEmPGVAT->text();
    if (GerenciarExportacaoPGVAT(t.fieldByName("ID_APURACAO_ICMS").asInteger(), t.fieldByName("CODIGO_EMPRESA").asInteger(),
                                 t.fieldByName("DATA_INICIAL").asDateTime(), t.fieldByName("DATA_FINAL").asDateTime(),
                                 t.fieldByName("VERSAO_PGVAT").asString(), caminho))
        registraGeracao("PGVAT", caminho, "PGVAT");
}

// The parameter versaoEFD carries the row's VERSAO_PGVAT here. Only "01" has a writer; another
// version returns false without a message.
bool ArquivosApuracao::GerenciarExportacaoPGVAT(int idApuracaoIcms, int codigoEmpresa, const base::DateTime& dataInicial,
                                                const base::DateTime& dataFinal, const std::string& versaoEFD,
                                                const QString& caminhoArquivo)
{
    if (codigoEmpresa <= 0) {
        ui::Dialogs::instance().warning(QStringLiteral("É necessário informar a empresa!"));
        return false;
    }
    if (caminhoArquivo.trimmed().isEmpty()) {
        ui::Dialogs::instance().information(QStringLiteral("Por favor especifique o arquivo antes de continuar."));
        return false;
    }
    if (versaoEFD != "01")
        return false;
    auto escritor = std::make_unique<declaracoes::pgvat::TF_ExportacaoPGVAT>(nullptr, codigoEmpresa, idApuracaoIcms,
                                                                           dataInicial, dataFinal, caminhoArquivo);
    escritor->showModal();
    return escritor->ArquivoGerado();
}

// Gathers the whole input in one context structure instead of setting fields on the writer. The
// context is complete before the writer is built, since the constructor receives it.
void ArquivosApuracao::b_GerarArquivoDIEFClick()
{
    exigeFechada("DIEF");
    postaLinha();
    if (edtSalvarEmDIEF->text().trimmed().isEmpty()) {
        ui::Dialogs::instance().information(QStringLiteral("Por favor especifique o arquivo antes de continuar."));
        if (edtSalvarEmDIEF->isVisible() && edtSalvarEmDIEF->isEnabled())
            edtSalvarEmDIEF->setFocus();
        return;
    }
    db::Query& t = *d_.MainTable;
    declaracoes::dief::ContextoDief c;
    c.apuracao.id = t.fieldByName("ID_APURACAO_ICMS").asInteger();
    c.apuracao.empresa = t.fieldByName("CODIGO_EMPRESA").asInteger();
    c.apuracao.inicio = t.fieldByName("DATA_INICIAL").asDateTime();
    c.apuracao.fim = t.fieldByName("DATA_FINAL").asDateTime();
    // Derived from the start date, so a period beginning on 01/03 gives month 3.
    c.apuracao.mes = c.apuracao.inicio.month();
    // Holds because exigeFechada has already turned away an open assessment.
    c.apuracao.fechada = true;
    c.empresaEscolhida = F_ApuracaoIcmsIPI->QryEmpresa.fieldByName("CODIGO_EMPRESA").asInteger();
    c.caminhoArquivo = edtSalvarEmDIEF->text();
    c.versaoDief = QString::fromStdString(t.fieldByName("VERSAO_DIEF").asString());
    c.exigeFechada = true;
    // The writer stores its file and stamps the row itself; the form reads the row again.
    auto escritor = std::make_unique<declaracoes::dief::TF_ExportacaoDIEF>(nullptr, c);
    // Publishes the writer through a global pointer for as long as the dialog runs.
    declaracoes::dief::F_ExportacaoDIEF = escritor.get();
    // Declared after the writer, so it is destroyed first: the global is null before the writer it
    // pointed to is freed, also when showModal throws.
    base::ScopeExit limpa([] { declaracoes::dief::F_ExportacaoDIEF = nullptr; });
    escritor->showModal();
    if (escritor->ArquivoGerado()) {
        // registraGeracao is not called, as it would record the same generation twice. The reload
        // brings the stamps into the form before Altera puts the row into editing.
        framework::RecarregaRegistro(t);
        d_.Altera();
    }
}

} // namespace assessment
