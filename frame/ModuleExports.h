#pragma once
// The functions a module library exports to the host, with C linkage and default visibility
// (everything else in the library stays hidden). The host calls them on its user-interface
// thread: DBSync before any feature entry, LibExit before it unloads the library. They return
// nothing; an error goes back to the host as a C++ exception (derived from std::exception).
//
//   void DBSync(void* aplicacao, void* handle, void* reservado)
//        `handle` is the host's open connection (a db::Connection*); the others are not used
//   void <feature entry>(void* aplicacao, unsigned char modal)
//        any non-zero `modal` means modal; `aplicacao` is not used
//   void LibExit()
//   int ClasseRegistrada(const char* nome)
//        1 when the library registered a class of that name at load (a bank handler,
//        "TbsBanco341"), else 0; for diagnostics, called by nothing of the suite
//   int VerificaInscricaoEstadual(const char* inscricao, const char* uf, char* mensagem, int tamanho)
//        (libtaxassess.so) the module's state-registration check, through the library beside
//        the module: 0 valid, 1 invalid, -1 when the check fails, its message then in `mensagem`
//        (cut to `tamanho` bytes, ended by a zero); for diagnostics, called by nothing of the suite

#define KELVO_MODULE_EXPORT extern "C" __attribute__((visibility("default")))

namespace frame {

using DBSyncFn = void (*)(void* aplicacao, void* handle, void* reservado);
using FeatureEntryFn = void (*)(void* aplicacao, unsigned char modal);
using LibExitFn = void (*)();
using ClasseRegistradaFn = int (*)(const char* nome);
using VerificaInscricaoEstadualFn = int (*)(const char* inscricao, const char* uf, char* mensagem, int tamanho);

} // namespace frame
