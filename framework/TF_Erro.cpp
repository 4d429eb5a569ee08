/*
 * Shows an exception to the user as a modal message and can copy its technical details.
 * Translate() is the entry: a message containing CTB_ONLINE first goes to
 * TrataInconsistenciaContabil(), which shows the recorded inconsistencies; when that list is
 * empty, or for other messages, MostraErro() asks the database for the text to display. The raw
 * message stays in sMensagemTecnica, from which informacoesTecnicas() builds the clipboard text
 * together with the memo's content.
 */
#include "framework/TF_Erro.h"

#include "db/Query.h"
#include "framework/TF_ProcessarContabilizacaoInconsistencia.h"
#include "ui/Controls.h"
#include "ui/Handlers.h"
#include "ui/ModuleApplication.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace framework {

TF_Erro* F_Erro = nullptr;

namespace {

// The pictures of the form, drawn rather than loaded: a soft background band and a warning sign.
QPixmap iconeErro()
{
    QPixmap p(48, 48);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setBrush(QColor(0xE0, 0x3A, 0x3A));
    g.setPen(Qt::NoPen);
    g.drawEllipse(QRectF(2, 2, 44, 44));
    g.setPen(QPen(Qt::white, 6, Qt::SolidLine, Qt::RoundCap));
    g.drawLine(QPointF(24, 12), QPointF(24, 28));
    // A point drawn with this wide, round-capped pen comes out as a filled dot, the lower part of
    // the exclamation mark under the stroke that ends at 28.
    g.drawPoint(QPointF(24, 37));
    return p;
}

const char* kGrava = "BEGIN  KELVO_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;";
// The run number names the rows that this call recorded: the reset removes those and no others.
const char* kExecucao = "SELECT KELVO_FIS.PKG_INCONSISTENCIA_CONTABIL.id_execucao ID_EXECUCAO FROM DUAL";
const char* kZera = "BEGIN  KELVO_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;"
                    "  DELETE KELVO_FIS.INCONSISTENCIA_CONTABILIZACAO WHERE ID_EXECUCAO = :ID_EXECUCAO;END;";

} // namespace

