#pragma once
// A collection code: the 44 digits of a slip's barcode, with its interleaved 2 of 5 bar
// pattern, the picture of the bars and the digitable line.
//
// The 44 digits (FEBRABAN): bank (3), currency "9", general check digit, due-date factor (4),
// value in centavos (10), and the bank's free field (25). The digitable line regroups them in
// five fields, the first three with a modulo-10 digit each:
//   BBBMC.CCCCD CCCCC.CCCCCD CCCCC.CCCCCD G FFFFVVVVVVVVVV
// (B bank, M currency, C free field, D field digit, G general digit, F factor, V value).

#include <QImage>

#include <string>
#include <string_view>

namespace bankslip {

class TbsCobCodBar {
public:
    TbsCobCodBar() = default;
    explicit TbsCobCodBar(std::string codigo) : Codigo(std::move(codigo)) {}

    std::string Codigo;

    // The digitable line, 54 characters: the five fields with "." and blanks. A code that is not
    // 44 digits is refused.
    std::string LinhaDigitavel() const;
    // The same line as its 47 digits alone.
    std::string LinhaDigitavelDigitos() const;

    // The bars, 50 pixels high, black bars and white spaces, 1 pixel per narrow element and 3
    // per wide one. A code with a non-digit gives the empty picture (no element, 0 wide): the
    // "Erro" of MontarBarras has no bar to draw.
    QImage Imagem() const;

    // The interleaved 2 of 5 pattern, one character per element ("0" narrow, "1" wide), bar and
    // space alternating from a bar: start "0000", the digit pairs (a leading "0" for an odd
    // count), stop "100". 44 digits give 227 elements. "Erro" for a code with a non-digit.
    std::string MontarBarras() const;

    // The general check digit of the 43 other digits (bank, currency, factor, value and free
    // field): modulo 11 with weights 2 to 9, the results 0 (remainders 0, 1 and 10) written as 1.
    static std::string CalcularDigitoGeral(std::string_view semDigito);

    // The 44 digits of the barcode that a digitable line of 47 digits regroups (its three field
    // digits dropped); nothing is checked.
    static std::string CodigoDaLinhaDigitavel(std::string_view digitos);

    bool operator==(const TbsCobCodBar&) const = default;
};

} // namespace bankslip
