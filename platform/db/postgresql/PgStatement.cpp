#include "db/postgresql/PgStatement.h"

#include "db/Params.h"
#include "db/SqlError.h"

#include <algorithm>
#include <type_traits>

namespace db::postgresql {
namespace {

// Whether a statement text is a query: its first word SELECT or WITH (also after a parenthesis)
// or VALUES.
bool startsQuery(std::string_view sql)
{
    const std::string word = sqlLeadingWord(sql);
    return word == "SELECT" || word == "WITH" || word == "VALUES";
}

// PostgreSQL folds unquoted names to lower case, Oracle to upper case: the adapter sends quoted
// names with their ASCII case swapped, and result names come back swapped again, so that an
// unquoted alias reads TOTAL and a quoted "Valor" keeps its case.
std::string swapCase(std::string_view name)
{
    std::string out(name);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        else if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// Whether the server refused a text because it could not tell a parameter's type (a NULL bound,
// or no value yet, where the text gives no type either: ":X IS NULL").
bool untypedParameter(const SqlError& e)
{
    return e.detail().rfind("PostgreSQL SQLSTATE 42P18", 0) == 0;
}

// Whether the server could not choose between operators or functions for parameters of no type
// yet (":A + :B" before the values are bound).
bool ambiguousForUntyped(const SqlError& e)
{
    return e.detail().rfind("PostgreSQL SQLSTATE 42725", 0) == 0 || e.detail().rfind("PostgreSQL SQLSTATE 42883", 0) == 0;
}

// The parameters with the type `type` (a text's by default) where they have none.
template <class T>
T withTypeForUntyped(T items, unsigned type = oid::Text)
{
    for (auto& item : items) {
        if constexpr (std::is_same_v<typename T::value_type, PgParam>) {
            if (item.type == oid::Unknown)
                item.type = type;
        } else if (item == oid::Unknown) {
            item = type;
        }
    }
    return items;
}

bool anyUntyped(const std::vector<unsigned>& types)
{
    return std::find(types.begin(), types.end(), oid::Unknown) != types.end();
}

} // namespace

PgStatement::PgStatement(PgServerSession& driver, std::string sql, int paramCount, std::string statement)
    : driver_(driver), sql_(std::move(sql)), statement_(std::move(statement)), query_(startsQuery(sql_)),
      params_(static_cast<std::size_t>(paramCount)), bound_(static_cast<std::size_t>(paramCount), false)
{
}

PgStatement::~PgStatement()
{
    cursor_.reset();
    if (!prepared_.empty())
        driver_.session().deallocate(prepared_);
}

void PgStatement::replaceText(std::string sql)
{
    reset();
    if (!prepared_.empty())
        driver_.session().deallocate(prepared_);
    prepared_.clear();
    preparedTypes_.clear();
    sql_ = std::move(sql);
    query_ = startsQuery(sql_);
    columns_.clear();
    described_ = false;
    describedTypes_.clear();
}

void PgStatement::bind(int index, const Value& value)
{
    if (started_)
        reset();
    params_.at(static_cast<std::size_t>(index)) = toParam(value);
    bound_[static_cast<std::size_t>(index)] = true;
}

void PgStatement::clearBindings()
{
    reset();
    for (auto& p : params_)
        p = PgParam();
    std::fill(bound_.begin(), bound_.end(), false);
}

std::vector<unsigned> PgStatement::paramTypes() const
{
    std::vector<unsigned> types;
    types.reserve(params_.size());
    for (const PgParam& p : params_)
        types.push_back(p.type);
    return types;
}

void PgStatement::describe(const PGresult* result, std::vector<unsigned> types)
{
    columns_.clear();
    const int n = PQnfields(result);
    columns_.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        Column c;
        c.name = swapCase(PQfname(result, i));
        c.type = PQftype(result, i);
        c.typmod = PQfmod(result, i);
        c.tableColumn = PQftable(result, i) != InvalidOid;
        c.kind = columnTypeOf(c.type, c.typmod, c.tableColumn);
        columns_.push_back(std::move(c));
    }
    described_ = true;
    describedTypes_ = std::move(types);
}

void PgStatement::ensurePrepared(const std::vector<unsigned>& types)
{
    if (!prepared_.empty() && types == preparedTypes_)
        return;
    if (!prepared_.empty())
        driver_.session().deallocate(prepared_);
    prepared_.clear();
    const std::string name = driver_.nextName("kelvo_st");
    // Inside a transaction the server's refusal of the text (an unknown table or column) leaves the
    // transaction as it was, as a refused statement does in Oracle: the prepare is atomic as a run is.
    std::vector<PgParam> typed(types.size());
    for (std::size_t i = 0; i < types.size(); ++i)
        typed[i].type = types[i];
    driver_.runAtomically({{sql_, name, std::move(typed)}}, statement_);
    prepared_ = name;
    preparedTypes_ = types;
}

bool PgStatement::execute()
{
    for (std::size_t i = 0; i < bound_.size(); ++i)
        if (!bound_[i])
            throw SqlError("Falta o valor do parâmetro $" + std::to_string(i + 1) + ".", statement_);
    if (started_)
        reset();
    started_ = true;
    done_ = false;
    changes_ = 0;
    row_ = -1;
    if (query_) {
        cursor_ = std::make_unique<PgCursor>(driver_, driver_.nextName("kelvo_cur"));
        std::vector<unsigned> types = paramTypes();
        try {
            cursor_->open(sql_, params_, statement_);
        } catch (const SqlError& e) {
            if (!untypedParameter(e))
                throw;
            types = withTypeForUntyped(types);
            cursor_->open(sql_, withTypeForUntyped(params_), statement_);
        }
        // A description made with other types (guessed before the values were bound, or of an
        // earlier run's values) may name other columns' types: TRUNC(:d) is a number for a text
        // and a date for a date.
        if (!described_ || types != describedTypes_
            || columns_.size() != static_cast<std::size_t>(PQnfields(cursor_->batch().get())))
            describe(cursor_->batch().get(), std::move(types));
        return next();
    }
    try {
        ensurePrepared(paramTypes());
    } catch (const SqlError& e) {
        if (!untypedParameter(e))
            throw;
        ensurePrepared(withTypeForUntyped(paramTypes()));
    }
    std::vector<PgResult> results = driver_.runAtomically({{{}, prepared_, params_}}, statement_);
    changes_ = results[0].changedRows();
    done_ = true;
    return false;
}

bool PgStatement::next()
{
    if (done_ || !cursor_)
        return false;
    ++row_;
    if (row_ < cursor_->batch().rows())
        return true;
    if (cursor_->fetchNext()) {
        row_ = 0;
        return true;
    }
    done_ = true;
    return false;
}

void PgStatement::reset()
{
    cursor_.reset();
    started_ = false;
    done_ = false;
    row_ = -1;
}

std::vector<unsigned> PgStatement::prepareWithoutRunning()
{
    // The server prepares the text with the types bound so far. A parameter the text gives no type
    // to is taken as a text, or, where the server cannot choose an operator for it (":A + :B"), as
    // a number.
    const std::vector<unsigned> types = paramTypes();
    try {
        ensurePrepared(types);
        return types;
    } catch (const SqlError& e) {
        if (!anyUntyped(types) || !(untypedParameter(e) || ambiguousForUntyped(e)))
            throw;
    }
    try {
        ensurePrepared(withTypeForUntyped(types));
        return withTypeForUntyped(types);
    } catch (const SqlError& again) {
        if (!untypedParameter(again) && !ambiguousForUntyped(again))
            throw;
    }
    ensurePrepared(withTypeForUntyped(types, oid::Numeric));
    return withTypeForUntyped(types, oid::Numeric);
}

void PgStatement::check()
{
    if (query_)
        columnCount();
    else
        prepareWithoutRunning();
}

int PgStatement::columnCount()
{
    if (!described_) {
        if (!query_)
            return 0;
        // Described without running; a run with other types describes the columns again from its
        // result, with the values' own types.
        std::vector<unsigned> types = prepareWithoutRunning();
        PgResult d = driver_.session().check(PgResult(PQdescribePrepared(driver_.session().raw(), prepared_.c_str())),
                                             sql_, statement_);
        describe(d.get(), std::move(types));
    }
    return static_cast<int>(columns_.size());
}

const std::string& PgStatement::columnName(int i)
{
    columnCount();
    return columns_.at(static_cast<std::size_t>(i)).name;
}

ColumnType PgStatement::columnType(int i)
{
    columnCount();
    return columns_.at(static_cast<std::size_t>(i)).kind;
}

std::string PgStatement::columnDeclType(int i)
{
    columnCount();
    const Column& c = columns_.at(static_cast<std::size_t>(i));
    if (!c.tableColumn)
        return {};
    switch (c.type) {
    case oid::Varchar: return c.typmod >= 4 ? "VARCHAR2(" + std::to_string(c.typmod - 4) + ")" : "VARCHAR2";
    case oid::Bpchar: return c.typmod >= 4 ? "CHAR(" + std::to_string(c.typmod - 4) + ")" : "CHAR";
    case oid::Text: return "CLOB";
    case oid::Numeric:
        if (c.typmod < 4)
            return "NUMBER";
        return "NUMBER(" + std::to_string(((c.typmod - 4) >> 16) & 0xffff) + "," + std::to_string((c.typmod - 4) & 0xffff)
            + ")";
    case oid::Int2:
    case oid::Int4:
    case oid::Int8: return "INTEGER";
    case oid::Timestamp:
    case oid::Date: return "DATE";
    case oid::Bytea: return "BLOB";
    default: return {};
    }
}

bool PgStatement::isNull(int i) const
{
    return cursor_->batch().isNull(row_, i);
}

std::string_view PgStatement::text(int i) const
{
    return cursor_->batch().text(row_, i);
}

Value PgStatement::value(int i) const
{
    return value(i, columns_[static_cast<std::size_t>(i)].kind);
}

Value PgStatement::value(int i, ColumnType as) const
{
    if (isNull(i))
        return {};
    return fromText(text(i), columns_[static_cast<std::size_t>(i)].type, as);
}

} // namespace db::postgresql
