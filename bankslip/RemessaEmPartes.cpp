/*
 * Assembles a whole remittance in memory by running a layout's three parts in order: opening, each
 * title, closing.
 */
#include "bankslip/RemessaEmPartes.h"

#include "bankslip/Erro.h"
#include "bankslip/TbsCobranca.h"

namespace bankslip {

bool GerarPorPartes(const RemessaEmPartes& partes, TbsCobranca& c, std::vector<std::string>& linhas)
{
    linhas.clear();
    const int n = c.Titulos.Count();
    if (n == 0)
        Falhar("Não há títulos para gerar arquivo remessa. A coleção de títulos está vazia", {});
    linhas.reserve(static_cast<std::size_t>(n) + 4);
    const TbsTitulo& primeiro = c.Titulos[0];
    partes.Abrir(c, primeiro, linhas);
    for (int k = 0; k < n; ++k)
        partes.Titulo(c, c.Titulos[k], k, linhas);
    // The closing lines go to a separate list, so Fechar receives the count of lines before its
    // own: 2 opening lines and 3 one-line titles give 5.
    std::vector<std::string> fim;
    partes.Fechar(c, primeiro, n, static_cast<int>(linhas.size()), fim);
    for (auto& l : fim)
        linhas.push_back(std::move(l));
    return true;
}

} // namespace bankslip
