#include "bankslip/bancos/Bancos.h"

#include "Campos.h"
#include "bankslip/Erro.h"

#include "bankslip/Digitos.h"
#include "bankslip/TbsTitulo.h"

namespace bankslip {

using namespace bancos;

namespace {

constexpr std::string_view banco = "399";

bool registrada(const TbsTitulo& t)
{
    return t.CobrancaRegistrada != 0;
}

// With correspondent 637 and an account digit of one character the account has 6 places.
bool contaDeSeis(const TbsContaBancaria& conta)
{
    return conta.BancoCorrespondente == "637" && conta.DigitoConta.size() == 1;
}

} // namespace

std::string TbsBanco399::GetNomeBanco()
{
    return "HSBC";
}

std::string TbsBanco399::CalcularDigitoNossoNumero(const TbsTitulo& t)
{
    if (!registrada(t))
        return CalcularModulo11(Digitos(banco, campo::NossoNumero, t.NossoNumero), 9, false);
    return CalcularModulo11(NossoNumero(banco, t, 10), 7, false);
}

// Unregistered: beneficiary code, the nosso número without its last three characters (13), the
// Julian date and "2". Registered: nosso número, its digit, agency, account and account digit,
// and "001"; the account digit goes in as it stands, so it must complete the 25 digits: 2
// characters, or 1 with correspondent 637 and the account of 6 places.
std::string TbsBanco399::GetCampoLivreCodigoBarra(const TbsTitulo& t)
{
    const auto& ced = t.Cedente;
    const auto& conta = ced.ContaBancaria;
    if (!registrada(t)) {
        const std::string_view nn = t.NossoNumero;
        const std::string_view semFinal = nn.substr(0, nn.size() > 3 ? nn.size() - 3 : 0);
        return Juntar({Num(banco, campo::CodigoCedente, ced.CodigoCedente, 7), ParteNossoNumero(banco, t, semFinal, 13, 16),
                       Num(banco, campo::DataJuliana, t.DataJuliana, 4), "2"});
    }
    const bool seis = contaDeSeis(conta);
    const std::string digitoConta = Digitos(banco, campo::DigitoConta, conta.DigitoConta);
    if (!seis && digitoConta.size() != 2)
        Falhar("Banco 399: o dígito da conta \"%s\" tem %d caracteres; o campo livre pede 2 (ou 1 com o correspondente "
               "637 e a conta de 6 dígitos)",
               {digitoConta, std::to_string(digitoConta.size())});
    const std::string nn = NossoNumero(banco, t, 10);
    return Juntar({nn, CalcularModulo11(nn, 7, false), Num(banco, campo::CodigoAgencia, conta.CodigoAgencia, 4),
                   Num(banco, campo::NumeroConta, conta.NumeroConta, seis ? 6 : 5), digitoConta, "001"});
}

void TbsBanco399::FormatarBoleto(const TbsTitulo& t, TextosBoleto& textos)
{
    const auto& conta = t.Cedente.ContaBancaria;
    TextosBoleto r = textos;
    r.EspecieDocumento.clear();
    if (t.CobrancaRegistrada == 1) {
        r.AgenciaCodigoCedente =
            contaDeSeis(conta)
                ? Juntar({Z(conta.CodigoAgencia, 4), "/", Z(conta.NumeroConta, 6), "-", conta.DigitoConta})
                : Juntar({Z(conta.CodigoAgencia, 4), "/", Z(conta.NumeroConta, 5), "-", Z(conta.DigitoConta, 2)});
        r.NossoNumero = Juntar({Z(t.NossoNumero, 10), "-", CalcularDigitoNossoNumero(t)});
        r.UsoBanco = Aparado(conta.UsoBanco);
    }
    textos = std::move(r);
}

std::string TbsBanco399::DataJuliano(base::DateTime data)
{
    const int dia = data.dayOfYear();
    const int ano = data.year() % 10;
    return std::string{static_cast<char>('0' + dia / 100), static_cast<char>('0' + dia / 10 % 10),
                       static_cast<char>('0' + dia % 10), static_cast<char>('0' + ano)};
}

} // namespace bankslip
