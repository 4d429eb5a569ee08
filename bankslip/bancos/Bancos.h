#pragma once
// The 28 bank handlers. Each is a stateless class of static operations, found by its name through
// the dispatch (bankslip/ClasseBanco.h) and registered at load (bankslip/RegistroBancos.h); its
// rules live in TbsBanco<code>.cpp (the modulo-10 family 212, 224, 246, 604, 643 and 707 in
// FamiliaModulo10.cpp). The operations every handler offers:
//   GetNomeBanco                the bank's name
//   CalcularDigitoNossoNumero   the nosso-número digit of a title
//   GetCampoLivreCodigoBarra    the 25 digits of the title's free field
//   FormatarBoleto              the five slip texts the bank writes in its own way
//   GerarRemessa, LerRetorno    the lines of a remittance file and the titles of a return file
//                               (banks 341 and 653 in Cnab400Itau.cpp, 104 in TbsBanco104Cnab*.cpp;
//                               the others refuse both, in ArquivosIndisponiveis.cpp)

#include "bankslip/ClasseBanco.h"

#include "base/DateTime.h"

#include <string>
#include <string_view>
#include <vector>

#define KELVO_OPERACOES_BANCO                                                                         \
    static std::string GetNomeBanco();                                                                \
    static std::string CalcularDigitoNossoNumero(const TbsTitulo& ATitulo);                            \
    static std::string GetCampoLivreCodigoBarra(const TbsTitulo& ATitulo);                             \
    static void FormatarBoleto(const TbsTitulo& ATitulo, TextosBoleto& textos);                         \
    static bool GerarRemessa(TbsCobranca& ACobranca, std::vector<std::string>& Remessa);               \
    static bool LerRetorno(TbsCobranca& ACobranca, const std::vector<std::string>& Retorno)

namespace bankslip {

// 001: Banco do Brasil: the convênio's length (7 or not) chooses a nosso número of 17 or 11 places.
class TbsBanco001 {
public:
    KELVO_OPERACOES_BANCO;
};

// 004: Banco do Nordeste.
class TbsBanco004 {
public:
    KELVO_OPERACOES_BANCO;
};

// 021: Banestes: a two-digit nosso-número digit and the ASBACE key as the free field.
class TbsBanco021 {
public:
    KELVO_OPERACOES_BANCO;

    // The ASBACE key's two digits. The first: modulo 10 with weights 2, 1 from the right, a product
    // above 9 counting as itself minus 9.
    static int CalcularDigito1Asbace(std::string_view texto);
    // The second: modulo 11 (weights up to 7) of the text followed by the first digit; when the
    // remainder is 1 the first digit goes up by one (9 to 0) and the rule runs again, which the
    // caller sees in `digito1`. Otherwise 11 - r, and 0 for r = 0.
    static int CalcularDigito2Asbace(std::string_view texto, int& digito1);
    static std::string CalcularDuploDigitoAsbace(std::string_view texto);
};

// 033: Santander: a nosso número of up to 7 characters or of 12 places.
class TbsBanco033 {
public:
    KELVO_OPERACOES_BANCO;
};

// 094: Finaxis: bank 237's digit, without a correspondent, on a nosso número of 10 places.
class TbsBanco094 {
public:
    KELVO_OPERACOES_BANCO;
};

// 104: Caixa Econômica Federal: a beneficiary code of 6 places and digit, or of 7 places.
class TbsBanco104 {
public:
    KELVO_OPERACOES_BANCO;
    // The remittance title by title; GerarRemessa gives it whole.
    static RemessaEmPartes PartesRemessa(TbsCobranca& ACobranca);
};

// 212: Banco Original, of the modulo-10 family.
class TbsBanco212 {
public:
    KELVO_OPERACOES_BANCO;
};

// 224: Banco Fibra, of the modulo-10 family.
class TbsBanco224 {
public:
    KELVO_OPERACOES_BANCO;
};

// 237: Bradesco, with or without a correspondent bank (229, 320, 422, 707).
class TbsBanco237 {
public:
    KELVO_OPERACOES_BANCO;
};

// 246: ABC do Brasil, of the modulo-10 family.
class TbsBanco246 {
public:
    KELVO_OPERACOES_BANCO;
};

// 275: Banco Real.
class TbsBanco275 {
public:
    KELVO_OPERACOES_BANCO;
};

// 329: QI SCD: bank 237's rules without a correspondent.
class TbsBanco329 {
public:
    KELVO_OPERACOES_BANCO;
};

// 341: Itaú.
class TbsBanco341 {
public:
    KELVO_OPERACOES_BANCO;
    // The remittance title by title; GerarRemessa gives it whole.
    static RemessaEmPartes PartesRemessa(TbsCobranca& ACobranca);
};

// 347: Sudameris.
class TbsBanco347 {
public:
    KELVO_OPERACOES_BANCO;
};

// 356: Banco Real ABN AMRO.
class TbsBanco356 {
public:
    KELVO_OPERACOES_BANCO;
};

// 399: HSBC: registered and unregistered collection, and the correspondent 637.
class TbsBanco399 {
public:
    KELVO_OPERACOES_BANCO;

    // The Julian date of a day as the unregistered free field carries it: the day of the year in
    // three digits followed by the last digit of the year ("0695" for 10/03/2025).
    static std::string DataJuliano(base::DateTime data);
};

// 409: Unibanco: the due date inside the free field.
class TbsBanco409 {
public:
    KELVO_OPERACOES_BANCO;
};

// 422: Banco Safra.
class TbsBanco422 {
public:
    KELVO_OPERACOES_BANCO;
};

// 453: Banco Rural: the fixed weights 1973 on agency, contract and nosso número.
class TbsBanco453 {
public:
    KELVO_OPERACOES_BANCO;
};

// 457: UY3: bank 237's rules without a correspondent.
class TbsBanco457 {
public:
    KELVO_OPERACOES_BANCO;
};

// 479: Bank Boston.
class TbsBanco479 {
public:
    KELVO_OPERACOES_BANCO;
};

// 604: Banco Industrial do Brasil, of the modulo-10 family.
class TbsBanco604 {
public:
    KELVO_OPERACOES_BANCO;
};

// 643: Banco Pine, of the modulo-10 family.
class TbsBanco643 {
public:
    KELVO_OPERACOES_BANCO;
};

// 653: Banco Indusval: the company code at the bank inside the free field.
class TbsBanco653 {
public:
    KELVO_OPERACOES_BANCO;
    // The remittance title by title; GerarRemessa gives it whole.
    static RemessaEmPartes PartesRemessa(TbsCobranca& ACobranca);
};

// 707: Daycoval, of the modulo-10 family.
class TbsBanco707 {
public:
    KELVO_OPERACOES_BANCO;
};

// 745: Citibank.
class TbsBanco745 {
public:
    KELVO_OPERACOES_BANCO;
};

// 748: Sicredi: the account takes the place of a zero beneficiary code.
class TbsBanco748 {
public:
    KELVO_OPERACOES_BANCO;
};

// 756: Sicoob: the weights 3 1 9 7 and the instalment in the free field.
class TbsBanco756 {
public:
    KELVO_OPERACOES_BANCO;

    // Agency (4), client code (10) and nosso número (7) side by side, weighted 3, 1, 9, 7 from the
    // left; 11 - (sum mod 11), and 0 for the remainders 0 and 1.
    static std::string CalcularDigitoSicoob(std::string_view agencia, std::string_view cliente,
                                            std::string_view nossoNumero);
};

} // namespace bankslip

#undef KELVO_OPERACOES_BANCO
