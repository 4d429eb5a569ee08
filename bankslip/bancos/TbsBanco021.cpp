#include "bankslip/bancos/Bancos.h"

#include "Campos.h"

#include "bankslip/Digitos.h"
#include "bankslip/TbsTitulo.h"

namespace bankslip {

using namespace bancos;

namespace {

constexpr std::string_view banco = "021";

} // namespace

std::string TbsBanco021::GetNomeBanco()
{
    return "BANESTES";
}

// Two digits: modulo 11 (weight 9) of the nosso número, then modulo 11 (weight 10) of the nosso
// número followed by the first.
std::string TbsBanco021::CalcularDigitoNossoNumero(const TbsTitulo& t)
{
    const std::string nn = NossoNumero(banco, t, 8);
    const std::string d1 = CalcularModulo11(nn, 9, false);
    return d1 + CalcularModulo11(nn + d1, 10, false);
}

// The ASBACE key: nosso número (8), account and its digit (11), "4", the bank, and the key's two
// digits.
std::string TbsBanco021::GetCampoLivreCodigoBarra(const TbsTitulo& t)
{
    const auto& conta = t.Cedente.ContaBancaria;
    const std::string contaDigito = conta.NumeroConta + conta.DigitoConta;
    const std::string chave =
        Juntar({NossoNumero(banco, t, 8),
                Num(banco, "Cedente.ContaBancaria.NumeroConta + DigitoConta", std::string_view(contaDigito).substr(0, 11), 11),
                "4", "021"});
    return chave + CalcularDuploDigitoAsbace(chave);
}

void TbsBanco021::FormatarBoleto(const TbsTitulo& t, TextosBoleto& textos)
{
    const auto& ced = t.Cedente;
    const auto& conta = ced.ContaBancaria;
    TextosBoleto r = textos;
    r.AgenciaCodigoCedente = Juntar({Z(conta.CodigoAgencia, 4), "/", Z(ced.CodigoCedente, 11), "-", ced.DigitoCodigoCedente});
    r.NossoNumero = Juntar({Z(t.NossoNumero, 8), "-", CalcularDigitoNossoNumero(t)});
    r.Carteira = Z(t.Carteira, 2);
    r.EspecieDocumento = "DM";
    r.UsoBanco = Aparado(conta.UsoBanco);
    textos = std::move(r);
}

int TbsBanco021::CalcularDigito1Asbace(std::string_view texto)
{
    ExigirDigitos(texto);
    int soma = 0;
    int peso = 2;
    for (auto i = texto.size(); i-- > 0;) {
        const int produto = (texto[i] - '0') * peso;
        soma += produto > 9 ? produto - 9 : produto;
        peso = 3 - peso;
    }
    const int r = soma % 10;
    return r == 0 ? 0 : 10 - r;
}

int TbsBanco021::CalcularDigito2Asbace(std::string_view texto, int& digito1)
{
    int d1 = digito1;
    int r = RestoModulo11(texto, 7, d1);
    // d1 carries weight 2, so only one of its ten values leaves the remainder 1.
    for (int tentativas = 0; r == 1 && tentativas < 10; ++tentativas) {
        d1 = (d1 + 1) % 10;
        r = RestoModulo11(texto, 7, d1);
    }
    digito1 = d1;
    return r > 1 ? 11 - r : 0;
}

std::string TbsBanco021::CalcularDuploDigitoAsbace(std::string_view texto)
{
    int d1 = CalcularDigito1Asbace(texto);
    const int d2 = CalcularDigito2Asbace(texto, d1);
    return std::string{static_cast<char>('0' + d1), static_cast<char>('0' + d2)};
}

} // namespace bankslip
