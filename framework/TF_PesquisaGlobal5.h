#pragma once
// Placeholder of the global search dialog TF_PesquisaGlobal5, created at load as F_PesquisaGlobal5, until the
// dialog itself is built: the frame creates and frees it in its place.

#include "Form.h"

namespace framework {

class TF_PesquisaGlobal5 : public ui::Form {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5(QWidget* parent = nullptr);
};

extern TF_PesquisaGlobal5* F_PesquisaGlobal5;

} // namespace framework
