# kelvo_library(NAME [QT] DEPS ...): a static library of every .cpp in the calling folder.
function(kelvo_library name)
  cmake_parse_arguments(K "QT" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    # A folder of headers only (or one just begun) is an interface library.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${K_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${K_DEPS})
  if(K_QT)
    # moc reads headers without the compiler's predefined macros: with them it cannot parse
    # libstdc++'s <concepts>, which <compare> brings into every header that includes Value.h.
    set_target_properties(${name} PROPERTIES AUTOMOC ON AUTOMOC_COMPILER_PREDEFINES OFF)
    target_compile_definitions(${name} PUBLIC QT_NO_CAST_FROM_ASCII)
  endif()
endfunction()

# kelvo_test(NAME [QT] DEPS ...): one test program of every .cpp in the calling folder.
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
