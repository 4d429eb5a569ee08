/*
 * Each function builds one textfile::Field from a start position and a width, so the width,
 * decimal and padding rules of the declarations' layouts stay in one place.
 */
#include "declarations/common/Campos.h"

namespace declaracoes::campos {

using textfile::Field;

Field quantidade4(std::string nome, int inicio)
{
    return Field::digits(std::move(nome), inicio, 4);
}

Field valor15(std::string nome, int inicio)
{
    return valor(std::move(nome), inicio, 15);
}

// The 2 is the count of implied decimals: with `largura` 12, the amount 1234.5 is written as
// 000000123450.
Field valor(std::string nome, int inicio, int largura)
{
    return Field::amount(std::move(nome), inicio, largura, 2).round();
}

Field taxa5(std::string nome, int inicio)
{
    return Field::amount(std::move(nome), inicio, 5, 2).round();
}

Field zeros(std::string nome, int inicio, int largura)
{
    // The constant is built as wide as the field, so `largura` must not be negative: the cast
    // would turn it into a huge length.
    return Field::constant(std::move(nome), inicio, largura, std::string(static_cast<std::size_t>(largura), '0'));
}

Field textoCortado(std::string nome, int inicio, int largura)
{
    return Field::text(std::move(nome), inicio, largura).cut().optional();
}

Field digitos(std::string nome, int inicio, int largura)
{
    return Field::digits(std::move(nome), inicio, largura);
}

} // namespace declaracoes::campos
