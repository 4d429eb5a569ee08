# cmake -DOUT=... -DNAME=... -DFOLDER=... -DBASE=... -DSYMBOL=... -DDIR=... -P EmbedSql.cmake
# Writes the C++ file that embeds the SQL files of DIR (and of DIR/_fragments) as the set NAME.
include(${CMAKE_CURRENT_LIST_DIR}/RawLiteral.cmake)
file(GLOB statements RELATIVE ${DIR} ${DIR}/*.sql)
file(GLOB fragments RELATIVE ${DIR}/_fragments ${DIR}/_fragments/*.sql)
list(SORT statements)
list(SORT fragments)
set(entries "")
foreach(kind IN ITEMS statement fragment)
  if(kind STREQUAL "statement")
    set(files ${statements})
    set(from ${DIR})
    set(flag false)
  else()
    set(files ${fragments})
    set(from ${DIR}/_fragments)
    set(flag true)
  endif()
  foreach(f IN LISTS files)
    string(REGEX REPLACE "\\.sql$" "" name ${f})
    file(READ ${from}/${f} text)
    kelvo_raw_literal("${text}" kelvo_sql chunks)
    string(APPEND entries "    {\"${name}\", ${flag}, ${chunks}},\n")
  endforeach()
endforeach()
if(BASE STREQUAL "")
  set(base "nullptr")
else()
  set(base "\"${BASE}\"")
endif()
if(entries STREQUAL "")
  set(entries "    {\"\", false, \"\"},\n")
  set(count 0)
else()
  set(count "std::size(kFiles)")
endif()
set(content "// Generated from ${FOLDER}; do not edit.
#include \"db/SqlSet.h\"

#include <iterator>

namespace {
const db::SqlSource kFiles[] = {
${entries}};
const db::SqlSetRegistration kRegistration(\"${NAME}\", \"${FOLDER}\", ${base}, kFiles, ${count});
} // namespace

// Named in the link of every program that links the set, so that the linker keeps this file.
extern \"C\" const int ${SYMBOL} = 0;
")
file(WRITE ${OUT}.tmp "${content}")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.tmp)
