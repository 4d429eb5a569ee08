// A module library with the frame and a feature form that closes itself shortly after it is
// shown, in the place of the assessment's.

#include "frame/Frame.h"
#include "frame/ModuleExports.h"
#include "ui/Form.h"

#include <QTimer>

namespace {

class TF_Teste : public ui::Form {
public:
    TF_Teste() : ui::Form(QStringLiteral("F_Teste"))
    {
        onShow = [this] { QTimer::singleShot(50, this, [this] { close(); }); };
    }
};

TF_Teste* F_Teste = nullptr;

[[gnu::constructor]] void carrega()
{
    frame::CarregaModulo(services::EntrycatLibrary());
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

KELVO_MODULE_EXPORT void Ex_F_ApuracaoIcmsIPI(void*, unsigned char modal)
{
    frame::ExecutaFormulario(F_Teste, modal);
}
