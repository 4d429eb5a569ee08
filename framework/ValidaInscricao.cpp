#include "framework/ValidaInscricao.h"

#include "framework/RotinasBanco.h"
#include "textfile/Windows1252.h"

#include <dlfcn.h>
#include <limits.h>
#include <link.h>
#include <unistd.h>

#include <cstdlib>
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
// holds this function's code, with its final '/'; empty when it cannot be told. The program's own
// entry has no file name of its own (the system gives its command name), so it is read from
// /proc/self/exe; a library loaded by a relative name is resolved to its real path.
std::string pastaDoModulo()
{
    Dl_info info{};
    link_map* objeto = nullptr;
    if (dladdr1(reinterpret_cast<void*>(&pastaDoModulo), &info, reinterpret_cast<void**>(&objeto),
                RTLD_DL_LINKMAP) == 0)
        return {};
    std::string caminho;
    if (objeto == nullptr || objeto->l_name == nullptr || objeto->l_name[0] == '\0') {
        char programa[PATH_MAX] = {};
        const ssize_t n = readlink("/proc/self/exe", programa, sizeof programa - 1);
        if (n > 0)
            caminho.assign(programa, static_cast<std::size_t>(n));
    } else if (char* real = realpath(objeto->l_name, nullptr)) {
        caminho = real;
        std::free(real);
    }
    const auto barra = caminho.rfind('/');
    if (caminho.empty() || caminho.front() != '/' || barra == std::string::npos)
        return {};
    caminho.resize(barra + 1);
    return caminho;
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
