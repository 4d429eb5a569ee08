#include "TF_PesquisaGlobal5.h"

namespace framework {

TF_PesquisaGlobal5* F_PesquisaGlobal5 = nullptr;

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget* parent) : ui::Form(QStringLiteral("F_PesquisaGlobal5"), parent) {}

} // namespace framework
