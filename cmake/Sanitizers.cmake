# A sanitizer build instruments every target, third-party code included, and
# makes any UBSan report fatal so CTest sees a failing test.
if(SCORELON_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
