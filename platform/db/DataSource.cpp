/*
 * Passes a dataset's events on to detail datasets and observers, and carries field reads and
 * writes back to it. The dataset and its sources hold plain pointers to each other, so the
 * destructor and setDataSet() must undo the links. Observers live in a shared hub that
 * subscriptions refer to weakly, so either side may go first. Each delivery tells the details
 * before the observers.
 */
#include "db/DataSource.h"

#include "db/Query.h"
#include "db/SqlError.h"

#include <algorithm>

namespace db {

struct DataSource::Subscription::Hub {
    // Starts at 1 because 0 is the token of an empty Subscription.
    std::uint64_t nextToken = 1;
    std::vector<std::pair<std::uint64_t, std::shared_ptr<Observer>>> observers;
};

DataSource::Subscription& DataSource::Subscription::operator=(Subscription&& other) noexcept
{
    if (this != &other) {
        // Ends the subscription held so far; otherwise its observer would stay in the hub with
        // nothing left to remove it.
        reset();
        hub_ = std::move(other.hub_);
        token_ = other.token_;
        other.hub_.reset();
    }
    return *this;
}

void DataSource::Subscription::reset()
{
    // The lock fails once the source is gone, and then there is no list to clean.
    if (auto hub = hub_.lock()) {
        auto& list = hub->observers;
        list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& o) { return o.first == token_; }),
                   list.end());
    }
    hub_.reset();
}

DataSource::DataSource(Query* dataSet) : hub_(std::make_shared<Subscription::Hub>())
{
    setDataSet(dataSet);
}

DataSource::~DataSource()
{
    if (dataSet_)
        dataSet_->detachSource(this);
    // Details may outlive the source and must not keep a pointer to it.
    for (auto* d : details_)
        d->masterSource_ = nullptr;
}

void DataSource::setDataSet(Query* dataSet)
{
    if (dataSet == dataSet_)
        return;
    if (dataSet_)
        dataSet_->detachSource(this);
    dataSet_ = dataSet;
    if (dataSet_)
        dataSet_->attachSource(this);
    // Sent after the switch, so a listener that asks the source sees the new dataset. Replacing
    // one open dataset by another sends Opened alone, with no Closed between.
    deliver(DataEvent{dataSet_ && dataSet_->active() ? DataEvent::Kind::Opened : DataEvent::Kind::Closed});
}

void DataSource::setEnabled(bool v)
{
    if (v == enabled_)
        return;
    enabled_ = v;
    // Events were dropped while disabled, so listeners are told the present state; disabling
    // itself sends nothing.
    if (enabled_)
        deliver(DataEvent{dataSet_ && dataSet_->active() ? DataEvent::Kind::Opened : DataEvent::Kind::Closed});
}

DataSource::Subscription DataSource::subscribe(Observer observer)
{
    const std::uint64_t token = hub_->nextToken++;
    hub_->observers.emplace_back(token, std::make_shared<Observer>(std::move(observer)));
    return Subscription(hub_, token);
}

void DataSource::deliver(const DataEvent& e)
{
    if (!enabled_)
        return;
    // Walks a copy and checks each entry against the live list, because one detail's reaction may
    // remove another.
    for (auto* d : std::vector<Query*>(details_))
        if (std::find(details_.begin(), details_.end(), d) != details_.end())
            d->masterChanged(e);
    // Observers may subscribe or unsubscribe while being told.
    auto hub = hub_;
    // The local hub pointer keeps the list alive even if an observer destroys this source, so no
    // member is used from here on. An observer added meanwhile hears only the next event.
    auto snapshot = hub->observers;
    for (auto& [token, fn] : snapshot) {
        const bool still = std::any_of(hub->observers.begin(), hub->observers.end(),
                                       [&](const auto& o) { return o.first == token; });
        if (still && *fn)
            (*fn)(e);
    }
}

void DataSource::addDetail(Query* q)
{
    if (std::find(details_.begin(), details_.end(), q) == details_.end())
        details_.push_back(q);
}

void DataSource::removeDetail(Query* q)
{
    details_.erase(std::remove(details_.begin(), details_.end(), q), details_.end());
}

DataSetState DataSource::state() const
{
    return dataSet_ ? dataSet_->state() : DataSetState::Inactive;
}

bool DataSource::edit()
{
    if (!dataSet_ || !dataSet_->active())
        return false;
    if (dataSet_->isEditing())
        return true;
    if (!autoEdit_)
        return false;
    dataSet_->edit();
    // Asks the dataset again instead of assuming that edit() took effect.
    return dataSet_->isEditing();
}

void DataSource::setFieldValue(std::string_view fieldName, const Value& value)
{
    if (!dataSet_)
        throw SqlError("The data source has no dataset to write field " + std::string(fieldName) + " into");
    // Looked up before edit(), so a failed lookup does not leave the dataset in edit state.
    Field& f = dataSet_->fieldByName(fieldName);
    if (!edit())
        throw SqlError("Field " + std::string(fieldName) + " cannot be written: "
                       + (dataSet_->active() ? "the dataset is not being edited" : "the dataset is not open"));
    f.setValue(value);
}

Value DataSource::fieldValue(std::string_view fieldName) const
{
    if (!dataSet_)
        throw SqlError("The data source has no dataset to read field " + std::string(fieldName) + " from");
    return dataSet_->fieldByName(fieldName).value();
}

} // namespace db
