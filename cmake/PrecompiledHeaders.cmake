# Shared precompiled headers. Each kind of target below reuses one precompiled
# header that is built once per build folder (REUSE_FROM), instead of building
# one of its own per target:
#
#   std     a few standard headers                   opf, model, localdb
#   json    std + JSON                               server
#   qt      std + the Qt Widgets headers most used   the window libraries
#   test    GoogleTest and a few standard headers    test programs without Qt
#   qttest  test + the Qt headers of qt              test programs with Qt
#
# GCC reads a precompiled header whole, so a large one (all of Qt Widgets, say)
# costs about as much to load as the headers cost to parse: these hold only
# what nearly every user includes, and only headers from outside the project,
# so editing one of ours rebuilds no precompiled header. A header is only used
# when its user is compiled like the donor (GCC checks, and -Winvalid-pch says
# when it is not used): the test programs with Qt are compiled position
# independent, hence a donor of their own. Users may add definitions that the
# headers do not look at (SCORELON_*, QT_*).
#
# The header check (cmake/HeaderCheck.cmake) must see every missing include;
# when it lets a library's own sources check most of its headers (a build
# without unity batches), libraries are compiled without a precompiled header
# and only programs use one. Otherwise they are used everywhere.
# -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON turns them off.
#
#   scorelon_use_pch(<target> <kind>)

set(_SCORELON_PCH_STD <string> <vector> <memory> <functional>)
set(_SCORELON_PCH_TEST <gtest/gtest.h> <string> <vector> <memory>)
set(_SCORELON_PCH_QT <QApplication> <QCheckBox> <QComboBox> <QDialog> <QDialogButtonBox>
                     <QHBoxLayout> <QLabel> <QLineEdit> <QPushButton> <QTableView> <QTimer>
                     <QTreeView> <QVBoxLayout>)

# Clang (the test command's build) writes the time into a precompiled
# header unless told not to; ccache would then never find a compile that uses
# one again.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  add_compile_options("SHELL:-Xclang -fno-pch-timestamp")
endif()

# One object library per kind whose only source is empty: what it builds is
# its precompiled header.
function(_scorelon_pch_donor kind)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "LINKS;HEADERS")
  set(source ${CMAKE_BINARY_DIR}/pch/scorelon_pch_${kind}.cpp)
  file(CONFIGURE OUTPUT ${source}
       CONTENT "// Builds the precompiled header that the ${kind} targets reuse.\n")
  # Built only for the targets that reuse it.
  add_library(scorelon_pch_${kind} OBJECT EXCLUDE_FROM_ALL ${source})
  target_link_libraries(scorelon_pch_${kind} PRIVATE ${arg_LINKS})
  # -Wpedantic changes what is predefined (__cpp_runtime_arrays): the donor
  # takes the warnings of the targets that use its header.
  scorelon_warnings(scorelon_pch_${kind})
  target_precompile_headers(scorelon_pch_${kind} PRIVATE ${arg_HEADERS})
endfunction()

if(NOT CMAKE_DISABLE_PRECOMPILE_HEADERS)
  find_package(nlohmann_json 3.10 REQUIRED)
  _scorelon_pch_donor(std HEADERS ${_SCORELON_PCH_STD})
  _scorelon_pch_donor(json LINKS nlohmann_json::nlohmann_json HEADERS ${_SCORELON_PCH_STD}
                                                                  <nlohmann/json.hpp>)
  find_package(Qt6 REQUIRED COMPONENTS Widgets)
  _scorelon_pch_donor(qt LINKS Qt6::Widgets HEADERS ${_SCORELON_PCH_STD} ${_SCORELON_PCH_QT})
  if(SCORELON_BUILD_TESTS)
    find_package(GTest REQUIRED)
    _scorelon_pch_donor(test LINKS GTest::gtest HEADERS ${_SCORELON_PCH_TEST})
    _scorelon_pch_donor(qttest LINKS GTest::gtest Qt6::Widgets HEADERS ${_SCORELON_PCH_TEST}
                                                                        ${_SCORELON_PCH_QT})
  endif()
endif()

function(scorelon_use_pch target kind)
  if(NOT TARGET scorelon_pch_${kind})
    return()
  endif()
  # The header check (cmake/HeaderCheck.cmake) reuses the same header.
  set_target_properties(${target} PROPERTIES SCORELON_PCH_KIND ${kind})
  get_target_property(type ${target} TYPE)
  if(SCORELON_OWN_SOURCE_CHECK AND NOT type STREQUAL "EXECUTABLE")
    return()
  endif()
  target_precompile_headers(${target} REUSE_FROM scorelon_pch_${kind})
  # Should the header not be usable, the compiler reads the headers instead.
  if(kind STREQUAL "json")
    target_link_libraries(${target} PRIVATE nlohmann_json::nlohmann_json)
  elseif(kind STREQUAL "test" OR kind STREQUAL "qttest")
    target_link_libraries(${target} PRIVATE GTest::gtest)
  endif()
endfunction()
