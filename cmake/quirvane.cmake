# Build helpers shared by src/, tests/, bench/ and fuzz/.

# Warnings for our own targets.
function(qv_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
endfunction()

if(QUIRVANE_FUZZ)
  # Everything that fuzzers link is instrumented for coverage and checked by sanitizers.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -g -O1)
  add_link_options(-fsanitize=address,undefined)
endif()

# One static library per core subsystem: src/<name>/**.cpp without ui/ (DIR names another folder,
# EXCLUDE drops sources matching a pattern). PUBLIC names the libraries its headers include,
# PRIVATE those only its sources include (DEPS is PUBLIC); qv_check_layers holds the includes to
# exactly these. Each subsystem can be built and tested on its own while another is in progress.
function(qv_core_module name)
  cmake_parse_arguments(ARG "" "DIR" "DEPS;PUBLIC;PRIVATE;EXCLUDE" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR ${name})
  endif()
  list(APPEND ARG_PUBLIC ${ARG_DEPS})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${PROJECT_SOURCE_DIR}/src/${ARG_DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/ui/")
  foreach(ex ${ARG_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "${ex}")
  endforeach()
  if(NOT sources)
    set(sources ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(qv_${name} STATIC ${sources})
  target_include_directories(qv_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_BINARY_DIR}/src)
  target_link_libraries(qv_${name} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
  qv_warnings(qv_${name})
  # The layering table line: module <name> <dir> public=<libs> private=<libs> (qv_ libraries only).
  set(line "module ${name} ${ARG_DIR}")
  foreach(kind PUBLIC PRIVATE)
    set(libs ${ARG_${kind}})
    list(FILTER libs INCLUDE REGEX "^qv_")
    list(TRANSFORM libs REPLACE "^qv_" "")
    string(TOLOWER ${kind} key)
    string(JOIN "," libs ${libs})
    string(APPEND line " ${key}=${libs}")
  endforeach()
  set_property(GLOBAL APPEND PROPERTY QV_LAYER_TABLE "${line}")
endfunction()

# Holds every #include in src/ to the layering of the qv_core_module calls (cmake/check_layers.py):
# a build step that fails the build, and the test "layering". TOP names the library whose widgets
# wire all others; SEAMS are widget headers every library's widgets may include.
function(qv_check_layers)
  cmake_parse_arguments(ARG "" "TOP" "SEAMS" ${ARGN})
  get_property(table GLOBAL PROPERTY QV_LAYER_TABLE)
  list(APPEND table "top ${ARG_TOP}")
  foreach(seam ${ARG_SEAMS})
    list(APPEND table "seam ${seam}")
  endforeach()
  string(JOIN "\n" text ${table})
  set(table_file ${PROJECT_BINARY_DIR}/layers.txt)
  file(CONFIGURE OUTPUT ${table_file} CONTENT "${text}\n")
  set(script ${PROJECT_SOURCE_DIR}/cmake/check_layers.py)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/*.h ${PROJECT_SOURCE_DIR}/src/*.cpp)
  set(stamp ${PROJECT_BINARY_DIR}/layers.ok)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${Python3_EXECUTABLE} ${script} ${table_file} ${PROJECT_SOURCE_DIR}/src
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${script} ${table_file} ${sources}
    COMMENT "Checking the includes against the library layering (docs/architecture.md)")
  add_custom_target(qv_layers ALL DEPENDS ${stamp})
  add_test(NAME layering COMMAND ${Python3_EXECUTABLE} ${script} ${table_file} ${PROJECT_SOURCE_DIR}/src)
endfunction()

# One GoogleTest program per core subsystem: tests/<name>/*.cpp.
function(qv_core_tests name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${name}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(test_${name} ${sources})
  target_link_libraries(test_${name} PRIVATE qv_test_support ${ARG_DEPS} GTest::gtest GTest::gmock)
  qv_warnings(test_${name})
  add_test(NAME ${name} COMMAND test_${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 600)
endfunction()
