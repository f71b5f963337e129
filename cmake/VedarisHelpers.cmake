# Third-party files the tests and benchmarks read (movies, reference pictures),
# carried in the repository so that a checkout tests itself.
set(VEDARIS_TESTDATA_DIR ${PROJECT_SOURCE_DIR}/tests/data)

# vedaris_library(NAME SOURCES... DEPS...) - one static library per source folder.
function(vedaris_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  target_compile_options(${name} PRIVATE -Wall -Wextra)
endfunction()

# vedaris_test(NAME SOURCES... LIBS...) - a QtTest executable run offscreen by CTest.
function(vedaris_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test vedaris_test_common ${ARG_LIBS})
  target_compile_definitions(${name} PRIVATE
    VEDARIS_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    VEDARIS_TESTDATA_DIR="${VEDARIS_TESTDATA_DIR}")
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8"
    TIMEOUT 300)
endfunction()
