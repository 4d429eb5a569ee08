#pragma once
// The numbering of a bound tax book across the registers printed in one go. Each page gets the
// number of its book and its page; when a book is full (its pages per book passed) the next page
// opens the next book on the first page of a new book, and a register that follows another goes
// on after the last page of that one.
//
// The rule per page, for page n of a register (1 for its first page):
//   1. book := first book, when the register has not set it yet;
//   2. page := n - 1 + first page;
//   3. with pages per book other than 0, page > pages per book and a new book starting on page 2:
//      book := book + 1;
//   4. with pages per book other than 0, page > pages per book and either a new book starting on
//      page 2, or starting above 2 on a page above this one: page := the first page of a new book,
//      and first page := first page of a new book - pages per book - 1 + first page.
// After a register: first page := its last page + 1 and first book := its last book.
//
// Pages per book 0 counts on from the first page. With 50 pages per book, a new book on page 2,
// book 3 and first page 49, a register's pages read 003/049, 003/050, 004/002, 004/003...

#include <QString>

#include <cstdint>
#include <vector>

namespace assessment {

struct ConfiguracaoLivro {
    std::int64_t paginasPorLivro = 0;          // KELVO.CONFIG_KELVO.NUMERO_PAGINA_LIVRO_ENTRADA
    std::int64_t paginaInicialNovoLivro = 0;   // KELVO.CONFIG_KELVO.PAGINA_INICIAL_LIVRO_ENTRADA
};

// Where the next register starts: "Folha Inicial" and "Livro" of the form at first.
struct SequenciaLivro {
    std::int64_t primeiraPagina = 0;
    std::int64_t primeiroLivro = 0;
};

struct FolhaLivro {
    std::int64_t livro = 0;
    std::int64_t folha = 0;
    bool operator==(const FolhaLivro&) const = default;
};

// The book and page of each of the `paginas` pages of one register; `sequencia` moves on to where
// the next register starts.
std::vector<FolhaLivro> numeraRegistro(int paginas, const ConfiguracaoLivro& config, SequenciaLivro& sequencia);

// A book or page number as printed: at least three digits, thousands grouped with a dot
// ("###,000"): 7 -> "007", 1234 -> "1.234".
QString numeroLivro(std::int64_t n);

} // namespace assessment
