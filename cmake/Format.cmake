# Source formatting with clang-format and the style in .clang-format:
#   format        rewrites the sources in place
#   format-check  changes nothing; fails and lists the files that are not formatted
# and, when the tests are built, the CTest test format.check, which runs the
# same check so that a test run fails on unformatted sources. All three call
# scripts/format.sh, which also works without CMake and finds the files
# itself (new files need no reconfigure). Include this file after
# enable_testing().
find_program(SCORELON_CLANG_FORMAT NAMES clang-format-14 clang-format
             DOC "clang-format used by the format targets and the format.check test")
if(NOT SCORELON_CLANG_FORMAT)
  message(WARNING "clang-format not found: no format and format-check targets and no "
                  "format.check test. Install clang-format (scripts/install-deps.sh does).")
  return()
endif()

set(SCORELON_FORMAT_SCRIPT ${PROJECT_SOURCE_DIR}/scripts/format.sh)

add_custom_target(format
  COMMAND ${CMAKE_COMMAND} -E env CLANG_FORMAT=${SCORELON_CLANG_FORMAT} ${SCORELON_FORMAT_SCRIPT}
  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
  COMMENT "Formatting the sources with ${SCORELON_CLANG_FORMAT}"
  USES_TERMINAL
  VERBATIM)

add_custom_target(format-check
  COMMAND ${CMAKE_COMMAND} -E env CLANG_FORMAT=${SCORELON_CLANG_FORMAT} ${SCORELON_FORMAT_SCRIPT}
          --check
  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
  COMMENT "Checking the formatting of the sources"
  USES_TERMINAL
  VERBATIM)

# The test checks the source tree, not the build.
if(SCORELON_BUILD_TESTS)
  add_test(NAME format.check
           COMMAND ${CMAKE_COMMAND} -E env CLANG_FORMAT=${SCORELON_CLANG_FORMAT}
                   ${SCORELON_FORMAT_SCRIPT} --check
           WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
  set_tests_properties(format.check PROPERTIES LABELS format TIMEOUT 300)
endif()
