#include "database/demo/Documentos.h"

#include <cstdio>

namespace database::demo {
namespace {

// Modulo 11 over the digits with the weights given from the left; remainders 0 and 1 give 0.
char digito(std::string_view digitos, const int* pesos)
{
    int soma = 0;
    for (std::size_t i = 0; i < digitos.size(); ++i)
        soma += (digitos[i] - '0') * pesos[i];
    const int resto = soma % 11;
    return static_cast<char>('0' + (resto < 2 ? 0 : 11 - resto));
}

bool digitos(std::string_view s, std::size_t n)
{
    if (s.size() != n)
        return false;
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// CNPJ weights 5,4,3,2,9,8,7,6,5,4,3,2 and, for the second digit, 6 before them.
constexpr int kPesosCnpj[] = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
// CPF weights 10 down to 2 and, for the second digit, 11 down to 2.
constexpr int kPesosCpf[] = {11, 10, 9, 8, 7, 6, 5, 4, 3, 2};

std::string comDigitosCnpj(std::string base)
{
    base += digito(base, kPesosCnpj + 1);
    base += digito(base, kPesosCnpj);
    return base;
}

std::string comDigitosCpf(std::string base)
{
    base += digito(base, kPesosCpf + 1);
    base += digito(base, kPesosCpf);
    return base;
}

} // namespace

std::string cnpj(std::string_view raiz, int estabelecimento)
{
    char filial[8];
    std::snprintf(filial, sizeof filial, "%04d", estabelecimento % 10000);
    return comDigitosCnpj(std::string(raiz) + filial);
}

std::string cpf(std::string_view nove)
{
    return comDigitosCpf(std::string(nove));
}

bool cnpjValido(std::string_view d)
{
    return digitos(d, 14) && d.find_first_not_of(d[0]) != std::string_view::npos
           && comDigitosCnpj(std::string(d.substr(0, 12))) == d;
}

bool cpfValido(std::string_view d)
{
    return digitos(d, 11) && d.find_first_not_of(d[0]) != std::string_view::npos
           && comDigitosCpf(std::string(d.substr(0, 9))) == d;
}

} // namespace database::demo
