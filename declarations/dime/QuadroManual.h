#pragma once
// One hand-kept quadro of the DIME dialog: its in-memory table (a query that selects no row from
// DUAL and only defines the columns, with cached updates that are never applied, so that rows
// live in memory as long as the table stays open and nothing reaches the database), its grid and
// its three row buttons (new, save, delete). Each editable column takes at most the digits its
// record field holds, or the edit mask of a due date.

#include "db/DataSource.h"
#include "db/Query.h"
#include "db/UpdateSql.h"

#include <QString>
#include <QWidget>

#include <vector>

class QToolButton;

namespace ui {
class DataGrid;
}

namespace declaracoes::dime {

struct ColunaQuadro {
    const char* campo;
    QString titulo;
    int largura;
    int digitos = 0;     // the most digits it takes (0: no limit of digits)
    QString mascara{};   // an input mask (the due date), in place of the digits
    std::string formato{};
    bool editavel = true;
};

class QuadroManual : public QWidget {
    Q_OBJECT
public:
    struct Dicas {
        QString novo, grava, exclui;
    };

    // `nome` names the table (Q_Tipo33); `sql` selects its columns from DUAL without rows.
    QuadroManual(QWidget* parent, const char* nome, const char* sql, const std::vector<ColunaQuadro>& colunas,
                 const Dicas& dicas);

    // Closes the table (its rows are gone) and opens it empty.
    void reabre();
    // The pending row saved, a pending blank row dropped (none of `campos` filled).
    void gravaPendente(const std::vector<const char*>& campos);

    db::Query tabela;
    db::UpdateSql atualizacao;
    db::DataSource fonte{&tabela};
    ui::DataGrid* grade = nullptr;
    QToolButton* novo = nullptr;
    QToolButton* grava = nullptr;
    QToolButton* exclui = nullptr;
};

} // namespace declaracoes::dime
