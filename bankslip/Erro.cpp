/*
 * Builds a message from a pattern and its arguments and raises it as an exception; Falhar formats
 * first, then throws.
 */
#include "bankslip/Erro.h"

namespace bankslip {

std::string Formatar(std::string_view modelo, std::initializer_list<std::string_view> argumentos)
{
    std::string texto;
    texto.reserve(modelo.size() + 32);
    auto proximo = argumentos.begin();
    for (std::size_t i = 0; i < modelo.size(); ++i) {
        // Once the arguments run out, a marker stays as written; inserted text is not scanned
        // again.
        if (modelo[i] == '%' && i + 1 < modelo.size() && (modelo[i + 1] == 's' || modelo[i + 1] == 'd')
            && proximo != argumentos.end()) {
            texto += *proximo++;
            ++i;
            continue;
        }
        texto += modelo[i];
    }
    return texto;
}

void Falhar(std::string_view modelo, std::initializer_list<std::string_view> argumentos)
{
    throw ErroCobranca(Formatar(modelo, argumentos));
}

} // namespace bankslip
