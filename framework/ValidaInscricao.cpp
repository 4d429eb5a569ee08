#include "ValidaInscricao.h"

#include "RotinasBanco.h"
#include "Windows1252.h"

#include <dlfcn.h>
#include <limits.h>
#include <link.h>

#include <memory>
#include <stdexcept>

namespace framework {

namespace {

constexpr const char* kNomeBiblioteca = "DllInscE32.Dll";
constexpr const char* kEntrada = "ConsisteInscricaoEstadual";

using Consiste = int (*)(const char* numero, const char* uf);

struct Libera {
    void operator()(void* biblioteca) const { dlclose(biblioteca); }
};

// The folder of the shared object (the module library, or the program it is linked into) that
// holds this function's code, with its final '/'; empty when it cannot be told. The loader's
// origin of the object is absolute even when the object was loaded by a relative name (a program
// started as "./host"), which the object's own file name is not.
std::string pastaDoModulo()
{
    Dl_info info{};
    link_map* objeto = nullptr;
    if (dladdr1(reinterpret_cast<void*>(&pastaDoModulo), &info, reinterpret_cast<void**>(&objeto),
                RTLD_DL_LINKMAP) == 0)
        return {};
    std::string pasta;
    char origem[PATH_MAX] = {};
    if (objeto != nullptr && dlinfo(objeto, RTLD_DI_ORIGIN, origem) == 0)
        pasta = origem;
    if (pasta.empty() && info.dli_fname != nullptr) {
        pasta = info.dli_fname;
        const auto barra = pasta.rfind('/');
        pasta.resize(barra == std::string::npos ? 0 : barra);
    }
    if (pasta.empty() || pasta.front() != '/')
        return {};
    return pasta + '/';
}

} // namespace

std::string CaminhoCompletoDllInscricao()
{
    std::string pasta = CaminhoDllInscricao;
    if (pasta.empty() || pasta.front() != '/')
        pasta = pastaDoModulo() + pasta;
    if (!pasta.empty() && pasta.back() != '/')
        pasta += '/';
    return pasta + kNomeBiblioteca;
}

int ValidaInscricaoEstadual(std::string_view Inscricao, std::string_view UF)
{
    if (Inscricao == "ISENTO")
        return 0;

    std::string numero;
    numero.reserve(Inscricao.size());
    for (char c : Inscricao)
        if (c != '.')
            numero += c;

    // A path with no '/' in it would send dlopen through the search order; refuse it instead.
    const std::string caminho = CaminhoCompletoDllInscricao();
    std::unique_ptr<void, Libera> biblioteca;
    if (caminho.front() == '/')
        biblioteca.reset(dlopen(caminho.c_str(), RTLD_NOW | RTLD_LOCAL));
    if (!biblioteca)
        throw std::runtime_error("DllInscE32.Dll Checagem Inscrição Estadual não carregada");

    const auto consiste = reinterpret_cast<Consiste>(dlsym(biblioteca.get(), kEntrada));
    if (consiste == nullptr)
        throw std::runtime_error("Entrypoint Download não encontrado em DllInscE32.Dll Checagem Inscrição Estadual");

    const std::string numeroAnsi = textfile::toWindows1252(numero);
    const std::string ufAnsi = textfile::toWindows1252(UF);
    return consiste(numeroAnsi.c_str(), ufAnsi.c_str());
}

} // namespace framework
