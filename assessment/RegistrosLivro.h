#pragma once
// The registers of the assessment book laid out in the report engine, numbered as a bound book.
// Every register is an A4 landscape report whose page header carries its title, the company,
// the period, the print date and the book and page numbers; its body is made of lines of several
// kinds (section titles, CFOP lines and their totals, the lines of the "apuração", the adjustment
// entries), each printed by its own band. A section is printed only when it has something to
// show: an adjustment section only when its total is not 0. The substitution and DIFAL registers
// start every state on a page of its own.

#include "assessment/LivroApuracao.h"
#include "assessment/NumeracaoLivro.h"
#include "report/Document.h"

#include <QDate>
#include <QString>

#include <vector>

namespace assessment {

struct ImpressaoLivro {
    QDate dataImpressao;
    base::DateTime dataInicial;
    base::DateTime dataFinal;
};

struct RegistroImpresso {
    TipoRegistro tipo = TipoRegistro::Icms;
    report::Document documento;
    std::vector<FolhaLivro> folhas; // the book and page of each page, as printed
};

// The names of the elements of each register's page header, as the book's form names them.
struct NomesCabecalho {
    QString titulo;
    QString livro;
    QString folha;
};
const NomesCabecalho& nomesCabecalho(TipoRegistro tipo);

// Lays out the selected registers in the book's order (ICMS, IPI, ICMS ST, DIFAL) and numbers
// their pages one after the other from `sequencia` (which moves on to after the last page).
// The ST and DIFAL registers are printed only when the assessment has such rows.
std::vector<RegistroImpresso> montaRegistros(const DadosLivro& dados, const SelecaoLivro& selecao,
                                             const ImpressaoLivro& impressao, const ConfiguracaoLivro& config,
                                             SequenciaLivro& sequencia);

// The registers as one document, for printing and saving the book at once.
report::Document livroCompleto(std::vector<RegistroImpresso> registros);

} // namespace assessment
