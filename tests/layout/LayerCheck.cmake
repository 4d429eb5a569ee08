# cmake -DKELVO_CMAKE=<cmake/Kelvo.cmake> -DWORK=<scratch folder> -DGENERATOR=<generator> -P LayerCheck.cmake
# Configures a small project of layered folders once per case and checks that the build accepts
# the allowed links and refuses the others with a message naming both folders.
cmake_minimum_required(VERSION 3.25)

# Each case: name | the links (folder:target it links, comma-separated) | the expected output
# ("-": accepted).
set(cases
  "downward|framework:kelvo_base,efd:kelvo_framework,frame:kelvo_efd|-"
  "same layer|efd:kelvo_declarations,declarations:kelvo_efd|-"
  "platform order|platform/db:kelvo_base|-"
  "platform upward|platform/base:kelvo_db|platform/base \\(kelvo_base\\) links platform/db \\(kelvo_db\\), which stands above it"
  "platform to framework|platform/db:kelvo_framework|platform/db \\(kelvo_db\\) links framework \\(kelvo_framework\\), which stands above it"
  "subsystem to frame|efd:kelvo_frame|efd \\(kelvo_efd\\) links frame \\(kelvo_frame\\), which stands above it"
  "outside the layers|framework:kelvo_stray|framework \\(kelvo_framework\\) links stray \\(kelvo_stray\\), which stands outside the layers")

set(folders platform/base platform/db framework efd declarations frame)
set(failed "")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 name)
  list(GET parts 1 links)
  string(REPLACE "," ";" links "${links}")
  list(GET parts 2 expected)
  string(REPLACE " " "_" dirname "${name}")
  set(src ${WORK}/${dirname})
  file(REMOVE_RECURSE ${src})
  foreach(folder IN LISTS folders ITEMS stray)
    get_filename_component(leaf ${folder} NAME)
    set(deps "")
    foreach(link IN LISTS links)
      string(REPLACE ":" ";" pair "${link}")
      list(GET pair 0 from)
      list(GET pair 1 to)
      if(from STREQUAL folder)
        list(APPEND deps ${to})
      endif()
    endforeach()
    file(WRITE ${src}/${folder}/CMakeLists.txt "kelvo_library(kelvo_${leaf} DEPS ${deps})\n")
  endforeach()
  file(WRITE ${src}/CMakeLists.txt "cmake_minimum_required(VERSION 3.25)
project(layers LANGUAGES NONE)
include(${KELVO_CMAKE})
kelvo_layers(platform/base platform/db framework \"efd declarations\" frame)
foreach(folder ${folders} stray)
  add_subdirectory(\${folder})
endforeach()
kelvo_check_layers(FOLDERS ${folders})
")
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${src} -B ${src}/build -G ${GENERATOR}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REGEX REPLACE "[ \n]+" " " flat "${err}")
  if(expected STREQUAL "-")
    if(NOT rc EQUAL 0)
      list(APPEND failed "${name}: refused an allowed link: ${flat}")
    endif()
  elseif(rc EQUAL 0)
    list(APPEND failed "${name}: accepted a forbidden link")
  elseif(NOT flat MATCHES "${expected}")
    list(APPEND failed "${name}: refused without naming the folders: ${flat}")
  endif()
endforeach()

if(failed)
  list(JOIN failed "\n" text)
  message(FATAL_ERROR "${text}")
endif()
