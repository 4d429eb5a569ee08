#pragma once
// Placeholder of the global search dialog TF_PesquisaGlobal, created at load as F_PesquisaGlobal, until the
// dialog itself is built: the frame creates and frees it in its place.

#include "Form.h"

namespace framework {

class TF_PesquisaGlobal : public ui::Form {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal(QWidget* parent = nullptr);
};

extern TF_PesquisaGlobal* F_PesquisaGlobal;

} // namespace framework
