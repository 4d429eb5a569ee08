/*
 * Two item delegates for grid cells. The look-up one reads keys and texts from a dataset it only
 * references, so that dataset must outlive it; it searches the list by key to paint a cell, and
 * its drop-down carries the key behind each text. The button one keeps the stock editor, adds an
 * action to it, and hands the typed text either to the model or to the valida callback.
 */
#include "entrycat/ColunasGrid.h"

#include "ui/Handlers.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>

namespace entrycat {

ColunaLookup::ColunaLookup(db::Query& lista, std::string chave, std::string texto, QObject* parent)
    : QStyledItemDelegate(parent), lista_(lista), chave_(std::move(chave)), texto_(std::move(texto))
{
}

QString ColunaLookup::textoDe(const QString& chave) const
{
    if (chave.isEmpty() || !lista_.active())
        return chave;
    lista_.recordCount();
    const int kc = lista_.fieldByName(chave_).index();
    const int tc = lista_.fieldByName(texto_).index();
    // The list is scanned anew on every call, and displayText calls this whenever a cell is
    // painted, so a long list costs at each repaint. With duplicate keys the first record wins.
    for (int i = 0; i < lista_.fetchedRecordCount(); ++i)
        if (QString::fromStdString(lista_.recordValue(i, kc).toString()) == chave)
            return QString::fromStdString(lista_.recordValue(i, tc).toString());
    return chave;
}

QString ColunaLookup::displayText(const QVariant& value, const QLocale&) const
{
    return textoDe(value.toString());
}

QWidget* ColunaLookup::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* c = new QComboBox(parent);
    if (!lista_.active())
        return c;
    lista_.recordCount();
    const int kc = lista_.fieldByName(chave_).index();
    const int tc = lista_.fieldByName(texto_).index();
    for (int i = 0; i < lista_.fetchedRecordCount(); ++i)
        c->addItem(QString::fromStdString(lista_.recordValue(i, tc).toString()),
                   QString::fromStdString(lista_.recordValue(i, kc).toString()));
    return c;
}

void ColunaLookup::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* c = static_cast<QComboBox*>(editor);
    // A key missing from the list gives -1: the box shows no choice, and setModelData then leaves
    // the field untouched unless the user picks an item.
    c->setCurrentIndex(c->findData(index.data(Qt::EditRole).toString()));
}

void ColunaLookup::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* c = static_cast<QComboBox*>(editor);
    if (c->currentIndex() >= 0)
        model->setData(index, c->currentData(), Qt::EditRole);
}

ColunaBotao::ColunaBotao(std::function<void()> clique, QObject* parent)
    : QStyledItemDelegate(parent), clique_(std::move(clique))
{
}

QWidget* ColunaBotao::createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QWidget* w = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        QAction* botao = e->addAction(QIcon(), QLineEdit::TrailingPosition);
        botao->setText(QStringLiteral("..."));
        botao->setToolTip(QStringLiteral("Pesquisa"));
        // The lambda holds its own copy and has the editor as context, so the connection ends with
        // the editor and needs nothing from the delegate.
        const auto clique = clique_;
        QObject::connect(botao, &QAction::triggered, e, [e, clique] { ui::guarded(e, clique); });
    }
    return w;
}

void ColunaBotao::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* e = qobject_cast<QLineEdit*>(editor);
    if (!valida || !e) {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    const QString texto = e->text();
    // The copy keeps the callable alive even if the call assigns valida anew.
    const auto v = valida;
    ui::guarded(editor, [&] { v(texto); });
}

} // namespace entrycat
