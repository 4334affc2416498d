# CTest runs a GoogleTest program once per test suite (--gtest_filter=Suite.*)
# instead of once per test case: a window test's process spends most of its
# time starting Qt and the sanitizers, so one process per case cost many
# times the tests themselves. Every case still runs, and a failing suite shows
# its failing cases in its output.
#
#   scorelon_add_suite_tests(<target> [ENVIRONMENT <var=value>...])
#
# After each build of <target> the program lists its tests, and a CTest file
# with one test per suite, named "<Suite>.*", is written next to it. Each suite
# keeps its settings ("scorelon.ini") in a configuration folder of its own
# under the build folder: suites run side by side, and none of them touches
# the developer's own settings.

set(_SCORELON_SUITE_SCRIPT ${CMAKE_CURRENT_LIST_FILE})

function(scorelon_add_suite_tests target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "ENVIRONMENT")
  set(ctest_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  add_custom_command(
    TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${target}> -DOUT=${ctest_file}
            "-DENVIRONMENT=${arg_ENVIRONMENT}" -DCONFIG_ROOT=${CMAKE_CURRENT_BINARY_DIR}/suite-config -P ${_SCORELON_SUITE_SCRIPT}
    BYPRODUCTS ${ctest_file}
    VERBATIM)
  # Until the program is built CTest shows one failing test in its place.
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake)
  file(WRITE ${include_file}
       "if(EXISTS [==[${ctest_file}]==])\n"
       "  include([==[${ctest_file}]==])\n"
       "else()\n"
       "  add_test([==[${target}_NOT_BUILT]==] [==[${target}_NOT_BUILT]==])\n"
       "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

# Run as a script (-P): list the program's suites and write the CTest file.
if(CMAKE_SCRIPT_MODE_FILE AND PROGRAM)
  execute_process(COMMAND ${PROGRAM} --gtest_list_tests OUTPUT_VARIABLE listed
                  RESULT_VARIABLE result TIMEOUT 120)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} --gtest_list_tests ended with ${result}")
  endif()
  string(REPLACE "\n" ";" lines "${listed}")
  set(content "")
  foreach(line IN LISTS lines)
    # A suite line: "Suite." or "Prefix/Suite/0.  # TypeParam = ..."; the
    # cases below it are indented.
    if(line MATCHES "^([A-Za-z0-9_/]+)\\.( .*)?$")
      set(name "${CMAKE_MATCH_1}.*")
      string(REGEX REPLACE "[^A-Za-z0-9_]" "_" folder "${CMAKE_MATCH_1}")
      set(environment ${ENVIRONMENT} "XDG_CONFIG_HOME=${CONFIG_ROOT}/${folder}")
      string(APPEND content
             "add_test([==[${name}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${name}]==])\n"
             "set_tests_properties([==[${name}]==] PROPERTIES ENVIRONMENT [==[${environment}]==])\n")
    endif()
  endforeach()
  file(WRITE ${OUT} "${content}")
endif()
