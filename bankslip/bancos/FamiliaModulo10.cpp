// The modulo-10 family, banks 212, 224, 246, 604, 643 and 707. They share the nosso-número digit
// (modulo 10 of agency, carteira and nosso número), the free field (agency, carteira, convênio,
// nosso número and that digit) and the slip's nosso número (agency part / carteira / nosso número
// and digit); what differs from bank to bank is one row of the table below.

#include "bankslip/bancos/Bancos.h"

#include "Campos.h"

#include "bankslip/Digitos.h"
#include "bankslip/TbsTitulo.h"

namespace bankslip {

using namespace bancos;

namespace {

// The rows are compile-time constants. Their formatters are plain function pointers, so a lambda
// used here can't capture anything and must take all it needs from its argument. The views point
// to literals.
struct Variante {
    std::string_view banco;
    std::string_view nome;
    std::string (*agenciaCodigoCedente)(const TbsCedente&);
    std::string (*agenciaDoNossoNumero)(const TbsContaBancaria&); // before carteira and nosso número
    std::string_view antesDoDigito;
    bool usoAparado; // UsoBanco without its blanks, or as it stands
};

// The beneficiary's digit is added as it stands, with no separator: agency "19", code "1234567"
// and digit "8" give "00019/012345678". An empty digit simply adds nothing.
constexpr Variante v212{"212", " Banco Original S/A",
                        [](const TbsCedente& c) {
                            return Juntar({Z(c.ContaBancaria.CodigoAgencia, 5), "/", Z(c.CodigoCedente, 8), c.DigitoCodigoCedente});
                        },
                        [](const TbsContaBancaria& k) { return Z(k.CodigoAgencia, 4) + Z(k.DigitoAgencia, 1); }, "-", true};
constexpr Variante v224{"224", "BANCO FIBRA",
                        [](const TbsCedente& c) {
                            return Juntar({Z(c.ContaBancaria.CodigoAgencia, 4), "/", Z(c.CodigoCedente, 9), c.DigitoCodigoCedente});
                        },
                        [](const TbsContaBancaria& k) { return Z(k.CodigoAgencia, 4); }, "-", false};
// Takes both formatters from v212, so a change to those lambdas also changes this bank's slip, and
// the second one that of bank 604.
constexpr Variante v246{"246", "ABC do Brasil", v212.agenciaCodigoCedente, v212.agenciaDoNossoNumero, "-", true};
// Both digits are fitted to one place, so an empty one prints as "0" and the text keeps its
// length, unlike in v212.
constexpr Variante v604{"604", "BANCO INDUSTRIAL DO BRASIL",
                        [](const TbsCedente& c) {
                            return Juntar({Z(c.ContaBancaria.CodigoAgencia, 4), Z(c.ContaBancaria.DigitoAgencia, 1), "/",
                                           Z(c.CodigoCedente, 8), Z(c.DigitoCodigoCedente, 1)});
                        },
                        v212.agenciaDoNossoNumero, "-", true};
constexpr Variante v643{"643", "Banco Pine S/A",
                        [](const TbsCedente& c) { return Juntar({Z(c.ContaBancaria.CodigoAgencia, 4), "/", Z(c.CodigoCedente, 7)}); },
                        v224.agenciaDoNossoNumero, "", false}; // the digit without a hyphen
// The agency's digit is joined unfitted in both texts, so an empty one leaves four places before
// the carteira where v212 has five.
constexpr Variante v707{"707", "DAYCOVAL",
                        [](const TbsCedente& c) {
                            return Juntar({Z(c.ContaBancaria.CodigoAgencia, 4), "-", c.ContaBancaria.DigitoAgencia, "/",
                                           Z(c.CodigoCedente, 7), "-", c.DigitoCodigoCedente});
                        },
                        [](const TbsContaBancaria& k) { return Z(k.CodigoAgencia, 4) + k.DigitoAgencia; }, "-", false};

// The digit covers 4 + 3 + 10 = 17 places: agency "19", carteira "112" and nosso número "1234"
// give "00191120000001234". A part that is not numeric is refused before the calculation.
std::string digito(const Variante& v, const TbsTitulo& t)
{
    return CalcularModulo10(Juntar({Num(v.banco, campo::CodigoAgencia, t.Cedente.ContaBancaria.CodigoAgencia, 4),
                                    Num(v.banco, campo::Carteira, t.Carteira, 3), NossoNumero(v.banco, t, 10)}));
}

// The widths 4 + 3 + 7 + 10 and the single check digit fill the 25 places of the barcode's free
// field. The convênio is not covered by that digit.
std::string campoLivre(const Variante& v, const TbsTitulo& t)
{
    return Juntar({Num(v.banco, campo::CodigoAgencia, t.Cedente.ContaBancaria.CodigoAgencia, 4),
                   Num(v.banco, campo::Carteira, t.Carteira, 3), Num(v.banco, campo::CodigoConvenio, t.Cedente.CodigoConvenio, 7),
                   NossoNumero(v.banco, t, 10), digito(v, t)});
}

void boleto(const Variante& v, const TbsTitulo& t, TextosBoleto& textos)
{
    const auto& conta = t.Cedente.ContaBancaria;
    // Works on a copy, so if digito refuses the title the caller's texts stay as they were.
    TextosBoleto r = textos;
    r.AgenciaCodigoCedente = v.agenciaCodigoCedente(t.Cedente);
    // Z cuts without a word, but digito puts the same agency, carteira and nosso número through
    // the strict checks, so a nosso número with more than 10 significant digits never reaches the
    // slip.
    r.NossoNumero = Juntar({v.agenciaDoNossoNumero(conta), "/", Z(t.Carteira, 3), "/", Z(t.NossoNumero, 10), v.antesDoDigito,
                            digito(v, t)});
    r.Carteira = Z(t.Carteira, 3);
    r.EspecieDocumento = "DM";
    // Assigned even when the account has no text, so the slip's own is replaced, which
    // UsoBancoSeHouver would avoid.
    r.UsoBanco = v.usoAparado ? Aparado(conta.UsoBanco) : conta.UsoBanco;
    textos = std::move(r);
}

} // namespace

// Each use defines four methods that pass their row to the shared functions above, so a rule
// changed there changes for the whole family.
#define KELVO_FAMILIA_MODULO10(Classe, v)                                                                     \
    std::string Classe::GetNomeBanco() { return std::string(v.nome); }                                       \
    std::string Classe::CalcularDigitoNossoNumero(const TbsTitulo& t) { return digito(v, t); }                \
    std::string Classe::GetCampoLivreCodigoBarra(const TbsTitulo& t) { return campoLivre(v, t); }            \
    void Classe::FormatarBoleto(const TbsTitulo& t, TextosBoleto& textos) { boleto(v, t, textos); }

// Class and row must carry the same bank number; a mismatched pair would still compile and print
// another bank's texts.
KELVO_FAMILIA_MODULO10(TbsBanco212, v212)
KELVO_FAMILIA_MODULO10(TbsBanco224, v224)
KELVO_FAMILIA_MODULO10(TbsBanco246, v246)
KELVO_FAMILIA_MODULO10(TbsBanco604, v604)
KELVO_FAMILIA_MODULO10(TbsBanco643, v643)
KELVO_FAMILIA_MODULO10(TbsBanco707, v707)

#undef KELVO_FAMILIA_MODULO10

} // namespace bankslip
