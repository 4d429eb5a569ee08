#include "inscricao/Inscricao.h"

// The one entry point of "DllInscE32.Dll". Both arguments are zero-terminated Windows-1252 texts,
// the number first and the state second; the result is 0 for a valid number and 1 for an invalid
// one. No exception may cross the C boundary, so anything unexpected counts as invalid.
extern "C" __attribute__((visibility("default"))) int ConsisteInscricaoEstadual(const char* numero,
                                                                                const char* uf)
{
    if (numero == nullptr || uf == nullptr)
        return 1;
    try {
        return inscricao::valida(numero, uf) ? 0 : 1;
    } catch (...) {
        return 1;
    }
}
