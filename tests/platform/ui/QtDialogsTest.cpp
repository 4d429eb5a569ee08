/*
 * Runs the real Qt message and input dialogs and answers them from inside their modal event loop.
 * A test first queues an action with whenModalShows and then makes the blocking call; the action
 * reads the dialog, presses a button or a key, and the call returns the answer to be checked.
 * Button captions, the title and the results for Escape and cancel are covered.
 */
#include "ui/QtDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Acts on the modal dialog that the call under test opens, once it is up; a dialog still open after
// five seconds is closed, so a broken test fails instead of hanging.
void whenModalShows(std::function<void(QWidget*)> act)
{
    // The zero timer fires once an event loop runs, which here is the loop of the dialog. It must
    // therefore be queued before the call that opens the dialog, as nothing after that call runs
    // until the dialog closes.
    QTimer::singleShot(0, [act = std::move(act)] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        act(modal);
        QPointer<QWidget> left = modal;
        // The dialog is the timer's context object, so destroying it cancels the timeout. A dialog
        // that was closed but still exists is passed over by the visibility test.
        QTimer::singleShot(5000, modal, [left] {
            if (left && left->isVisible()) {
                ADD_FAILURE() << "dialog left open";
                left->close();
            }
        });
    });
}

QStringList buttonTexts(QWidget* dialog)
{
    QStringList texts;
    for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>())
        if (!b->text().isEmpty())
            texts << b->text();
    // Sorted so that the comparison does not depend on the button order, which differs between
    // platforms.
    texts.sort();
    return texts;
}

void clickButton(QWidget* dialog, const QString& text)
{
    // Returns after the first match, so the failure below is reached when no button has this exact
    // text.
    for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>())
        if (b->text() == text)
            return b->click();
    ADD_FAILURE() << "no button " << text.toStdString();
}

TEST(QtDialogsTest, ConfirmationShowsPortugueseButtonsAndReturnsThePressedOne)
{
    ui::QtDialogs dialogs;
    QStringList texts;
    QString title;
    whenModalShows([&](QWidget* box) {
        texts = buttonTexts(box);
        title = box->windowTitle();
        clickButton(box, u"Não"_s);
    });
    EXPECT_EQ(dialogs.confirm(u"Dados alterados. Deseja gravar o registro?"_s, ui::MessageButtons::YesNoCancel),
              ui::mrNo);
    EXPECT_EQ(texts, QStringList({u"Cancelar"_s, u"Não"_s, u"Sim"_s}));
    EXPECT_EQ(title, u"Confirmação"_s);
}

TEST(QtDialogsTest, EscapeAnswersCancelOrNo)
{
    ui::QtDialogs dialogs;
    whenModalShows([](QWidget* box) { QTest::keyClick(box, Qt::Key_Escape); });
    // No button set is given here, and Escape yields No; with the OkCancel set below it yields
    // Cancel.
    EXPECT_EQ(dialogs.confirm(u"Deseja excluir registro?"_s), ui::mrNo);
    whenModalShows([](QWidget* box) { QTest::keyClick(box, Qt::Key_Escape); });
    EXPECT_EQ(dialogs.confirm(u"Continuar?"_s, ui::MessageButtons::OkCancel), ui::mrCancel);
}

TEST(QtDialogsTest, InputBoxReturnsTheTextOrNothingOnCancel)
{
    ui::QtDialogs dialogs;
    QStringList texts;
    whenModalShows([&](QWidget* dialog) {
        texts = buttonTexts(dialog);
        auto* edit = dialog->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        edit->setText(u"12345"_s);
        clickButton(dialog, u"OK"_s);
    });
    EXPECT_EQ(dialogs.inputText(u"Iniciado por"_s, {}, u"1"_s), std::optional<QString>(u"12345"_s));
    EXPECT_EQ(texts, QStringList({u"Cancelar"_s, u"OK"_s}));

    whenModalShows([](QWidget* dialog) { clickButton(dialog, u"Cancelar"_s); });
    // Cancelling gives nullopt, which callers can tell apart from an empty text that was
    // confirmed.
    EXPECT_EQ(dialogs.inputText(u"Contendo"_s, {}), std::nullopt);
}

} // namespace
