# Third-party files the tests and benchmarks read (movies, reference pictures),
# carried in the repository so that a checkout tests itself.
set(VEDARIS_TESTDATA_DIR ${PROJECT_SOURCE_DIR}/tests/data)

include(${CMAKE_CURRENT_LIST_DIR}/VedarisLayers.cmake)

# vedaris_stage_layer(LAYER OUT_VAR) - the include directory of one layer:
# build/include/<layer id>/<layer>/ holds a link to every entry of src/<layer>
# except the folders that are layers of their own, so "engine/x.h" resolves
# only for targets that carry engine's directory (engine and what links it).
function(vedaris_stage_layer layer out)
  string(REPLACE "/" "_" id ${layer})
  set(root ${PROJECT_BINARY_DIR}/include/${id})
  set(${out} ${root} PARENT_SCOPE)
  get_property(done GLOBAL PROPERTY VEDARIS_STAGED_${id})
  if(done)
    return()
  endif()
  set_property(GLOBAL PROPERTY VEDARIS_STAGED_${id} TRUE)
  set(from ${PROJECT_SOURCE_DIR}/src/${layer})
  file(MAKE_DIRECTORY ${root}/${layer})
  file(GLOB entries CONFIGURE_DEPENDS LIST_DIRECTORIES true RELATIVE ${from} ${from}/*)
  foreach(entry ${entries})
    if("${layer}/${entry}" IN_LIST VEDARIS_LAYERS)
      continue()
    endif()
    if(NOT IS_SYMLINK ${root}/${layer}/${entry})
      file(CREATE_LINK ${from}/${entry} ${root}/${layer}/${entry} SYMBOLIC)
    endif()
  endforeach()
endfunction()

# vedaris_library(NAME [LAYER L] SOURCES... DEPS...) - a static library of one
# layer (by default the first folder below src/ of the calling CMakeLists).
function(vedaris_library name)
  cmake_parse_arguments(ARG "" "LAYER" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_LAYER)
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
    string(REGEX REPLACE "/.*" "" ARG_LAYER "${rel}")
  endif()
  if(NOT ARG_LAYER IN_LIST VEDARIS_LAYERS)
    message(FATAL_ERROR "${name}: '${ARG_LAYER}' is no layer of cmake/VedarisLayers.cmake")
  endif()
  foreach(dep ${ARG_DEPS})
    if(TARGET ${dep})
      get_target_property(dep_layer ${dep} VEDARIS_LAYER)
      if(dep_layer AND NOT dep_layer STREQUAL ARG_LAYER AND NOT dep_layer IN_LIST VEDARIS_LAYER_USES_${ARG_LAYER})
        message(FATAL_ERROR "${name} (layer ${ARG_LAYER}) may not link ${dep} (layer ${dep_layer}): "
                            "${ARG_LAYER} uses only: ${VEDARIS_LAYER_USES_${ARG_LAYER}}")
      endif()
    endif()
  endforeach()
  vedaris_stage_layer(${ARG_LAYER} include_dir)
  add_library(${name} STATIC ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES VEDARIS_LAYER ${ARG_LAYER})
  target_include_directories(${name} PUBLIC ${include_dir})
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
