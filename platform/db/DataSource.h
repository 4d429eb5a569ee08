#pragma once
// The link between a dataset and what shows or follows it: data-aware controls, grids and detail
// datasets subscribe here for the dataset's changes and write field values through it.
// A disabled source delivers nothing. With autoEdit, writing a field of a browsed record puts
// the dataset into edit first.

#include "db/Value.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace db {

class Field;
class Query;
enum class DataSetState;

struct DataEvent {
    enum class Kind {
        Opened,
        Closed,
        StateChanged,   // browse, edit, insert
        Scrolled,       // another record became current
        DataSetChanged, // records added, removed or reloaded
        RecordChanged,  // `field` changed, or the whole current record when field is nullptr
    };
    Kind kind;
    const Field* field = nullptr;
};

class DataSource {
public:
    using Observer = std::function<void(const DataEvent&)>;

    // Ends its subscription when destroyed or reset; harmless once the source is gone.
    class Subscription {
    public:
        Subscription() = default;
        Subscription(Subscription&&) noexcept = default;
        Subscription& operator=(Subscription&& other) noexcept;
        ~Subscription() { reset(); }
        void reset();
        bool active() const { return !hub_.expired(); }

    private:
        friend class DataSource;
        struct Hub;
        Subscription(std::weak_ptr<Hub> hub, std::uint64_t token) : hub_(std::move(hub)), token_(token) {}
        std::weak_ptr<Hub> hub_;
        std::uint64_t token_ = 0;
    };

    explicit DataSource(Query* dataSet = nullptr);
    ~DataSource();
    DataSource(const DataSource&) = delete;
    DataSource& operator=(const DataSource&) = delete;

    Query* dataSet() const { return dataSet_; }
    void setDataSet(Query* dataSet);

    bool enabled() const { return enabled_; }
    void setEnabled(bool v);
    bool autoEdit() const { return autoEdit_; }
    void setAutoEdit(bool v) { autoEdit_ = v; }

    [[nodiscard]] Subscription subscribe(Observer observer);
    void unsubscribe(Subscription& subscription) { subscription.reset(); }

    // Inactive when there is no dataset.
    DataSetState state() const;
    // Makes the current record editable: true when the dataset is (now) in edit or insert
    // state; false when it is closed, or browsing without autoEdit.
    bool edit();
    // Writes a field of the current record, editing first when autoEdit allows.
    void setFieldValue(std::string_view fieldName, const Value& value);
    Value fieldValue(std::string_view fieldName) const;

private:
    friend class Query;
    void deliver(const DataEvent& e);
    void addDetail(Query* q);
    void removeDetail(Query* q);

    Query* dataSet_ = nullptr;
    bool enabled_ = true;
    bool autoEdit_ = true;
    std::shared_ptr<Subscription::Hub> hub_;
    std::vector<Query*> details_;
};

} // namespace db
