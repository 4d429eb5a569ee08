#pragma once
// The dataset of the module's forms and writers: SQL as lines with ":name" parameters, run on a
// named database (the default database unless set); rows fetched as navigation needs them and kept in a
// compact cache; fields with old and new values; browse/edit/insert states with the events the
// forms hook into; master-detail through a data source; changes written only through an update
// object, at once or held as cached updates until applyUpdates.

#include "db/Database.h"
#include "db/Field.h"
#include "db/Params.h"
#include "db/Statement.h"
#include "db/Value.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace db {

class DataSource;
class RecordCache;
class UpdateSql;
struct DataEvent;

enum class DataSetState { Inactive, Browse, Edit, Insert };
enum class UpdateStatus { Unmodified, Modified, Inserted, Deleted };
enum class UpdateKind { Modify, Insert, Delete };

struct LocateOptions {
    bool caseInsensitive = false;
    bool partialKey = false; // a text key matches the values that start with it
};

// A record's identity, valid while the dataset stays open.
struct Bookmark {
    std::uint32_t row = UINT32_MAX;
    std::uint32_t overlay = UINT32_MAX;
    bool valid() const { return row != UINT32_MAX || overlay != UINT32_MAX; }
    bool operator==(const Bookmark&) const = default;
};

class Query : public DatabaseClient {
public:
    using Event = std::function<void(Query&)>;

    explicit Query(std::string name = {});
    ~Query() override;
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string name);

    // --- SQL text. Every change closes the dataset and rebuilds the parameter list.
    const std::vector<std::string>& sql() const { return sql_; }
    std::string sqlText() const; // the lines joined by "\n"
    void setSql(std::string_view text); // split at CR LF, CR or LF
    void setSqlLines(std::vector<std::string> lines);
    void addLine(std::string_view line);
    void insertLine(int index, std::string_view line);
    void setLine(int index, std::string_view line);
    void removeLine(int index);
    void clearSql();

    Params& params() { return params_; }
    const Params& params() const { return params_; }
    Param& paramByName(std::string_view name); // raises naming the parameter when the text lacks it

    const std::string& databaseName() const { return databaseName_; }
    void setDatabaseName(std::string name);

    // --- Running. open() needs a statement that returns rows; execSQL() runs DML or an
    // anonymous block. An unbound parameter is an error naming it.
    void prepare();
    void unprepare();
    bool prepared() const { return statement_ != nullptr; }
    void open();
    void close();
    void setActive(bool active) { active ? open() : close(); }
    bool active() const { return state_ != DataSetState::Inactive; }
    int execSQL(); // rows changed (0 for a block)
    int rowsAffected() const { return rowsAffected_; }

    // --- Navigation. Moving while editing posts a modified record and cancels an unmodified one.
    void first();
    void next();
    void prior();
    void last();
    int moveBy(int distance); // the distance actually moved
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    bool isEmpty() const;
    int recordCount(); // fetches every row
    int recNo() const; // 1-based; 0 when empty
    void setRecNo(int recNo);
    // Moves to the first record whose fields (names separated by ';') hold the values.
    bool locate(std::string_view fieldNames, const std::vector<Value>& values, LocateOptions options = {});
    bool locate(std::string_view fieldName, const Value& value, LocateOptions options = {});
    Bookmark bookmark() const;
    bool bookmarkValid(const Bookmark& b) const;
    void gotoBookmark(const Bookmark& b);

    // --- Records by position, for grids, exports and reports: the records fetched so far, in
    // dataset order, pending cached deletes left out. Reading neither moves the cursor nor fires
    // events; the record being edited or inserted reads from its edit buffer.
    int fetchedRecordCount() const;
    bool allRecordsFetched() const { return fetchedAll_; }
    int fetchMoreRecords(int count); // fetches up to `count` more rows; returns how many came
    Value recordValue(int position, int col) const;
    bool recordIsNull(int position, int col) const;
    int currentPosition() const { return recNo() - 1; } // -1 when there is no current record

    // --- Fields of the open result.
    const std::vector<Field*>& fields() const { return fields_; }
    int fieldCount() const { return static_cast<int>(fields_.size()); }
    Field& field(int index) const;
    Field& fieldByName(std::string_view name) const; // raises naming the field and the query
    Field* findField(std::string_view name) const;

    // --- Editing. A dataset is writable only through an update object.
    DataSetState state() const { return state_; }
    // A record is being edited or inserted (what post or cancel would end).
    bool isEditing() const { return state_ == DataSetState::Edit || state_ == DataSetState::Insert; }
    bool modified() const { return modified_; }
    bool canModify() const;
    bool readOnly() const { return readOnly_; }
    void setReadOnly(bool v) { readOnly_ = v; }
    void edit(); // an empty dataset inserts instead
    void insert();
    void append();
    void post();
    void cancel();
    void deleteRecord();
    void checkBrowseMode();

    // --- Cached updates.
    bool cachedUpdates() const { return cachedUpdates_; }
    void setCachedUpdates(bool v);
    UpdateSql* updateObject() const { return updateObject_; }
    void setUpdateObject(UpdateSql* u) { updateObject_ = u; }
    // Runs the update SQL of every pending change, in the order the changes were made. The cache
    // is untouched, so after a failure the caller rolls back and may apply again.
    void applyUpdates();
    void commitUpdates(); // the applied changes become the stored state
    void cancelUpdates(); // every pending change is undone
    void revertRecord();  // the current record's pending change is undone
    // The current record takes `values` (one per field) as its values and as its stored state, as
    // if just fetched: a pending change of that record is dropped, every other record and the
    // cache stay as they are, and nothing is written. Browse state only.
    void refreshCurrentRecord(const std::vector<Value>& values);
    bool updatesPending() const;
    UpdateStatus updateStatus() const;

    // --- Master-detail: parameters named like fields of the master's current record take their
    // values at open; the dataset reopens when the master scrolls or its record changes.
    DataSource* dataSource() const { return masterSource_; }
    void setDataSource(DataSource* source);

    // Suspends the notifications to data sources (controls, details) until the matching
    // enableControls, which then reports the dataset as changed.
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return disableCount_ > 0; }

    // An exception thrown by a before-event aborts the operation and propagates.
    Event beforeOpen, afterOpen, beforeClose, afterClose;
    Event beforeScroll, afterScroll;
    Event beforeInsert, afterInsert, beforeEdit, afterEdit;
    Event beforePost, afterPost, beforeCancel, afterCancel;
    Event beforeDelete, afterDelete;
    Event onNewRecord;

    // DatabaseClient
    void closeForDatabase() override;

