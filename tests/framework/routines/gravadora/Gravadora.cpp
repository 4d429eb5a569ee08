// A stand-in of "DllInscE32.Dll" that writes the bytes of both arguments, one per line, to the
// file named by KELVO_INSCRICAO_GRAVACAO and returns 7, so a test sees exactly what the caller
// passed and that the result comes back unchanged.
#include <cstdio>
#include <cstdlib>

extern "C" __attribute__((visibility("default"))) int ConsisteInscricaoEstadual(const char* numero, const char* uf)
{
    const char* arquivo = std::getenv("KELVO_INSCRICAO_GRAVACAO");
    if (arquivo == nullptr)
        return -1;
    std::FILE* f = std::fopen(arquivo, "wb");
    if (f == nullptr)
        return -1;
    std::fprintf(f, "%s\n%s\n", numero, uf);
    std::fclose(f);
    return 7;
}
