/*
 * Maps each GlobalForm value to the global pointer of its form and creates, frees or tests the
 * form through that pointer. The pointer itself is the only record of whether a form exists, and
 * error translation relies on it too.
 */
#include "framework/GlobalForms.h"

#include "framework/TF_Erro.h"
#include "framework/TF_PesquisaGlobal.h"
#include "framework/TF_PesquisaGlobal2.h"
#include "framework/TF_PesquisaGlobal5.h"
#include "framework/TF_PesquisaGlobal5Report.h"
#include "ui/ModuleApplication.h"

#include <iostream>

namespace framework {
namespace {

// Takes the global by reference so that createForm() works on the pointer itself; F is deduced
// from it, which gives the form class to create.
template <class F>
void cria(F*& global)
{
    ui::ModuleApplication::instance().createForm(global);
}

template <class F>
void libera(F*& global)
{
    ui::ModuleApplication::instance().freeForm(global);
}

} // namespace

void CriaFormularioGlobal(GlobalForm form)
{
    // The three switches list the same pairs, so a new enumerator needs a case in each; without
    // one, creating and freeing would do nothing and the existence test would answer false.
    switch (form) {
    case GlobalForm::PesquisaGlobal: return cria(F_PesquisaGlobal);
    case GlobalForm::PesquisaGlobal2: return cria(F_PesquisaGlobal2);
    case GlobalForm::PesquisaGlobal5: return cria(F_PesquisaGlobal5);
    case GlobalForm::PesquisaGlobal5Report: return cria(F_PesquisaGlobal5Report);
    case GlobalForm::Erro: return cria(F_Erro);
    }
}

void LiberaFormularioGlobal(GlobalForm form)
{
    switch (form) {
    case GlobalForm::PesquisaGlobal: return libera(F_PesquisaGlobal);
    case GlobalForm::PesquisaGlobal2: return libera(F_PesquisaGlobal2);
    case GlobalForm::PesquisaGlobal5: return libera(F_PesquisaGlobal5);
    case GlobalForm::PesquisaGlobal5Report: return libera(F_PesquisaGlobal5Report);
    case GlobalForm::Erro: return libera(F_Erro);
    }
}

bool FormularioGlobalExiste(GlobalForm form)
{
    switch (form) {
    case GlobalForm::PesquisaGlobal: return F_PesquisaGlobal != nullptr;
    case GlobalForm::PesquisaGlobal2: return F_PesquisaGlobal2 != nullptr;
    case GlobalForm::PesquisaGlobal5: return F_PesquisaGlobal5 != nullptr;
    case GlobalForm::PesquisaGlobal5Report: return F_PesquisaGlobal5Report != nullptr;
    case GlobalForm::Erro: return F_Erro != nullptr;
    }
    return false;
}

void TraduzExcecao(QObject* sender, const std::exception& error)
{
    // Before the error form is created, or after it is freed, the message goes to standard error
    // and the sender is not used.
    if (!F_Erro) {
        std::cerr << error.what() << '\n';
        return;
    }
    F_Erro->Translate(sender, error);
}

} // namespace framework
