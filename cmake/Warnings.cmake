# Warnings for our own targets. Call scorelon_warnings(target) on each library,
# program and test target we write ourselves.
function(scorelon_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wnon-virtual-dtor
                                           -Woverloaded-virtual)
  # A local that hides another local. Clang (the test command's build) has no
  # -Wshadow=local; its -Wshadow is the same check.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wshadow=local)
  else()
    target_compile_options(${target} PRIVATE -Wshadow)
  endif()
  # GCC 12 reports false -Wrestrict, -Wstringop-overflow and -Warray-bounds positives inside
  # std::string at -O2
  # (GCC bug 105329); they are not about our code.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict -Wno-stringop-overflow -Wno-array-bounds)
  endif()
endfunction()
