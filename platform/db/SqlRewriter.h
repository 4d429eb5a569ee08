#pragma once
// The token walk behind adaptSql: copies the gaps between tokens (whitespace, comments) as they
// are and rewrites or refuses tokens by the rules of the project's Oracle subset. What it writes
// where Oracle and the backend differ comes from the backend's dialect (SqlDialect.h).

#include "db/SqlAdapter.h"
#include "db/SqlDialect.h"
#include "SqlArithmetic.h"
#include "SqlTokenizer.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace db {

class SqlRewriter {
public:
    SqlRewriter(std::string_view sql, const SqlCatalog& catalog, const SqlDialect& dialect);
    AdaptedSql run();

private:
    std::size_t step(std::size_t i);
    std::string rewriteRange(std::size_t first, std::size_t end);
    std::size_t statementStart();
    std::size_t createGlobalTemporaryTable();
    void markAssignmentTargets();
    void markStoredNumbers();
    void storedInsert(std::size_t k, const std::vector<ColumnScale>& table);
    void storedUpdate(std::size_t k, const std::vector<ColumnScale>& table);
    void storeValue(std::size_t first, std::size_t last, const ColumnScale* column);
    std::string storedArguments(const ColumnScale& column) const;
    void storeTuple(std::size_t open, const std::vector<const ColumnScale*>& columns);
    void storeQuery(std::size_t first, std::size_t last, const std::vector<const ColumnScale*>& columns);
    std::vector<std::pair<std::size_t, std::size_t>> listItems(std::size_t open) const;
    void aliasSubqueries();
    bool inFromList(std::size_t i) const;
    void alterTable();
    std::size_t identifier(std::size_t i);
    std::size_t word(std::size_t i);
    std::size_t nameChain(std::size_t i, std::size_t last);
    std::size_t routine(std::size_t first, std::size_t last, const std::string& name, RoutineKind kind);
    std::size_t tableFunction(std::size_t i);
    std::size_t columnDefault(std::size_t i);
    std::size_t fetchFirst(std::size_t i);
    std::size_t extract(std::size_t i);
    std::size_t dateLiteral(std::size_t i);
    std::size_t trimFrom(std::size_t i);
    std::size_t listagg(std::size_t i);
    std::size_t decode(std::size_t i);
    std::size_t like(std::size_t i);
    void parameter(std::size_t i);
    bool operandLiteral(std::size_t i, OperandLiteral kind);
    void matchParentheses();

    std::size_t chainEnd(std::size_t i) const;
    std::string chainName(std::size_t first, std::size_t last) const;
    const std::string& upper(std::size_t i) const;
    bool isWord(std::size_t i, std::string_view upperWord) const;
    bool isOperator(std::size_t i, std::string_view op) const;
    bool isKind(std::size_t i, SqlToken::Kind kind) const;
    bool isColumnType(std::size_t i) const;
    bool isCastType(std::size_t i) const;

    void emit(std::size_t first, std::size_t last, std::string_view text);
    void keep(std::size_t i);
    std::string plainName(std::size_t i) const;
    bool hasDictionaryChar(std::size_t first, std::size_t last) const;
    void dropToken(std::size_t i);
    void separator(std::size_t i);
    [[noreturn]] void refuse(std::size_t i, const std::string& message) const;

    std::string_view sql_;
    const SqlCatalog& catalog_;
    const SqlDialect& dialect_;
    std::vector<SqlToken> tokens_;
    std::vector<std::string> upper_;     // upper-cased text of identifiers, empty for other tokens
    std::vector<std::size_t> match_;     // index of the matching parenthesis
    std::vector<char> drop_;             // tokens a rule has already replaced
    std::vector<std::string> prefix_;    // text a rule puts before a token
    std::vector<std::string> suffix_;    // text a rule puts after a token
    std::vector<char> separator_;        // a binary + or - written as the comma of KELVO_ADD/KELVO_SUB
    std::vector<char> stripQualifier_;   // a dotted name written as its last part alone
    std::vector<std::size_t> valueEnd_;  // where the value that begins at a token ends (SqlArithmetic)
    std::unordered_map<std::string, std::size_t> paramIndex_;
    AdaptedSql result_;
    std::size_t copied_ = 0; // source offset up to which the output is written
    bool tableDefinition_ = false;                       // CREATE TABLE or ALTER TABLE
    std::string storedTable_;                            // the table INSERT or UPDATE writes to
    // Parameters the driver rounds when bound (SqlDialect::storedNumberAtBind), by name: their
    // indexes are known once every parameter is numbered.
    std::vector<std::pair<std::string, StoredParam>> storedParams_;
    bool valuesRow_ = false; // storing the values of a row of INSERT ... VALUES
    std::size_t defaultEnd_ = static_cast<std::size_t>(-1); // a column default closes before it
};

} // namespace db
