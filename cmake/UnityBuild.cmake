# Unity builds. With SCORELON_UNITY_BUILD on, every target compiles its
# sources in batches of SCORELON_UNITY_BATCH_SIZE (32) files, one compiler run per
# batch. Most of a source's compile time goes to the headers it shares with
# its neighbours (Qt, GoogleTest, JSON, the standard library) and to the
# inline functions of those headers, which every object file generates again;
# a batch does that once. The test command (scripts/test.sh) turns it on for
# its build; a build for editing may leave it off, so that a change
# recompiles one source instead of its batch.
#
# The sources of one target may end up in one translation unit, in any
# grouping: their file-local names (anonymous namespaces, static functions,
# local classes at namespace scope) must differ. What several sources need
# goes in a shared header (tests/support for the tests).
#
# A class with Q_OBJECT has its moc output included at the end of its own
# source (#include "moc_x.cpp" in x.cpp), so that it is compiled in that
# source's batch and not in a file of its own per library, which would read
# the library's headers once more (scripts/check-layers.py knows the include).
#
# In a batch a source's own header is no longer the first thing compiled, so
# the header check (cmake/HeaderCheck.cmake) then compiles every header on its
# own instead of letting the library's sources check theirs.

option(SCORELON_UNITY_BUILD "Compile each target's sources in batches (cmake/UnityBuild.cmake)" OFF)
set(SCORELON_UNITY_BATCH_SIZE 32 CACHE STRING "Sources per unity batch")

if(SCORELON_UNITY_BUILD)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE ${SCORELON_UNITY_BATCH_SIZE})
  # GCC takes the sources a batch includes for headers, and warns of a class
  # with a member or base from an anonymous namespace as it would in a header;
  # in a source that is right. Builds without batches keep the warning.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-subobject-linkage)
  endif()
endif()

# Whether the header check lets a library's own sources check its headers.
if(SCORELON_CHECK_HEADERS AND NOT SCORELON_UNITY_BUILD)
  set(SCORELON_OWN_SOURCE_CHECK ON)
else()
  set(SCORELON_OWN_SOURCE_CHECK OFF)
endif()
