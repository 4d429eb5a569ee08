#pragma once
// Placeholder of the global search dialog TF_PesquisaGlobal5Report, created at load as F_PesquisaGlobal5Report, until the
// dialog itself is built: the frame creates and frees it in its place.

#include "Form.h"

namespace framework {

class TF_PesquisaGlobal5Report : public ui::Form {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5Report(QWidget* parent = nullptr);
};

extern TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report;

} // namespace framework
