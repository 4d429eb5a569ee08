#pragma once
// The outer shell of a module library: what runs when the host loads it (InicializaModulo), the
// hand-over of the host's session (DBSync), the showing of a feature's main form
// (ExecutaFormulario / ExibeFormulario) and the release of everything before unload (LibExit).

#include "base/DateTime.h"
#include "base/ScopeExit.h"
#include "ui/ModuleApplication.h"
#include "services/Registration.h"

#include <functional>
#include <memory>
#include <string>

namespace db {
class Connection;
}

namespace frame {

// The load block: the framework's global dialogs and error form, then the data module.
void InicializaModulo();
// The load function of a library: the library's outside-service contracts on its registries,
// then InicializaModulo; a failure is kept (and written to stderr) instead of thrown, since
// nothing can catch it while the library loads, and DBSync then reports it.
void CarregaModulo(const services::Library& contratos,
                   services::Registries& registros = services::LibraryRegistries()) noexcept;

// Takes over the host's connection and its session rows; switches the forms' language.
// A connection made by another build of the engine (its db::AbiStamp differs: another build tree,
// engine version or layout) is refused with a message saying so, before anything of it is read
// and before the module's state changes.
//
// The connection stays the host's, and so do its SQL functions and routines: only the host
// registers them (database::openDatabase does, before DBSync). Module code never adds a routine,
// a package or an SQL function to a handed connection, nor installs routines on it: a library
// can be unloaded while the connection lives on, and a function registered from it would then
// point into code that is gone.
void DBSync(db::Connection* handle);
// Reads the rows of kelvo.kelvo_session whose name begins with "*BDE*", in n_value order, as
// "name without the marker=c_value" lines ended by CR LF, and deletes them.
std::string CarregaParametrosBDE();
// Frees the module-wide instances (the report search dialog stays with the application object).
void LibExit();

// The state-registration check of the declaration writers (framework::ValidaInscricaoEstadual)
// for a diagnostic export: 0 valid, 1 invalid, -1 when the check fails, its message then copied
// into `mensagem` (at most `tamanho` bytes with the final zero).
int VerificaInscricao(const char* inscricao, const char* uf, char* mensagem, int tamanho) noexcept;

// The language number of the parameter "LANGUAGE": its integer value, 1 when missing or not an integer.
int IdiomaDoParametro(const std::string& valor);

// The clock check of a modal feature form: true when the server's time is at most 3 hours
// (0.125 day) before or after the local time.
bool RelogioConfere(base::DateTime servidor, base::DateTime local);
// The local clock that the check reads; tests put a fixed clock in its place (nullptr: the computer's).
void DefineRelogioLocal(std::function<base::DateTime()> relogio);
base::DateTime RelogioLocal();

// Reads the server's and the local clock (both in every case) and tells whether a modal form may
// be shown; a refusal has shown the warning already.
bool VerificaRelogio(bool modal);

// Shows a freshly created feature form: modal, with the clock check, then frees it and clears the
// global; modeless, without the check, leaving it with the application object.
template <class F>
void ExibeFormulario(F*& global, bool modal)
{
    const bool mostra = VerificaRelogio(modal);
    if (!modal) {
        global->showModeless();
        return;
    }
    base::ScopeExit libera([&global] { ui::ModuleApplication::instance().freeForm(global); });
    if (mostra)
        global->showModal();
}

// The feature entry: creates the form through the application's form factory into its global
// (before the form's create handler runs) and shows it.
template <class F>
void ExecutaFormulario(F*& global, unsigned char modal)
{
    ui::ModuleApplication::instance().createForm(global);
    ExibeFormulario(global, modal != 0);
}

} // namespace frame