private:
    // Reads the cursors of a connection to their end before a write (Cursors.h).
    friend void settleCursors(const Connection* connection);
    friend class Field;
    friend class DataSource;

    std::string label() const;
    void sqlChanged();
    Database& database() const;
    std::shared_ptr<Connection> connectionForUse();
    void fillParamsFromMaster();
    void bindParams(Statement& st);
    void checkParamsBound() const;
    void checkActive() const;
    void checkWritable(const char* action) const;
    [[noreturn]] void fail(const std::string& message) const;

    bool fetchOne();
    bool reopenAbortedCursor();
    void arrive(long index, bool bof, bool eof);
    void fetchAll();
    bool ensure(std::size_t index);
    void buildFields();
    FieldType columnType(int col);

    long nextVisible(long from);
    long firstVisible();
    long lastVisible();
    void moveTo(long index); // with scroll events
    long findBookmark(const Bookmark& b) const;

    Value fieldValue(int col) const;
    bool fieldIsNull(int col) const;
    Value oldFieldValue(int col) const;
    void setFieldValue(Field& f, Value v);
    void writeThrough(UpdateKind kind, const std::vector<Value>& values, const std::vector<Value>& old);
    void startInsert(bool atEnd);
    void dropInsertedPlaceholder();
    void resetBlobFlags();

    void notify(const DataEvent& e);
    void masterChanged(const DataEvent& e);
    void attachSource(DataSource* s);
    void detachSource(DataSource* s);
    void fire(const Event& e) { if (e) e(*this); }

    std::string name_;
    std::vector<std::string> sql_;
    Params params_;
    std::string databaseName_; // empty: the default database
    std::shared_ptr<Connection> connection_;
    std::unique_ptr<Statement> statement_;
    std::string preparedSql_;
    Database* attached_ = nullptr;
    int rowsAffected_ = 0;

    DataSetState state_ = DataSetState::Inactive;
    std::unique_ptr<RecordCache> cache_; // the records (RecordCache.h)
    bool fetchedAll_ = true;
    std::uint64_t openedInTransaction_ = 0; // the connection's transaction serial at open, 0 outside one
    long cur_ = -1; // index of the current record in the cache
    bool bof_ = true;
    bool eof_ = true;

    std::vector<std::unique_ptr<Field>> allFields_;
    std::vector<Field*> fields_;
    std::vector<std::string> upperNames_;

    std::vector<Value> buffer_;
    bool modified_ = false;
    bool blobModified_ = false;
    bool readOnly_ = false;

    bool cachedUpdates_ = false;
    UpdateSql* updateObject_ = nullptr;

    DataSource* masterSource_ = nullptr;
    std::vector<DataSource*> sources_;
    int disableCount_ = 0;
    bool pendingNotify_ = false;
    bool activeAtDisable_ = false;
    bool refreshing_ = false;
};

} // namespace db
