#include "TF_Erro.h"

#include "Dialogs.h"

namespace framework {

TF_Erro* F_Erro = nullptr;

TF_Erro::TF_Erro(QWidget* parent) : ui::Form(QStringLiteral("F_Erro"), parent) {}

void TF_Erro::Translate(QObject*, const std::exception& E)
{
    ui::Dialogs::instance().error(QString::fromUtf8(E.what()));
}

} // namespace framework