TF_Erro::TF_Erro(QWidget* parent) : ui::Form(QStringLiteral("F_Erro"), parent)
{
    setWindowTitle(QStringLiteral("Mensagem"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAutoFillBackground(true);
    QPalette fundo = palette();
    fundo.setColor(QPalette::Window, Qt::white);
    setPalette(fundo);
    // The selector matches by object name, which keeps the gradient and the border off the child
    // widgets; under another object name the rule would not apply.
    setStyleSheet(QStringLiteral("QDialog#F_Erro { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
                                 "stop:0 #ffffff, stop:1 #e6ecf5); border: 1px solid #5a6f96; }"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    auto* corpo = new QHBoxLayout;
    auto* icone = ui::make<QLabel>(this, "Image2");
    icone->setPixmap(iconeErro());
    icone->setAlignment(Qt::AlignTop);
    corpo->addWidget(icone);
    Memo1 = ui::make<QPlainTextEdit>(this, "Memo1");
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setStyleSheet(QStringLiteral("QPlainTextEdit { color: navy; background: transparent; }"));
    corpo->addWidget(Memo1, 1);
    layout->addLayout(corpo, 1);

    SpeedButton1 = ui::makeSpeedButton(this, "SpeedButton1", QStringLiteral("&OK"));
    SpeedButton1->setCursor(Qt::PointingHandCursor);
    SpeedButton1->setStyleSheet(QStringLiteral("QToolButton { color: navy; font-weight: bold; padding: 4px 18px; }"));
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(SpeedButton1);
    botoes->addStretch(1);
    layout->addLayout(botoes);

    PopupMenu1 = ui::makePopupMenu(this, "PopupMenu1");
    Copiarinformaestcnicas1 =
        ui::addMenuItem(PopupMenu1, "Copiarinformaestcnicas1", QStringLiteral("Copiar informações técnicas"));
    // The frameless window has no title bar to close it by; this item and the OK button run the
    // same handler.
    Fechar1 = ui::addMenuItem(PopupMenu1, "Fechar1", QStringLiteral("Fechar"), QKeySequence(Qt::Key_Return));
    ui::attachPopupMenu(Memo1, PopupMenu1);

    ui::onClick(SpeedButton1, this, &TF_Erro::SpeedButton1Click);
    ui::onClick(Fechar1, this, &TF_Erro::SpeedButton1Click);
    ui::onClick(Copiarinformaestcnicas1, this, &TF_Erro::Copiarinformaestcnicas1Click);
    resize(460, 220);
}

void TF_Erro::Translate(QObject*, const std::exception& E)
{
    const QString mensagem = QString::fromUtf8(E.what());
    // The marker is tested first because the handling writes to the database and must start only
    // for such a message.
    if (mensagem.contains(QStringLiteral("CTB_ONLINE"), Qt::CaseSensitive) && TrataInconsistenciaContabil())
        return;
    MostraErro(mensagem);
}

void TF_Erro::MostraErro(const QString& mensagem)
{
    // Stored before the lookup, so the technical text already belongs to the current error if the
    // query fails.
    sMensagemTecnica = mensagem;
    {
        // The block ends the query's life before the modal window opens and waits for the user.
        db::Query q("Q_MensagemErro");
        q.setSql("select kelvo.pkg_erro.mensagem_erro(:1) mensagem from dual");
        q.paramByName("1").setAsString(mensagem.toStdString());
        q.open();
        const db::Value texto = q.fieldByName("mensagem").value();
        Memo1->setPlainText(texto.isNull() ? QString() : QString::fromStdString(texto.toString()));
    }
    showModal();
}

// Records the inconsistencies, shows them if there are any and removes them again. The result
// tells whether the window was shown, so false makes Translate() fall back to the ordinary
// message.
bool TF_Erro::TrataInconsistenciaContabil()
{
    db::Value execucao;
    {
        db::Query grava("Q_GravaInconsistencia");
        grava.setSql(kGrava);
        grava.execSQL();
        // The number is read after grava_inconsistencia has run and is kept outside the block,
        // because zera needs it once these queries are gone.
        db::Query q("Q_Execucao");
        q.setSql(kExecucao);
        q.open();
        execucao = q.field(0).value();
    }

    bool mostrou = false;
    // Runs on both the normal and the failing path, so the recorded rows do not outlive the
    // window. The form pointer is tested because creating the form may be what failed.
    auto zera = [&] {
        if (F_ProcessarContabilizacaoInconsistencia)
            F_ProcessarContabilizacaoInconsistencia->release();
        db::Query q("Q_ZeraInconsistencia");
        q.setSql(kZera);
        q.paramByName("ID_EXECUCAO").setValue(execucao);
        q.execSQL();
    };
    try {
        ui::ModuleApplication::instance().createForm(F_ProcessarContabilizacaoInconsistencia);
        // Closed and opened again so that the list reads the rows just recorded even if the query
        // was already open.
        db::Query& lista = F_ProcessarContabilizacaoInconsistencia->Q_Inconsistencia;
        lista.close();
        lista.open();
        if (!lista.isEmpty()) {
            F_ProcessarContabilizacaoInconsistencia->showModal();
            mostrou = true;
        }
    } catch (...) {
        zera();
        throw;
    }
    zera();
    return mostrou;
}

void TF_Erro::SpeedButton1Click()
{
    // Setting the result ends the modal wait that MostraErro() began with showModal().
    setModalResult(ui::mrOk);
}

QString TF_Erro::informacoesTecnicas() const
{
    const QString fim = QStringLiteral("\r\n");
    // The memo's lines are joined as the clipboard's other lines are ended, by CR LF.
    QString exibida = Memo1->toPlainText();
    exibida.replace(QStringLiteral("\n"), fim);
    return QStringLiteral("****** Mensagem Exibida ******") + fim + exibida + fim + fim +
           QStringLiteral("****** Mensagem Técnica ******") + fim + sMensagemTecnica + fim;
}

void TF_Erro::Copiarinformaestcnicas1Click()
{
    QGuiApplication::clipboard()->setText(informacoesTecnicas());
}

} // namespace framework
