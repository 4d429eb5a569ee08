#pragma once
// Two kinds of cell of the module's data grids that the framework's grid lacks:
// - a look-up column: the cell shows, for its field's key, the text that a list dataset gives that
//   key, and edits it with a drop-down of the list (the key written into the field);
// - a column with a search button: the cell edits as text and carries a "..." button that runs the
//   form's search for the row.

#include "db/Query.h"

#include <QStyledItemDelegate>

#include <functional>
#include <string>

namespace entrycat {

class ColunaLookup : public QStyledItemDelegate {
    Q_OBJECT
public:
    ColunaLookup(db::Query& lista, std::string chave, std::string texto, QObject* parent);

    // The list's text for a key; the key itself when the list lacks it.
    QString textoDe(const QString& chave) const;

    QString displayText(const QVariant& value, const QLocale& locale) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    db::Query& lista_;
    std::string chave_;
    std::string texto_;
};

class ColunaBotao : public QStyledItemDelegate {
    Q_OBJECT
public:
    ColunaBotao(std::function<void()> clique, QObject* parent);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

    // When set, the typed text goes to it instead of the field (it writes the field itself).
    std::function<void(const QString& texto)> valida;

private:
    std::function<void()> clique_;
};

} // namespace entrycat
