#include "SqlRewriter.h"

#include "base/Text.h"
#include "db/SqlError.h"

#include <algorithm>

namespace db {

namespace {

using Kind = SqlToken::Kind;
constexpr std::size_t npos = static_cast<std::size_t>(-1);

// Words replaced one for one where they stand alone (not after a dot, not quoted), by the
// dialect's text.
struct WordReplacement {
    std::string_view word;
    std::string_view SqlDialect::*text;
};
constexpr WordReplacement wordReplacements[] = {
    {"SYSDATE", &SqlDialect::sysdate}, // the session's server clock
    {"USER", &SqlDialect::user},       // the session's database user
    {"MINUS", &SqlDialect::minus},
};

// Words outside the subset, refused wherever they stand; `next` narrows a rule to a word pair.
struct WordRefusal {
    std::string_view word;
    std::string_view next;
    std::string_view message;
};
constexpr WordRefusal wordRefusals[] = {
    {"ROWNUM", "", "ROWNUM is not supported: limit rows with FETCH FIRST n ROWS ONLY and number rows in the program"},
    {"CONNECT", "BY", "Hierarchical queries (CONNECT BY) are not supported"},
    {"START", "WITH", "Hierarchical queries (START WITH ... CONNECT BY) are not supported"},
    {"FOR", "UPDATE", "SELECT ... FOR UPDATE is not supported: write inside a transaction instead"},
    {"PIVOT", "", "PIVOT is not supported: write the columns out with CASE"},
    {"UNPIVOT", "", "UNPIVOT is not supported: write the rows out with UNION ALL"},
};

// First words of statements outside the subset.
constexpr WordRefusal statementRefusals[] = {
    {"BEGIN", "", "An anonymous block (BEGIN ... END) is not a single SQL statement: run it through the block runner"},
    {"DECLARE", "", "DECLARE blocks are not supported: anonymous blocks begin with BEGIN and declare no variables"},
    {"MERGE", "", "MERGE is not supported: write an UPDATE and an INSERT"},
    {"CREATE", "OR", "CREATE OR REPLACE is not supported: drop the object and create it again"},
    {"CREATE", "SEQUENCE", "CREATE SEQUENCE is no SQLite statement: read it with parseCreateSequence"},
    {"DROP", "SEQUENCE", "DROP SEQUENCE is no SQLite statement: read it with parseDropSequence"},
    {"CREATE", "PROCEDURE", "Stored procedures are C++ routines registered by name, not CREATE PROCEDURE"},
    {"CREATE", "FUNCTION", "Stored functions are C++ routines registered by name, not CREATE FUNCTION"},
    {"CREATE", "PACKAGE", "Packages are C++ routines registered by name, not CREATE PACKAGE"},
    {"CREATE", "TRIGGER", "Triggers are not supported"},
    {"CREATE", "SYNONYM", "Synonyms are not supported: write the schema-qualified name"},
    {"CREATE", "PUBLIC", "Synonyms are not supported: write the schema-qualified name"},
    {"CREATE", "TYPE", "Object types are not supported"},
};

bool isParameterChar(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_' || u >= 0x80;
}

} // namespace

SqlRewriter::SqlRewriter(std::string_view sql, const SqlCatalog& catalog, const SqlDialect& dialect)
    : sql_(sql), catalog_(catalog), dialect_(dialect), tokens_(SqlTokenizer::tokenize(sql))
{
    upper_.resize(tokens_.size());
    for (std::size_t i = 0; i < tokens_.size(); ++i) {
        if (tokens_[i].kind == Kind::Identifier)
            upper_[i] = base::text::upper(tokens_[i].text);
    }
    drop_.assign(tokens_.size(), 0);
    stripQualifier_.assign(tokens_.size(), 0);
    matchParentheses();
    ArithmeticEdits edits = SqlArithmetic(sql_, tokens_, upper_, match_, dialect.operatorsAsFunctions).run();
    prefix_ = std::move(edits.before);
    suffix_ = std::move(edits.after);
    separator_ = std::move(edits.separator);
    valueEnd_ = std::move(edits.valueEnd);
    if (dialect.subqueryNeedsAlias)
        aliasSubqueries();
}

// A subquery in FROM without an alias gets one, for a backend that needs it; Oracle's needs none.
void SqlRewriter::aliasSubqueries()
{
    static constexpr std::string_view notAliases[] = {
        "WHERE", "GROUP",   "ORDER", "HAVING", "UNION", "INTERSECT", "MINUS", "EXCEPT", "JOIN",  "LEFT",  "RIGHT",
        "INNER", "FULL",    "CROSS", "NATURAL", "ON",   "USING",     "FETCH", "OFFSET", "LIMIT", "WINDOW", "FOR",
        "CONNECT", "START",
    };
    std::size_t made = 0;
    for (std::size_t i = 0; i + 1 < tokens_.size(); ++i) {
        if (!tokens_[i].isOperator("(") || !(isWord(i + 1, "SELECT") || isWord(i + 1, "WITH")) || !inFromList(i))
            continue;
        const std::size_t after = match_[i] + 1;
        bool alias = isKind(after, Kind::QuotedIdentifier);
        if (isKind(after, Kind::Identifier)) {
            alias = true;
            for (std::string_view word : notAliases)
                alias = alias && upper(after) != word;
        }
        if (!alias)
            suffix_[match_[i]] += " KELVO_SUBQUERY_" + std::to_string(++made);
    }
}

// Whether the parenthesis at i opens an item of a FROM list: it follows FROM or JOIN, or a comma
// of the FROM list.
bool SqlRewriter::inFromList(std::size_t i) const
{
    if (i == 0)
        return false;
    if (isWord(i - 1, "FROM") || isWord(i - 1, "JOIN"))
        return true;
    if (!isOperator(i - 1, ","))
        return false;
    static constexpr std::string_view clauses[] = {"SELECT", "WHERE", "GROUP", "ORDER", "HAVING", "SET", "VALUES",
                                                   "INTO", "UNION", "INTERSECT", "MINUS", "EXCEPT", "FETCH", "BY"};
    for (std::size_t k = i - 1; k-- > 0;) {
        if (tokens_[k].isOperator(")")) {
            k = match_[k];
            continue;
        }
        if (tokens_[k].isOperator("("))
            return false;
        if (isWord(k, "FROM"))
            return true;
        for (std::string_view clause : clauses) {
            if (isWord(k, clause))
                return false;
        }
    }
    return false;
}

AdaptedSql SqlRewriter::run()
{
    result_.sql.reserve(sql_.size() + sql_.size() / 8 + 16);
    std::size_t i = statementStart();
    while (i < tokens_.size())
        i = step(i);
    if (defaultEnd_ == tokens_.size())
        result_.sql += ')';
    result_.sql.append(sql_.substr(copied_));
    for (auto& [name, stored] : storedParams_) {
        stored.index = paramIndex_.at(name) - 1;
        result_.storedParams.push_back(std::move(stored));
    }
    return std::move(result_);
}

// Writes token i by the rules; returns the index of the next token to write.
std::size_t SqlRewriter::step(std::size_t i)
{
    const SqlToken& token = tokens_[i];
    if (i == defaultEnd_)
        result_.sql += ')';
    if (drop_[i]) {
        dropToken(i);
        return i + 1;
    }
    switch (token.kind) {
    case Kind::Identifier:
        return identifier(i);
    case Kind::Parameter:
        parameter(i);
        break;
    case Kind::QuotedIdentifier:
        if (isOperator(i + 1, ".") && catalog_.isSchema(base::text::upper(token.text.substr(1, token.text.size() - 2))))
            refuse(i, "Write schema-qualified names unquoted (KELVO_FIS.EMPRESA), not " + std::string(token.text)
                          + ".");
        keep(i);
        break;
    case Kind::LiteralColon:
        // SQLite would read ":NAME" as a parameter of its own, one nobody binds.
        if (token.end() < sql_.size() && isParameterChar(sql_[token.end()]))
            refuse(i, "A literal colon ('::') directly before a name is not supported");
        emit(i, i, ":");
        break;
    case Kind::Operator:
        if (separator_[i]) {
            separator(i);
            break;
        }
        if (token.text == ":=")
            refuse(i, "The assignment ':=' is only allowed inside an anonymous block (BEGIN ... END)");
        if (token.text == ":")
            refuse(i, "A ':' must begin a parameter name; write '::' for a literal colon");
        if (token.text == "?" || token.text == "$")
            refuse(i, "'" + std::string(token.text) + "' is no Oracle syntax: parameters are written :NAME");
        if (token.text == "@")
            refuse(i, "Database links ('@') are not supported");
        if (token.text == "=>")
            refuse(i, "Named arguments ('=>') are not supported: pass arguments by position");
        if (token.text == "(" && isOperator(i + 1, "+") && isOperator(i + 2, ")"))
            refuse(i, "The Oracle outer join operator (+) is not supported: write LEFT JOIN ... ON");
        if (token.text == ";" && i + 1 < tokens_.size())
            refuse(i + 1, "Only one statement can be prepared at a time; a second one follows the ';'");
        if (token.text == "/") {
            // Oracle divides exactly, also two integers.
            emit(i, i, dialect_.division);
            break;
        }
        keep(i);
        break;
    case Kind::String:
        // Oracle has no empty text: '' is NULL wherever it stands ('' IS NULL, '' = '' is unknown).
        if (operandLiteral(i, token.text == "''" ? OperandLiteral::Null : OperandLiteral::Text))
            break;
        if (token.text == "''")
            emit(i, i, "NULL");
        else
            keep(i);
        break;
    case Kind::Number:
        if (token.text.find_first_not_of("0123456789") != std::string_view::npos
            || !operandLiteral(i, OperandLiteral::WholeNumber))
            keep(i);
        break;
    default:
        keep(i);
        break;
    }
    return i + 1;
}

// The SQLite text of tokens first..end-1 alone, for a rule that writes them in another order.
std::string SqlRewriter::rewriteRange(std::size_t first, std::size_t end)
{
    std::string outer = std::move(result_.sql);
    const std::size_t outerCopied = copied_;
    result_.sql.clear();
    copied_ = tokens_[first].offset;
    std::size_t i = first;
    while (i < end)
        i = step(i);
    std::string text = std::move(result_.sql);
    result_.sql = std::move(outer);
    copied_ = outerCopied;
    return text;
}

// Rules that depend on the kind of statement, read from its first words.
std::size_t SqlRewriter::statementStart()
{
    if (tokens_.empty())
        return 0;
    for (const WordRefusal& rule : statementRefusals) {
        if (isWord(0, rule.word) && (rule.next.empty() || isWord(1, rule.next)))
            refuse(0, std::string(rule.message));
    }
    // Oracle writes a table alias of UPDATE and DELETE without AS, SQLite only with it.
    if (isWord(0, "UPDATE") || isWord(0, "DELETE")) {
        const std::size_t name = isWord(1, "FROM") ? 2 : 1;
        if (isKind(name, Kind::Identifier)) {
            const std::size_t alias = chainEnd(name) + 1;
            if (isKind(alias, Kind::Identifier) && !isWord(alias, "SET") && !isWord(alias, "WHERE")
                && !isWord(alias, "AS"))
                prefix_[alias].insert(0, "AS ");
        }
    }
    if (isWord(0, "UPDATE"))
        markAssignmentTargets();
    if (!dialect_.storedNumber.empty() && (isWord(0, "INSERT") || isWord(0, "UPDATE")))
        markStoredNumbers();
    // Oracle's DELETE takes FROM as optional.
    if (isWord(0, "DELETE") && !isWord(1, "FROM")) {
        emit(0, 0, "DELETE FROM");
        return 1;
    }
    // TRUNCATE empties the table; within the stand-in a DELETE does the same.
    if (isWord(0, "TRUNCATE") && isWord(1, "TABLE")) {
        emit(0, 1, "DELETE FROM");
        return 2;
    }
    tableDefinition_ = (isWord(0, "CREATE") || isWord(0, "ALTER")) && (isWord(1, "TABLE") || isWord(3, "TABLE"));
    if (isWord(0, "CREATE") && isWord(1, "GLOBAL") && isWord(2, "TEMPORARY") && isWord(3, "TABLE"))
        return createGlobalTemporaryTable();
    if (isWord(0, "ALTER") && isWord(1, "TABLE"))
        alterTable();
    const std::size_t index = isWord(1, "UNIQUE") ? 3 : 2;
    if (isWord(0, "CREATE") && isWord(index - 1, "INDEX") && isKind(index, Kind::Identifier)) {
        const std::size_t last = chainEnd(index);
        // The words before the name are written as they are, then the index's name.
        std::size_t i = 0;
        while (i < index)
            i = step(i);
        emit(index, last, dialect_.indexName(chainName(index, last)));
        return last + 1;
    }
    return 0;
}

// Oracle's global temporary tables hold rows per session; SQLite's TEMP tables hold them per
// connection, which is the stand-in's session. Only ON COMMIT PRESERVE ROWS has an equivalent.
std::size_t SqlRewriter::createGlobalTemporaryTable()
{
    const std::size_t nameAt = 4;
    if (!isKind(nameAt, Kind::Identifier))
        refuse(nameAt < tokens_.size() ? nameAt : 3, "CREATE GLOBAL TEMPORARY TABLE needs a table name");
    const std::size_t last = chainEnd(nameAt);
    const std::size_t open = last + 1;
    if (!isOperator(open, "("))
        refuse(last, "CREATE GLOBAL TEMPORARY TABLE needs a column list");
    const std::size_t close = match_[open];
    const std::size_t on = close + 1;
    if (!(isWord(on, "ON") && isWord(on + 1, "COMMIT") && isWord(on + 3, "ROWS")))
        refuse(close, "CREATE GLOBAL TEMPORARY TABLE needs ON COMMIT PRESERVE ROWS (the rows of a session's "
                      "working table are kept across commits)");
    if (!isWord(on + 2, "PRESERVE"))
        refuse(on + 2, "ON COMMIT DELETE ROWS is not supported: working tables keep their rows across commits "
                       "(ON COMMIT PRESERVE ROWS)");
    if (!dialect_.keepsOnCommitPreserveRows) {
        for (std::size_t k = on; k <= on + 3; ++k)
            drop_[k] = 1;
    }
    emit(0, 3, dialect_.createTemporaryTable);
    emit(nameAt, last, dialect_.temporaryTableName(chainName(nameAt, last)));
    result_.temporaryTable = true;
    result_.objectName = chainName(nameAt, last);
    return last + 1;
}

// ALTER TABLE t ADD (column ...) adds one column in SQLite's ADD form; Oracle's other changes
// (MODIFY, several columns at once) have no SQLite counterpart.
void SqlRewriter::alterTable()
{
    if (!isKind(2, Kind::Identifier))
        return;
    const std::size_t action = chainEnd(2) + 1;
    if (isWord(action, "MODIFY"))
        refuse(action, "ALTER TABLE ... MODIFY is not supported: SQLite cannot change a column");
    if (!isWord(action, "ADD") || !isOperator(action + 1, "("))
        return;
    const std::size_t open = action + 1;
    const std::size_t close = match_[open];
    for (std::size_t k = open + 1; k < close; ++k) {
        if (tokens_[k].isOperator("("))
            k = match_[k];
        else if (tokens_[k].isOperator(","))
            refuse(k, "ALTER TABLE ... ADD takes one column at a time");
    }
    drop_[open] = 1;
    drop_[close] = 1;
    prefix_[open + 1].insert(0, " ");
}

std::size_t SqlRewriter::identifier(std::size_t i)
{
    // A name after a dot belongs to a qualifier the rules left alone ("Alias".COL, T.USER).
    if (i > 0 && isOperator(i - 1, ".")) {
        keep(i);
        return i + 1;
    }
    const std::size_t last = chainEnd(i);
    if (last > i && stripQualifier_[i]) {
        emit(i, last, tokens_[last].text);
        return last + 1;
    }
    if (last > i)
        return nameChain(i, last);
    return word(i);
}

// Oracle lets UPDATE ... SET name the columns it assigns with their table (SET A.VALOR = 1,
// SET (A.X, A.Y) = (...)); SQLite takes the column names alone.
void SqlRewriter::markAssignmentTargets()
{
    std::size_t set = 1;
    while (set < tokens_.size() && !isWord(set, "SET")) {
        if (tokens_[set].isOperator("("))
            set = match_[set];
        ++set;
    }
    auto mark = [&](std::size_t k) {
        if (isKind(k, Kind::Identifier) && chainEnd(k) > k)
            stripQualifier_[k] = 1;
    };
    std::size_t k = set + 1;
    while (k < tokens_.size() && !isWord(k, "WHERE")) {
        if (tokens_[k].isOperator("(")) {
            for (std::size_t inner = k + 1; inner < match_[k]; ++inner) {
                if (inner == k + 1 || tokens_[inner - 1].isOperator(","))
                    mark(inner);
            }
        } else {
            mark(k);
        }
        // The value runs to the next comma outside parentheses.
        while (k < tokens_.size() && !tokens_[k].isOperator(",") && !isWord(k, "WHERE")) {
            if (tokens_[k].isOperator("("))
                k = match_[k];
            ++k;
        }
        if (k < tokens_.size() && tokens_[k].isOperator(","))
            ++k;
    }
}

// Oracle stores a value in a NUMBER(p,s) column rounded to s decimals, half away from zero, and
// refuses one with more than p - s digits before the point (ORA-01438); a backend whose columns
// keep any number gets each value that INSERT or UPDATE stores there through the dialect's
// storedNumber function, whether bound, literal or computed.
void SqlRewriter::markStoredNumbers()
{
    const bool insert = isWord(0, "INSERT");
    const std::size_t first = insert ? 2 : 1;
    if ((insert && !isWord(1, "INTO")) || !isKind(first, Kind::Identifier))
        return;
    const std::size_t last = chainEnd(first);
    storedTable_ = chainName(first, last);
    const std::vector<ColumnScale> table = catalog_.tableColumns(storedTable_);
    if (std::none_of(table.begin(), table.end(), [](const ColumnScale& c) { return c.bounded(); }))
        return;
    if (insert)
        storedInsert(last + 1, table);
    else
        storedUpdate(last + 1, table);
}

// INSERT INTO t [alias] [(columns)] VALUES (...) | query; `k` follows the table's name.
void SqlRewriter::storedInsert(std::size_t k, const std::vector<ColumnScale>& table)
{
    if (isKind(k, Kind::Identifier) && !isWord(k, "VALUES") && !isWord(k, "SELECT") && !isWord(k, "WITH"))
        ++k; // the table's alias
    std::vector<const ColumnScale*> columns;
    if (isOperator(k, "(")) {
        for (const auto& [first, lastItem] : listItems(k)) {
            const ColumnScale* found = nullptr;
            if (first == lastItem && isKind(first, Kind::Identifier)) {
                for (const ColumnScale& c : table)
                    found = c.name == upper(first) ? &c : found;
            }
            columns.push_back(found);
        }
        k = match_[k] + 1;
    } else {
        for (const ColumnScale& c : table)
            columns.push_back(&c);
    }
    if (isWord(k, "VALUES")) {
        // Each row of VALUES is written: a value refused when bound is refused where Oracle
        // refuses it (an UPDATE may write no row, and a query's value is no parameter).
        valuesRow_ = true;
        for (std::size_t open = k + 1; isOperator(open, "("); open = match_[open] + 2) {
            storeTuple(open, columns);
            if (!isOperator(match_[open] + 1, ","))
                break;
        }
        valuesRow_ = false;
        return;
    }
    if (!isWord(k, "SELECT") && !isWord(k, "WITH"))
        return;
    std::size_t end = k;
    while (end < tokens_.size() && !isWord(end, "RETURNING") && !isOperator(end, ";")) {
        if (isOperator(end, "("))
            end = match_[end];
        ++end;
    }
    storeQuery(k, end - 1, columns);
}

// UPDATE t [alias] SET column = value, (column, ...) = (query | values), ... [WHERE ...]
// [RETURNING ...]; `k` follows the table's name.
void SqlRewriter::storedUpdate(std::size_t k, const std::vector<ColumnScale>& table)
{
    // A target may be written with its table (A.VALOR): the column is its last name.
    auto column = [&](std::size_t first, std::size_t lastItem) -> const ColumnScale* {
        if (!isKind(lastItem, Kind::Identifier) || (lastItem > first && chainEnd(first) != lastItem))
            return nullptr;
        for (const ColumnScale& c : table) {
            if (c.name == upper(lastItem))
                return &c;
        }
        return nullptr;
    };
    while (k < tokens_.size() && !isWord(k, "SET"))
        ++k;
    ++k;
    auto ends = [&](std::size_t at) { return isWord(at, "WHERE") || isWord(at, "RETURNING") || isOperator(at, ";"); };
    while (k < tokens_.size() && !ends(k)) {
        const std::size_t target = k;
        std::vector<const ColumnScale*> targets;
        if (isOperator(target, "(")) {
            for (const auto& [first, lastItem] : listItems(target))
                targets.push_back(column(first, lastItem));
            k = match_[target] + 1;
        } else {
            k = chainEnd(target) + 1;
        }
        if (!isOperator(k, "="))
            return; // not the subset's UPDATE; the backend reports it as it stands
        const std::size_t value = k + 1;
        std::size_t end = value;
        while (end < tokens_.size() && !isOperator(end, ",") && !ends(end)) {
            if (isOperator(end, "("))
                end = match_[end];
            ++end;
        }
        if (end == value)
            return;
        if (!isOperator(target, "("))
            storeValue(value, end - 1, column(target, chainEnd(target)));
        else if (isOperator(value, "(") && match_[value] == end - 1)
            storeTuple(value, targets);
        k = isOperator(end, ",") ? end + 1 : end;
    }
}

// The value of tokens first..last, stored in `column` (nullptr: a column that keeps any value).
void SqlRewriter::storeValue(std::size_t first, std::size_t last, const ColumnScale* column)
{
    if (!column || !column->bounded() || (first == last && isWord(first, "DEFAULT")))
        return;
    // A parameter stored whole in a row of VALUES, and used nowhere else (its one value is bound
    // once for every place), is rounded by the driver as it is bound.
    if (dialect_.storedNumberAtBind && valuesRow_ && first == last && isKind(first, Kind::Parameter)) {
        std::string name = base::text::upper(tokens_[first].text.substr(1));
        const auto uses = std::count_if(tokens_.begin(), tokens_.end(), [&](const SqlToken& t) {
            return t.kind == Kind::Parameter && base::text::equalsIgnoreCase(t.text.substr(1), name);
        });
        if (uses == 1) {
            std::string columnName = storedTable_ + "." + column->name;
            storedParams_.emplace_back(std::move(name),
                                       StoredParam{0, column->precision, column->scale, std::move(columnName)});
            return;
        }
    }
    prefix_[first].insert(0, std::string(dialect_.storedNumber) + "(");
    suffix_[last] += storedArguments(*column);
}

// What follows the value in a call of the storing function: ", p, s, 'TABLE.COLUMN')".
std::string SqlRewriter::storedArguments(const ColumnScale& column) const
{
    std::string text = ", " + std::to_string(column.precision) + ", " + std::to_string(column.scale) + ", '";
    for (char c : storedTable_ + "." + column.name) {
        text += c;
        if (c == '\'')
            text += c;
    }
    return text + "')";
}

// (v1, v2, ...) stored in the columns in their order, or (query) giving them.
void SqlRewriter::storeTuple(std::size_t open, const std::vector<const ColumnScale*>& columns)
{
    const std::size_t close = match_[open];
    if (isWord(open + 1, "SELECT") || isWord(open + 1, "WITH")) {
        storeQuery(open + 1, close - 1, columns);
        return;
    }
    const auto items = listItems(open);
    for (std::size_t n = 0; n < items.size() && n < columns.size(); ++n)
        storeValue(items[n].first, items[n].second, columns[n]);
}

// A query whose columns are stored in `columns` in their order: it becomes a named subquery whose
// columns go through the storing function one by one, whatever the query's shape (UNION, *, a
// WITH of its own).
void SqlRewriter::storeQuery(std::size_t first, std::size_t last, const std::vector<const ColumnScale*>& columns)
{
    if (std::none_of(columns.begin(), columns.end(), [](const ColumnScale* c) { return c && c->bounded(); }))
        return;
    std::string names;
    std::string select;
    for (std::size_t n = 0; n < columns.size(); ++n) {
        const std::string name = "KELVO_STORED_" + std::to_string(n + 1);
        names += (n ? ", " : "") + name;
        select += n ? ", " : "";
        const ColumnScale* c = columns[n];
        if (!c || !c->bounded()) {
            select += name;
            continue;
        }
        select += std::string(dialect_.storedNumber) + "(" + name + storedArguments(*c);
    }
    prefix_[first].insert(0, "WITH KELVO_STORED(" + names + ") AS (");
    suffix_[last] += ") SELECT " + select + " FROM KELVO_STORED";
}

// The items of the parenthesised list that opens at `open`, each as its first and last token.
std::vector<std::pair<std::size_t, std::size_t>> SqlRewriter::listItems(std::size_t open) const
{
    std::vector<std::pair<std::size_t, std::size_t>> items;
    const std::size_t close = match_[open];
    std::size_t first = open + 1;
    for (std::size_t k = open + 1; k <= close; ++k) {
        if (k < close && isOperator(k, "(")) {
            k = match_[k];
            continue;
        }
        if (k == close || isOperator(k, ",")) {
            if (k > first)
                items.emplace_back(first, k - 1);
            first = k + 1;
        }
    }
    return items;
}

// A literal next to +, -, * or / goes as the dialect writes an operand of arithmetic (a server's
// NUMBER for a whole number, a typed NULL); false where the dialect writes it as any literal.
bool SqlRewriter::operandLiteral(std::size_t i, OperandLiteral kind)
{
    if (!dialect_.operandLiteral)
        return false;
    auto arithmetic = [&](std::size_t k) {
        return isOperator(k, "+") || isOperator(k, "-") || isOperator(k, "*") || isOperator(k, "/");
    };
    if (!(i > 0 && arithmetic(i - 1)) && !arithmetic(i + 1))
        return false;
    emit(i, i, dialect_.operandLiteral(kind, tokens_[i].text));
    return true;
}

std::size_t SqlRewriter::word(std::size_t i)
{
    const std::string& w = upper(i);
    if (w == "NULL" && operandLiteral(i, OperandLiteral::Null))
        return i + 1;
    for (const WordRefusal& rule : wordRefusals) {
        if (w == rule.word && (rule.next.empty() || isWord(i + 1, rule.next)))
            refuse(i, std::string(rule.message));
    }
    for (const WordReplacement& rule : wordReplacements) {
        if (w != rule.word)
            continue;
        emit(i, i, dialect_.*rule.text);
        return i + 1;
    }
    if (w == "OFFSET" && (isKind(i + 1, Kind::Number) || isKind(i + 1, Kind::Parameter)))
        refuse(i, "OFFSET ... ROWS is not supported: only FETCH FIRST n ROWS ONLY limits rows");
    if (w == "TABLE" && isOperator(i + 1, "("))
        return tableFunction(i);
    if (w == "DEFAULT" && tableDefinition_)
        return columnDefault(i);
    if (w == "FETCH" && (isWord(i + 1, "FIRST") || isWord(i + 1, "NEXT")))
        return fetchFirst(i);
    if (w == "EXTRACT" && isOperator(i + 1, "("))
        return extract(i);
    // N'text' is a national-character literal; SQLite's texts are all Unicode.
    if (w == "N" && isKind(i + 1, Kind::String) && tokens_[i].end() == tokens_[i + 1].offset) {
        emit(i, i, "");
        return i + 1;
    }
    if (w == "DATE" && isKind(i + 1, Kind::String))
        return dateLiteral(i);
    if (w == "TRIM" && isOperator(i + 1, "("))
        return trimFrom(i);
    if (w == "LISTAGG" && isOperator(i + 1, "("))
        return listagg(i);
    if (w == "DECODE" && dialect_.decodeAsCase && isOperator(i + 1, "("))
        return decode(i);
    if (w == "LIKE" && !dialect_.likePattern.empty())
        return like(i);
    // VARCHAR2(40 CHAR): SQLite's type names take numbers only in their parentheses.
    if ((w == "CHAR" || w == "BYTE") && i > 0 && isKind(i - 1, Kind::Number) && isOperator(i + 1, ")")) {
        dropToken(i);
        return i + 1;
    }
    if ((tableDefinition_ && isColumnType(i)) || isCastType(i)) {
        emit(i, i, dialect_.columnType(w));
        return i + 1;
    }
    // Oracle refuses COALESCE of one argument (ORA-00938); a server would take it as the value.
    if (w == "COALESCE" && isOperator(i + 1, "(")) {
        const std::size_t close = match_[i + 1];
        bool severalArguments = false;
        for (std::size_t k = i + 2; k < close && !severalArguments; ++k) {
            if (isOperator(k, "("))
                k = match_[k];
            else
                severalArguments = isOperator(k, ",");
        }
        if (!severalArguments)
            refuse(i, "COALESCE needs two arguments or more (ORA-00938: not enough arguments for function)");
    }
    // Oracle's built-in functions, as the backend calls them.
    if (isOperator(i + 1, "(")) {
        emit(i, i, dialect_.function(w));
        return i + 1;
    }
    keep(i);
    return i + 1;
}

// The word after a column's name in a table definition: its type. The name follows the opening
// parenthesis of the column list, a comma of it, or ADD.
bool SqlRewriter::isColumnType(std::size_t i) const
{
    if (i < 2 || !isKind(i - 1, Kind::Identifier))
        return false;
    return isOperator(i - 2, "(") || isOperator(i - 2, ",") || isWord(i - 2, "ADD");
}

// The type of CAST(value AS type): the word after the AS that stands in CAST's own parentheses.
bool SqlRewriter::isCastType(std::size_t i) const
{
    if (i < 3 || !isWord(i - 1, "AS"))
        return false;
    for (std::size_t k = i - 1; k-- > 0;) {
        if (isOperator(k, ")"))
            k = match_[k]; // a parenthesised part of the value, passed over whole
        else if (isOperator(k, "("))
            return k > 0 && isWord(k - 1, "CAST");
    }
    return false;
}

// SQLite takes only a literal or a parenthesised expression as a column default, Oracle any
// expression (DEFAULT SYSDATE, DEFAULT TRUNC(SYSDATE)): the expression up to the next constraint
// word, comma or closing parenthesis goes in parentheses.
std::size_t SqlRewriter::columnDefault(std::size_t i)
{
    keep(i);
    const std::size_t first = i + 1;
    if (first >= tokens_.size())
        refuse(i, "DEFAULT needs a value");
    const SqlToken& value = tokens_[first];
    const bool literal = value.kind == Kind::Number || value.kind == Kind::String || isWord(first, "NULL")
        || value.isOperator("(")
        || ((value.isOperator("-") || value.isOperator("+")) && isKind(first + 1, Kind::Number)
            && !isOperator(first + 2, "||"));
    if (literal)
        return first;
    static constexpr std::string_view stopWords[] = {"NOT", "NULL", "PRIMARY", "CONSTRAINT", "CHECK",
                                                     "REFERENCES", "UNIQUE", "COLLATE"};
    std::size_t end = first;
    for (; end < tokens_.size(); ++end) {
        if (tokens_[end].isOperator(",") || tokens_[end].isOperator(")"))
            break;
        if (tokens_[end].isOperator("(")) {
            end = match_[end];
            continue;
        }
        bool stop = false;
        for (std::string_view word : stopWords)
            stop = stop || isWord(end, word);
        if (stop)
            break;
    }
    if (end == first)
        refuse(first, "DEFAULT needs a value");
    prefix_[first].insert(0, "(");
    defaultEnd_ = end;
    return first;
}

// A dotted name: a sequence reference, a routine, a schema-qualified object (with a column after
// it), or a plain qualified name (alias.column) kept as written.
std::size_t SqlRewriter::nameChain(std::size_t i, std::size_t last)
{
    const std::size_t parts = (last - i) / 2 + 1;
    const std::string& lastPart = upper(last);
    if (lastPart == "NEXTVAL" || lastPart == "CURRVAL") {
        const std::string_view function = lastPart == "NEXTVAL" ? dialect_.nextval : dialect_.currval;
        emit(i, last, std::string(function) + "('" + chainName(i, last - 2) + "')");
        return last + 1;
    }
    const std::string name = chainName(i, last);
    if (parts <= 3) {
        const RoutineKind kind = catalog_.routineKind(name);
        if (kind != RoutineKind::None)
            return routine(i, last, name, kind);
    }
    if (!catalog_.isSchema(upper(i))) {
        if (!hasDictionaryChar(i, last)) {
            emit(i, last, sql_.substr(tokens_[i].offset, tokens_[last].end() - tokens_[i].offset));
            return last + 1;
        }
        std::string text;
        for (std::size_t k = i; k <= last; k += 2)
            text += (k > i ? "." : "") + plainName(k);
        emit(i, last, text);
        return last + 1;
    }
    if (parts >= 3 && isOperator(last + 1, "("))
        refuse(i, "The routine " + name + " is not registered");
    // SCHEMA.OBJECT is the backend's name of the object; a column after it follows as written.
    std::string object = chainName(i, i + 2);
    emit(i, i + 2, dialect_.objectName(object));
    if (std::find(result_.objectNames.begin(), result_.objectNames.end(), object) == result_.objectNames.end())
        result_.objectNames.push_back(std::move(object));
    return i + 3;
}

std::size_t SqlRewriter::routine(std::size_t first, std::size_t last, const std::string& name, RoutineKind kind)
{
    if (kind == RoutineKind::Procedure)
        refuse(first, "The procedure " + name + " cannot be called in a SQL statement: call it in a BEGIN ... END block");
    if (kind == RoutineKind::Pipelined)
        refuse(first, "The pipelined function " + name + " can only be read as TABLE(" + name + "(...)) in FROM");
    // Oracle calls a function without arguments with or without parentheses; SQLite needs them.
    const bool hasArguments = isOperator(last + 1, "(");
    emit(first, last, dialect_.routineName(name) + (hasArguments ? "" : "()"));
    return last + 1;
}

// TABLE(SCHEMA.PKG.FN(args)) reads a pipelined function; SQLite reads the registered
// table-valued function FN(args) directly.
std::size_t SqlRewriter::tableFunction(std::size_t i)
{
    const std::size_t open = i + 1;
    const std::size_t close = match_[open];
    const std::size_t first = open + 1;
    if (!isKind(first, Kind::Identifier))
        refuse(i, "TABLE(...) is only supported around a registered pipelined function");
    const std::size_t last = chainEnd(first);
    const std::string name = chainName(first, last);
    if (catalog_.routineKind(name) != RoutineKind::Pipelined)
        refuse(first, "TABLE(...) is only supported around a registered pipelined function; " + name + " is not one");
    const bool hasArguments = isOperator(last + 1, "(");
    if (hasArguments ? match_[last + 1] + 1 != close : last + 1 != close)
        refuse(first, "TABLE(" + name + "(...)) must hold the function call and nothing else");
    emit(i, last, dialect_.routineName(name) + (hasArguments ? "" : "()"));
    drop_[close] = 1;
    return last + 1;
}

// FETCH FIRST|NEXT n ROW|ROWS ONLY (Oracle 12c row limiting) is SQLite's LIMIT n.
std::size_t SqlRewriter::fetchFirst(std::size_t i)
{
    const std::size_t count = i + 2;
    const bool countOk = isKind(count, Kind::Number) || isKind(count, Kind::Parameter);
    if (!countOk)
        refuse(i, "FETCH FIRST needs a number or a parameter as its row count");
    if (!(isWord(count + 1, "ROWS") || isWord(count + 1, "ROW")) || !isWord(count + 2, "ONLY"))
        refuse(count + 1 < tokens_.size() ? count + 1 : count,
               "Only FETCH FIRST n ROWS ONLY is supported (no PERCENT, no WITH TIES)");
    emit(i, i + 1, dialect_.rowLimit);
    if (isKind(count, Kind::Parameter))
        parameter(count);
    else
        keep(count);
    drop_[count + 1] = 1;
    drop_[count + 2] = 1;
    return count + 1;
}

// EXTRACT(YEAR FROM d) is the engine's function EXTRACT('YEAR', d) (the dialect names it).
std::size_t SqlRewriter::extract(std::size_t i)
{
    const std::size_t field = i + 2;
    if (!isKind(field, Kind::Identifier) || !isWord(field + 1, "FROM"))
        refuse(i, "EXTRACT needs the form EXTRACT(field FROM value)");
    static constexpr std::string_view fields[] = {"YEAR", "MONTH", "DAY", "HOUR", "MINUTE", "SECOND"};
    bool known = false;
    for (std::string_view f : fields)
        known = known || upper(field) == f;
    if (!known)
        refuse(field, "EXTRACT supports YEAR, MONTH, DAY, HOUR, MINUTE and SECOND, not " + upper(field));
    emit(i, field + 1, std::string(dialect_.extractFunction) + "('" + upper(field) + "',");
    return field + 2;
}

// DATE 'YYYY-MM-DD' is a date literal; the stand-in keeps dates as ISO text with the time.
std::size_t SqlRewriter::dateLiteral(std::size_t i)
{
    const std::string_view literal = tokens_[i + 1].text;
    const std::string_view body = literal.substr(1, literal.size() - 2);
    auto digitsAt = [&](std::size_t from, std::size_t count) {
        for (std::size_t k = from; k < from + count; ++k) {
            if (body[k] < '0' || body[k] > '9')
                return false;
        }
        return true;
    };
    const bool iso = body.size() == 10 && digitsAt(0, 4) && body[4] == '-' && digitsAt(5, 2) && body[7] == '-'
        && digitsAt(8, 2);
    if (!iso)
        refuse(i + 1, "A DATE literal is written DATE 'YYYY-MM-DD', not DATE " + std::string(literal));
    emit(i, i + 1, dialect_.dateLiteral(body));
    return i + 2;
}

// LISTAGG(x [, separator]) WITHIN GROUP (ORDER BY key [ASC | DESC]) is the dialect's ordered
// aggregate (on SQLite the engine's KELVO_LISTAGG(x, separator, key, descending), which sorts the
// group's values by the key itself).
std::size_t SqlRewriter::listagg(std::size_t i)
{
    const std::size_t open = i + 1;
    const std::size_t close = match_[open];
    if (!isWord(close + 1, "WITHIN") || !isWord(close + 2, "GROUP") || !isOperator(close + 3, "(")
        || !isWord(close + 4, "ORDER") || !isWord(close + 5, "BY"))
        refuse(i, "LISTAGG needs its order: LISTAGG(x, ',') WITHIN GROUP (ORDER BY key)");
    const std::size_t groupClose = match_[close + 3];
    std::size_t keyEnd = groupClose;
    bool descending = false;
    if (isWord(groupClose - 1, "DESC")) {
        descending = true;
        --keyEnd;
    } else if (isWord(groupClose - 1, "ASC")) {
        --keyEnd;
    }
    if (keyEnd <= close + 6)
        refuse(close + 4, "LISTAGG's ORDER BY needs a key");
    std::size_t comma = npos;
    for (std::size_t k = open + 1; k < close && comma == npos; ++k) {
        if (isOperator(k, "("))
            k = match_[k];
        else if (isOperator(k, ","))
            comma = k;
    }
    if (comma == open + 1 || comma + 1 == close)
        refuse(comma, "LISTAGG needs a value and, after the comma, a separator");
    const std::string value = rewriteRange(open + 1, comma == npos ? close : comma);
    const std::string separator = comma == npos ? std::string("NULL") : rewriteRange(comma + 1, close);
    const std::string key = rewriteRange(close + 6, keyEnd);
    emit(i, groupClose, dialect_.listagg(value, separator, key, descending));
    return groupClose + 1;
}

// DECODE(e, s1, r1, s2, r2, ..., [default]) is CASE WHEN e IS NOT DISTINCT FROM s1 THEN r1 ...
// ELSE default END: the first search value equal to e, two NULLs being equal, gives its result.
std::size_t SqlRewriter::decode(std::size_t i)
{
    const std::size_t open = i + 1;
    const std::size_t close = match_[open];
    std::vector<std::size_t> starts{open + 1};
    for (std::size_t k = open + 1; k < close; ++k) {
        if (isOperator(k, "("))
            k = match_[k];
        else if (isOperator(k, ","))
            starts.push_back(k + 1);
    }
    starts.push_back(close + 1); // one past the closing parenthesis: the end of the last argument
    const std::size_t count = starts.size() - 1;
    if (count < 3)
        refuse(i, "DECODE needs an expression, a search value and its result (ORA-00938: not enough arguments for "
                  "function)");
    auto argument = [&](std::size_t n) { return rewriteRange(starts[n], starts[n + 1] - 1); };
    const std::string expression = argument(0);
    std::string text = "CASE";
    std::size_t n = 1;
    for (; n + 1 < count; n += 2)
        text += " WHEN (" + expression + ") IS NOT DISTINCT FROM (" + argument(n) + ") THEN " + argument(n + 1);
    if (n < count)
        text += " ELSE " + argument(n);
    emit(i, close, text + " END");
    return close + 1;
}

// text LIKE pattern [ESCAPE c] for a backend whose LIKE takes a backslash as its escape (see
// SqlDialect::likePattern): Oracle's LIKE knows no escape but c (SQL Language Reference, "LIKE
// Condition"), so '\' in a pattern without ESCAPE is an ordinary character.
std::size_t SqlRewriter::like(std::size_t i)
{
    keep(i);
    const std::size_t first = i + 1;
    const std::size_t end = first < valueEnd_.size() ? valueEnd_[first] : npos;
    if (end == npos)
        return first; // LIKE and no pattern: the backend reports the statement as it stands
    if (isWord(end, "ESCAPE")) {
        const std::size_t escapeEnd = end + 1 < valueEnd_.size() ? valueEnd_[end + 1] : npos;
        if (escapeEnd == npos)
            return first;
        prefix_[first].insert(0, std::string(dialect_.likePattern) + "(");
        drop_[end] = 1;
        prefix_[end] += ",";
        suffix_[escapeEnd - 1] += ")";
        return first;
    }
    const SqlToken& pattern = tokens_[first];
    if (end == first + 1 && pattern.kind == Kind::String) {
        if (pattern.text == "''")
            return first; // NULL, as Oracle's empty text
        std::string text;
        for (char c : pattern.text) {
            text += c;
            if (c == '\\')
                text += c;
        }
        emit(first, first, text);
        return end;
    }
    suffix_[end - 1] += " ESCAPE ''";
    return first;
}

// TRIM([LEADING | TRAILING | BOTH] [c] FROM s) is the function LTRIM(s, c), RTRIM(s, c) or
// TRIM(s, c), c a blank when left out (Oracle's TRIM, SQL Language Reference). TRIM(s) stays.
std::size_t SqlRewriter::trimFrom(std::size_t i)
{
    const std::size_t open = i + 1;
    const std::size_t close = match_[open];
    std::size_t from = npos;
    for (std::size_t k = open + 1; k < close && from == npos; ++k) {
        if (tokens_[k].isOperator("("))
            k = match_[k];
        else if (isWord(k, "FROM"))
            from = k;
    }
    if (from == npos) {
        emit(i, i, dialect_.function("TRIM"));
        return i + 1;
    }
    std::string function = "TRIM";
    std::size_t first = open + 1;
    if (isWord(first, "LEADING") || isWord(first, "TRAILING") || isWord(first, "BOTH")) {
        function = isWord(first, "LEADING") ? "LTRIM" : isWord(first, "TRAILING") ? "RTRIM" : "TRIM";
        ++first;
    } else if (first == from) {
        refuse(from, "TRIM(FROM s) needs LEADING, TRAILING, BOTH or the character to trim before FROM");
    }
    if (from + 1 == close)
        refuse(from, "TRIM(... FROM s) needs the text to trim after FROM");
    // Oracle trims one character, not a set (ORA-30001); '' is NULL and gives NULL.
    if (from == first + 1 && tokens_[first].kind == Kind::String) {
        std::size_t characters = 0;
        const std::string_view body = tokens_[first].text.substr(1, tokens_[first].text.size() - 2);
        for (std::size_t k = 0; k < body.size(); ++k) {
            if ((static_cast<unsigned char>(body[k]) & 0xC0) != 0x80)
                ++characters;
            if (body[k] == '\'')
                ++k;
        }
        if (characters > 1)
            refuse(first, "TRIM(... c FROM s) trims one character; " + std::string(tokens_[first].text)
                              + " is not one (use LTRIM or RTRIM for a set) (ORA-30001: trim set should have only "
                                "one character)");
    }
    const std::string character = first == from ? std::string("' '") : rewriteRange(first, from);
    const std::string source = rewriteRange(from + 1, close);
    emit(i, close, dialect_.function(function) + "(" + source + ", " + character + ")");
    return close + 1;
}

void SqlRewriter::parameter(std::size_t i)
{
    std::string name = base::text::upper(tokens_[i].text.substr(1));
    auto [it, inserted] = paramIndex_.try_emplace(name, result_.paramNames.size() + 1);
    if (inserted)
        result_.paramNames.push_back(std::move(name));
    emit(i, i, dialect_.placeholder(it->second));
}

void SqlRewriter::matchParentheses()
{
    match_.assign(tokens_.size(), npos);
    std::vector<std::size_t> open;
    for (std::size_t i = 0; i < tokens_.size(); ++i) {
        if (tokens_[i].isOperator("(")) {
            open.push_back(i);
        } else if (tokens_[i].isOperator(")")) {
            if (open.empty())
                refuse(i, "Unbalanced parentheses: this ')' closes no '('");
            match_[open.back()] = i;
            match_[i] = open.back();
            open.pop_back();
        }
    }
    if (!open.empty())
        refuse(open.back(), "Unbalanced parentheses: this '(' is never closed");
}

// The last name of a dotted chain NAME.NAME.NAME starting at i.
std::size_t SqlRewriter::chainEnd(std::size_t i) const
{
    std::size_t last = i;
    while (isOperator(last + 1, ".") && isKind(last + 2, Kind::Identifier))
        last += 2;
    return last;
}

std::string SqlRewriter::chainName(std::size_t first, std::size_t last) const
{
    std::string name;
    for (std::size_t k = first; k <= last; k += 2) {
        if (!name.empty())
            name += '.';
        name += upper(k);
    }
    return name;
}

const std::string& SqlRewriter::upper(std::size_t i) const
{
    static const std::string none;
    return i < upper_.size() ? upper_[i] : none;
}

bool SqlRewriter::isWord(std::size_t i, std::string_view upperWord) const
{
    return i < tokens_.size() && tokens_[i].kind == Kind::Identifier && upper_[i] == upperWord;
}

bool SqlRewriter::isOperator(std::size_t i, std::string_view op) const
{
    return i < tokens_.size() && tokens_[i].isOperator(op);
}

bool SqlRewriter::isKind(std::size_t i, SqlToken::Kind kind) const
{
    return i < tokens_.size() && tokens_[i].kind == kind;
}

// Writes the gap before token `first`, then `text` in place of tokens first..last (the gaps
// between them go with them).
void SqlRewriter::emit(std::size_t first, std::size_t last, std::string_view text)
{
    result_.sql.append(sql_.substr(copied_, tokens_[first].offset - copied_));
    result_.sql.append(prefix_[first]);
    result_.sql.append(text);
    result_.sql.append(suffix_[last]);
    copied_ = tokens_[last].end();
}

// A binary + or - that separates the two arguments of KELVO_ADD or KELVO_SUB; the blanks before
// it go with it, a comment stays.
void SqlRewriter::separator(std::size_t i)
{
    dropToken(i);
    result_.sql += ',';
}

// Leaves a token out, with the blanks before it; a comment before it stays.
void SqlRewriter::dropToken(std::size_t i)
{
    const std::string_view gap = sql_.substr(copied_, tokens_[i].offset - copied_);
    if (gap.find_first_not_of(" \t\r\n\f\v") != std::string_view::npos)
        result_.sql.append(gap);
    result_.sql.append(prefix_[i]);
    result_.sql.append(suffix_[i]);
    copied_ = tokens_[i].end();
}

// Unquoted names go out in capitals, so result columns are named as Oracle names them ("TOTAL"
// for an alias written total); quoted names keep their case, as the dialect sends it.
void SqlRewriter::keep(std::size_t i)
{
    if (tokens_[i].kind == Kind::Identifier)
        emit(i, i, plainName(i));
    else if (tokens_[i].kind == Kind::QuotedIdentifier)
        emit(i, i, dialect_.quotedName(tokens_[i].text));
    else
        emit(i, i, tokens_[i].text);
}

// Oracle's dictionary names carry '$' and '#' (SYS.USER$, USER#), which SQLite does not take in a
// bare name: such a name goes out quoted, in capitals.
std::string SqlRewriter::plainName(std::size_t i) const
{
    const std::string& name = upper_[i];
    if (name.find_first_of("$#") == std::string::npos)
        return name;
    return dialect_.quotedName('"' + name + '"');
}

bool SqlRewriter::hasDictionaryChar(std::size_t first, std::size_t last) const
{
    for (std::size_t k = first; k <= last; k += 2)
        if (upper_[k].find_first_of("$#") != std::string::npos)
            return true;
    return false;
}

void SqlRewriter::refuse(std::size_t i, const std::string& message) const
{
    const std::size_t offset = i < tokens_.size() ? tokens_[i].offset : sql_.size();
    throw SqlError(message + " (" + SqlTokenizer::position(sql_, offset) + ")", std::string(sql_));
}

} // namespace db
