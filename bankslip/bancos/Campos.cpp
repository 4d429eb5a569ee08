/*
 * Fits text values to fixed widths for the bank handlers. The strict helpers pad through
 * FormatarCampo where a width is given and refuse the result if SoDigitos fails, while Z, E and B
 * return the fitted text untested. NossoNumero passes through ParteNossoNumero, which counts
 * significant digits before the final cut, since that cut reports nothing. No state is kept
 * between calls; AnoDoTitulo alone may depend on the clock.
 */
#include "Campos.h"

#include "bankslip/Digitos.h"
#include "bankslip/Erro.h"
#include "bankslip/Formatacao.h"
#include "bankslip/Relogio.h"

namespace bankslip::bancos {
namespace {

[[noreturn]] void falharNaoNumerico(std::string_view banco, std::string_view campo, std::string_view valor)
{
    Falhar("Banco %s: %s \"%s\" não é numérico", {banco, campo, valor});
}

// Zeros in front do not count: "00012340" has its first other digit at index 3, so 8 - 3 gives 5.
// Empty or all-zero text gives 0 and so fits any width.
std::size_t significativos(std::string_view digitos)
{
    const auto primeiro = digitos.find_first_not_of('0');
    return primeiro == std::string_view::npos ? 0 : digitos.size() - primeiro;
}

} // namespace

std::string Num(std::string_view banco, std::string_view campo, std::string_view valor, int largura)
{
    std::string ajustado = FormatarCampo(valor, largura, false, '0');
    // The test sees the padded text, but the message quotes the value as the title holds it.
    if (!SoDigitos(ajustado))
        falharNaoNumerico(banco, campo, valor);
    return ajustado;
}

std::string Digitos(std::string_view banco, std::string_view campo, std::string_view valor)
{
    if (!SoDigitos(valor))
        falharNaoNumerico(banco, campo, valor);
    return std::string(valor);
}

std::string ParteNossoNumero(std::string_view banco, const TbsTitulo& titulo, std::string_view parte,
                             int largura, int larguraTotal)
{
    // Fitted to its full length first: digits and blanks around them only, then the count.
    const std::string inteiro = FormatarCampo(parte, static_cast<int>(parte.size()), false, '0');
    if (!SoDigitos(inteiro))
        falharNaoNumerico(banco, campo::NossoNumero, titulo.NossoNumero);
    // With largura 8, "0012345678" passes and loses two zeros below, while "0112345678" has 9
    // significant digits and is refused.
    if (significativos(inteiro) > static_cast<std::size_t>(largura))
        Falhar("Nosso número %s tem mais de %d dígitos para o banco %s",
               {titulo.NossoNumero, std::to_string(larguraTotal), banco});
    return FormatarCampo(inteiro, largura, false, '0');
}

std::string NossoNumero(std::string_view banco, const TbsTitulo& titulo, int largura)
{
    return ParteNossoNumero(banco, titulo, titulo.NossoNumero, largura, largura);
}

std::string Z(std::string_view valor, int largura)
{
    return FormatarCampo(valor, largura, false, '0');
}

std::string E(std::string_view valor, int largura)
{
    return FormatarCampo(valor, largura, true, ' ');
}

std::string B(std::string_view valor, int largura)
{
    return FormatarCampo(valor, largura, false, ' ');
}

std::string Aparado(std::string_view valor)
{
    // Without the cast, an accented byte such as 0xC3 would be negative where char is signed, and
    // would be trimmed as a control character.
    const auto aparavel = [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7F; };
    while (!valor.empty() && aparavel(valor.front()))
        valor.remove_prefix(1);
    while (!valor.empty() && aparavel(valor.back()))
        valor.remove_suffix(1);
    return std::string(valor);
}

bool EmBranco(std::string_view valor)
{
    return Aparado(valor).empty();
}

void UsoBancoSeHouver(const TbsContaBancaria& conta, TextosBoleto& textos)
{
    if (!EmBranco(conta.UsoBanco))
        textos.UsoBanco = Z(conta.UsoBanco, 7);
}

std::string Juntar(std::initializer_list<std::string_view> partes)
{
    std::size_t total = 0;
    for (auto p : partes)
        total += p.size();
    std::string texto;
    texto.reserve(total);
    for (auto p : partes)
        texto.append(p);
    return texto;
}

int LarguraCedente(const TbsTitulo& titulo)
{
    const int tamanho = static_cast<int>(titulo.Cedente.CodigoCedente.size());
    return tamanho > 7 ? tamanho : 7;
}

std::string AnoDoTitulo(const TbsTitulo& titulo)
{
    const base::DateTime dia = titulo.DataDocumento.msecs() != 0 ? titulo.DataDocumento : Hoje();
    const int ano = dia.year() % 100;
    // Building both characters keeps the zero in front: 2007 leaves 7, which gives "07".
    return std::string{static_cast<char>('0' + ano / 10), static_cast<char>('0' + ano % 10)};
}

} // namespace bankslip::bancos
