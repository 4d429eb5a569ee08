#include "BlockExecutor.h"

#include "db/Connection.h"
#include "db/Routines.h"
#include "db/SqlError.h"
#include "db/Statement.h"

#include <optional>

namespace db {

namespace {

// The block's own savepoint. Blocks run by a procedure of a block nest under the same name, which
// SQLite resolves to the innermost one.
const std::string kMark = "SAVEPOINT KELVO_BLOCK";
const std::string kRelease = "RELEASE KELVO_BLOCK";
const std::string kRollbackToMark = "ROLLBACK TO KELVO_BLOCK";

// A procedure that ended the transaction and began another one took the savepoint with it; the
// block then has nothing left to release.
bool isMissingSavepoint(const SqlError& e)
{
    return e.cause().find("no such savepoint") != std::string::npos;
}

} // namespace

BlockExecutor::BlockExecutor(Connection& connection, std::map<std::string, Value>& values)
    : conn_(connection), values_(values)
{
}

void BlockExecutor::run(const BlockBody& body)
{
    ownsTransaction_ = !conn_.inTransaction();
    mark();
    try {
        runBody(body);
    } catch (...) {
        undo();
        throw;
    }
    release();
}

void BlockExecutor::runBody(const BlockBody& body)
{
    std::optional<Failure> failure;
    try {
        runStatements(body.statements);
    } catch (Failure& f) {
        if (!body.hasHandler)
            throw;
        failure = std::move(f);
    }
    if (!failure)
        return;
    keepTransaction();
    handling_.push_back(std::move(*failure));
    try {
        runStatements(body.handler);
    } catch (...) {
        handling_.pop_back();
        throw;
    }
    handling_.pop_back();
}

void BlockExecutor::runStatements(const std::vector<BlockStatement>& statements)
{
    for (const BlockStatement& st : statements)
        runStatement(st);
}

void BlockExecutor::runStatement(const BlockStatement& st)
{
    using Kind = BlockStatement::Kind;
    switch (st.kind) {
    case Kind::Null:
        return;
    case Kind::Block:
        runBody(*st.body);
        return;
    case Kind::Raise:
        throw handling_.back();
    default:
        break;
    }
    try {
        switch (st.kind) {
        case Kind::Call:
            call(st);
            break;
        case Kind::Sql:
            runSql(st);
            break;
        case Kind::Commit:
            conn_.commit();
            mark();
            break;
        case Kind::Rollback:
            conn_.rollback();
            mark();
            break;
        default:
            break;
        }
    } catch (const Failure&) {
        throw;
    } catch (const SqlError& e) {
        throw Failure{e.cause(), e.detail(), e.code(), st.offset, st.text, e.category()};
    } catch (const std::exception& e) {
        throw Failure{e.what(), {}, 0, st.offset, st.text};
    }
}

void BlockExecutor::call(const BlockStatement& st)
{
    const RoutineDef& def = *st.routine;
    if (!def.procedure)
        throw SqlError("the procedure " + def.name + " has no implementation");
    std::vector<Value> args(st.argCount);
    for (const BlockArgument& a : st.args)
        args[a.position] = evaluate(a.expr);
    def.procedure(conn_, args);
    for (const BlockArgument& a : st.args) {
        if (a.expr.kind != BlockExpr::Kind::Bind || a.position >= args.size())
            continue;
        values_[a.expr.name] = args[a.position];
        written_.insert(a.expr.name);
    }
    keepTransaction();
}

void BlockExecutor::runSql(const BlockStatement& st)
{
    std::vector<std::pair<std::string, Value>> params;
    params.reserve(st.params.size());
    for (const std::string& name : st.params)
        params.emplace_back(name, values_.at(name));
    conn_.execute(st.text, params);
}

Value BlockExecutor::evaluate(const BlockExpr& e)
{
    switch (e.kind) {
    case BlockExpr::Kind::Bind: {
        // An empty text binds as NULL, here as in every statement.
        const Value& v = values_.at(e.name);
        if (v.kind() == db::Kind::String && v.stringRef().empty())
            return {};
        return v;
    }
    case BlockExpr::Kind::Literal:
        return e.literal;
    case BlockExpr::Kind::Sysdate:
        return Value(conn_.sysdate());
    case BlockExpr::Kind::User:
        return Value(conn_.user());
    case BlockExpr::Kind::Sql:
        break;
    }
    Statement query(conn_, e.sql);
    for (const std::string& name : e.params)
        query.bind(name, values_.at(name));
    if (!query.execute())
        return {};
    return query.value(0);
}

// Starts the unit of work that an error leaving the block undoes.
void BlockExecutor::mark()
{
    if (!conn_.inTransaction())
        conn_.startTransaction();
    conn_.executeNative(kMark);
}

void BlockExecutor::release()
{
    if (conn_.inTransaction()) {
        try {
            conn_.executeNative(kRelease);
        } catch (const SqlError& e) {
            if (!isMissingSavepoint(e))
                throw;
        }
    }
    if (!ownsTransaction_)
        return;
    try {
        conn_.commit();
    } catch (...) {
        conn_.rollback();
        throw;
    }
}

// Runs while the block's error is on its way to the caller: a failure here must not replace it.
void BlockExecutor::undo()
{
    try {
        if (conn_.inTransaction()) {
            conn_.executeNative(kRollbackToMark);
            conn_.executeNative(kRelease);
        }
    } catch (const SqlError&) {
    }
    if (!ownsTransaction_)
        return;
    try {
        conn_.rollback();
    } catch (const SqlError&) {
    }
}

// A procedure that committed, or an error after which the database dropped the transaction, left
// the block without its unit of work: the rest of the block gets a new one.
void BlockExecutor::keepTransaction()
{
    if (!conn_.inTransaction())
        mark();
}

} // namespace db
