#pragma once
// The assessment window on the smallest demo: a private database named "Data_Base" with the demo
// group (companies 1 and 3 consolidated, 2 in Campinas), the open June 2024 assessments of
// companies 1 and 2 (a fixture may ask for a larger demo, or for June closed too), the demo user on company 1, the server clock on 17/12/2026, and the list
// created as the feature entry creates it.

#include "assessment/TF_ApuracaoIcmsIPI.h"
#include "assessment/TF_ApuracaoIcmsIPIDetalhe.h"
#include "base/DateTime.h"
#include "base/Money.h"
#include "database/demo/Gerador.h"
#include "db/BlockRunner.h"
#include "testdb/TestDatabase.h"
#include "testsupport/DialogScript.h"
#include "ui/Abort.h"
#include "ui/DBCheckBox.h"
#include "ui/DBDateEdit.h"
#include "ui/DBLookupComboBox.h"
#include "ui/ModuleApplication.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

inline base::DateTime dia(int a, int m, int d)
{
    return base::DateTime::fromParts(a, m, d);
}

// An amount written with a decimal point ("1234.56").
inline base::Money m(const char* t)
{
    return base::Money::fromText(t);
}

// A click of the left button released on `w` (a label's link opens on the release).
inline void clica(QWidget* w)
{
    QMouseEvent solta(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &solta);
}

class ApuracaoFixture : public ::testing::Test {
protected:
    ApuracaoFixture() = default;
    // A fixture whose database lives elsewhere than in memory (a file, for a second user's session).
    explicit ApuracaoFixture(testdb::Options banco) : t(std::move(banco)) {}

    void SetUp() override
    {
        database::demo::Opcoes o;
        o.notas = notas;
        o.inconsistencias = inconsistencias;
        o.parcial = parcial;
        o.fechaMes = fechaMes;
        database::demo::geraDemo(t.conn(), o);
        relogio(base::DateTime::fromParts(2026, 12, 17, 10, 0, 0));
        db::runBlock(t.conn(), "BEGIN KELVO.PKG_KELVO.SET_EMPRESA(:e); END;", {{"e", db::Value(1)}});
        ui::ModuleApplication::instance().setExceptionHandler(
            [this](QObject*, const std::exception& e) { erros.push_back(e.what()); });
    }
    void TearDown() override
    {
        ui::ModuleApplication::instance().freeForm(assessment::F_ApuracaoIcmsIPI);
        ui::ModuleApplication::instance().removeExceptionHandler();
    }
    void relogio(const base::DateTime& servidor)
    {
        t.conn().setClockOffsetMs(servidor.msecs() - base::DateTime::now().msecs());
    }
    assessment::TF_ApuracaoIcmsIPI& lista()
    {
        if (!assessment::F_ApuracaoIcmsIPI) {
            ui::ModuleApplication::instance().createForm(assessment::F_ApuracaoIcmsIPI);
            assessment::F_ApuracaoIcmsIPI->FormShow();
        }
        return *assessment::F_ApuracaoIcmsIPI;
    }
    assessment::TF_ApuracaoIcmsIPIDetalhe& detalhe()
    {
        lista();
        return *assessment::F_ApuracaoIcmsIPIDetalhe;
    }
    // Opens the detail on the list's current row and runs `acao` while it is shown; leaving it
    // drops the row's changes first, so that no question follows.
    void abreDetalhe(const std::function<void(assessment::TF_ApuracaoIcmsIPIDetalhe&)>& acao)
    {
        auto& l = lista();
        testsupport::DialogScript dialogs;
        dialogs.expectModal(QStringLiteral("F_ApuracaoIcmsIPIDetalhe"), [&](QDialog&) {
            acao(detalhe());
            if (!detalhe().isVisible())
                return ui::mrNone;
            if (detalhe().MainTable->state() != db::DataSetState::Browse)
                detalhe().MainTable->cancel();
            detalhe().MainTable->cancelUpdates();
            return ui::mrCancel;
        });
        l.B_AlteraClick();
    }
    bool inconsistencias = false; // the demo's two inconsistent notes (set by a fixture's constructor)
    bool parcial = false;         // the demo's run partial of days 1 to 15 of company 1 (likewise)
    bool fechaMes = false;        // June run and closed as May is (likewise)
    int notas = 12;               // the demo's documents of June (likewise)
    std::vector<std::string> erros;
    testdb::TestDatabase t;
};
