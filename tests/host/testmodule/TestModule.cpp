// A module library with the frame and a feature form that closes itself shortly after it is
// shown, in the place of the assessment's; and, in the place of the category list, a feature that
// shows a message at load and a form that processes events while it is being shown and asks a
// question when it is closed: windows that only a sound unattended close gets through.

#include "frame/Frame.h"
#include "frame/ModuleExports.h"
#include "ui/Dialogs.h"
#include "ui/Form.h"

#include <QApplication>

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

class TF_Pergunta : public ui::Form {
public:
    TF_Pergunta() : ui::Form(QStringLiteral("F_Pergunta"))
    {
        onShow = [] { QApplication::processEvents(); };
        onCloseQuery = [] {
            ui::Dialogs::instance().confirm(QStringLiteral("Gravar as alterações?"));
            return true;
        };
    }
};

TF_Pergunta* F_Pergunta = nullptr;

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

KELVO_MODULE_EXPORT void ex_categoria_nota_entrada(void*, unsigned char modal)
{
    ui::Dialogs::instance().information(QStringLiteral("Carregando as categorias."));
    frame::ExecutaFormulario(F_Pergunta, modal);
}
