# cmake -DSOURCE_DIR=... -P CheckBackendSeam.cmake
# SQLite is spoken only behind the engine's driver seam: fails naming each line of a C++ source
# that mentions sqlite3 outside the SQLite driver (platform/db/sqlite), the Oracle functions it
# registers (platform/sqlfuncs) and their tests, the test that runs the SQLite dialect's texts on
# a bare SQLite database, the guard that counts a test program's SQLite opens (and the probe of its
# test), and the bare loops the benchmarks measure the engine against.
cmake_minimum_required(VERSION 3.25)
set(allowed
  "^platform/db/sqlite/"
  "^platform/sqlfuncs/"
  "^tests/platform/db/adapter/AdaptSqlSqliteTest\\.cpp$"
  "^tests/platform/sqlfuncs/"
  "^tests/support/testdb/SqliteOpenGuard\\.cpp$"
  "^tests/platform/db/engine/probe/SqliteOpenProbe\\.cpp$"
  "^bench/BareSqlite\\.h$"
  "^bench/bench_query\\.cpp$"
  "^bench/bench_efd\\.cpp$"
  "^bench/bench_apuracao\\.cpp$"
  "^bench/bench_fechamento\\.cpp$"
  "^bench/bench_declaracoes\\.cpp$")

include(${CMAKE_CURRENT_LIST_DIR}/ProjectSources.cmake)

set(faults "")
foreach(source IN LISTS sources)
  file(RELATIVE_PATH rel ${SOURCE_DIR} ${source})
  set(exempt FALSE)
  foreach(pattern IN LISTS allowed)
    if(rel MATCHES "${pattern}")
      set(exempt TRUE)
    endif()
  endforeach()
  if(exempt)
    continue()
  endif()
  file(STRINGS ${source} lines REGEX "sqlite3")
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    list(APPEND faults "${rel}: ${line}")
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "SQLite named outside the SQLite driver:\n  ${text}")
endif()
