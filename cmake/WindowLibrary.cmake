# One library per folder of windows: every .cpp and .h of the folder (not its
# sub-folders), moc on, the source root on the include path, its headers
# checked on their own once the header check is defined.
#
#   scorelon_window_library(<name> <folder> LINKS <target>...)
#
# A folder that holds no source yet gives an interface library with the same
# links, so the libraries above it configure and link while it is being
# written.

function(scorelon_window_library name folder)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "LINKS")
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.h)
  if(NOT sources)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${arg_LINKS})
    return()
  endif()
  add_library(${name} STATIC ${sources} ${headers})
  set_target_properties(${name} PROPERTIES AUTOMOC ON POSITION_INDEPENDENT_CODE ON)
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${arg_LINKS})
  scorelon_warnings(${name})
  scorelon_use_pch(${name} qt)
  # A deferred call reads its arguments when it runs: write the values in now.
  cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]] CALL
                 scorelon_check_headers [[${name}]] FOLDERS [[${folder}]])")
endfunction()
