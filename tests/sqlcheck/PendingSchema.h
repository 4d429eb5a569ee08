#pragma once
// The objects of tests/data/schema/pending.sql: what code already written reads and a schema
// still being written will create. Applied after the schema, so that such code is checked too;
// a statement of the file that fails (its object has reached the schema) fails the check, and the
// file shrinks as the schema lands.

#include "db/Connection.h"
#include "db/Script.h"

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

inline void applyPendingSchema(db::Connection& conn)
{
    const std::string path = std::string(KELVO_SOURCE_DIR) + "/tests/data/schema/pending.sql";
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return;
    const std::string script{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    for (const db::ScriptStatement& st : db::splitScript(script))
        conn.execute(st.text);
}
