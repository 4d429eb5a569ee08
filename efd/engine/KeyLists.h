#pragma once
// The key-list table KELVO.CLAUSULA_IN as a run uses it: the statements of LimpaClausulaIN,
// InsereClausulaIN and IncluirClausulaIN, each prepared once per run and rebound per row. The
// table is private to the connection and none of these statements commits, so a run neither sees
// another connection's lists nor commits its caller's work.

#include "efd/engine/QueryCursor.h"

#include "db/Value.h"

#include <memory>
#include <string_view>

namespace db {
class Connection;
}

namespace efd {

class KeyLists {
public:
    KeyLists(db::Connection& connection, Trace* trace);
    ~KeyLists();

    // LimpaClausulaIN: every row of the key.
    void clear(int key);
    // InsereClausulaIN: numbers into NUMERO, dates into DATA, texts into CARACTER; any other
    // kind raises "Tipo de dado inválido!".
    void insert(int key, const db::Value& value);
    // IncluirClausulaIN: CHAVE, CARACTER and NUMERO all three bound.
    void include(int key, std::string_view caracter, const db::Value& numero);

    int prepares() const { return prepares_; }

    // The statement of IncluirClausulaIN, shared with the writer form's public routine.
    static const char* incluirSql();

private:
    RunStatement& statement(std::unique_ptr<RunStatement>& slot, const char* id, const char* sql);

    db::Connection& conn_;
    Trace* trace_;
    int prepares_ = 0;
    std::unique_ptr<RunStatement> clear_, numero_, data_, caracter_, include_;
};

} // namespace efd
