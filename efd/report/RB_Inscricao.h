#pragma once
// The inconsistency report that the EFD and PGVAT writers offer after their file is written: the
// rows of their Q_Inscricao (a section title, the four column headings of the section, the code,
// name, detail and state of the case and how many times it was found), shown in sections, one per
// title, each with the sum of its counts.
//
//   efd::RB_Inscricao relatorio(linhas);           // grouped by title as they first appear
//   relatorio.oferece(ui::Dialogs::instance());   // the question, and on Yes the preview
//   relatorio.imprime(std::cerr);                 // the consoles: the rows as text
//
// Layout: A4 portrait, margins of 6.35 mm; per title the title in bold, a line and the four
// headings; per row code, name, detail and state; at the end of the title "Numero de
// inconsistências encontradas: " and the sum of its counts, in bold, between lines.

#include "report/Document.h"
#include "report/ReportDefinition.h"

#include "db/Value.h"

#include <QString>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace ui {
class Dialogs;
}

namespace efd {

struct Inconsistencia {
    std::string titulo;
    std::string tituloCodigo, tituloNome, tituloDetalhe, tituloUf; // the section's column headings
    std::string codigo, nome, detalhe, uf;
    std::int64_t contador = 1;

    bool operator==(const Inconsistencia&) const = default;
};
using Inconsistencias = std::vector<Inconsistencia>;

class RB_Inscricao {
public:
    // The rows, the rows of one title brought together where they first appear (their order
    // within the title kept), so that a title is one section whatever order the caller's query
    // gives.
    explicit RB_Inscricao(Inconsistencias linhas);

    const Inconsistencias& linhas() const { return linhas_; }
    bool vazio() const { return linhas_.empty(); }

    // The columns of a Q_Inscricao, in order (matched without regard to case).
    static const std::vector<std::string>& colunas();
    // A row of a result with those columns (db::Statement, the EFD engine's rows): anything with
    // columnCount(), columnName(i) and value(i). A missing column raises, naming it.
    template <class Linha>
    static Inconsistencia daLinha(const Linha& linha);

    static const QString& pergunta(); // "O arquivo foi gerado com algumas Inconsistências! ..."
    static const QString& textoRodape(); // "Numero de inconsistências encontradas: "

    // The report's definition; the data source has the fields of colunas().
    static report::ReportDefinition definicao();
    // The pages of the report over the rows.
    report::Document monta() const;

    // Without rows, nothing. Otherwise the question (information, Yes/No); on Yes the preview
    // through TF_Preview, released also when it fails. True when the report was previewed.
    bool oferece(ui::Dialogs& dialogs) const;
    // Without rows, nothing. Otherwise one line per row: title, code, name, detail, state and
    // count, separated by tabs, after a heading line.
    void imprime(std::ostream& saida) const;

private:
    static int coluna(const std::vector<std::string>& nomes, const std::string& nome);
    static Inconsistencia deValores(const std::vector<db::Value>& valores);

    Inconsistencias linhas_;
};

template <class Linha>
Inconsistencia RB_Inscricao::daLinha(const Linha& linha)
{
    std::vector<std::string> nomes;
    for (int i = 0; i < linha.columnCount(); ++i)
        nomes.push_back(linha.columnName(i));
    std::vector<db::Value> valores;
    for (const std::string& c : colunas())
        valores.push_back(linha.value(coluna(nomes, c)));
    return deValores(valores);
}

} // namespace efd
