#pragma once
// Getting a slip out of a title: preview, print, PDF file and pictures. Each creates the layout
// that the title's bank and registration choose (Preenchimento.h), fills it, lays its pages out
// on the report engine and frees it. The printers, the print path and the preview are reached
// through AmbienteSaida, which tests replace.

#include "bankslip/boleto/Leiautes.h"

#include "report/Document.h"

#include <QImage>
#include <QStringList>

#include <functional>
#include <string>
#include <vector>

namespace bankslip {

class TbsTitulo;

struct AmbienteSaida {
    // The system's printers in the system's order, and the default one (empty: none).
    std::function<QStringList()> impressoras;
    std::function<QString()> impressoraPadrao;
    // Prints the pages on the named printer, without a dialog.
    std::function<void(const report::Document&, const QString& impressora)> imprimir;
    // Shows the pages in the modal preview, titled with the document's title, until it is closed.
    std::function<void(const report::Document&)> visualizar;
};

// The environment in use (the system's, unless replaced), and its replacement; an empty function
// keeps the system's.
const AmbienteSaida& Ambiente();
void DefinirAmbiente(AmbienteSaida ambiente);
AmbienteSaida AmbienteDoSistema();

// The pages of a filled layout: the compensation band's before-print event runs first.
report::Document PrepararPaginas(TBoleto& leiaute);
// The chosen layout of the title, filled and laid out.
report::Document PaginasDoBoleto(TbsTitulo& titulo);

void Visualizar(TbsTitulo& titulo);
// On the default printer; "Nenhuma impressora disponível" when there is none.
void Imprimir(TbsTitulo& titulo);

// Writes the slip's PDF into the user's own folder for slips inside the temporary folder and
// returns its full path. Operacao's first character "I" prints it as well and "V" previews it;
// OrigemGeracao other than "A" points the layout at the first printer whose name holds "PDF"
// before the pages are laid out. MensagemInstrucao receives the instruction lines.
std::string GerarPDF(TbsTitulo& titulo, const std::string& Operacao, const std::string& OrigemGeracao,
                     std::vector<std::string>& MensagemInstrucao);

// "Tit" + nosso número + document number (each character other than a letter, a digit, "-" and
// "_" written "_") + day, month, year, hour, minute and second of the clock + ".pdf".
std::string MontarNomeArquivoPDF(const TbsTitulo& titulo);
// The folder the PDFs go to: "kelvo-boletos-<user id>" in the temporary folder, mode 0700,
// created when missing; refused (naming the path) when it has another owner or wider rights, or
// the temporary folder is missing or cannot be written.
std::string PastaPDF();
// The first printer whose name, in upper case, holds "PDF" becomes the layout's printer.
void SelecionarImpressoraPDF(TBoleto& leiaute);
// The layout's pages as a PDF at `caminho` (one A4 page per page, text and bars as vectors).
void ExportarRelatorioPDF(TBoleto& leiaute, const std::string& caminho, bool selecionarImpressoraPDF);

// Many slips, one after another, in one document (and so in one PDF).
report::Document PaginasDosBoletos(std::vector<TbsTitulo*> titulos);
// Writes a document as PDF at `caminho` (aside, then moved into place).
void GravarPDF(const report::Document& doc, const std::string& caminho);

// The first page of the slip at `dpi` (96: 794 x 1123 pixels), one bit per pixel.
QImage ImagemBoleto(TbsTitulo& titulo, double dpi = 96);
// The compensation form as the page holds it: the page's width and the band's height, at `dpi`.
QImage ImagemFichaCompensacao(TbsTitulo& titulo, double dpi = 96);

} // namespace bankslip
