#pragma once
// A remittance built title by title, so that a file of any size is written with the memory of a
// title: the bank's layout gives the lines that open the file (from its first title), then each
// title's lines in turn, and the lines that close it from the counts kept aside. Every part
// refuses (ErroCobranca) what its layout refuses, naming the title.

#include <functional>
#include <string>
#include <vector>

namespace bankslip {

class TbsCobranca;
class TbsTitulo;

struct RemessaEmPartes {
    using Linhas = std::vector<std::string>;
    // The file's and batch's headers, from the first title.
    std::function<void(TbsCobranca& cobranca, const TbsTitulo& primeiro, Linhas& linhas)> Abrir;
    // The lines of the title at `indice` (from 0).
    std::function<void(TbsCobranca& cobranca, const TbsTitulo& titulo, int indice, Linhas& linhas)> Titulo;
    // The trailers, after `titulos` titles written in `escritas` lines so far.
    std::function<void(TbsCobranca& cobranca, const TbsTitulo& primeiro, int titulos, int escritas, Linhas& linhas)> Fechar;
};

// Every line of the remittance of the collection's titles through the parts, as the bank's
// GerarRemessa gives them; refuses an empty collection.
bool GerarPorPartes(const RemessaEmPartes& partes, TbsCobranca& cobranca, std::vector<std::string>& linhas);

} // namespace bankslip
