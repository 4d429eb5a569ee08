/*
 * Offers the records of a list dataset as items and writes the chosen record's key to the bound
 * field. loadList fills the items and keys_ in parallel, showField finds the field's key among
 * keys_ to set the current item, and chosen takes the opposite path. Events of the list source
 * rebuild the list; a refresh of the bound field only selects again.
 */
#include "ui/DBLookupComboBox.h"

#include "db/Query.h"
#include "ui/BindingError.h"
#include "ui/EditSwitch.h"

namespace ui {

DBLookupComboBox::DBLookupComboBox(QWidget* parent) : QComboBox(parent), FieldBinding(this)
{
    // The read-only switch disables a lookup list, as it does the other choice controls.
    setEditSwitch(this, EditSwitch::Enabled);
    link_.onRefresh = [this] { showField(); };
    connect(this, &QComboBox::activated, this, [this](int index) { chosen(index); });
}

void DBLookupComboBox::setListSource(db::DataSource* source, const QString& keyField, const QString& listFields)
{
    // The old subscription ends first, also when the new source is null and none replaces it.
    listSubscription_.reset();
    listSource_ = source;
    keyField_ = keyField;
    listFields_ = listFields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString& f : listFields_)
        f = f.trimmed();
    if (listSource_)
        listSubscription_ = listSource_->subscribe([this](const db::DataEvent& e) {
            // Moving the list's cursor or changing its state leaves the items as they are, so the
            // costly reload is skipped.
            if (e.kind == db::DataEvent::Kind::Scrolled || e.kind == db::DataEvent::Kind::StateChanged)
                return;
            loadList();
            if (e.kind == db::DataEvent::Kind::Opened)
                checkListFields();
        });
    loadList();
    checkListFields();
}

void DBLookupComboBox::checkListFields() const
{
    db::Query* q = listSource_ ? listSource_->dataSet() : nullptr;
    // A closed list cannot be checked yet; the Opened event brings the check back.
    if (!q || !q->active())
        return;
    QStringList names = listFields_;
    names.prepend(keyField_);
    for (const QString& name : names) {
        if (q->findField(name.toStdString()))
            continue;
        const QString dataSet = q->name().empty() ? QStringLiteral("a lista") : QString::fromStdString(q->name());
        throw BindingError(QStringLiteral("%1: o campo \"%2\" não existe em %3.").arg(objectName(), name, dataSet));
    }
}

// The list is read by position, so the list dataset's cursor stays where it is.
void DBLookupComboBox::loadList()
{
    showing_ = true;
    clear();
    keys_.clear();
    db::Query* q = listSource_ ? listSource_->dataSet() : nullptr;
    db::Field* key = q && q->active() ? q->findField(keyField_.toStdString()) : nullptr;
    if (key) {
        // Fetches in batches of 65536 until none arrive, since the loop below sees only fetched
        // records and a key not loaded would show as no choice.
        while (q->fetchMoreRecords(1 << 16) > 0) {
        }
        std::vector<int> shown;
        // Missing list fields are passed over here; checkListFields is what reports them.
        for (const QString& name : listFields_)
            if (db::Field* f = q->findField(name.toStdString()))
                shown.push_back(f->index());
        for (int row = 0; row < q->fetchedRecordCount(); ++row) {
            QStringList parts;
            for (int col : shown)
                parts << QString::fromStdString(q->recordValue(row, col).toString());
            // One key per item, in the same order: keyAt relies on keys_[i] belonging to item i.
            keys_.push_back(q->recordValue(row, key->index()));
            addItem(parts.join(QStringLiteral(" - ")));
        }
    }
    showing_ = false;
    showField();
}

db::Value DBLookupComboBox::keyAt(int index) const
{
    // Index -1, the combo box's "no item", gives Null.
    if (index < 0 || static_cast<std::size_t>(index) >= keys_.size())
        return {};
    return keys_[static_cast<std::size_t>(index)];
}

void DBLookupComboBox::showField()
{
    const int found = link_.indexOf(static_cast<int>(keys_.size()), [this](int i) { return keyAt(i); });
    showing_ = true;
    setCurrentIndex(found);
    showing_ = false;
}

void DBLookupComboBox::chosen(int index)
{
    if (showing_)
        return;
    link_.choose(keyAt(index));
}

void DBLookupComboBox::changeEvent(QEvent* event)
{
    QComboBox::changeEvent(event);
    link_.controlEvent(event);
}

} // namespace ui
