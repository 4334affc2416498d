# Every header compiles on its own. A header that only builds because its
# includers happen to include something first fails here. Each header is
# compiled once, in the build that turns the check on (the test command's):
#
# - without unity batches (cmake/UnityBuild.cmake), a header whose own source
#   (x.cpp beside x.h, in the same library) includes it first, before any
#   other preprocessor line, is checked by that source: the library's sources
#   are then compiled without a precompiled header (cmake/PrecompiledHeaders.cmake),
#   which would hide exactly such a missing include; its "#pragma once" is
#   checked as text. In a batch other sources come first, so with unity
#   batches every header is checked as below; a header alone costs a fraction
#   of a source, so this is the quicker way there.
# - every other header gets a generated source that includes that header
#   alone, twice (the second include finds out a header without #pragma once),
#   and an object library <library>_headers compiles these sources with the
#   library's own include folders, definitions and options, in `all`, with
#   the precompiled header the library's sources use: a few standard
#   headers, the JSON library, the Qt headers most windows include (a missing
#   include of one of those is the one thing this check lets through).
#
# With SCORELON_RUN_BUILD_CHECK on (the test command's build), a header of the
# program's libraries whose own source includes it first is left to
# scripts/check-run-build.py, which the test command runs after the build: it
# compiles every source of the program on its own, with the run command's
# compiler, options and precompiled headers, so that source checks its header
# there as it would in a build without batches.
#
# Does nothing unless SCORELON_CHECK_HEADERS is on (see the root CMakeLists.txt).
#
#   scorelon_check_headers(<library> FOLDERS <folder>... [EXCLUDE <folder>...]
#                          [BASE <folder>])
#
# FOLDERS are the folders (from the source root, with their sub-folders) whose
# headers belong to <library>; EXCLUDE leaves out sub-folders that belong to
# another library. BASE is the folder the headers are included from: the source
# root by default ("model/toets.h"); "tests" for helpers included as
# "support/yearbook.h". Call it after <library> is defined.

# Sets <result> to whether <header>'s own source includes it (as <name>)
# before any other preprocessor line, and the header has #pragma once.
function(_scorelon_checked_by_own_source header name result)
  set(own FALSE)
  string(REGEX REPLACE "\\.(h|hpp)$" ".cpp" source ${header})
  if(EXISTS ${source})
    file(STRINGS ${source} first REGEX "^[ \t]*#" LIMIT_COUNT 1)
    file(STRINGS ${header} once REGEX "^#pragma once" LIMIT_COUNT 1)
    if(first STREQUAL "#include \"${name}\"" AND once)
      set(own TRUE)
    endif()
  endif()
  set(${result} ${own} PARENT_SCOPE)
endfunction()

