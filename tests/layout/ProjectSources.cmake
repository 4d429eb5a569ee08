# Sets `sources` to every C++ header and source of the project under SOURCE_DIR (build folders and
# hidden folders left out), for the checks of this folder.
file(GLOB tops LIST_DIRECTORIES true RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*)
set(sources "")
foreach(top IN LISTS tops)
  if(top MATCHES "^(build.*|\\..*)$" OR NOT IS_DIRECTORY ${SOURCE_DIR}/${top})
    continue()
  endif()
  file(GLOB_RECURSE found ${SOURCE_DIR}/${top}/*.h ${SOURCE_DIR}/${top}/*.cpp)
  list(APPEND sources ${found})
endforeach()
