/*
 * Builds a title's barcode from the common fields and the free field of its bank's handler, which
 * is looked up by the mapped bank code. The nosso-número digit comes from the same lookup, while
 * ModuloHsbc is plain decimal addition.
 */
#include "bankslip/TbsTitulo.h"

#include "bankslip/ClasseBanco.h"
#include "bankslip/Digitos.h"
#include "bankslip/Erro.h"
#include "bankslip/FatorVencimento.h"
#include "bankslip/Formatacao.h"

#include "base/Decimal.h"

namespace bankslip {
namespace {

constexpr std::int64_t limiteCentavos = 10'000'000'000LL; // 100.000.000,00

std::string valorTexto(const base::Money& v)
{
    return v.format(2, ',', '.');
}

} // namespace

std::string TbsTitulo::CodigoBanco() const
{
    return MapearCodigoBanco(FormatarCampo(Cedente.ContaBancaria.Banco.Codigo(), 3, false, '0'));
}

std::string TbsTitulo::CalcularDigitoNossoNumero() const
{
    const std::string banco = CodigoBanco();
    return OperacaoDoBanco(banco, &ClasseBanco::CalcularDigitoNossoNumero, ChamadaBanco::DigitoNossoNumero)(*this);
}

// FEBRABAN's layout: bank, currency 9, general digit, factor, value in centavos, free field; the
// general digit is modulo 11 (weights 2 to 9) of the other 43, with 0, 1 and 10 written as 1.
TbsCobCodBar TbsTitulo::CodigoBarra()
{
    const std::string banco = CodigoBanco();
    const auto campoLivre =
        OperacaoDoBanco(banco, &ClasseBanco::GetCampoLivreCodigoBarra, ChamadaBanco::CodigoBarra);
    const std::string fator = CalcularFatorVencimento(DataVencimento);
    // The sign is tested on the exact amount: -0,001 would round to 0 centavos and pass unnoticed.
    if (ValorDocumento.sign() < 0)
        Falhar("Valor do título negativo (%s): o código de barras não leva valores negativos",
               {valorTexto(ValorDocumento)});
    const std::int64_t centavos = ValorDocumentoCentavos();
    if (centavos >= limiteCentavos)
        Falhar("Valor do título %s não cabe no código de barras: o máximo é 99.999.999,99",
               {valorTexto(ValorDocumento)});
    const std::string livre = campoLivre(*this);
    if (livre.size() != 25 || !SoDigitos(livre))
        Falhar("O campo livre do banco %s tem de ter 25 dígitos; o banco deu \"%s\"", {banco, livre});

    std::string codigo;
    codigo.reserve(44);
    codigo.append(banco).append("9").append(fator);
    // Padded with zeros on the left: 1.234,56 is 123456 centavos and enters as "0000123456".
    AcrescentarCampo(codigo, std::to_string(centavos), 10, false, '0');
    codigo.append(livre);
    // The digit is computed while codigo still lacks it, then goes in after the three bank digits
    // and the "9", making 44 from 43.
    codigo.insert(4, TbsCobCodBar::CalcularDigitoGeral(codigo));

    // ChaveASBACE is touched only after the checks above, so their refusals leave it as it was.
    if (FormatarCampo(Cedente.ContaBancaria.Banco.Codigo(), 3, false, '0') == "021")
        ChaveASBACE = livre;
    else
        ChaveASBACE.clear();
    return TbsCobCodBar(std::move(codigo));
}

std::string TbsTitulo::ModuloHsbc(std::string_view a, std::string_view b, std::string_view c) const
{
    double soma = 0;
    for (std::string_view parcela : {a, b, c}) {
        const auto valor = base::decimal::parse(parcela, ',');
        if (!valor)
            Falhar("\"%s\" não é um número válido", {parcela});
        soma += *valor;
    }
    // For "1,5", "0,25" and "3" the sum is 4.75, returned as "4,75".
    std::string texto = base::decimal::toPlain(soma);
    for (char& ch : texto)
        if (ch == '.')
            ch = ',';
    return texto;
}

} // namespace bankslip
