#pragma once
// The bank handlers and the dispatch that hands every bank-specific question to the handler of a
// bank. A handler is a stateless class named "TbsBanco" followed by the three-digit code
// (TbsBanco341) whose operations are static functions; it is registered under its class name
// with the operations it offers, and an operation it lacks is simply absent:
//
//   GetNomeBanco()                        the bank's name
//   CalcularDigitoNossoNumero(titulo)     the nosso-número digit
//   GetCampoLivreCodigoBarra(titulo)      the 25 digits of the barcode's free field
//   FormatarBoleto(titulo, textos)        the five texts the slip prints in the bank's way
//   GerarRemessa(cobranca, linhas)        the remittance file's lines
//   LerRetorno(cobranca, linhas)          the titles of a return file
//   PartesRemessa(cobranca)               the remittance title by title (RemessaEmPartes.h), for
//                                         the layout the collection asks for
//   DataJuliano(data)                     (bank 399) the Julian date of a day
//
// Registering: RegistrarClasse(DescreverClasse<TbsBanco341>("TbsBanco341")). The module
// libraries register the 28 handlers at load (RegistroBancos.h).

#include "bankslip/RemessaEmPartes.h"

#include "base/DateTime.h"

#include <string>
#include <string_view>
#include <vector>

namespace bankslip {

class TbsTitulo;
class TbsCobranca;

// The texts of a slip that a handler writes in its bank's way; the slip fills them first, and a
// text the handler does not assign keeps the slip's value.
struct TextosBoleto {
    std::string AgenciaCodigoCedente;
    std::string NossoNumero;
    std::string Carteira;
    std::string EspecieDocumento;
    std::string UsoBanco;

    bool operator==(const TextosBoleto&) const = default;
};

struct ClasseBanco {
    std::string nome;
    std::string (*GetNomeBanco)() = nullptr;
    std::string (*CalcularDigitoNossoNumero)(const TbsTitulo&) = nullptr;
    std::string (*GetCampoLivreCodigoBarra)(const TbsTitulo&) = nullptr;
    void (*FormatarBoleto)(const TbsTitulo&, TextosBoleto&) = nullptr;
    bool (*GerarRemessa)(TbsCobranca&, std::vector<std::string>&) = nullptr;
    bool (*LerRetorno)(TbsCobranca&, const std::vector<std::string>&) = nullptr;
    std::string (*DataJuliano)(base::DateTime) = nullptr;
    RemessaEmPartes (*PartesRemessa)(TbsCobranca&) = nullptr;

    // Whether the class offers the operation of that name.
    bool Publica(std::string_view operacao) const;
};

// The class of a handler type, with the operations it declares.
template <class Banco>
ClasseBanco DescreverClasse(std::string nome)
{
    ClasseBanco c;
    c.nome = std::move(nome);
    if constexpr (requires { &Banco::GetNomeBanco; })
        c.GetNomeBanco = &Banco::GetNomeBanco;
    if constexpr (requires { &Banco::CalcularDigitoNossoNumero; })
        c.CalcularDigitoNossoNumero = &Banco::CalcularDigitoNossoNumero;
    if constexpr (requires { &Banco::GetCampoLivreCodigoBarra; })
        c.GetCampoLivreCodigoBarra = &Banco::GetCampoLivreCodigoBarra;
    if constexpr (requires { &Banco::FormatarBoleto; })
        c.FormatarBoleto = &Banco::FormatarBoleto;
    if constexpr (requires { &Banco::GerarRemessa; })
        c.GerarRemessa = &Banco::GerarRemessa;
    if constexpr (requires { &Banco::LerRetorno; })
        c.LerRetorno = &Banco::LerRetorno;
    if constexpr (requires { &Banco::DataJuliano; })
        c.DataJuliano = &Banco::DataJuliano;
    if constexpr (requires { &Banco::PartesRemessa; })
        c.PartesRemessa = &Banco::PartesRemessa;
    return c;
}

// Registers a class under its name; a class registered again under the same name replaces the
// first. Registration happens at load, before any caller looks a class up.
void RegistrarClasse(ClasseBanco classe);

// The class registered under `nome`, or nullptr.
const ClasseBanco* ProcurarClasse(std::string_view nome);

// The names of the registered classes, in the order they were first registered.
std::vector<std::string> ClassesRegistradas();

// The handler of a three-digit bank code ("TbsBanco" + code), or nullptr. The slip asks this
// way, and skips the handler's texts when there is none.
const ClasseBanco* ClasseDoBanco(std::string_view codigo);

// A title's operations and its slip serve the bank 229 through the handler of 237; every other
// code stays. The bank's name (TbsBanco.Nome) and the remittance component do not map.
std::string MapearCodigoBanco(std::string_view codigo);

// Who asks the dispatch: each caller has its own pair of messages, for a bank without a handler
// and for a handler without the operation.
enum class ChamadaBanco { NomeBanco, DigitoNossoNumero, CodigoBarra, GerarRemessa, LerRetorno };

// The operation `operacao` of the handler of `codigo` (three digits, already mapped where the
// caller maps), or an ErroCobranca with the caller's message naming the code.
template <class Operacao>
Operacao OperacaoDoBanco(std::string_view codigo, Operacao ClasseBanco::*operacao, ChamadaBanco chamada);

[[noreturn]] void FalharBancoIndisponivel(std::string_view codigo, ChamadaBanco chamada);
[[noreturn]] void FalharOperacaoIndisponivel(std::string_view codigo, ChamadaBanco chamada);

template <class Operacao>
Operacao OperacaoDoBanco(std::string_view codigo, Operacao ClasseBanco::*operacao, ChamadaBanco chamada)
{
    const ClasseBanco* classe = ClasseDoBanco(codigo);
    if (!classe)
        FalharBancoIndisponivel(codigo, chamada);
    Operacao op = classe->*operacao;
    if (!op)
        FalharOperacaoIndisponivel(codigo, chamada);
    return op;
}

} // namespace bankslip
