#include "sqlfuncs/SqlFunctions.h"

#include "Aggregates.h"
#include "Functions.h"

#include <sqlite3.h>

#include <new>
#include <stdexcept>
#include <string>

namespace sqlfuncs {
namespace {

struct Entry {
    const char* name;
    int nargs; // -1: any number, checked by the implementation
    Implementation implementation;
    bool sessionDependent = false; // reads the session's NLS settings or clock
};

// Every function under its Oracle name, once per accepted number of arguments, so that SQLite
// refuses a wrong count when the statement is prepared. A name that SQLite also has replaces
// SQLite's function on the connection.
const Entry kFunctions[] = {
    // The SQL adapter writes every binary + and - as one of these, so that dates take part.
    {"KELVO_ADD", 2, fn::add},
    {"KELVO_SUB", 2, fn::subtract},
    // ... and every run of || as this one, Oracle's concatenation.
    {"KELVO_CONCAT", -1, fn::concatenate},

    {"NVL", 2, fn::nvl},
    {"NVL2", 3, fn::nvl2},
    {"DECODE", -1, fn::decode},
    {"COALESCE", -1, fn::coalesce},
    {"NULLIF", 2, fn::nullif},
    {"GREATEST", -1, fn::greatest},
    {"LEAST", -1, fn::least},

    {"TO_CHAR", 1, fn::toChar, true},
    {"TO_CHAR", 2, fn::toChar, true},
    {"TO_DATE", 1, fn::toDate, true},
    {"TO_DATE", 2, fn::toDate, true},
    {"TO_NUMBER", 1, fn::toNumber, true},
    {"TO_NUMBER", 2, fn::toNumber, true},

    {"ROUND", 1, fn::round},
    {"ROUND", 2, fn::round},
    {"TRUNC", 1, fn::trunc},
    {"TRUNC", 2, fn::trunc},
    {"ABS", 1, fn::abs},
    {"MOD", 2, fn::mod},
    {"FLOOR", 1, fn::floor},
    {"CEIL", 1, fn::ceil},
    {"SIGN", 1, fn::sign},

    {"CONCAT", 2, fn::concat},
    {"LENGTH", 1, fn::length},
    {"SUBSTR", 2, fn::substr},
    {"SUBSTR", 3, fn::substr},
    {"INSTR", 2, fn::instr},
    {"INSTR", 3, fn::instr},
    {"INSTR", 4, fn::instr},
    {"LPAD", 2, fn::lpad},
    {"LPAD", 3, fn::lpad},
    {"RPAD", 2, fn::rpad},
    {"RPAD", 3, fn::rpad},
    {"REPLACE", 2, fn::replace},
    {"REPLACE", 3, fn::replace},
    {"TRIM", 1, fn::trim},
    {"TRIM", 2, fn::trim},
    {"LTRIM", 1, fn::ltrim},
    {"LTRIM", 2, fn::ltrim},
    {"RTRIM", 1, fn::rtrim},
    {"RTRIM", 2, fn::rtrim},
    {"UPPER", 1, fn::upper},
    {"LOWER", 1, fn::lower},
    {"INITCAP", 1, fn::initcap},
    {"TRANSLATE", 3, fn::translate},
    {"CHR", 1, fn::chr},
    {"ASCII", 1, fn::ascii},
    {"LIKE", 2, fn::like},
    {"LIKE", 3, fn::like},

    {"LAST_DAY", 1, fn::lastDay},
    {"ADD_MONTHS", 2, fn::addMonths},
    {"MONTHS_BETWEEN", 2, fn::monthsBetween},
    {"EXTRACT", 2, fn::extract},
};

struct Binding {
    Implementation implementation;
    const Nls* nls;
};

void invoke(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    const auto* binding = static_cast<const Binding*>(sqlite3_user_data(context));
    FunctionCall call(context, argc, argv, *binding->nls);
    try {
        binding->implementation(call);
    } catch (const std::bad_alloc&) {
        sqlite3_result_error_nomem(context);
    } catch (const std::exception& e) {
        sqlite3_result_error(context, e.what(), -1);
    }
}

void destroy(void* binding)
{
    delete static_cast<Binding*>(binding);
}

} // namespace

void registerAll(sqlite3* db, const Nls* nls)
{
    if (!db || !nls)
        throw std::invalid_argument("sqlfuncs::registerAll needs an open connection and its NLS settings");
    for (const Entry& e : kFunctions) {
        int flags = SQLITE_UTF8 | SQLITE_INNOCUOUS;
        if (!e.sessionDependent)
            flags |= SQLITE_DETERMINISTIC;
        // SQLite calls destroy() on the binding also when the registration fails.
        const int rc = sqlite3_create_function_v2(db, e.name, e.nargs, flags, new Binding{e.implementation, nls},
                                                  invoke, nullptr, nullptr, destroy);
        if (rc != SQLITE_OK)
            throw std::runtime_error(std::string("Could not register the SQL function ") + e.name + ": "
                                     + sqlite3_errmsg(db));
    }
    registerAggregates(db);
}

} // namespace sqlfuncs
