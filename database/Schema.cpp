#include "database/Schema.h"

#include "base/Text.h"
#include "database/DatabaseAddress.h"
#include "database/RoleSetting.h"
#include "database/SchemaFiles.h"
#include "database/demo/DemoData.h"
#include "database/packages/Packages.h"
#include "base/Text.h"
#include "db/Driver.h"
#include "db/Params.h"
#include "db/Script.h"
#include "db/SqlError.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "db/postgresql/PgDriver.h"
#include "db/postgresql/PgSession.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <charconv>
#include <optional>
#include <regex>
#include <string_view>
#include <cstdlib>
#include <map>

namespace database {
namespace {

// The number of a "-- @version N" line; 0 when the line names @version without a valid number;
// nothing when it is no marker.
std::optional<int> versionMarker(std::string_view line)
{
    auto skipBlanks = [&] {
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
    };
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
        line.remove_suffix(1);
    skipBlanks();
    if (line.substr(0, 2) != "--")
        return std::nullopt;
    line.remove_prefix(2);
    skipBlanks();
    if (line.substr(0, 8) != "@version")
        return std::nullopt;
    line.remove_prefix(8);
    if (!line.empty() && line.front() != ' ' && line.front() != '\t')
        return 0;
    skipBlanks();
    int v = 0;
    auto [end, ec] = std::from_chars(line.data(), line.data() + line.size(), v);
    if (ec != std::errc() || end != line.data() + line.size())
        return 0;
    return v;
}

// The advisory lock of a server database's upgrade (any number the programs agree on).
constexpr const char* kUpgradeLock = "7154118260472";

constexpr const char* kVersionTable =
    "CREATE TABLE IF NOT EXISTS KELVO_ENGINE_SCHEMA_VERSION (VERSION INTEGER NOT NULL)";

// A schema file is divided into sections by lines "-- @version N" (blanks around the words
// allowed, a CR of a CRLF file too); text before the first such line belongs to version 1. A
// comment line that names @version but is no valid marker is refused: read as a comment, its
// section would silently fall into the version before it and never reach an older database.
std::map<int, std::string> sections(const std::string& text)
{
    std::map<int, std::string> out;
    int version = 1;
    size_t pos = 0;
    int lineNo = 0;
    while (pos <= text.size()) {
        size_t nl = text.find('\n', pos);
        std::string line = text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
        ++lineNo;
        if (auto marker = versionMarker(line)) {
            if (*marker <= 0)
                throw db::SqlError("line " + std::to_string(lineNo) + ": the version marker \"" + line
                                   + "\" needs a whole number from 1 up (\"-- @version 2\")");
            version = *marker;
        } else {
            out[version] += line;
            out[version] += '\n';
        }
        if (nl == std::string::npos)
            break;
        pos = nl + 1;
    }
    return out;
}

std::map<int, std::string> sectionsOf(const SchemaFile& file)
{
    try {
        return sections(file.text);
    } catch (const db::SqlError& e) {
        throw db::SqlError("Schema file " + file.name + ", " + e.cause());
    }
}

bool onServer(db::Connection& conn)
{
    return std::string_view(conn.driver().backendName()) == "PostgreSQL";
}

// The refusal of a database that a newer program upgraded; nothing of it has changed.
db::SqlError newerDatabase(db::Connection& conn, int current, int target)
{
    return db::SqlError(db::newerDatabaseMessage(conn.path(), current, target));
}

// A folder is never a database; a file that is not there is one only for a program that makes one.
void checkDatabaseFile(const std::string& name, bool createMissing)
{
    if (name == ":memory:" || name.rfind("file:", 0) == 0)
        return;
    std::error_code ec;
    const auto status = std::filesystem::status(name, ec);
    if (std::filesystem::is_directory(status))
        throw db::SqlError("O banco de dados " + name + " é uma pasta, não um arquivo.");
    if (!createMissing && status.type() == std::filesystem::file_type::not_found)
        throw db::SqlError("O banco de dados " + name + " não existe.");
}

// CREATE UNIQUE INDEX <name> ON <table> (<columns>): the table and the columns as written (a
// column may be an expression in parentheses).
std::optional<std::pair<std::string, std::string>> uniqueIndex(const std::string& text)
{
    static const std::regex pattern(R"(CREATE\s+UNIQUE\s+INDEX\s+\S+\s+ON\s+([A-Za-z0-9_$#.]+)\s*\(([\s\S]*)\)\s*;?\s*$)",
                                    std::regex::icase);
    std::smatch m;
    // The statement's text may begin with its comment lines.
    if (db::sqlLeadingWord(text) != "CREATE" || !std::regex_search(text, m, pattern))
        return std::nullopt;
    return std::make_pair(m[1].str(), m[2].str());
}

// A unique key made on a table that already repeats it: the upgrade stops naming the repeated
// values (up to ten) and how many rows hold each, before the backend's bare refusal. Which row
// stays is the office's decision, never the upgrade's. Rows with a NULL in the key never repeat it.
void refuseRepeatedKeys(db::Connection& conn, const std::string& table, const std::string& columns)
{
    // The columns at the commas outside parentheses.
    std::vector<std::string> names;
    std::string shown;
    int depth = 0;
    std::size_t from = 0;
    for (std::size_t i = 0; i <= columns.size(); ++i) {
        const char c = i < columns.size() ? columns[i] : ',';
        depth += c == '(' ? 1 : c == ')' ? -1 : 0;
        if (c != ',' || depth != 0)
            continue;
        names.emplace_back(base::text::trim(std::string_view(columns).substr(from, i - from)));
        shown += (shown.empty() ? "" : ", ") + names.back();
        from = i + 1;
    }
    std::string select = "SELECT ";
    std::string filled;
    for (const std::string& c : names) {
        select += c + ", ";
        filled += (filled.empty() ? "" : " AND ") + c + " IS NOT NULL";
    }
    select += "COUNT(*) FROM " + table + " WHERE " + filled + " GROUP BY " + columns + " HAVING COUNT(*) > 1 ORDER BY "
              + columns + " FETCH FIRST 11 ROWS ONLY";
    db::Statement st(conn, select);
    std::string repeated;
    int found = 0;
    for (bool row = st.execute(); row; row = st.next()) {
        if (++found > 10) {
            repeated += "; ...";
            break;
        }
        std::string values;
        for (std::size_t i = 0; i < names.size(); ++i)
            values += (i ? ", " : "") + st.value(static_cast<int>(i)).toString();
        repeated += (found > 1 ? "; (" : "(") + values + ") in " + st.value(static_cast<int>(names.size())).toString()
                    + " rows";
    }
    if (found > 0)
        throw db::SqlError(table + " holds rows that repeat the unique key (" + shown + "): " + repeated
                           + ". Remove or merge the repeated rows and open the database again; nothing was changed");
}

void applyStatement(db::Connection& conn, const std::string& text)
{
    if (auto seq = db::parseCreateSequence(text); seq && conn.sequenceExists(seq->name))
        return;
    if (auto unique = uniqueIndex(text))
        refuseRepeatedKeys(conn, unique->first, unique->second);
    conn.execute(text);
}

} // namespace

int programSchemaVersion()
{
    return schemaVersionOf(schemaFiles());
}

int schemaVersionOf(const std::vector<SchemaFile>& files)
{
    int v = 0;
    for (const auto& f : files)
        for (const auto& [version, text] : sectionsOf(f))
            v = std::max(v, version);
    return v;
}

int databaseSchemaVersion(db::Connection& conn)
{
    // CREATE TABLE IF NOT EXISTS is no guard against another program's at the same moment: on a
    // server the two collide in the catalog. The table is made under the upgrade's lock there, which
    // goes with the statement's transaction (or with the upgrade's, which holds it already).
    if (onServer(conn))
        conn.executeNative(std::string("SELECT pg_advisory_xact_lock(") + kUpgradeLock + "); " + kVersionTable);
    else
        conn.executeNative(kVersionTable);
    db::Statement st(conn, "SELECT MAX(VERSION) V FROM KELVO_ENGINE_SCHEMA_VERSION");
    if (!st.execute() || st.isNull(0))
        return 0;
    return st.value(0, db::ColumnType::Integer).toInt();
}

void applySchema(db::Connection& conn)
{
    applySchema(conn, schemaFiles());
}

void applySchema(db::Connection& conn, const std::vector<SchemaFile>& schema)
{
    int current = databaseSchemaVersion(conn);
    int target = schemaVersionOf(schema);
    if (current > target)
        throw newerDatabase(conn, current, target);
    if (current == target)
        return;
    std::vector<std::pair<std::string, std::map<int, std::string>>> files;
    for (const auto& f : schema)
        files.emplace_back(f.name, sectionsOf(f));

    db::Transaction transaction(conn);
    // On a server a second program upgrading at the same time waits here for the first; the lock
    // goes with the transaction.
    if (onServer(conn))
        conn.executeNative(std::string("SELECT pg_advisory_xact_lock(") + kUpgradeLock + ")");
    // Another program may have upgraded the database while this one waited for the write lock:
    // then its work is done, or it was a newer program's.
    current = databaseSchemaVersion(conn);
    if (current > target)
        throw newerDatabase(conn, current, target);
    if (current == target) {
        transaction.commit();
        conn.createSessionTables();
        return;
    }
    const std::string backend = base::text::lower(conn.driver().backendName());
    for (int v = current + 1; v <= target; ++v) {
        // The portable sections of the version, then the backend's own.
        for (std::size_t i = 0; i < schema.size(); ++i) {
            if (!schema[i].backend.empty())
                continue;
            const auto& [name, parts] = files[i];
            auto it = parts.find(v);
            if (it == parts.end())
                continue;
            for (const auto& st : db::splitScript(it->second)) {
                try {
                    applyStatement(conn, st.text);
                } catch (const db::SqlError& e) {
                    throw db::SqlError("Schema file " + name + ", version " + std::to_string(v) + ", line "
                                           + std::to_string(st.line) + ": " + e.cause(),
                                       st.text, e.detail(), e.code(), e.category());
                }
            }
        }
        for (std::size_t i = 0; i < schema.size(); ++i) {
            if (schema[i].backend != backend)
                continue;
            const auto& [name, parts] = files[i];
            auto it = parts.find(v);
            if (it == parts.end())
                continue;
            try {
                conn.executeNative(it->second);
            } catch (const db::SqlError& e) {
                throw db::SqlError("Schema file " + name + ", version " + std::to_string(v) + ": " + e.cause(),
                                   it->second, e.detail(), e.code(), e.category());
            }
        }
    }
    conn.executeNative("DELETE FROM KELVO_ENGINE_SCHEMA_VERSION");
    conn.executeNative("INSERT INTO KELVO_ENGINE_SCHEMA_VERSION (VERSION) VALUES (" + std::to_string(target) + ")");
    transaction.commit();
    conn.createSessionTables();
}

const std::vector<std::string>& schemaNames()
{
    static const std::vector<std::string> names = {
        "KELVO", "KELVO_FIS", "KELVO_VEN", "KELVO_MAT", "KELVO_NFE", "KELVO_FIN",
        "KELVO_PCP", "KELVO_PEC", "KELVO_PDV", "KELVO_GER", "KELVO_COOP", "SYS",
    };
    return names;
}

db::ConnectionOptions connectionOptions(db::ConnectionOptions options)
{
    options.schemas = schemaNames();
    if (options.user.empty())
        options.user = demo::kDemoUser;
    return options;
}

bool isServerAddress(const std::string& name)
{
    return db::postgresql::isServerUrl(name);
}

std::string displayName(const std::string& name)
{
    return isServerAddress(name) ? db::postgresql::displayUrl(name) : name;
}

std::shared_ptr<db::Connection> openDatabase(const std::string& name, db::ConnectionOptions options)
{
    std::shared_ptr<db::Connection> conn;
    if (isServerAddress(name)) {
        // A server database has the suite's schemas as schemas of its own.
        auto backend = db::postgresql::PgDriver::open(name, serverPassword(), schemaNames(), programSchemaVersion(),
                                                       !options.createMissing);
        conn = db::Connection::open(std::move(backend), db::postgresql::displayUrl(name),
                                    connectionOptions(std::move(options)));
    } else {
        checkDatabaseFile(name, options.createMissing);
        conn = db::Connection::open(name, connectionOptions(std::move(options)));
    }
    registerPackages(*conn);
    conn->installRoutines();
    applySchema(*conn);
    return conn;
}

} // namespace database
