/*
 * Computes check digits by summing digit times weight and turning the remainder into text. Both
 * modulo 11 forms take their remainder from RestoModulo11 and differ only in how they map it. An
 * empty text passes the digit check and sums to 0.
 */
#include "bankslip/Digitos.h"

#include "bankslip/Erro.h"

namespace bankslip {

void ExigirDigitos(std::string_view texto)
{
    for (char c : texto)
        if (c < '0' || c > '9')
            Falhar("\"%s\" não é um número: \"%s\" não é um dígito", {texto, std::string_view(&c, 1)});
}

std::string CalcularModulo10(std::string_view texto)
{
    ExigirDigitos(texto);
    int soma = 0;
    int peso = 2;
    for (auto i = texto.size(); i-- > 0;) {
        const int produto = (texto[i] - '0') * peso;
        // A product is at most 18, so tens plus units is its full digit sum. "261533" gives
        // 6+3+1+1+3+2 = 16, remainder 6, digit 4.
        soma += produto / 10 + produto % 10;
        peso = 3 - peso;
    }
    const int r = soma % 10;
    return std::string(1, static_cast<char>('0' + (r == 0 ? 0 : 10 - r)));
}

int RestoModulo11(std::string_view texto, int pesoMaximo, int sufixo)
{
    ExigirDigitos(texto);
    int soma = 0;
    int peso = 2;
    const auto avanca = [&] { peso = peso >= pesoMaximo ? 2 : peso + 1; };
    // The suffix takes weight 2, so the text's last digit starts at 3: "23" with suffix 7 sums
    // 14+9+8 = 31, as "237" does.
    if (sufixo >= 0) {
        soma += sufixo * peso;
        avanca();
    }
    for (auto i = texto.size(); i-- > 0;) {
        soma += (texto[i] - '0') * peso;
        avanca();
    }
    return soma % 11;
}

namespace {

std::string numero(int n)
{
    return n < 10 ? std::string(1, static_cast<char>('0' + n)) : std::string("10");
}

} // namespace

std::string CalcularModulo11(std::string_view texto, int pesoMaximo, bool resto)
{
    const int r = RestoModulo11(texto, pesoMaximo);
    if (resto)
        return numero(r);
    // For r of 0 or 1, 11 - r would need two digits.
    return numero(r <= 1 ? 0 : 11 - r);
}

std::string CalcularModulo11Base9(std::string_view texto)
{
    return CalcularModulo11(texto, 9, false);
}

std::string CalcularModulo11Variante(std::string_view texto, int pesoMaximo, bool resto)
{
    const int r = RestoModulo11(texto, pesoMaximo);
    if (resto)
        return numero(r);
    if (r == 0)
        return "1";
    return numero(r == 1 ? 0 : 11 - r);
}

std::string CalcularModulo10Pesos1973(std::string_view texto)
{
    static constexpr std::string_view pesos = "019731973197319731973";
    ExigirDigitos(texto);
    if (texto.size() > pesos.size())
        Falhar("\"%s\" tem mais de 21 dígitos, os pesos 1973 do módulo 10", {texto});
    int soma = 0;
    // "123" gives 1*0 + 2*1 + 3*9 = 29, so "9".
    for (std::size_t i = 0; i < texto.size(); ++i)
        soma += (texto[i] - '0') * (pesos[i] - '0');
    return numero(soma % 10);
}

} // namespace bankslip
