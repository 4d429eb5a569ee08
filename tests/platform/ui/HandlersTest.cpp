/*
 * Checks the route an exception takes when it leaves a UI event handler. The form connects its
 * controls through onClick and connectHandler, so an error thrown in a slot reaches the exception
 * handler on the shared ModuleApplication instead of unwinding into Qt. The fixture installs a
 * handler that records what it gets, and the tests compare those records with the counters kept by
 * the form. Abort is the exception type that must leave no record, and two tests cover the routes
 * taken when no handler is installed or when the handler itself throws.
 */
#include "testsupport/DialogScript.h"
#include "ui/Abort.h"
#include "ui/Controls.h"
#include "ui/Form.h"
#include "ui/Handlers.h"
#include "ui/ModuleApplication.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

class HandlerForm : public ui::Form {
public:
    HandlerForm() : ui::Form(u"F_Handler"_s)
    {
        B_Grava = ui::make<QPushButton>(this, "B_Grava", u"&Grava"_s);
        B_Sair = ui::make<QPushButton>(this, "B_Sair", u"&Sair"_s);
        Valor = ui::make<QSpinBox>(this, "Valor");
        ui::onClick(B_Grava, this, &HandlerForm::B_GravaClick);
        ui::onClick(B_Sair, this, &HandlerForm::B_SairClick);
        ui::connectHandler(Valor, &QSpinBox::valueChanged, this, &HandlerForm::ValorChange);
    }

    void B_GravaClick()
    {
        // Counted before the failure branches, while gravaCompleted is counted after them. A run
        // that throws therefore leaves gravaRuns at 1 and gravaCompleted at 0, which separates a
        // handler that was interrupted from one that was not called.
        ++gravaRuns;
        if (failure == 1)
            throw std::runtime_error("ORA-00001: restrição exclusiva violada");
        if (failure == 2)
            throw ui::Abort();
        ++gravaCompleted;
    }
    void B_SairClick(QObject* sender) { lastSender = sender; }
    void ValorChange(QObject* sender, int value)
    {
        lastSender = sender;
        lastValue = value;
    }

    QPushButton* B_Grava;
    QPushButton* B_Sair;
    QSpinBox* Valor;
    int failure = 0;
    int gravaRuns = 0;
    int gravaCompleted = 0;
    QObject* lastSender = nullptr;
    int lastValue = 0;
};

class HandlersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The lambda captures the fixture and is stored in an object that outlives it, so TearDown
        // has to remove it before the fixture is destroyed.
        ui::ModuleApplication::instance().setExceptionHandler([this](QObject* sender, const std::exception& e) {
            ++handled;
            handledSender = sender;
            handledMessage = e.what();
        });
    }
    void TearDown() override { ui::ModuleApplication::instance().removeExceptionHandler(); }

    HandlerForm form;
    int handled = 0;
    QObject* handledSender = nullptr;
    std::string handledMessage;
};

TEST_F(HandlersTest, ExceptionEscapingHandlerReachesInstalledHandlerWithSender)
{
    form.failure = 1;
    form.B_Grava->click();
    EXPECT_EQ(form.gravaRuns, 1);
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(handledSender, form.B_Grava);
    EXPECT_EQ(handledMessage, "ORA-00001: restrição exclusiva violada");
}

TEST_F(HandlersTest, AbortIsSwallowedSilently)
{
    form.failure = 2;
    form.B_Grava->click();
    EXPECT_EQ(form.gravaRuns, 1);
    EXPECT_EQ(form.gravaCompleted, 0);
    EXPECT_EQ(handled, 0);
}

TEST_F(HandlersTest, AbortPassedDirectlyToTheApplicationIsIgnored)
{
    // Goes straight to handleException, without a guarded slot in between, to show that the
    // application itself filters Abort. The sender may be null here.
    ui::ModuleApplication::instance().handleException(nullptr, ui::Abort());
    EXPECT_EQ(handled, 0);
}

TEST_F(HandlersTest, HandlerReceivesSenderAndSignalArguments)
{
    form.B_Sair->click();
    EXPECT_EQ(form.lastSender, form.B_Sair);
    // QSpinBox emits valueChanged when the value really changes; it starts at 0, so setting 7
    // triggers the handler.
    form.Valor->setValue(7);
    EXPECT_EQ(form.lastSender, form.Valor);
    EXPECT_EQ(form.lastValue, 7);
}

TEST_F(HandlersTest, CallableHandlersAreGuardedToo)
{
    int runs = 0;
    auto* extra = ui::make<QPushButton>(&form, "B_Extra");
    ui::onClick(extra, &form, [&runs] {
        ++runs;
        throw std::logic_error("falha no lambda");
    });
    extra->click();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(handledMessage, "falha no lambda");
}

TEST_F(HandlersTest, MenuItemClicksItsButton)
{
    QMenu* menu = ui::makePopupMenu(&form, "PopupMenu1");
    QAction* grava1 = ui::addMenuItem(menu, "Grava1", u"&Grava"_s, QKeySequence(u"Ctrl+S"_s));
    // Triggering the action has to go through the button's own click, so B_GravaClick runs once
    // and gravaCompleted becomes 1.
    ui::clickButtonOn(grava1, form.B_Grava);
    grava1->trigger();
    EXPECT_EQ(form.gravaCompleted, 1);
    EXPECT_EQ(grava1->objectName(), u"Grava1"_s);
}

TEST_F(HandlersTest, WithoutInstalledHandlerTheErrorIsWrittenToStderr)
{
    // TearDown calls removeExceptionHandler again, so removing when nothing is installed has to be
    // harmless.
    ui::ModuleApplication::instance().removeExceptionHandler();
    form.failure = 1;
    ::testing::internal::CaptureStderr();
    form.B_Grava->click();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("ORA-00001"), std::string::npos) << err;
    EXPECT_NE(err.find("B_Grava"), std::string::npos) << err;
}

TEST_F(HandlersTest, ErrorRaisedByTheExceptionHandlerItselfIsShownAsAnError)
{
    // Replaces the recording handler of the fixture. The second error must appear in a dialog,
    // which the script expects, while the first one must still be found on stderr.
    ui::ModuleApplication::instance().setExceptionHandler(
        [](QObject*, const std::exception&) { throw std::runtime_error("conexão perdida"); });
    testsupport::DialogScript dialogs;
    dialogs.expectError(u"conexão perdida"_s);
    form.failure = 1;
    ::testing::internal::CaptureStderr();
    form.B_Grava->click();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("ORA-00001"), std::string::npos) << "the first error is not lost: " << err;
}

} // namespace
