#include "TF_PesquisaGlobal.h"

namespace framework {

TF_PesquisaGlobal* F_PesquisaGlobal = nullptr;

TF_PesquisaGlobal::TF_PesquisaGlobal(QWidget* parent) : ui::Form(QStringLiteral("F_PesquisaGlobal"), parent) {}

} // namespace framework
