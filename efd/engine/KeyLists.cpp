/*
 * Writes and empties key lists through five statements, each prepared on first use and then kept
 * as long as the object lives. An operation picks its slot, gets the statement from it, binds the
 * parameters and runs it, so a repeated row costs only binds and a run. The connection is held by
 * reference and must outlive the object.
 */
#include "efd/engine/KeyLists.h"

#include "framework/RotinasBanco.h"

#include <stdexcept>
#include <string>

namespace efd {

namespace {

constexpr const char* kIncluir =
    "INSERT INTO KELVO.CLAUSULA_IN (CHAVE, CARACTER, NUMERO) VALUES (:CHAVE, :CARACTER, :NUMERO)";

} // namespace

const char* KeyLists::incluirSql() { return kIncluir; }

KeyLists::KeyLists(db::Connection& connection, Trace* trace) : conn_(connection), trace_(trace) {}

KeyLists::~KeyLists() = default;

RunStatement& KeyLists::statement(std::unique_ptr<RunStatement>& slot, const char* id, const char* sql)
{
    // Once a slot is filled, `id` and `sql` are ignored: the text of the first call is the one
    // that keeps running.
    if (!slot) {
        slot = std::make_unique<RunStatement>(conn_, id, sql, trace_);
        ++prepares_;
    }
    return *slot;
}

void KeyLists::clear(int key)
{
    RunStatement& st = statement(clear_, "#LimpaClausulaIN", framework::SqlLimpaClausulaIN);
    st.bind("Chave", db::Value(key));
    st.run();
}

void KeyLists::insert(int key, const db::Value& value)
{
    // Identifiers beyond 32 bits arrive as 64-bit integers; the key list holds numbers.
    const db::Value bound = value.kind() == db::Kind::Currency || value.kind() == db::Kind::Int64
                                ? db::Value(value.toDouble())
                                : value;
    // The text follows the converted kind: an Int64 of 5000000000 is looked up as a double and
    // uses the `numero_` slot.
    const char* sql = framework::SqlInsereClausulaIN(bound.kind());
    if (!sql)
        throw std::invalid_argument("Tipo de dado inválido!");
    std::unique_ptr<RunStatement>* slot = &caracter_;
    const char* id = "#InsereClausulaIN.CARACTER";
    if (bound.kind() == db::Kind::DateTime) {
        slot = &data_;
        id = "#InsereClausulaIN.DATA";
    } else if (bound.kind() != db::Kind::String) {
        slot = &numero_;
        id = "#InsereClausulaIN.NUMERO";
    }
    RunStatement& st = statement(*slot, id, sql);
    st.bind("CHAVE", db::Value(key));
    st.bind("DADOS", bound);
    st.run();
}

void KeyLists::include(int key, std::string_view caracter, const db::Value& numero)
{
    RunStatement& st = statement(include_, "#IncluirClausulaIN", kIncluir);
    st.bind("CHAVE", db::Value(key));
    st.bind("CARACTER", db::Value(std::string(caracter)));
    st.bind("NUMERO", numero.isNull() ? numero : db::Value(numero.toDouble()));
    st.run();
}

} // namespace efd
