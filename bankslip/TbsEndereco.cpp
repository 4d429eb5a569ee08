/*
 * Holds the length check that TextoLimitado runs before it stores a value.
 */
#include "bankslip/TbsEndereco.h"

#include "bankslip/Erro.h"

namespace bankslip {

void ExigirCapacidade(std::string_view propriedade, std::string_view valor, std::size_t capacidade)
{
    std::size_t caracteres = 0;
    // Bytes of the form 10xxxxxx continue a character, so "Ã" counts once though it takes two
    // bytes.
    for (char c : valor)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++caracteres;
    if (caracteres > capacidade)
        Falhar("%s \"%s\" tem mais de %d caracteres",
               {propriedade, valor, std::to_string(capacidade)});
}

} // namespace bankslip
