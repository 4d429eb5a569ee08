#pragma once
// What the bank handlers share: the fitting of a title's values into their digit rules, free
// fields and slip texts. A value that enters a digit rule or a free field must be digits once
// fitted; a nosso número must also fit its place without losing a significant digit (cutting it
// would give another title's number). Both refusals name the bank, the property and its value.

#include "bankslip/ClasseBanco.h"
#include "bankslip/TbsTitulo.h"

#include <initializer_list>
#include <string>
#include <string_view>

namespace bankslip::bancos {

// The property paths that the messages name.
namespace campo {
inline constexpr std::string_view NossoNumero = "NossoNumero";
inline constexpr std::string_view Carteira = "Carteira";
inline constexpr std::string_view Parcela = "Parcela";
inline constexpr std::string_view DataJuliana = "DataJuliana";
inline constexpr std::string_view CodigoCedente = "Cedente.CodigoCedente";
inline constexpr std::string_view DigitoCodigoCedente = "Cedente.DigitoCodigoCedente";
inline constexpr std::string_view CodigoConvenio = "Cedente.CodigoConvenio";
inline constexpr std::string_view CodigoEmpresaBanco = "Cedente.CodigoEmpresaBanco";
inline constexpr std::string_view CodigoAgencia = "Cedente.ContaBancaria.CodigoAgencia";
inline constexpr std::string_view DigitoAgencia = "Cedente.ContaBancaria.DigitoAgencia";
inline constexpr std::string_view PostoAgencia = "Cedente.ContaBancaria.PostoAgencia";
inline constexpr std::string_view NumeroConta = "Cedente.ContaBancaria.NumeroConta";
inline constexpr std::string_view DigitoConta = "Cedente.ContaBancaria.DigitoConta";
inline constexpr std::string_view CodigoAgenciaCorrespondente = "Cedente.ContaBancaria.CodigoAgenciaCorrespondente";
inline constexpr std::string_view TipoContrato = "Cedente.ContaBancaria.TipoContrato";
inline constexpr std::string_view NumeroContrato = "Cedente.ContaBancaria.NumeroContrato";
inline constexpr std::string_view DigitoContrato = "Cedente.ContaBancaria.DigitoContrato";
} // namespace campo

// `valor` fitted right-aligned with "0" to `largura`, refused unless it is digits then.
std::string Num(std::string_view banco, std::string_view campo, std::string_view valor, int largura);
// `valor` unfitted, refused unless it is digits.
std::string Digitos(std::string_view banco, std::string_view campo, std::string_view valor);
// The title's nosso número fitted to `largura`, refused when it is not digits or has more
// significant digits than `largura`: "Nosso número %s tem mais de %d dígitos para o banco %s".
std::string NossoNumero(std::string_view banco, const TbsTitulo& titulo, int largura);
// The same check for a slice of the nosso número that the bank's rule cuts on purpose.
std::string ParteNossoNumero(std::string_view banco, const TbsTitulo& titulo, std::string_view parte,
                             int largura, int larguraTotal);

// The slip's fits, which cut as the bank's layout says: right-aligned with "0" (Z), left-aligned
// with blanks (E), right-aligned with blanks (B).
std::string Z(std::string_view valor, int largura);
std::string E(std::string_view valor, int largura);
std::string B(std::string_view valor, int largura);
// Without leading and trailing blanks and control characters; whether nothing else is left.
std::string Aparado(std::string_view valor);
bool EmBranco(std::string_view valor);

// The slip's bank-use text in 7 places when the account has one; otherwise the slip's own stays.
void UsoBancoSeHouver(const TbsContaBancaria& conta, TextosBoleto& textos);

// The texts joined, in one allocation.
std::string Juntar(std::initializer_list<std::string_view> partes);

// The width of a beneficiary code on the slip: 7, or its length when that is longer.
int LarguraCedente(const TbsTitulo& titulo);

// The two digits of the year that a nosso número carries (bank 237 with correspondent 422): the
// year of the title's document date, today's (Relogio.h) when it is unset. A title keeps its
// number when it is printed again in another year.
std::string AnoDoTitulo(const TbsTitulo& titulo);

} // namespace bankslip::bancos
