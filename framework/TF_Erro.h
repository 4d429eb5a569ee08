#pragma once
// Placeholder of the error form until it is built: its Translate is the module's exception
// handler, here showing the error's message in an error dialog.

#include "Form.h"

#include <exception>

namespace framework {

class TF_Erro : public ui::Form {
    Q_OBJECT
public:
    explicit TF_Erro(QWidget* parent = nullptr);
    void Translate(QObject* Sender, const std::exception& E);
};

extern TF_Erro* F_Erro;

} // namespace framework
