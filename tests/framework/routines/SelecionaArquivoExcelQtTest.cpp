/*
 * Runs the real Qt save dialog without a user and checks which file extension the chosen path
 * gets. The dialog blocks its caller, so a timer is armed beforehand and fills it in from inside
 * its event loop.
 */
#include "framework/ExportaGrid.h"

#include "ui/Dialogs.h"

#include "QStringPrinter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMetaObject>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Runs `acao` on the save dialog once the Qt dialogs have it on screen.
void noDialogo(const std::function<void(QFileDialog&)>& acao)
{
    auto* espera = new QTimer;
    QObject::connect(espera, &QTimer::timeout, [espera, acao] {
        auto* dialogo = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialogo)
            return;
        // Stopped before the action runs, so that it cannot fire again on the same dialog.
        espera->stop();
        espera->deleteLater();
        acao(*dialogo);
    });
    espera->start(10);
}

// The name typed into the Qt save dialog after choosing the filter `filtro`.
QString escolhe(const QTemporaryDir& dir, int filtro, const QString& nome)
{
    // Installing null selects the Qt dialogs; the previous ones are put back once the call
    // returns.
    ui::Dialogs* anterior = ui::Dialogs::install(nullptr);
    noDialogo([&](QFileDialog& dialogo) {
        dialogo.setDirectory(dir.path());
        auto* tipos = dialogo.findChild<QComboBox*>(u"fileTypeCombo"_s);
        auto* arquivo = dialogo.findChild<QLineEdit*>(u"fileNameEdit"_s);
        if (!tipos || !arquivo) {
            ADD_FAILURE() << "the save dialog has no filter list or name edit";
            // Closes the dialog, or the blocked call would never return.
            dialogo.reject();
            return;
        }
        tipos->setCurrentIndex(filtro);
        // Changing the index in code does not emit this signal, so it is sent by hand to apply the
        // filter.
        emit tipos->textActivated(tipos->currentText());
        arquivo->setText(nome);
        // Called by name because accept is protected in QFileDialog.
        QMetaObject::invokeMethod(&dialogo, "accept");
    });
    const QString escolhido = framework::SelecionaArquivoExcel();
    ui::Dialogs::install(anterior);
    return escolhido;
}

TEST(SelecionaArquivoExcelQt, ANameWithoutExtensionTakesTheChosenFiltersExtension)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_EQ(escolhe(dir, 1, u"planilha"_s), dir.filePath(u"planilha.xls"_s));
    EXPECT_EQ(escolhe(dir, 0, u"planilha"_s), dir.filePath(u"planilha.xlsx"_s));
    // A typed extension wins over the filter and keeps its case.
    EXPECT_EQ(escolhe(dir, 1, u"planilha.XLSX"_s), dir.filePath(u"planilha.XLSX"_s));
}

} // namespace
