# The folder of this file, for the scripts beside it.
set(KELVO_CMAKE_DIR ${CMAKE_CURRENT_LIST_DIR})
# Where the host program, the module libraries and the state-registration library they load are
# written, side by side, as an installation holds them (./run starts the host there).
set(KELVO_MODULE_DIR ${CMAKE_BINARY_DIR}/host)

# Headers
# -------
# Every project header is included with its folder, from the include root of the library that
# owns it:
#   #include "db/Query.h"              platform/db/Query.h (platform folders drop "platform/")
#   #include "ui/Form.h"               platform/ui/Form.h
#   #include "database/Schema.h"       database/Schema.h
#   #include "database/packages/PkgKelvo.h"
#   #include "framework/DetailGrid5.h"
#   #include "testsupport/DialogScript.h"   tests/support/DialogScript.h
# even from a source of the same folder. A library's private headers (PRIVATE_HEADERS) stay out
# of its root and are included by plain name, from their own folder only; so are the helpers of
# a test folder. The root of a library lies in the build tree (build/include/<library>/), one
# link per public header, and a target sees the roots of the libraries it links and no other:
# including a header of a library one does not link fails to compile. A header added to a
# folder appears in the root at the next build.

# Folder of the calling CMakeLists relative to the project, "platform/" dropped.
function(_kelvo_default_prefix out)
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REGEX REPLACE "^platform/" "" rel "${rel}")
  set(${out} "${rel}" PARENT_SCOPE)
endfunction()

