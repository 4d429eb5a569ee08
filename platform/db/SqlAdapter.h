#pragma once
// Rewrites the module's Oracle SQL (the subset the project allows) into SQLite SQL. Works on
// tokens, so string literals, quoted names and comments are never touched by a rule.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace db {

enum class RoutineKind { None, Function, Procedure, Pipelined };

// A column of a table as the rewriter needs it to store values as Oracle does: a NUMBER(p) or
// NUMBER(p,s) column holds its value rounded to s decimals (0 for NUMBER(p)) and at most p digits;
// any other column has precision 0.
struct ColumnScale {
    std::string name; // upper case
    int precision = 0;
    int scale = 0;
    bool bounded() const { return precision > 0; }
};

// What the rewriter must know about the database: which first names are schemas and which
// qualified names are registered routines. Names are passed in upper case.
class SqlCatalog {
public:
    virtual ~SqlCatalog() = default;
    virtual bool isSchema(std::string_view name) const = 0;
    virtual RoutineKind routineKind(std::string_view qualifiedName) const = 0;
    // The columns of a table ("KELVO_FIS.EMPRESA", or a name without schema), in their order;
    // empty for an unknown table. Asked only for a dialect whose backend does not round a NUMBER
    // column's value itself (SqlDialect::storedNumber).
    virtual std::vector<ColumnScale> tableColumns(std::string_view) const { return {}; }
};

// A parameter that a statement stores, as the whole value and at its one place in the text, in a
// NUMBER(p) or NUMBER(p,s) column, where the dialect has the driver round bound values
// (SqlDialect::storedNumberAtBind): the text does not call the storing function for it.
struct StoredParam {
    std::size_t index = 0; // in AdaptedSql::paramNames
    int precision = 0;
    int scale = 0;
    std::string column; // "KELVO_FIS.ITEM_NOTA.VALOR_ICMS", for a refusal
};

struct AdaptedSql {
    std::string sql;                      // the SQLite text
    std::vector<std::string> paramNames;  // distinct parameter names, upper case; name i is ?(i+1)
    // The schema-qualified names of the tables, views and indexes the text names, upper case,
    // once each: a backend that gives a session's working tables names of their own looks for
    // them here, not in the text.
    std::vector<std::string> objectNames;
    // The parameters whose bound value the driver rounds to their column's scale, and refuses
    // beyond its precision, as the storing function would.
    std::vector<StoredParam> storedParams;
    // CREATE GLOBAL TEMPORARY TABLE became CREATE TEMP TABLE: the table lives per connection, so the
    // statement must run on every connection that opens the database.
    bool temporaryTable = false;
    std::string objectName; // the temporary table's qualified name, upper case ("KELVO.CLAUSULA_IN")
};

// An Oracle sequence as CREATE SEQUENCE declares it. The name is the one that
// kelvo_nextval('SCHEMA.NAME') receives: qualified as written, upper case.
struct SequenceDef {
    std::string name;
    std::int64_t start = 1;
    std::int64_t increment = 1;
    std::optional<std::int64_t> minValue; // none: no lower bound beyond Oracle's default
    std::optional<std::int64_t> maxValue; // none: no upper bound (Oracle's 28 nines)
    bool cycle = false;
};

// The SQLite name of a schema-qualified table, view or sequence: "KELVO_FIS.EMPRESA" is kept as
// one quoted identifier, "\"KELVO_FIS.EMPRESA\"".
std::string sqliteObjectName(std::string_view qualifiedName);
// The SQLite name under which a routine is registered: "KELVO.PKG_KELVO.GET_EMPRESA" becomes
// "KELVO__PKG_KELVO__GET_EMPRESA".
std::string sqliteRoutineName(std::string_view qualifiedName);

// Rewrites one statement. Throws db::SqlError naming the construct when the text uses something
// outside the subset.
AdaptedSql adaptSql(std::string_view oracleSql, const SqlCatalog& catalog);

// Reads "CREATE SEQUENCE name [START WITH n] [INCREMENT BY n] [MINVALUE n|NOMINVALUE]
// [MAXVALUE n|NOMAXVALUE] [CACHE n|NOCACHE] [CYCLE|NOCYCLE] [ORDER|NOORDER]". Returns nothing when
// the text is no CREATE SEQUENCE (adaptSql refuses those); throws db::SqlError when it is one with
// an option outside that list.
std::optional<SequenceDef> parseCreateSequence(std::string_view oracleSql);
// Reads "DROP SEQUENCE name" and gives the name (upper case); nothing when the text is no DROP
// SEQUENCE; throws db::SqlError when it is one without a name or with more after it.
std::optional<std::string> parseDropSequence(std::string_view oracleSql);

} // namespace db
