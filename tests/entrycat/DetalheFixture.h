#pragma once
// The category detail opened from the list as a user opens it, with the scripted dialogs.

#include "EntrycatFixture.h"

#include "ui/Controls.h"
#include "ui/DBEdit.h"

#include <QTest>
#include <QToolButton>

#include <functional>

class DetalheTest : public EntrycatFixture {
protected:
    db::Query& q() { return lista().Q_Categoria; }
    entrycat::TF_Categoria_Nota_Entrada_Detalhe& d() { return detalhe(); }
    void vaiPara(int id) { ASSERT_TRUE(q().locate("SEQUENCIAL_CATEGORIA_ENTRADA", db::Value(id))); }
    // The detail opened on a category (or a new one), `acao` run on it while it is shown.
    void abre(int id, const std::function<ui::ModalResult(entrycat::TF_Categoria_Nota_Entrada_Detalhe&)>& acao,
              testsupport::DialogScript& dialogos)
    {
        // A new category holds its defaults, so closing it unsaved asks; the tests answer No.
        dialogos.expectModal(QStringLiteral("F_Categoria_Nota_Entrada_Detalhe"), [acao, id, &dialogos](QDialog& f) {
            const ui::ModalResult r = acao(static_cast<entrycat::TF_Categoria_Nota_Entrada_Detalhe&>(f));
            if (id == 0 && r == ui::mrCancel)
                dialogos.expectConfirm(QStringLiteral("Dados alterados. Deseja gravar o registro?"), ui::mrNo);
            return r;
        });
        if (id) {
            vaiPara(id);
            lista().B_Altera->click();
        } else {
            lista().B_Novo->click();
        }
    }
    template <class T = QWidget>
    T* c(const char* nome)
    {
        return ui::control<T>(&d(), QString::fromUtf8(nome));
    }
    // Types into an edit as the user does and leaves it.
    void digita(ui::DBEdit* e, const QString& texto)
    {
        e->setFocus();
        e->selectAll();
        if (texto.isEmpty())
            QTest::keyClick(e, Qt::Key_Delete);
        else
            QTest::keyClicks(e, texto);
        d().clearActiveControl();
    }
};
