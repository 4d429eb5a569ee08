#include "tools/kelvo-sql/SqlConsole.h"

#include "database/Schema.h"
#include "db/BlockRunner.h"
#include "db/Script.h"
#include "db/SqlError.h"
#include "db/Statement.h"

#include <iostream>
#include <iterator>
#include <sstream>

namespace tools {

bool runSqlText(db::Connection& conn, const std::string& text, std::ostream& out, std::ostream& err)
{
    try {
        if (db::isAnonymousBlock(text)) {
            db::runBlock(conn, text, {});
            out << "PL/SQL procedure successfully completed.\n";
            return true;
        }
        // Sequences, working tables and their indexes are kept by the engine: such statements run
        // through the connection, as the schema files do.
        if (db::parseCreateSequence(text) || conn.adapt(text).temporaryTable) {
            out << conn.execute(text) << " row(s) changed.\n";
            return true;
        }
        db::Statement st(conn, text);
        if (!st.paramNames().empty())
            throw db::SqlError("The console takes no parameters (:" + st.paramNames().front() + ")", text);
        if (st.columnCount() == 0) {
            out << conn.execute(text) << " row(s) changed.\n";
            return true;
        }
        bool row = st.execute();
        for (int i = 0; i < st.columnCount(); ++i)
            out << (i ? "|" : "") << st.columnName(i);
        out << '\n';
        for (; row; row = st.next()) {
            for (int i = 0; i < st.columnCount(); ++i)
                out << (i ? "|" : "") << st.value(i).toString();
            out << '\n';
        }
        return true;
    } catch (const std::exception& e) {
        err << "Error: " << e.what() << '\n';
        return false;
    }
}

int runSqlScript(db::Connection& conn, const std::string& script, std::ostream& out, std::ostream& err)
{
    int failures = 0;
    std::vector<db::ScriptStatement> statements;
    try {
        statements = db::splitScript(script);
    } catch (const std::exception& e) {
        err << "Error: " << e.what() << '\n';
        return 1;
    }
    for (const auto& st : statements)
        if (!runSqlText(conn, st.text, out, err))
            ++failures;
    return failures;
}

int sqlConsoleMain(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err)
{
    std::string path;
    bool memory = false;
    std::vector<std::string> texts;
    db::ConnectionOptions options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "-e" && i + 1 < args.size()) {
            texts.push_back(args[++i]);
        } else if (a == "--memory") {
            memory = true;
        } else if (a == "--user" && i + 1 < args.size()) {
            options.user = db::upper(args[++i]);
        } else if (a == "-h" || a == "--help") {
            out << "Usage: kelvo-sql [--memory | DATABASE-FILE | postgresql://USER@HOST/DATABASE] [--user NAME]\n"
                   "                 [-e 'STATEMENT']...\n"
                   "A server's password is read from KELVO_DB_PASSWORD or the file KELVO_DB_PASSWORD_FILE names.\n"
                   "Without -e, statements are read from standard input: a statement ends with ';' at the\n"
                   "end of a line, an anonymous block with a line holding only '/'.\n";
            return 0;
        } else if (!a.empty() && a[0] == '-') {
            err << "Unknown option: " << a << " (try --help)\n";
            return 2;
        } else if (path.empty()) {
            path = a;
        } else {
            err << "Only one database can be given.\n";
            return 2;
        }
    }
    if (memory == !path.empty()) {
        err << "Give a database file, a postgresql:// address or --memory (try --help).\n";
        return 2;
    }
    std::shared_ptr<db::Connection> conn;
    try {
        conn = database::openDatabase(memory ? ":memory:" : path, options);
    } catch (const std::exception& e) {
        err << "Error: " << e.what() << '\n';
        return 1;
    }
    int failures = 0;
    if (!texts.empty()) {
        for (const auto& t : texts)
            if (!runSqlText(*conn, t, out, err))
                ++failures;
    } else {
        std::string script((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        failures = runSqlScript(*conn, script, out, err);
    }
    return failures ? 1 : 0;
}

} // namespace tools