function(scorelon_check_headers library)
  if(NOT SCORELON_CHECK_HEADERS)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "BASE" "FOLDERS;EXCLUDE")
  if(NOT TARGET ${library})
    message(FATAL_ERROR "scorelon_check_headers: no library ${library} (yet)")
  endif()
  set(base ${PROJECT_SOURCE_DIR})
  if(arg_BASE)
    set(base ${PROJECT_SOURCE_DIR}/${arg_BASE})
  endif()

  set(headers)
  foreach(folder IN LISTS arg_FOLDERS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.h
                                              ${PROJECT_SOURCE_DIR}/${folder}/*.hpp)
    list(APPEND headers ${found})
  endforeach()
  set(sources)
  foreach(header IN LISTS headers)
    set(excluded FALSE)
    foreach(folder IN LISTS arg_EXCLUDE)
      string(FIND "${header}" "${PROJECT_SOURCE_DIR}/${folder}/" at)
      if(at EQUAL 0)
        set(excluded TRUE)
      endif()
    endforeach()
    if(excluded)
      continue()
    endif()
    file(RELATIVE_PATH name ${base} ${header})
    if(SCORELON_OWN_SOURCE_CHECK OR (SCORELON_RUN_BUILD_CHECK AND library MATCHES
                                     "^(opf|model|server|gradesheet_.*|app_.*)$"))
      _scorelon_checked_by_own_source(${header} ${name} own)
      if(own)
        continue()
      endif()
    endif()
    set(source ${CMAKE_CURRENT_BINARY_DIR}/header_check/${library}/${name}.cpp)
    # Written only when the text changes, so a new configure rebuilds nothing.
    file(CONFIGURE OUTPUT ${source}
         CONTENT "// ${name} compiles on its own, and a second include adds nothing.\n#include \"${name}\"\n#include \"${name}\"\n")
    list(APPEND sources ${source})
  endforeach()
  if(NOT sources)
    return()
  endif()

  set(check ${library}_headers)
  add_library(${check} OBJECT ${sources})
  set_target_properties(${check} PROPERTIES UNITY_BUILD OFF)
  # The four standard headers nearly every header includes come precompiled,
  # and the JSON library for a library that links it, GoogleTest for the test
  # helpers, and for a library of windows or of tests of windows the Qt
  # headers most of them include: parsing them took over half
  # of the check's time. A library whose sources use one of the shared
  # precompiled headers (cmake/PrecompiledHeaders.cmake) has its check reuse
  # it; any other (the test helpers) gets one of the headers its links bring.
  # A header that uses one of those headers without including it is not
  # found out here; every other include is.
  if(NOT CMAKE_DISABLE_PRECOMPILE_HEADERS)
    get_target_property(kind ${library} SCORELON_PCH_KIND)
    if(kind MATCHES "^(std|json|qt)$" AND TARGET scorelon_pch_${kind})
      # Compiled as the header's donor is, or the compiler cannot use it.
      get_target_property(pic scorelon_pch_${kind} POSITION_INDEPENDENT_CODE)
      if(kind STREQUAL "qt")
        set(pic ON)
      endif()
      set_target_properties(${check} PROPERTIES POSITION_INDEPENDENT_CODE "${pic}")
      target_precompile_headers(${check} REUSE_FROM scorelon_pch_${kind})
      if(kind STREQUAL "json")
        target_link_libraries(${check} PRIVATE nlohmann_json::nlohmann_json)
      endif()
    else()
      set(precompiled <string> <vector> <memory> <functional>)
      get_target_property(links ${library} LINK_LIBRARIES)
      # The JSON library also comes with the server library.
      if(links MATCHES "nlohmann_json|(^|;)server(;|$)")
        list(APPEND precompiled <nlohmann/json.hpp>)
      endif()
      # The test helpers: GoogleTest, and for the scenarios the Qt headers
      # of the windows' own precompiled header.
      if(links MATCHES "GTest::")
        list(APPEND precompiled <gtest/gtest.h>)
      endif()
      if(links MATCHES "(^|;)(app_|gradesheet_)")
        list(APPEND precompiled ${_SCORELON_PCH_QT})
      endif()
      target_precompile_headers(${check} PRIVATE ${precompiled})
    endif()
  endif()
  get_target_property(type ${library} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_link_libraries(${check} PRIVATE ${library})
  else()
    # The library's own settings, with what its PUBLIC and PRIVATE link
    # libraries bring; read at generation time, so settings made after this
    # call count too.
    target_include_directories(${check} PRIVATE $<TARGET_PROPERTY:${library},INCLUDE_DIRECTORIES>)
    target_compile_definitions(${check} PRIVATE $<TARGET_PROPERTY:${library},COMPILE_DEFINITIONS>)
    target_compile_options(${check} PRIVATE $<TARGET_PROPERTY:${library},COMPILE_OPTIONS>)
    target_compile_features(${check} PRIVATE $<TARGET_PROPERTY:${library},COMPILE_FEATURES>)
  endif()
endfunction()

scorelon_check_headers(opf FOLDERS opf)
scorelon_check_headers(localdb FOLDERS server/localdb)
scorelon_check_headers(model FOLDERS model)
scorelon_check_headers(server FOLDERS server EXCLUDE server/localdb)
# The shared test helpers (tests/support) are checked from tests/CMakeLists.txt.
