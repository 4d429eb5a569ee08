# cmake -DIN=engine.sql -DOUT=EngineSql.cpp -P EmbedEngine.cmake: the engine's server script as
# db::postgresql::engineSql().
include(${CMAKE_CURRENT_LIST_DIR}/../../../cmake/RawLiteral.cmake)
file(READ ${IN} text)
kelvo_raw_literal("${text}" kelvo_engine chunks)
file(WRITE ${OUT}.tmp "// Generated from platform/db/postgresql/engine.sql; do not edit.
namespace db::postgresql {
const char* engineSql()
{
    return ${chunks};
}
} // namespace db::postgresql
")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.tmp)
