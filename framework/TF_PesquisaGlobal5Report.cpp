#include "TF_PesquisaGlobal5Report.h"

namespace framework {

TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report = nullptr;

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(QWidget* parent) : ui::Form(QStringLiteral("F_PesquisaGlobal5Report"), parent) {}

} // namespace framework