# kelvo_headers(TARGET [PREFIX p] [DIRS d...] [HEADERS h...] [PRIVATE_HEADERS h...])
# Builds TARGET's include root: every header of the calling folder (and of its sub-folders DIRS,
# as p/d/Header.h), or only HEADERS, less PRIVATE_HEADERS and less the headers an earlier library
# of the same folder took.
function(kelvo_headers target)
  cmake_parse_arguments(K "" "PREFIX" "DIRS;HEADERS;PRIVATE_HEADERS" ${ARGN})
  if(NOT DEFINED K_PREFIX)
    _kelvo_default_prefix(K_PREFIX)
  endif()
  set(src ${CMAKE_CURRENT_SOURCE_DIR})
  foreach(h IN LISTS K_PRIVATE_HEADERS K_HEADERS)
    if(NOT EXISTS ${src}/${h})
      message(FATAL_ERROR "${target}: header ${h} not found in ${src}")
    endif()
  endforeach()
  if(K_HEADERS)
    set(headers ${K_HEADERS})
  else()
    set(headers "")
    foreach(dir IN ITEMS . ${K_DIRS})
      file(GLOB found CONFIGURE_DEPENDS RELATIVE ${src} ${src}/${dir}/*.h)
      list(APPEND headers ${found})
    endforeach()
  endif()
  get_directory_property(taken KELVO_TAKEN_HEADERS)
  set(public "")
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root})
  foreach(h IN LISTS headers)
    if(h IN_LIST K_PRIVATE_HEADERS OR h IN_LIST taken)
      continue()
    endif()
    set(name ${K_PREFIX}/${h})
    get_property(owner GLOBAL PROPERTY KELVO_HEADER_${name})
    if(owner)
      message(FATAL_ERROR "${target}: \"${name}\" is already a header of ${owner}")
    endif()
    set_property(GLOBAL PROPERTY KELVO_HEADER_${name} ${target})
    get_filename_component(dir ${root}/${name} DIRECTORY)
    file(MAKE_DIRECTORY ${dir})
    file(CREATE_LINK ${src}/${h} ${root}/${name} SYMBOLIC)
    list(APPEND taken ${h})
    list(APPEND public ${name})
  endforeach()
  set_directory_properties(PROPERTIES KELVO_TAKEN_HEADERS "${taken}")
  # For the check that every public header compiles alone (kelvo_headers_alone).
  set_property(TARGET ${target} APPEND PROPERTY KELVO_PUBLIC_HEADERS ${public})
  set_property(GLOBAL APPEND PROPERTY KELVO_HEADER_TARGETS ${target})
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()

# kelvo_headers_alone(TARGET): every public header of every library, each compiled in a unit of
# its own that includes it and nothing else (so a header that leans on an include its includer
# happens to make first fails to build), with the flags and include roots of its library. The
# units build with the tree; TARGET names them all, for the test that asks whether they build.
function(kelvo_headers_alone target)
  get_property(libraries GLOBAL PROPERTY KELVO_HEADER_TARGETS)
  list(REMOVE_DUPLICATES libraries)
  add_custom_target(${target})
  foreach(library IN LISTS libraries)
    get_target_property(headers ${library} KELVO_PUBLIC_HEADERS)
    if(NOT headers)
      continue()
    endif()
    set(sources "")
    foreach(name IN LISTS headers)
      string(MAKE_C_IDENTIFIER "${name}" id)
      set(unit ${CMAKE_BINARY_DIR}/headers-alone/${library}/${id}.cpp)
      file(CONFIGURE OUTPUT ${unit} CONTENT "#include \"${name}\"\n")
      list(APPEND sources ${unit})
    endforeach()
    add_library(${library}_header_units OBJECT ${sources})
    target_link_libraries(${library}_header_units PRIVATE ${library})
    add_dependencies(${target} ${library}_header_units)
  endforeach()
endfunction()

# kelvo_library(NAME [QT] [PREFIX p] [DIRS d...] [SOURCES s...] [HEADERS h...]
#               [PRIVATE_HEADERS h...] DEPS ...)
# A static library of every .cpp in the calling folder and its sub-folders DIRS (or of SOURCES),
# with its include root (see kelvo_headers). With HEADERS and no SOURCES, or with no source at
# all, a library of headers only.
function(kelvo_library name)
  cmake_parse_arguments(K "QT" "PREFIX" "DIRS;SOURCES;HEADERS;PRIVATE_HEADERS;DEPS" ${ARGN})
  set(header_args DIRS ${K_DIRS} HEADERS ${K_HEADERS} PRIVATE_HEADERS ${K_PRIVATE_HEADERS})
  if(DEFINED K_PREFIX)
    list(APPEND header_args PREFIX ${K_PREFIX})
  endif()
  if(K_SOURCES)
    list(TRANSFORM K_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ REGEX "^[^/]")
    set(sources ${K_SOURCES})
  elseif(K_HEADERS)
    set(sources "")
  else()
    set(sources "")
    foreach(dir IN ITEMS . ${K_DIRS})
      file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
      list(APPEND sources ${found})
    endforeach()
  endif()
  if(NOT sources)
    add_library(${name} INTERFACE)
    kelvo_headers(${name} ${header_args})
    target_link_libraries(${name} INTERFACE ${K_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${sources})
  kelvo_headers(${name} ${header_args})
  target_link_libraries(${name} PUBLIC ${K_DEPS})
  if(K_QT)
    # moc reads headers without the compiler's predefined macros: with them it cannot parse
    # libstdc++'s <concepts>, which <compare> brings into every header that includes Value.h.
    set_target_properties(${name} PROPERTIES AUTOMOC ON AUTOMOC_COMPILER_PREDEFINES OFF)
    target_compile_definitions(${name} PUBLIC QT_NO_CAST_FROM_ASCII)
  endif()
endfunction()

# The private PostgreSQL cluster of a test run (tests/support/postgresql). A test program that links
# the shared test database or the PostgreSQL driver requires it.
set(KELVO_TEST_POSTGRESQL_DIR ${CMAKE_BINARY_DIR}/pgtest)

# kelvo_test(NAME [QT] [POSTGRESQL] [SERVER] [SLOW] DEPS ...): one test program of every .cpp in the
# calling folder. The headers of a test folder are its own, included by plain name. POSTGRESQL runs the
# program's tests a second time with the shared test database on the run's PostgreSQL cluster
# (their names end in .postgresql); POSTGRESQL_FILTER, a gtest filter, names the tests of that run
# when not all; a SERVER program's tests need the cluster on every run. The tests carry CTest
# labels, so that a developer runs a part (see README): "ui" for a QT program (its forms and
# widgets run on the offscreen platform), "postgresql" for the server run and a SERVER program,
# "slow" for a SLOW program (whole demo months, large files, started programs).
function(kelvo_test name)
  cmake_parse_arguments(K "QT;POSTGRESQL;SERVER;SLOW" "POSTGRESQL_FILTER" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  # The sources of a test program are compiled together, a few to a unit (the compiler reads
  # the shared headers once per unit, not once per file): helpers local to a file need a name
  # of their own in the program.
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  target_link_libraries(${name} PRIVATE ${K_DEPS} kelvo_golden GTest::gtest GTest::gmock)
  if(NOT K_QT)
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  else()
    set_target_properties(${name} PROPERTIES AUTOMOC ON AUTOMOC_COMPILER_PREDEFINES OFF)
    target_compile_definitions(${name} PRIVATE QT_NO_CAST_FROM_ASCII)
    target_link_libraries(${name} PRIVATE kelvo_testsupport)
  endif()
  target_compile_definitions(${name} PRIVATE
    KELVO_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data"
    KELVO_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    KELVO_TEST_POSTGRESQL_DIR="${KELVO_TEST_POSTGRESQL_DIR}")
  set(fixture "")
  if("kelvo_testdb" IN_LIST K_DEPS OR "kelvo_db_postgresql" IN_LIST K_DEPS)
    set(fixture FIXTURES_REQUIRED kelvo_postgresql)
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_LIST ${name}_TESTS
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" ${fixture})
  set(labels "")
  if(K_QT)
    list(APPEND labels ui)
  endif()
  if(K_SLOW)
    list(APPEND labels slow)
  endif()
  set(own_labels ${labels})
  if(K_SERVER)
    list(APPEND own_labels postgresql)
  endif()
  # Labels are lists, which the discovery's PROPERTIES would split (see the server run's
  # environment below): they are set by a script CTest reads after the discovery's.
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake)
  file(WRITE ${script} "")
  if(own_labels)
    file(APPEND ${script} "if(${name}_TESTS)\n"
      "  set_tests_properties(\${${name}_TESTS} PROPERTIES LABELS \"${own_labels}\")\n"
      "endif()\n")
  endif()
  if(K_POSTGRESQL)
    # For the check that the server run reaches the server (tests/layout).
    set_property(GLOBAL APPEND PROPERTY KELVO_SERVER_RUN_PROGRAMS ${name})
    set(filter "")
    if(K_POSTGRESQL_FILTER)
      set(filter TEST_FILTER "${K_POSTGRESQL_FILTER}")
    endif()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_SUFFIX .postgresql TEST_LIST ${name}_POSTGRESQL_TESTS ${filter}
      PROPERTIES FIXTURES_REQUIRED kelvo_postgresql)
    # The discovery writes each element of a list value as a property of its own (the variables
    # after the first were lost, and the server run ran on the embedded file): the server run's
    # environment is set once the tests are known, by a script CTest reads after the discovery's.
    set(environment
      "QT_QPA_PLATFORM=offscreen;KELVO_TEST_BACKEND=postgresql;KELVO_DB_PASSWORD_FILE=${KELVO_TEST_POSTGRESQL_DIR}/password")
    list(APPEND labels postgresql)
    file(APPEND ${script} "if(${name}_POSTGRESQL_TESTS)\n"
      "  set_tests_properties(\${${name}_POSTGRESQL_TESTS} PROPERTIES ENVIRONMENT \"${environment}\" LABELS \"${labels}\")\n"
      "endif()\n")
  endif()
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()

# Layers
# ------
# kelvo_layers(LAYER...): the layers, lowest first; a layer is one folder, or several folders in
# one argument separated by spaces. A target of a folder may link targets of its own layer or of
# a lower one; kelvo_check_layers(), called once every folder is added, refuses any other link
# (made through kelvo_library or target_link_libraries alike), and a link to a target of a folder
# outside the layers.
function(kelvo_layers)
  set(index 0)
  set(folders "")
  foreach(layer IN LISTS ARGN)
    separate_arguments(members UNIX_COMMAND "${layer}")
    foreach(folder IN LISTS members)
      set_property(GLOBAL PROPERTY KELVO_LAYER_OF_${folder} ${index})
      list(APPEND folders ${folder})
    endforeach()
    math(EXPR index "${index} + 1")
  endforeach()
  set_property(GLOBAL PROPERTY KELVO_LAYERED_FOLDERS ${folders})
endfunction()

# The layered folder that holds DIR (the longest one), or "" outside the layers.
function(_kelvo_folder_of dir out)
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${dir})
  get_property(folders GLOBAL PROPERTY KELVO_LAYERED_FOLDERS)
  set(best "")
  foreach(folder IN LISTS folders)
    string(LENGTH "${folder}" len)
    string(LENGTH "${best}" best_len)
    string(FIND "${rel}/" "${folder}/" at)
    if(at EQUAL 0 AND len GREATER best_len)
      set(best ${folder})
    endif()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

function(_kelvo_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _kelvo_targets_below(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# kelvo_check_layers([FOLDERS f...]): FOLDERS, the folders that were added, must all have a layer.
function(kelvo_check_layers)
  cmake_parse_arguments(K "" "" "FOLDERS" ${ARGN})
  get_property(folders GLOBAL PROPERTY KELVO_LAYERED_FOLDERS)
  set(faults "")
  foreach(folder IN LISTS K_FOLDERS)
    if(NOT folder IN_LIST folders)
      list(APPEND faults "${folder} has no layer")
    endif()
  endforeach()
  foreach(folder IN LISTS folders)
    if(NOT EXISTS ${PROJECT_SOURCE_DIR}/${folder}/CMakeLists.txt)
      continue()
    endif()
    get_property(own GLOBAL PROPERTY KELVO_LAYER_OF_${folder})
    _kelvo_targets_below(${PROJECT_SOURCE_DIR}/${folder} targets)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      set(links "")
      if(NOT type STREQUAL "INTERFACE_LIBRARY")
        get_target_property(links ${target} LINK_LIBRARIES)
      endif()
      get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
      foreach(dep IN LISTS links interface)
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" dep "${dep}")
        if(NOT TARGET "${dep}" OR dep MATCHES "^::@")
          continue()
        endif()
        get_target_property(imported ${dep} IMPORTED)
        if(imported)
          continue()
        endif()
        get_target_property(dep_dir ${dep} SOURCE_DIR)
        _kelvo_folder_of(${dep_dir} dep_folder)
        if(dep_folder STREQUAL "")
          file(RELATIVE_PATH dep_folder ${PROJECT_SOURCE_DIR} ${dep_dir})
          list(APPEND faults "${folder} (${target}) links ${dep_folder} (${dep}), which stands outside the layers")
          continue()
        endif()
        get_property(theirs GLOBAL PROPERTY KELVO_LAYER_OF_${dep_folder})
        if(theirs GREATER own)
          list(APPEND faults "${folder} (${target}) links ${dep_folder} (${dep}), which stands above it")
        endif()
      endforeach()
    endforeach()
  endforeach()
  if(faults)
    list(REMOVE_DUPLICATES faults)
    list(JOIN faults "\n  " text)
    message(FATAL_ERROR "A folder may link only folders of its own layer or of a lower one:\n  ${text}")
  endif()
endfunction()

# SQL files
# ---------
# kelvo_sql(TARGET [NAME set] [DIR folder] [BASE set]): embeds the .sql files of DIR (default:
# the calling folder), and those of DIR/_fragments, into TARGET as the SQL set NAME (default: the
# folder from the project's root), whose base set is BASE. See platform/db/SqlSet.h. A file added
# to the folder is embedded at the next build; the test of every SQL file walks every set.
function(kelvo_sql target)
  cmake_parse_arguments(K "" "NAME;DIR;BASE" "" ${ARGN})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  if(DEFINED K_DIR)
    get_filename_component(dir ${K_DIR} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${dir})
  set(name ${folder})
  if(DEFINED K_NAME)
    set(name ${K_NAME})
  endif()
  get_property(owner GLOBAL PROPERTY KELVO_SQL_SET_${name})
  if(owner)
    message(FATAL_ERROR "kelvo_sql: the SQL set ${name} is already defined (${owner})")
  endif()
  set_property(GLOBAL PROPERTY KELVO_SQL_SET_${name} ${folder})
  file(GLOB files CONFIGURE_DEPENDS ${dir}/*.sql ${dir}/_fragments/*.sql)
  if(NOT files)
    message(FATAL_ERROR "kelvo_sql: ${folder} holds no .sql file")
  endif()
  string(MAKE_C_IDENTIFIER "${name}" id)
  set(symbol kelvo_sql_set_${id})
  set(out ${CMAKE_CURRENT_BINARY_DIR}/sql_${id}.cpp)
  # The list of files, rewritten only when it changes: a file removed rebuilds the set too.
  string(REPLACE ";" "\n" listing "${files}")
  file(CONFIGURE OUTPUT ${out}.files CONTENT "${listing}\n" @ONLY)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DOUT=${out} -DNAME=${name} -DFOLDER=${folder} "-DBASE=${K_BASE}"
      -DSYMBOL=${symbol} -DDIR=${dir} -P ${KELVO_CMAKE_DIR}/EmbedSql.cmake
    DEPENDS ${files} ${out}.files ${KELVO_CMAKE_DIR}/EmbedSql.cmake ${KELVO_CMAKE_DIR}/RawLiteral.cmake
    COMMENT "Embedding the SQL files of ${folder}")
  # A library of its own, in the calling folder, so that its rule lies beside it; the linker is
  # told to keep its one object, which registers the set, in every program that links it.
  set(lib sql_${id})
  add_library(${lib} STATIC ${out})
  target_link_libraries(${lib} PUBLIC kelvo_db)
  target_link_options(${lib} INTERFACE "LINKER:--undefined=${symbol}")
  target_link_libraries(${target} PUBLIC ${lib})
  # The sets of the system, for the test that prepares them all (not the tests' own sets).
  string(FIND "${folder}/" "tests/" in_tests)
  if(NOT in_tests EQUAL 0)
    set_property(GLOBAL APPEND PROPERTY KELVO_SQL_LIBRARIES ${lib})
  endif()
endfunction()
