#pragma once
// The module-wide forms of the framework (the global search dialogs and the error form), created
// owned by the module's application object into their globals and freed through it. The frame
// fixes the order of creation and release; these functions know how each form is made.

#include <QObject>

#include <exception>

namespace framework {

enum class GlobalForm { PesquisaGlobal, PesquisaGlobal2, PesquisaGlobal5, PesquisaGlobal5Report, Erro };

void CriaFormularioGlobal(GlobalForm form);
// Clears the global, then frees the form; nothing happens when it does not exist.
void LiberaFormularioGlobal(GlobalForm form);
bool FormularioGlobalExiste(GlobalForm form);

// The error form's translate handler, for the application's exception handler.
void TraduzExcecao(QObject* sender, const std::exception& error);

} // namespace framework
