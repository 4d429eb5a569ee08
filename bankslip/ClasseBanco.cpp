/*
 * Holds the bank handlers in one list for the whole program and finds them by class name or by
 * bank code. Registration fills the list, and the lookups hand out pointers into it. The dispatch
 * template in the header uses the code lookup and, when the handler or its operation is absent,
 * ends in one of the two failing functions, whose texts depend on the caller.
 */
#include "bankslip/ClasseBanco.h"

#include "bankslip/Erro.h"

#include <algorithm>
#include <deque>

namespace bankslip {
namespace {

// The list is built on the first call, so a registration that runs during static initialisation
// finds it ready whatever the order of the libraries.
std::deque<ClasseBanco>& registro()
{
    // A deque keeps the addresses of registered classes when more are added.
    static std::deque<ClasseBanco> classes;
    return classes;
}

// Each text has one %s, which takes the bank code.
struct Mensagens {
    const char* semBanco;
    const char* semOperacao;
};

Mensagens mensagensDe(ChamadaBanco chamada)
{
    switch (chamada) {
    case ChamadaBanco::NomeBanco:
        return {"O banco %s não está disponível", "O nome do banco %s não está disponível"};
    case ChamadaBanco::DigitoNossoNumero:
        return {"Os boletos para o banco %s não estão disponíveis",
                "O cálculo do dígito do nosso número para o banco %s não está disponível"};
    case ChamadaBanco::CodigoBarra:
        return {"Os boletos para o banco %s não estão disponíveis",
                "A geração de código de barras para títulos do banco %s não está disponível"};
    case ChamadaBanco::GerarRemessa:
        return {"Processamento de arquivos remessa / retorno para o banco %s não está disponível",
                "A geração de arquivo remessa para o banco %s não está disponível"};
    case ChamadaBanco::LerRetorno:
        return {"Processamento de arquivos remessa / retorno para o banco %s não está disponível",
                "O processamento de arquivo retorno do banco %s não está disponível"};
    }
    // Reached only by a value outside the five enumerators.
    return {"", ""};
}

} // namespace

// An unknown name gives false just like an operation the class lacks, so the answer does not tell
// the two apart.
bool ClasseBanco::Publica(std::string_view operacao) const
{
    const std::pair<std::string_view, bool> operacoes[] = {
        {"GetNomeBanco", GetNomeBanco != nullptr},
        {"CalcularDigitoNossoNumero", CalcularDigitoNossoNumero != nullptr},
        {"GetCampoLivreCodigoBarra", GetCampoLivreCodigoBarra != nullptr},
        {"FormatarBoleto", FormatarBoleto != nullptr},
        {"GerarRemessa", GerarRemessa != nullptr},
        {"LerRetorno", LerRetorno != nullptr},
        {"DataJuliano", DataJuliano != nullptr},
    };
    for (const auto& [nome, tem] : operacoes)
        if (nome == operacao)
            return tem;
    return false;
}

void RegistrarClasse(ClasseBanco classe)
{
    auto& classes = registro();
    auto existente = std::find_if(classes.begin(), classes.end(),
                                  [&](const ClasseBanco& c) { return c.nome == classe.nome; });
    // Overwriting in place keeps the entry's position and address: a pointer obtained earlier then
    // sees the new operations.
    if (existente != classes.end())
        *existente = std::move(classe);
    else
        classes.push_back(std::move(classe));
}

const ClasseBanco* ProcurarClasse(std::string_view nome)
{
    for (const auto& c : registro())
        if (c.nome == nome)
            return &c;
    return nullptr;
}

std::vector<std::string> ClassesRegistradas()
{
    std::vector<std::string> nomes;
    for (const auto& c : registro())
        nomes.push_back(c.nome);
    return nomes;
}

// The code is compared as text, so "41" does not find "TbsBanco041". The prefix test comes before
// substr, which therefore never starts past the end of a shorter name.
const ClasseBanco* ClasseDoBanco(std::string_view codigo)
{
    constexpr std::string_view prefixo = "TbsBanco";
    for (const auto& c : registro())
        if (c.nome.size() == prefixo.size() + codigo.size() && c.nome.starts_with(prefixo)
            && std::string_view(c.nome).substr(prefixo.size()) == codigo)
            return &c;
    return nullptr;
}

// ClasseDoBanco does not map by itself, so a caller that wants 229 served by 237 has to call this
// first.
std::string MapearCodigoBanco(std::string_view codigo)
{
    return codigo == "229" ? std::string("237") : std::string(codigo);
}

// Must not return: OperacaoDoBanco uses the class pointer right after this call.
void FalharBancoIndisponivel(std::string_view codigo, ChamadaBanco chamada)
{
    Falhar(mensagensDe(chamada).semBanco, {codigo});
}

void FalharOperacaoIndisponivel(std::string_view codigo, ChamadaBanco chamada)
{
    Falhar(mensagensDe(chamada).semOperacao, {codigo});
}

} // namespace bankslip
