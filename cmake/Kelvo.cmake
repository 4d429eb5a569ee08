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
  endforeach()
  set_directory_properties(PROPERTIES KELVO_TAKEN_HEADERS "${taken}")
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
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

# kelvo_test(NAME [QT] DEPS ...): one test program of every .cpp in the calling folder. The
# headers of a test folder are its own, included by plain name.
function(kelvo_test name)
  cmake_parse_arguments(K "QT" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${K_DEPS} GTest::gtest GTest::gmock)
  if(NOT K_QT)
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  else()
    set_target_properties(${name} PROPERTIES AUTOMOC ON AUTOMOC_COMPILER_PREDEFINES OFF)
    target_compile_definitions(${name} PRIVATE QT_NO_CAST_FROM_ASCII)
    target_link_libraries(${name} PRIVATE kelvo_testsupport)
  endif()
  target_compile_definitions(${name} PRIVATE
    KELVO_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data"
    KELVO_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
