# lld links the test programs several times faster than the default linker,
# which matters for the many test programs of a test run. Used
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
