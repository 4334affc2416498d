# lld links the test programs several times faster than the default linker,
# which matters twice per test run (the plain and the sanitizer build). Used
# when it is installed (scripts/install-deps.sh installs it); otherwise, or
# with -DSCORELON_USE_LLD=OFF, the compiler's default linker links.
option(SCORELON_USE_LLD "Link with lld when it is installed" ON)
if(SCORELON_USE_LLD)
  include(CheckLinkerFlag)
  check_linker_flag(CXX -fuse-ld=lld SCORELON_HAVE_LLD)
  if(SCORELON_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()
