#include "Estados.h"

#include "base/Text.h"

#include <algorithm>
#include <initializer_list>
#include <string>

namespace inscricao::estados {
namespace {

int digito(std::string_view d, std::size_t i)
{
    return d[i] - '0';
}

// Sum of the first pesos.size() digits of `d`, each times its weight.
int somaPonderada(std::string_view d, std::initializer_list<int> pesos)
{
    int soma = 0;
    std::size_t i = 0;
    for (int peso : pesos)
        soma += digito(d, i++) * peso;
    return soma;
}

// Weights n, n-1, ..., 2 over the first n-1 digits: the most common weighting of the states.
int somaDecrescente(std::string_view d, int pesoInicial)
{
    int soma = 0;
    for (int i = 0; pesoInicial - i >= 2; ++i)
        soma += digito(d, static_cast<std::size_t>(i)) * (pesoInicial - i);
    return soma;
}

// The usual modulus-11 digit: 11 minus the remainder, 0 when the remainder is 0 or 1 (that is,
// when 11 minus the remainder would be 11 or 10).
int modulo11(int soma)
{
    const int resto = soma % 11;
    return resto < 2 ? 0 : 11 - resto;
}

// Modulus 10: 10 minus the remainder, 0 when the remainder is 0.
int modulo10(int soma)
{
    const int resto = soma % 10;
    return resto == 0 ? 0 : 10 - resto;
}

bool confere(std::string_view d, std::size_t posicao, int esperado)
{
    return digito(d, posicao) == esperado;
}

bool comecaCom(std::string_view d, std::initializer_list<std::string_view> prefixos)
{
    return std::any_of(prefixos.begin(), prefixos.end(), [d](std::string_view p) { return d.starts_with(p); });
}

// Nine digits, one modulus-11 check digit over weights 9 to 2 with 10 and 11 giving 0: the rule
// that CE, ES, MA, PA, PB, PI, SC and SE publish (some of them with a fixed prefix).
bool noveDigitosModulo11(std::string_view d)
{
    return d.size() == 9 && base::text::isDigits(d) && confere(d, 8, modulo11(somaDecrescente(d, 9)));
}

}

// AC (Sefaz/AC): 13 digits "01" + 9 digits + 2 check digits; the first over the first 11 digits
// with weights 4,3,2,9..2, the second over the first 12 with weights 5,4,3,2,9..2; modulus 11,
// 11 minus the remainder, 10 and 11 giving 0.
bool ac(std::string_view d)
{
    if (d.size() != 13 || !base::text::isDigits(d) || !comecaCom(d, {"01"}))
        return false;
    const int dv1 = modulo11(somaPonderada(d, {4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
    const int dv2 = modulo11(somaPonderada(d, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
    return confere(d, 11, dv1) && confere(d, 12, dv2);
}

// AL (Sefaz/AL): 9 digits starting "24"; check digit = (sum of weights 9..2 times 10) modulo 11,
// a remainder of 10 giving 0. The third digit is the company type (0, 3, 5, 7 or 8 in the
// published table); it is not checked because the state has extended the table over time.
bool al(std::string_view d)
{
    if (d.size() != 9 || !base::text::isDigits(d) || !comecaCom(d, {"24"}))
        return false;
    const int resto = somaDecrescente(d, 9) * 10 % 11;
    return confere(d, 8, resto == 10 ? 0 : resto);
}

// AP (Sefaz/AP): 9 digits starting "03"; weights 9..2 plus a constant p, 11 minus the remainder
// of modulus 11; 10 gives 0 and 11 gives d. p and d depend on the number without its digit:
// 03000001 to 03017000: p = 5, d = 0; 03017001 to 03019022: p = 9, d = 1; from 03019023: p = 0,
// d = 0.
bool ap(std::string_view d)
{
    if (d.size() != 9 || !base::text::isDigits(d) || !comecaCom(d, {"03"}))
        return false;
    const std::string_view base = d.substr(0, 8);
    int p = 0;
    int dd = 0;
    if (base <= "03017000") {
        p = 5;
    } else if (base <= "03019022") {
        p = 9;
        dd = 1;
    }
    const int dv = 11 - (p + somaDecrescente(d, 9)) % 11;
    return confere(d, 8, dv == 10 ? 0 : dv == 11 ? dd : dv);
}

// AM (Sefaz/AM): 9 digits; weights 9..2; a sum below 11 gives 11 minus the sum, otherwise
// modulus 11 with remainders 0 and 1 giving 0 and any other 11 minus the remainder.
bool am(std::string_view d)
{
    if (d.size() != 9 || !base::text::isDigits(d))
        return false;
    const int soma = somaDecrescente(d, 9);
    int dv = soma < 11 ? 11 - soma : modulo11(soma);
    if (dv >= 10)
        dv = 0;
    return confere(d, 8, dv);
}

// BA (Sefaz/BA): 8 digits (6 + 2 check digits) or 9 digits (7 + 2). The first digit (8 digits)
// or the second digit (9 digits) chooses the modulus: 0, 1, 2, 3, 4, 5 or 8 modulus 10
// (10 minus the remainder, 0 for remainder 0), 6, 7 or 9 modulus 11 (remainders 0 and 1 give 0,
// otherwise 11 minus the remainder). The last digit is computed first, over the base digits with
// weights from 7 (8 digits) or 8 (9 digits) down to 2; the digit before it over the base digits
// followed by the last digit, with weights one higher.
bool ba(std::string_view d)
{
    if ((d.size() != 8 && d.size() != 9) || !base::text::isDigits(d))
        return false;
    const std::size_t base = d.size() - 2;
    const char seletor = d.size() == 8 ? d[0] : d[1];
    const bool emModulo11 = seletor == '6' || seletor == '7' || seletor == '9';
    const auto calcula = [emModulo11](int soma) { return emModulo11 ? modulo11(soma) : modulo10(soma); };

    const int dv2 = calcula(somaDecrescente(d, static_cast<int>(base) + 1));
    std::string comDv2(d.substr(0, base));
    comDv2.push_back(static_cast<char>('0' + dv2));
    const int dv1 = calcula(somaDecrescente(comDv2, static_cast<int>(base) + 2));
    return confere(d, base, dv1) && confere(d, base + 1, dv2);
}

// CE (Sefaz/CE): 9 digits, weights 9..2, modulus 11, 10 and 11 giving 0.
bool ce(std::string_view d)
{
    return noveDigitosModulo11(d);
}

// DF (SEEC/DF): 13 digits "07" or "08" (both series are issued) + 9 digits + 2 check digits,
// computed as for AC: weights
// 4,3,2,9..2 and then 5,4,3,2,9..2, modulus 11, 10 and 11 giving 0.
bool df(std::string_view d)
{
    if (d.size() != 13 || !base::text::isDigits(d) || !comecaCom(d, {"07", "08"}))
        return false;
    const int dv1 = modulo11(somaPonderada(d, {4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
    const int dv2 = modulo11(somaPonderada(d, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
    return confere(d, 11, dv1) && confere(d, 12, dv2);
}

// ES (Sefaz/ES): 9 digits, weights 9..2, modulus 11, remainders 0 and 1 giving 0.
bool es(std::string_view d)
{
    return noveDigitosModulo11(d);
}

// GO (Sefaz/GO): 9 digits starting 10, 11 or 15 (the published prefixes) or 20 (the newer series);
// weights 9..2, modulus 11: remainder 0 gives 0; remainder 1 gives 1 for the numbers 10103105 to
// 10119997 (without their digit) and 0 for all others; otherwise 11 minus the remainder. The
// number 11094402 is published with both 0 and 1 as its digit.
bool go(std::string_view d)
{
    if (d.size() != 9 || !base::text::isDigits(d) || !comecaCom(d, {"10", "11", "15", "20"}))
        return false;
    const std::string_view base = d.substr(0, 8);
    if (base == "11094402")
        return d[8] == '0' || d[8] == '1';
    const int resto = somaDecrescente(d, 9) % 11;
    int dv = 11 - resto;
    if (resto == 0) {
        dv = 0;
    } else if (resto == 1) {
        dv = base >= "10103105" && base <= "10119997" ? 1 : 0;
    }
    return confere(d, 8, dv);
}

// MA (Sefaz/MA): 9 digits starting "12", weights 9..2, modulus 11, remainders 0 and 1 giving 0.
bool ma(std::string_view d)
{
    return comecaCom(d, {"12"}) && noveDigitosModulo11(d);
}

// MT (Sefaz/MT): 11 digits (10 + check digit), weights 3,2,9..2, modulus 11, remainders 0 and 1
// giving 0. The leading zeros of the 11-digit form are often left out: 9 and 10 digits are read as
// the same number with zeros in front, which leaves the weighted sum unchanged.
bool mt(std::string_view d)
{
    if (d.size() < 9 || d.size() > 11 || !base::text::isDigits(d))
        return false;
    std::string completo(11 - d.size(), '0');
    completo.append(d);
    return confere(completo, 10, modulo11(somaPonderada(completo, {3, 2, 9, 8, 7, 6, 5, 4, 3, 2})));
}

// MS (Sefaz/MS): 9 digits starting "28" (the published prefix) or "50" (the newer series);
// weights 9..2, modulus 11: remainder 0 gives 0, otherwise 11 minus the remainder, 0 when that
// is above 9.
bool ms(std::string_view d)
{
    if (d.size() != 9 || !base::text::isDigits(d) || !comecaCom(d, {"28", "50"}))
        return false;
    const int resto = somaDecrescente(d, 9) % 11;
    const int dv = resto == 0 ? 0 : 11 - resto;
    return confere(d, 8, dv > 9 ? 0 : dv);
}

// MG (SEF/MG): 13 digits: municipality (3), order (6), establishment (2), 2 check digits.
// First digit: put a 0 after the municipality code, weigh the 12 digits 1,2,1,2,... from the left,
// add the digits of each product (14 counts 1 + 4), and subtract from the next multiple of 10.
// Second digit: the first 12 digits (the first check digit included) with weights 3,2,11..2,
// modulus 11, remainders 0 and 1 giving 0.
bool mg(std::string_view d)
{
    if (d.size() != 13 || !base::text::isDigits(d))
        return false;
    std::string comZero(d.substr(0, 3));
    comZero.push_back('0');
    comZero.append(d.substr(3, 8));
    int soma = 0;
    for (std::size_t i = 0; i < comZero.size(); ++i) {
        const int produto = digito(comZero, i) * (i % 2 == 0 ? 1 : 2);
        soma += produto / 10 + produto % 10;
    }
    const int dv1 = modulo10(soma);
    const int dv2 = modulo11(somaPonderada(d, {3, 2, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2}));
    return confere(d, 11, dv1) && confere(d, 12, dv2);
}

// PA (Sefaz/PA): 9 digits starting "15", weights 9..2, modulus 11, remainders 0 and 1 giving 0.
bool pa(std::string_view d)
{
    return comecaCom(d, {"15"}) && noveDigitosModulo11(d);
}

// PB (Sefaz/PB): 9 digits, weights 9..2, modulus 11, 10 and 11 giving 0.
bool pb(std::string_view d)
{
    return noveDigitosModulo11(d);
}

// PR (Sefa/PR): 10 digits (8 + 2 check digits); the first over the first 8 digits with weights
// 3,2,7..2, the second over the first 9 with weights 4,3,2,7..2; modulus 11, remainders 0 and 1
// giving 0.
bool pr(std::string_view d)
{
    if (d.size() != 10 || !base::text::isDigits(d))
        return false;
    const int dv1 = modulo11(somaPonderada(d, {3, 2, 7, 6, 5, 4, 3, 2}));
    const int dv2 = modulo11(somaPonderada(d, {4, 3, 2, 7, 6, 5, 4, 3, 2}));
    return confere(d, 8, dv1) && confere(d, 9, dv2);
}

// PE (Sefaz/PE): the e-Fisco number, 9 digits (7 + 2 check digits): the first over 7 digits with
// weights 8..2, the second over 8 with weights 9..2, modulus 11, remainders 0 and 1 giving 0.
// The older CACEPE number, 14 digits (13 + 1): weights 5,4,3,2,1,9..2, 11 minus the remainder
// of modulus 11, less 10 when above 9.
bool pe(std::string_view d)
{
    if (!base::text::isDigits(d))
        return false;
    if (d.size() == 9) {
        const int dv1 = modulo11(somaDecrescente(d, 8));
        const int dv2 = modulo11(somaDecrescente(d, 9));
        return confere(d, 7, dv1) && confere(d, 8, dv2);
    }
    if (d.size() == 14) {
        const int dv = 11 - somaPonderada(d, {5, 4, 3, 2, 1, 9, 8, 7, 6, 5, 4, 3, 2}) % 11;
        return confere(d, 13, dv > 9 ? dv - 10 : dv);
    }
    return false;
}

// PI (Sefaz/PI): 9 digits, weights 9..2, modulus 11, 10 and 11 giving 0.
bool pi(std::string_view d)
{
    return noveDigitosModulo11(d);
}

// RJ (Sefaz/RJ): 8 digits (7 + check digit), weights 2,7..2, modulus 11, remainders 0 and 1
// giving 0.
bool rj(std::string_view d)
{
    if (d.size() != 8 || !base::text::isDigits(d))
        return false;
    return confere(d, 7, modulo11(somaPonderada(d, {2, 7, 6, 5, 4, 3, 2})));
}

// RN (SET/RN): 9 digits or 10 digits starting "20"; check digit = (sum of weights 9..2, or 10..2
// for 10 digits, times 10) modulo 11, a remainder of 10 giving 0.
bool rn(std::string_view d)
{
    if ((d.size() != 9 && d.size() != 10) || !base::text::isDigits(d) || !comecaCom(d, {"20"}))
        return false;
    const int ultimo = static_cast<int>(d.size()) - 1;
    const int resto = somaDecrescente(d, ultimo + 1) * 10 % 11;
    return confere(d, static_cast<std::size_t>(ultimo), resto == 10 ? 0 : resto);
}

// RS (Sefaz/RS): 10 digits: municipality (3), order (6), check digit; weights 2,9..2, modulus 11,
// 10 and 11 giving 0.
bool rs(std::string_view d)
{
    if (d.size() != 10 || !base::text::isDigits(d))
        return false;
    return confere(d, 9, modulo11(somaPonderada(d, {2, 9, 8, 7, 6, 5, 4, 3, 2})));
}

// RO (Sefin/RO): since August 2000, 14 digits (13 + check digit) with weights 6..2,9..2; before
// that, 9 digits: municipality (3), company (5), check digit over the 5 company digits with
// weights 6..2. Both: 11 minus the remainder of modulus 11, less 10 when 10 or 11.
bool ro(std::string_view d)
{
    if (!base::text::isDigits(d))
        return false;
    int soma = 0;
    if (d.size() == 14) {
        soma = somaPonderada(d, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2});
    } else if (d.size() == 9) {
        soma = somaPonderada(d.substr(3), {6, 5, 4, 3, 2});
    } else {
        return false;
    }
    const int dv = 11 - soma % 11;
    return confere(d, d.size() - 1, dv > 9 ? dv - 10 : dv);
}

// RR (Sefaz/RR): 9 digits starting "24"; weights 1..8 over the first 8 digits, check digit the
// remainder of modulus 9.
bool rr(std::string_view d)
{
    if (d.size() != 9 || !base::text::isDigits(d) || !comecaCom(d, {"24"}))
        return false;
    return confere(d, 8, somaPonderada(d, {1, 2, 3, 4, 5, 6, 7, 8}) % 9);
}

// SC (SEF/SC): 9 digits, weights 9..2, modulus 11, remainders 0 and 1 giving 0.
bool sc(std::string_view d)
{
    return noveDigitosModulo11(d);
}

// SP (Sefaz/SP): industry and trade, 12 digits with check digits in the 9th and 12th place: the
// first over the first 8 digits with weights 1,3..8,10, the second over the first 11 with weights
// 3,2,10..2; each the last digit of the remainder of modulus 11. Rural producer, "P" and 12
// digits of which the first is always 0: one check digit in the 9th digit after the P, over the
// 8 before it with weights 1,3..8,10, the same way.
bool sp(std::string_view d)
{
    const bool rural = !d.empty() && d.front() == 'P';
    const std::string_view digitos = rural ? d.substr(1) : d;
    if (digitos.size() != 12 || !base::text::isDigits(digitos) || (rural && digitos.front() != '0'))
        return false;
    const int dv1 = somaPonderada(digitos, {1, 3, 4, 5, 6, 7, 8, 10}) % 11 % 10;
    if (rural)
        return confere(digitos, 8, dv1);
    const int dv2 = somaPonderada(digitos, {3, 2, 10, 9, 8, 7, 6, 5, 4, 3, 2}) % 11 % 10;
    return confere(digitos, 8, dv1) && confere(digitos, 11, dv2);
}

// SE (Sefaz/SE): 9 digits, weights 9..2, modulus 11, 10 and 11 giving 0.
bool se(std::string_view d)
{
    return noveDigitosModulo11(d);
}

// TO (Sefaz/TO): 9 digits, weights 9..2, modulus 11, remainders 0 and 1 giving 0. The older
// 11-digit form has the company type (01, 02, 03 or 99) in the 3rd and 4th place, which the check
// digit skips: it is computed over the other 8 digits the same way.
bool to(std::string_view d)
{
    if (!base::text::isDigits(d))
        return false;
    if (d.size() == 9)
        return noveDigitosModulo11(d);
    if (d.size() != 11)
        return false;
    const std::string_view tipo = d.substr(2, 2);
    if (tipo != "01" && tipo != "02" && tipo != "03" && tipo != "99")
        return false;
    std::string semTipo(d.substr(0, 2));
    semTipo.append(d.substr(4));
    return noveDigitosModulo11(semTipo);
}

}
