/*
 * Turns the 44 digits of a collection code into its two printed forms, the digitable line and the
 * bars. The line is built as bare digits first, and its punctuated form only cuts that result at
 * fixed positions. The picture likewise draws the element string of MontarBarras and knows nothing
 * of digits. Nothing is cached, so a change to Codigo shows at the next call.
 */
#include "bankslip/TbsCobCodBar.h"

#include "bankslip/Digitos.h"
#include "bankslip/Erro.h"

#include <array>

namespace bankslip {
namespace {

// The five elements of each digit, "1" for wide.
constexpr std::array<std::string_view, 10> padroes = {
    "00110", "10001", "01001", "11000", "00101", "10100", "01100", "00011", "10010", "01010",
};

// Must run before the line is cut up: the fixed positions used there hold only for exactly 44
// digits.
void exigirCodigo44(const std::string& codigo)
{
    if (codigo.size() != 44)
        Falhar("A linha digitável pede um código de barras de 44 dígitos; \"%s\" tem %d caracteres",
               {codigo, std::to_string(codigo.size())});
    if (!SoDigitos(codigo))
        Falhar("O código de barras \"%s\" tem caracteres que não são dígitos", {codigo});
}

} // namespace

std::string TbsCobCodBar::LinhaDigitavelDigitos() const
{
    exigirCodigo44(Codigo);
    const std::string_view c = Codigo;
    std::string linha;
    linha.reserve(47);
    // The first field joins bank and currency (0 to 3) with the first five digits of the free
    // field (19 to 23). Its check digit is taken over these nine, so it must be added before
    // anything else is appended.
    linha.append(c.substr(0, 4)).append(c.substr(19, 5));
    linha += CalcularModulo10(linha);
    linha.append(c.substr(24, 10));
    linha += CalcularModulo10(c.substr(24, 10));
    linha.append(c.substr(34, 10));
    linha += CalcularModulo10(c.substr(34, 10));
    linha.append(c.substr(4, 1)).append(c.substr(5, 14));
    return linha;
}

std::string TbsCobCodBar::LinhaDigitavel() const
{
    const std::string d = LinhaDigitavelDigitos();
    const std::string_view v = d;
    std::string linha;
    linha.reserve(54);
    linha.append(v.substr(0, 5)).append(".").append(v.substr(5, 5)).append(" ");
    linha.append(v.substr(10, 5)).append(".").append(v.substr(15, 6)).append(" ");
    linha.append(v.substr(21, 5)).append(".").append(v.substr(26, 6)).append(" ");
    linha.append(v.substr(32, 1)).append(" ").append(v.substr(33, 14));
    return linha;
}

std::string TbsCobCodBar::CalcularDigitoGeral(std::string_view semDigito)
{
    const std::string digito = CalcularModulo11(semDigito, 9, false);
    return digito == "0" ? "1" : digito;
}

std::string TbsCobCodBar::CodigoDaLinhaDigitavel(std::string_view d)
{
    std::string codigo;
    codigo.reserve(44);
    // Positions 9, 20 and 31, counted from 0, hold the field digits and are skipped.
    codigo.append(d.substr(0, 4)).append(d.substr(32, 1)).append(d.substr(33, 14));
    codigo.append(d.substr(4, 5)).append(d.substr(10, 10)).append(d.substr(21, 10));
    return codigo;
}

std::string TbsCobCodBar::MontarBarras() const
{
    if (!SoDigitos(Codigo))
        return "Erro";
    const bool impar = Codigo.size() % 2 != 0;
    std::string barras;
    barras.reserve(4 + (Codigo.size() + 1) * 5 + 3);
    barras = "0000";
    // An odd count behaves as if a zero stood in front, since digits are encoded in pairs: "123"
    // is read as 0, 1, 2, 3.
    const auto digito = [&](std::size_t i) -> std::string_view {
        if (impar)
            return i == 0 ? padroes[0] : padroes[Codigo[i - 1] - '0'];
        return padroes[Codigo[i] - '0'];
    };
    const std::size_t total = Codigo.size() + (impar ? 1 : 0);
    for (std::size_t i = 0; i < total; i += 2) {
        const std::string_view barra = digito(i);
        const std::string_view espaco = digito(i + 1);
        // The first digit of a pair sets the bars and the second the spaces between them: "12",
        // with patterns 10001 and 01001, gives "1001000011".
        for (int k = 0; k < 5; ++k) {
            barras += barra[k];
            barras += espaco[k];
        }
    }
    barras += "100";
    return barras;
}

QImage TbsCobCodBar::Imagem() const
{
    const std::string barras = MontarBarras();
    int largura = 0;
    // The letters of "Erro" add nothing, which leaves the width at 0. A 44-digit code takes 4 + 44
    // x 9 + 5 = 405 pixels.
    for (char e : barras)
        largura += e == '0' ? 1 : e == '1' ? 3 : 0;
    if (largura == 0)
        return QImage();
    constexpr int altura = 50;
    QImage imagem(largura, altura, QImage::Format_RGB32);
    imagem.fill(Qt::white);
    const QRgb preto = qRgb(0, 0, 0);
    int x = 0;
    for (std::size_t i = 0; i < barras.size(); ++i) {
        const int w = barras[i] == '1' ? 3 : 1;
        if (i % 2 == 0) // the first element is a bar
            for (int y = 0; y < altura; ++y) {
                // Format_RGB32 stores each pixel in 32 bits, so a row can be written as QRgb
                // values.
                auto* linha = reinterpret_cast<QRgb*>(imagem.scanLine(y));
                for (int k = 0; k < w; ++k)
                    linha[x + k] = preto;
            }
        x += w;
    }
    return imagem;
}

} // namespace bankslip
