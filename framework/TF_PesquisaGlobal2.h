#pragma once
// Placeholder of the global search dialog TF_PesquisaGlobal2, created at load as F_PesquisaGlobal2, until the
// dialog itself is built: the frame creates and frees it in its place.

#include "Form.h"

namespace framework {

class TF_PesquisaGlobal2 : public ui::Form {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal2(QWidget* parent = nullptr);
};

extern TF_PesquisaGlobal2* F_PesquisaGlobal2;

} // namespace framework
