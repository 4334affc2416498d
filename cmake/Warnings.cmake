# Warnings for our own targets. Call scorelon_warnings(target) on each library,
# program and test target we write ourselves.
function(scorelon_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow=local
                                           -Wnon-virtual-dtor -Woverloaded-virtual)
endfunction()
