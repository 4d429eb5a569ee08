/*
 * Turns a title into finished pages and sends them to a printer, a preview window, a PDF file or
 * an image. The title first fills a layout, PrepararPaginas then lays that layout out into a
 * report::Document, and the output steps work on that document. Printing, previewing and printer
 * lookup go through a process-wide set of replaceable functions, while PDF and image output call
 * the report library directly. PDF generation checks its folder and fills the slip before it
 * creates a file, and it removes the file if a later step fails.
 */
#include "bankslip/boleto/Saida.h"

#include "bankslip/boleto/Preenchimento.h"

#include "bankslip/Erro.h"
#include "bankslip/Relogio.h"
#include "bankslip/TbsTitulo.h"

#include "report/MemoryDataSource.h"
#include "report/PagePainter.h"
#include "report/PdfExporter.h"
#include "report/Prerenderer.h"
#include "report/PreviewDialog.h"
#include "report/ReportError.h"
#include "report/ReportPrinter.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QPrinterInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bankslip {
namespace {

AmbienteSaida& atual()
{
    static AmbienteSaida a = AmbienteDoSistema();
    return a;
}

// Works byte by byte, so a UTF-8 "é" becomes two underscores and "12/3" becomes "12_3". No slash
// or dot survives, which keeps a title's numbers from changing the folder or the extension.
std::string nomeSeguro(const std::string& valor)
{
    std::string out;
    for (unsigned char c : valor) {
        const bool ok = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' || c == '_';
        out += ok ? static_cast<char>(c) : '_';
    }
    return out;
}

std::string doisDigitos(int v)
{
    return (v < 10 ? "0" : "") + std::to_string(v);
}

// Uses the same clock as the file name, not Qt's current time, so a replaced clock governs both.
QDateTime momentoImpressao()
{
    const base::DateTime a = Agora();
    return QDateTime(QDate(a.year(), a.month(), a.day()), QTime(a.hour(), a.minute(), a.second()));
}

// Creates the file exclusively: "_2", "_3", ... before ".pdf" when the name is taken.
std::string criarExclusivo(const std::string& pasta, const std::string& nome)
{
    // Drops the last four characters, so nome must end in ".pdf": "Tit12.pdf" gives "Tit12", and
    // the second try is "Tit12_2.pdf".
    const std::string base = nome.substr(0, nome.size() - 4);
    for (int n = 1; n < 10000; ++n) {
        const std::string caminho = pasta + "/" + (n == 1 ? nome : base + "_" + std::to_string(n) + ".pdf");
        // O_EXCL makes the check and the creation one step, so two processes can't take the same
        // name. The empty file stays behind to hold the name until the PDF is written to that
        // path.
        const int fd = ::open(caminho.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            return caminho;
        }
        // Only a taken name is worth another try; a full disk or a denied folder would fail for
        // every suffix.
        if (errno != EEXIST)
            Falhar("Não foi possível criar o arquivo \"%s\": %s", {caminho, std::strerror(errno)});
    }
    Falhar("Não foi possível criar o arquivo PDF do boleto em \"%s\"", {pasta});
}

void imprimirNoSistema(const report::Document& doc, const QString& impressora)
{
    QPrinterInfo info = QPrinterInfo::printerInfo(impressora);
    if (info.isNull())
        Falhar("Nenhuma impressora disponível", {});
    QPrinter printer(info, QPrinter::HighResolution);
    report::ReportPrinter::print(doc, printer);
}

void visualizarNoSistema(const report::Document& doc)
{
    report::PreviewDialog dialog(doc);
    dialog.setWindowTitle(doc.title);
    dialog.setModal(true);
    // Blocks until the window closes, so doc has to live only as long as this call.
    dialog.exec();
}

// The layout's own printer wins over the default. The result can still be empty, which callers
// must check before printing.
QString impressoraDoLeiaute(const TBoleto& l)
{
    return l.Impressora.isEmpty() ? Ambiente().impressoraPadrao() : l.Impressora;
}

} // namespace

AmbienteSaida AmbienteDoSistema()
{
    AmbienteSaida a;
    a.impressoras = [] { return QPrinterInfo::availablePrinterNames(); };
    a.impressoraPadrao = [] { return QPrinterInfo::defaultPrinterName(); };
    a.imprimir = imprimirNoSistema;
    a.visualizar = visualizarNoSistema;
    return a;
}

