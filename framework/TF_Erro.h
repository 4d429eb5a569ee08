#pragma once
// The error form: the module's one place where unexpected errors reach the user. Its Translate is
// the application's exception handler (installed by DBSync). The raw message is never shown: the
// database function kelvo.pkg_erro.mensagem_erro turns it into the user's text, and the raw text
// stays in sMensagemTecnica to be copied for support. A message tagged "CTB_ONLINE" (a failed
// online accounting posting) takes the inconsistency route instead: the posting's inconsistencies
// are recorded, listed in TF_ProcessarContabilizacaoInconsistencia and cleared again.

#include "ui/Form.h"

#include <QString>

#include <exception>

class QAction;
class QMenu;
class QPlainTextEdit;
class QToolButton;

namespace framework {

class TF_Erro : public ui::Form {
    Q_OBJECT
public:
    explicit TF_Erro(QWidget* parent = nullptr);

    QString sMensagemTecnica;

    QPlainTextEdit* Memo1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Copiarinformaestcnicas1 = nullptr;
    QAction* Fechar1 = nullptr;
    QToolButton* SpeedButton1 = nullptr;

    // The application's exception handler. Its own database calls are not guarded: their errors
    // leave it as new errors.
    void Translate(QObject* Sender, const std::exception& E);
    void SpeedButton1Click();
    void Copiarinformaestcnicas1Click();

    // The five lines that "Copiar informações técnicas" puts on the clipboard.
    QString informacoesTecnicas() const;

private:
    // The "CTB_ONLINE" route; false when the posting recorded nothing, so that the error is shown
    // on the normal route rather than vanishing.
    bool TrataInconsistenciaContabil();
    void MostraErro(const QString& mensagem);
};

extern TF_Erro* F_Erro;

} // namespace framework
