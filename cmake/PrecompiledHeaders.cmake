# Shared precompiled headers. At -O0 most of a source's compile time goes to
# parsing the standard library, Qt, GoogleTest and JSON headers, again for
# every source. Each kind of target below reuses one precompiled header that
# is built once per build folder (REUSE_FROM), instead of parsing those headers
# per source or building a precompiled header of its own per target:
#
#   std     the standard library                    opf, model, localdb
#   json    std + JSON                              server
#   qt      std + Qt Core, Gui and Widgets          the window libraries, app/
#   test    std + GoogleTest, gmock, JSON           tests without Qt, test_support
#   qttest  qt + Qt Test + GoogleTest, gmock, JSON  tests with Qt
#
# Only headers from outside the project go in, so editing one of ours rebuilds
# no precompiled header. A header is only used when its target is compiled
# like the donor (GCC checks, and -Winvalid-pch says when it is not used), so
# each kind's donor links what its users link; users may add definitions the
# headers do not look at (SCORELON_*, QT_PRINTSUPPORT_LIB, ...).
#
# The header check (cmake/HeaderCheck.cmake) must see every missing include,
# and it lets a library's own sources check most of its headers: with
# SCORELON_CHECK_HEADERS on, libraries are compiled without a precompiled
# header and only programs (tests, pictures) use one. The sanitizer build
# uses them everywhere. -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON turns them off.
#
#   scorelon_use_pch(<target> <kind>)

set(_SCORELON_PCH_STD <algorithm> <cstdint> <functional> <map> <memory> <optional> <set>
                      <stdexcept> <string> <string_view> <unordered_map> <utility> <vector>)
set(_SCORELON_PCH_QT
    <QAbstractItemModel> <QAbstractTableModel> <QAction> <QApplication> <QCheckBox> <QComboBox>
    <QDialog> <QDialogButtonBox> <QDoubleSpinBox> <QFormLayout> <QGroupBox> <QHBoxLayout>
    <QHeaderView> <QLabel> <QLineEdit> <QListWidget> <QObject> <QPainter> <QPointer>
    <QPushButton> <QString> <QStringList> <QStyle> <QTabWidget> <QTableView> <QTimer>
    <QToolButton> <QTreeView> <QTreeWidget> <QVBoxLayout> <QWidget>)
set(_SCORELON_PCH_TEST <gtest/gtest.h> <gmock/gmock.h> <nlohmann/json.hpp>)
set(_SCORELON_PCH_QTTEST <QSignalSpy> <QTest>)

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
  find_package(Qt6 REQUIRED COMPONENTS Widgets)
  _scorelon_pch_donor(std HEADERS ${_SCORELON_PCH_STD})
  find_package(nlohmann_json 3.10 REQUIRED)
  _scorelon_pch_donor(json LINKS nlohmann_json::nlohmann_json HEADERS ${_SCORELON_PCH_STD}
                                                                  <nlohmann/json.hpp>)
  _scorelon_pch_donor(qt LINKS Qt6::Widgets HEADERS ${_SCORELON_PCH_STD} ${_SCORELON_PCH_QT})
  if(SCORELON_BUILD_TESTS)
    find_package(GTest REQUIRED)
    find_package(Qt6 REQUIRED COMPONENTS Test)
    set(test_links GTest::gtest GTest::gmock nlohmann_json::nlohmann_json)
    _scorelon_pch_donor(test LINKS ${test_links} HEADERS ${_SCORELON_PCH_STD}
                                                         ${_SCORELON_PCH_TEST})
    _scorelon_pch_donor(qttest LINKS Qt6::Widgets Qt6::Test ${test_links}
                        HEADERS ${_SCORELON_PCH_STD} ${_SCORELON_PCH_QT} ${_SCORELON_PCH_TEST}
                                ${_SCORELON_PCH_QTTEST})
  endif()
endif()

function(scorelon_use_pch target kind)
  if(NOT TARGET scorelon_pch_${kind})
    return()
  endif()
  get_target_property(type ${target} TYPE)
  if(SCORELON_CHECK_HEADERS AND NOT type STREQUAL "EXECUTABLE")
    return()
  endif()
  target_precompile_headers(${target} REUSE_FROM scorelon_pch_${kind})
  # Should the header not be usable, the compiler reads the headers instead:
  # give the target what the donor's headers need.
  if(kind STREQUAL "qt" OR kind STREQUAL "qttest")
    target_link_libraries(${target} PRIVATE Qt6::Widgets)
  endif()
  if(kind STREQUAL "json")
    target_link_libraries(${target} PRIVATE nlohmann_json::nlohmann_json)
  endif()
  if(kind STREQUAL "test" OR kind STREQUAL "qttest")
    target_link_libraries(${target} PRIVATE GTest::gtest GTest::gmock nlohmann_json::nlohmann_json)
  endif()
  if(kind STREQUAL "qttest")
    target_link_libraries(${target} PRIVATE Qt6::Test)
  endif()
endfunction()