const AmbienteSaida& Ambiente()
{
    return atual();
}

// Fills each function left empty from the system's set, so callers of Ambiente() need not test for
// one. Passing all four empty restores the system behaviour.
void DefinirAmbiente(AmbienteSaida ambiente)
{
    AmbienteSaida sistema = AmbienteDoSistema();
    if (!ambiente.impressoras)
        ambiente.impressoras = sistema.impressoras;
    if (!ambiente.impressoraPadrao)
        ambiente.impressoraPadrao = sistema.impressoraPadrao;
    if (!ambiente.imprimir)
        ambiente.imprimir = sistema.imprimir;
    if (!ambiente.visualizar)
        ambiente.visualizar = sistema.visualizar;
    atual() = std::move(ambiente);
}

// Expects a layout already filled from its title.
report::Document PrepararPaginas(TBoleto& leiaute)
{
    bool imprimir = true;
    leiaute.bandDetalheBeforePrint(leiaute.bandDetalhe(), imprimir);
    // The single row, with no fields, drives the detail band once; the slip's texts are already in
    // the layout's elements.
    report::MemoryDataSource umaLinha({});
    umaLinha.addRow({});
    try {
        return report::Prerenderer(leiaute.Relatorio, umaLinha).setPrintTime(momentoImpressao()).run();
    } catch (const report::ReportError& e) {
        throw ErroCobranca(e.what());
    }
}

report::Document PaginasDoBoleto(TbsTitulo& titulo)
{
    std::unique_ptr<TBoleto> l = CriarBoletoPreenchido(titulo);
    return PrepararPaginas(*l);
}

void Visualizar(TbsTitulo& titulo)
{
    const report::Document doc = PaginasDoBoleto(titulo);
    Ambiente().visualizar(doc);
}

// Picks the printer before laying out the pages, so a missing printer fails first.
void Imprimir(TbsTitulo& titulo)
{
    std::unique_ptr<TBoleto> l = CriarBoletoPreenchido(titulo);
    const QString impressora = impressoraDoLeiaute(*l);
    if (impressora.isEmpty())
        Falhar("Nenhuma impressora disponível", {});
    Ambiente().imprimir(PrepararPaginas(*l), impressora);
}

// For "12/3", document "A 1" and 5 March 2024 at 09:07:02 the name is
// "Tit12_3A_105032024090702.pdf". Two calls within the same second give the same name, which
// criarExclusivo settles with a suffix.
std::string MontarNomeArquivoPDF(const TbsTitulo& titulo)
{
    const base::DateTime a = Agora();
    return "Tit" + nomeSeguro(titulo.NossoNumero) + nomeSeguro(titulo.NumeroDocumento) + doisDigitos(a.day())
           + doisDigitos(a.month()) + std::to_string(a.year()) + doisDigitos(a.hour()) + doisDigitos(a.minute())
           + doisDigitos(a.second()) + ".pdf";
}

