#pragma once
// Where a value of a layout comes from (a bind, a condition, a key effect) and the conditions a
// layout tests. Both are data: the walker evaluates them, the manifest prints them, the validator
// checks that every row they name can be there when they are read.

#include "db/Value.h"

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace efd {

// The values of one run that a layout may read.
enum class RunValue {
    Company,          // the writer's company code
    Assessment,       // the assessment identifier
    PeriodStart,      // first day of the period (a date)
    PeriodEnd,        // last day of the period (a date)
    CodVer,           // the layout code the file declares (the layout's codVer of the period start)
    CodFin,           // 0 original file, 1 substitute file
    BaseDate,         // the inventory's base date
    Inclusion,        // the inventory inclusion option
    UnitBasis,        // the inventory's unit-value basis
    PriceTable,       // the chosen price table, 0 when none
    SkipInactive,     // 1 when inactive items stay out of the inventory
    AccountNumber,    // the accounting account the caller passed (null when none)
    LinesInBlockPlus1, // lines of the current block so far plus the closing line
    BlockHasData,     // 1 when the current block's data rule holds, else 0 (X001's tem_movimento)
    BlockH,           // 1 when the inventory block is asked for
    EditH010,         // 1 when the inventory lines are edited by hand
    InventoryTotal,   // the inventory's total, as its preparation summed it (0 until then)
};
const char* runValueName(RunValue value);

struct Cond;

struct Src {
    enum class Kind { Row, Header, Run, Literal, Flag };
    Kind kind = Kind::Literal;
    std::string node;   // Row: an ancestor node, or an earlier Kept node
    std::string column; // Row, Header
    RunValue run{};     // Run
    db::Value value;    // Literal; for Row, the value when that node has no current row
    std::shared_ptr<const Cond> cond; // Flag: `yes` when it holds, else `no`
    std::string yes, no;

    std::string text() const; // "C100.ID_NOTA_FISCAL", "run.Assessment", "'S'"
};

Src row(std::string node, std::string column, db::Value dflt = {});
Src header(std::string column); // the layout's header row (0000), kept for the whole run
Src run(RunValue value);
Src lit(db::Value value);
Src flag(Cond cond, std::string yes, std::string no);

// A named parameter of a node's SQL and where its value comes from; `as` converts the value.
struct Bind {
    std::string param;
    Src from;
    std::optional<db::Kind> as;
};

// A small closed set of conditions.
struct Cond {
    enum class Op { Always, Never, In, Eq, NotEmpty, Differs, Gt, Ge, Lt, HasRows, FirstRow, Not, And, Or };
    Op op = Op::Always;
    Src a, b;                        // In, Eq, Gt, Ge, Lt (b the literal), NotEmpty, Differs
    std::vector<std::string> values; // In: the texts the value may read
    std::string query;               // HasRows: that query's latest execution returned a row
    std::string node;                // FirstRow: that node stands on its first row
    std::vector<Cond> terms;         // Not (one), And, Or

    std::string text() const; // "C100.COD_MOD in (01,1B,04,55)"
    bool isAlways() const { return op == Op::Always; }
};

Cond always();
Cond never();
Cond in(Src value, std::initializer_list<const char*> texts);
Cond eq(Src value, db::Value literal);
Cond notEmpty(Src value);
Cond differs(Src a, Src b);
// Numeric comparisons of a value against a number; a null value makes each of them false.
Cond gt(Src value, db::Value number);
Cond ge(Src value, db::Value number);
Cond lt(Src value, db::Value number);
Cond hasRows(std::string query);
Cond firstRow(std::string node);
Cond operator&&(Cond a, Cond b);
Cond operator||(Cond a, Cond b);
Cond operator!(Cond a);

// Every Src a condition reads, nested flags included (for the validator).
void collectSources(const Cond& cond, std::vector<const Src*>& out);
void collectSources(const Src& src, std::vector<const Src*>& out);
// Every query a condition tests with hasRows, and every node it tests with firstRow.
void collectHasRows(const Cond& cond, std::vector<std::string>& out);
void collectFirstRows(const Cond& cond, std::vector<std::string>& out);

} // namespace efd
