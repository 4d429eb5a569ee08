// libtaxassess.so: the ICMS and IPI tax assessment module. The feature entry
// Ex_F_ApuracaoIcmsIPI is exported beside its form.

#include "frame/Frame.h"
#include "frame/ModuleExports.h"
#include "assessment/TF_ApuracaoIcmsIPI.h"
#include "services/copia/Taxassess.h"

#include "bankslip/ClasseBanco.h"
#include "bankslip/RegistroBancos.h"

namespace {

// Runs when the host loads the library: the library's registrations (outside services, bank
// slips) are called here first, then the frame's load block.
[[gnu::constructor]] void carrega()
{
    bankslip::RegistrarBancos();
    frame::CarregaModulo(services::TaxassessLibrary());
}

} // namespace

KELVO_MODULE_EXPORT void DBSync(void*, void* handle, void*)
{
    frame::DBSync(static_cast<db::Connection*>(handle));
}

KELVO_MODULE_EXPORT void LibExit()
{
    frame::LibExit();
}

KELVO_MODULE_EXPORT int ClasseRegistrada(const char* nome)
{
    return nome && bankslip::ProcurarClasse(nome) ? 1 : 0;
}

KELVO_MODULE_EXPORT int VerificaInscricaoEstadual(const char* inscricao, const char* uf, char* mensagem, int tamanho)
{
    return frame::VerificaInscricao(inscricao, uf, mensagem, tamanho);
}

KELVO_MODULE_EXPORT void Ex_F_ApuracaoIcmsIPI(void*, unsigned char modal)
{
    frame::ExecutaFormulario(assessment::F_ApuracaoIcmsIPI, modal);
}