std::string PastaPDF()
{
    std::string temp = QDir::tempPath().toStdString();
    if (temp.empty()) // Qt gives no path for a TMPDIR that does not exist
        temp = qEnvironmentVariable("TMPDIR").toStdString();
    struct stat st {};
    if (::stat(temp.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        Falhar("A pasta temporária \"%s\" não existe", {temp});
    if (::access(temp.c_str(), W_OK | X_OK) != 0)
        Falhar("A pasta temporária \"%s\" não pode ser gravada", {temp});
    const std::string pasta = temp + "/kelvo-boletos-" + std::to_string(::geteuid());
    // EEXIST is accepted because an earlier run may have made the folder; the checks below then
    // decide whether it can be used.
    if (::mkdir(pasta.c_str(), 0700) != 0 && errno != EEXIST)
        Falhar("Não foi possível criar a pasta \"%s\": %s", {pasta, std::strerror(errno)});
    // lstat doesn't follow a symbolic link, so a link under this name is refused even when it
    // points to a folder.
    if (::lstat(pasta.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        Falhar("A pasta \"%s\" não é uma pasta", {pasta});
    if (st.st_uid != ::geteuid())
        Falhar("A pasta \"%s\" pertence a outro usuário", {pasta});
    // Rejects any group or other permission: 0755 & 077 leaves 055 and fails, 0700 leaves 0 and
    // passes.
    if ((st.st_mode & 077) != 0)
        Falhar("A pasta \"%s\" pode ser lida ou gravada por outros usuários", {pasta});
    return pasta;
}

// Takes the first printer with "PDF" in its name, in any letter case; with none, the layout keeps
// its current printer.
void SelecionarImpressoraPDF(TBoleto& leiaute)
{
    for (const QString& nome : Ambiente().impressoras())
        if (nome.toUpper().contains(u"PDF")) {
            if (leiaute.Impressora != nome)
                leiaute.Impressora = nome;
            return;
        }
}

void GravarPDF(const report::Document& doc, const std::string& caminho)
{
    try {
        report::exportPdf(doc, QString::fromStdString(caminho));
    } catch (const report::ReportError& e) {
        throw ErroCobranca(e.what());
    }
}

void ExportarRelatorioPDF(TBoleto& leiaute, const std::string& caminho, bool selecionarImpressoraPDF)
{
    if (selecionarImpressoraPDF)
        SelecionarImpressoraPDF(leiaute);
    GravarPDF(PrepararPaginas(leiaute), caminho);
}

// Only the first character of Operacao counts: 'I' also prints, 'V' also previews, anything else
// or empty just writes the file. MensagemInstrucao is replaced before the file exists, so it is
// filled even when a later step throws.
std::string GerarPDF(TbsTitulo& titulo, const std::string& Operacao, const std::string& OrigemGeracao,
                     std::vector<std::string>& MensagemInstrucao)
{
    const std::string pasta = PastaPDF();
    const std::string nome = MontarNomeArquivoPDF(titulo);
    std::unique_ptr<TBoleto> l = CriarBoletoPreenchido(titulo);
    MensagemInstrucao = LinhasInstrucao(*l);
    const std::string caminho = criarExclusivo(pasta, nome);
    try {
        if (OrigemGeracao != "A")
            SelecionarImpressoraPDF(*l);
        const report::Document doc = PrepararPaginas(*l);
        GravarPDF(doc, caminho);
        if (!Operacao.empty() && (Operacao[0] == 'I' || Operacao[0] == 'V')) {
            if (Operacao[0] == 'I') {
                const QString impressora = impressoraDoLeiaute(*l);
                if (impressora.isEmpty())
                    Falhar("Nenhuma impressora disponível", {});
                Ambiente().imprimir(doc, impressora);
            } else
                Ambiente().visualizar(doc);
        }
    } catch (...) {
        // Covers printing and previewing too, so a failure there deletes a PDF that was already
        // complete.
        QFile::remove(QString::fromStdString(caminho));
        throw;
    }
    return caminho;
}

// Keeps the vector's order and needs non-null pointers. One title that fails stops the whole
// batch; an empty vector gives an empty document.
report::Document PaginasDosBoletos(std::vector<TbsTitulo*> titulos)
{
    report::Document todos;
    for (TbsTitulo* t : titulos)
        todos.append(PaginasDoBoleto(*t));
    return todos;
}

QImage ImagemBoleto(TbsTitulo& titulo, double dpi)
{
    const report::Document doc = PaginasDoBoleto(titulo);
    return report::PagePainter::toImage(doc.pages.front(), dpi, true);
}

QImage ImagemFichaCompensacao(TbsTitulo& titulo, double dpi)
{
    const report::Document doc = PaginasDoBoleto(titulo);
    for (const report::Page& p : doc.pages)
        for (const report::Page::PlacedBand& b : p.bands)
            if (b.name == u"bandDetalhe") {
                const QImage pagina = report::PagePainter::toImage(p, dpi, true);
                // Millimetres to pixels: at 254 dpi s is 10, so a band 200 mm down starts at row
                // 2000.
                const double s = dpi / 25.4;
                const int top = static_cast<int>(std::lround(b.rectMm.top() * s));
                // Top and height are rounded separately and may overrun the page by a pixel: on a
                // 2970-row page, top 2000 and height 971 are cut to 970.
                const int height = std::min(pagina.height() - top, static_cast<int>(std::lround(b.rectMm.height() * s)));
                return pagina.copy(0, top, pagina.width(), height);
            }
    Falhar("O boleto não tem a ficha de compensação", {});
}

} // namespace bankslip
