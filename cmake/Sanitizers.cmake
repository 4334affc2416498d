# A sanitizer build instruments every target, third-party code included, and
# makes any UBSan report fatal so CTest sees a failing test. scripts/test.sh
# builds it with Clang 14; GCC builds it as well.
if(SCORELON_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
