#include "TF_PesquisaGlobal2.h"

namespace framework {

TF_PesquisaGlobal2* F_PesquisaGlobal2 = nullptr;

TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget* parent) : ui::Form(QStringLiteral("F_PesquisaGlobal2"), parent) {}

} // namespace framework
