# Warnings for our own targets; third-party headers come in as system includes.
function(qm_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow=local
    -Wnon-virtual-dtor -Wcast-align -Woverloaded-virtual -Wformat=2 -Wimplicit-fallthrough)
  if(QM_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# A unit-test executable from sources, linked to GoogleTest and run by CTest once, whole, in a
# random order: a test that leans on what another left behind, or on running first, fails there
# (the seed is in the output; --gtest_random_seed=N repeats an order). SHARDS n splits a long
# program into n CTest entries <name>.shard<i>of<n>, each a process running every n-th test
# (GTEST_TOTAL_SHARDS/GTEST_SHARD_INDEX, the split taken before the shuffle, so the shards
# together run every test once). Tests of the suite HelperProcess are bodies a test starts in a
# child process of the same executable; CTest does not run them. A parameterised test is named
# by its suite's name generator (give every INSTANTIATE_TEST_SUITE_P one), never by a dump of
# its parameter's bytes.
function(qm_test name)
  cmake_parse_arguments(T "" "SHARDS" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  qm_warnings(${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS} qm_test_main GTest::gtest)
  set(_run ${name} --gtest_shuffle "--gtest_filter=-HelperProcess.*")
  # The timeout only guards a hang; a shard lasts a minute or two on a loaded machine.
  set(_props TIMEOUT 900)
  if(NOT T_SHARDS OR T_SHARDS LESS 2)
    add_test(NAME ${name} COMMAND ${_run})
    set_tests_properties(${name} PROPERTIES ${_props} ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    return()
  endif()
  math(EXPR _last "${T_SHARDS} - 1")
  foreach(_i RANGE ${_last})
    math(EXPR _n "${_i} + 1")
    set(_test ${name}.shard${_n}of${T_SHARDS})
    add_test(NAME ${_test} COMMAND ${_run})
    # The long ones first, so that they do not end the run alone.
    set_tests_properties(${_test} PROPERTIES ${_props} COST 1000
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;GTEST_TOTAL_SHARDS=${T_SHARDS};GTEST_SHARD_INDEX=${_i}")
  endforeach()
endfunction()

# Adds every immediate subfolder that has a CMakeLists.txt, in name order.
macro(qm_add_subdirs)
  file(GLOB _qm_children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT _qm_children)
  foreach(_qm_child IN LISTS _qm_children)
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${_qm_child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${_qm_child}/CMakeLists.txt)
      add_subdirectory(${_qm_child})
    endif()
  endforeach()
endmacro()

# Every target made in `dir` and the folders below it.
function(qm_targets_below dir out)
  get_property(_targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(_subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(_sub IN LISTS _subdirs)
    qm_targets_below(${_sub} _more)
    list(APPEND _targets ${_more})
  endforeach()
  set(${out} ${_targets} PARENT_SCOPE)
endfunction()

# Whether `target` links, itself or through our own libraries, a library whose name matches
# `pattern` (a regular expression over the link items, e.g. "^Qt6::" or "^GTest::").
function(qm_links target pattern out)
  set(_seen)
  set(_todo ${target})
  set(_found FALSE)
  while(_todo AND NOT _found)
    list(POP_FRONT _todo _t)
    if(_t IN_LIST _seen)
      continue()
    endif()
    list(APPEND _seen ${_t})
    get_target_property(_imported ${_t} IMPORTED)
    set(_items)
    if(NOT _imported)
      get_target_property(_items ${_t} LINK_LIBRARIES)
    endif()
    get_target_property(_iface ${_t} INTERFACE_LINK_LIBRARIES)
    foreach(_i IN LISTS _items _iface)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" _i "${_i}")
      if(_i MATCHES "${pattern}")
        set(_found TRUE)
        break()
      elseif(TARGET ${_i})
        list(APPEND _todo ${_i})
      endif()
    endforeach()
  endwhile()
  set(${out} ${_found} PARENT_SCOPE)
endfunction()

# Loading a precompiled header costs a second and a half a unit; the moc unit of a target whose
# sources declare no Qt meta-object is empty, so it is compiled without one. A class that later
# gains Q_OBJECT in such a target still builds (its moc unit then parses Qt's headers) until the
# next configure picks it up.
function(qm_moc_without_pch target)
  get_target_property(_automoc ${target} AUTOMOC)
  if(NOT _automoc)
    return()
  endif()
  get_target_property(_dir ${target} SOURCE_DIR)
  get_target_property(_sources ${target} SOURCES)
  foreach(_s IN LISTS _sources)
    if(_s MATCHES "^\\$<")
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH _s BASE_DIRECTORY ${_dir} OUTPUT_VARIABLE _path)
    cmake_path(REPLACE_EXTENSION _path LAST_ONLY .h OUTPUT_VARIABLE _header)
    foreach(_f IN ITEMS ${_path} ${_header})
      if(EXISTS ${_f})
        file(STRINGS ${_f} _meta REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE" LIMIT_COUNT 1)
        if(_meta)
          return()
        endif()
      endif()
    endforeach()
  endforeach()
  get_target_property(_autogen ${target} AUTOGEN_BUILD_DIR)
  if(NOT _autogen)
    get_target_property(_bin ${target} BINARY_DIR)
    set(_autogen ${_bin}/${target}_autogen)
  endif()
  set_source_files_properties(${_autogen}/mocs_compilation.cpp TARGET_DIRECTORY ${target}
    PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# The build's speed and size, once every target is made (the top CMakeLists.txt calls it last).
# With QM_LEAN_DEBUG every unit gets line tables only (-g1): a failure's backtrace still names
# its lines, at a fraction of the objects' size and of the compile time; the debug information
# stays in .dwo files beside the objects (-gsplit-dwarf) instead of being copied into each of
# the two hundred programs that link them, and without the name index (-gno-pubnames) that
# split debug information otherwise puts into every program; test code (not the product it
# drives, nor the benchmarks) is optimised for debugging only (-Og), a third less compile time.
# With QM_PCH every target reads Qt's common headers (and the tests GoogleTest's) from one of
# two precompiled headers made once, instead of parsing them again in each unit. With QM_UNITY
# a product target's units are compiled QM_UNITY_BATCH at a time, as one unit (CMake's unity
# build): the project's own headers are parsed, and their inline functions and templates
# compiled, once a batch instead of once a unit; QM_UNITY_TESTS batches the test and benchmark
# units too. All OFF compile exactly as before.
function(qm_build_speed)
  set(_split)
  set(_lines)
  if(QM_LEAN_DEBUG)
    set(_split -gsplit-dwarf -gno-pubnames)
    set(_lines -g1)
    # GCC's maybe-uninitialized analysis reports Qt's own QString copies inside std::variant
    # at -Og, where nothing is uninitialised; the product's -O2 keeps the warning.
    set(_tests_opt -Og -Wno-maybe-uninitialized)
  endif()
  set(_product_pch <QString> <QStringList> <QList> <QHash> <QMap> <QSet> <QVariant> <QDate> <QDateTime>
    <QFile> <QDir> <QFileInfo> <QObject> <QTimer> <QRegularExpression> <QByteArray> <QCoreApplication>
    <QApplication> <QWidget> <QDialog> <QLabel> <QLineEdit> <QPushButton> <QComboBox> <QCheckBox>
    <QDateEdit> <QTabWidget> <QBoxLayout> <QGridLayout> <QMenu> <QRadioButton> <QToolButton>
    <QPlainTextEdit> <QTreeWidget> <QTableWidget> <QHeaderView> <QGroupBox> <QMessageBox> <QKeyEvent>
    <algorithm> <functional> <map> <memory> <optional> <string> <vector>)
  if(QM_PCH)
    # A precompiled header serves only units that define what it was made with: the hosts take
    # Qt's headers but none of the QT_<module>_LIB names a target's own Qt modules define, only
    # QT_NO_DEBUG as every Qt target has it.
    set(_qt_includes $<TARGET_PROPERTY:Qt6::Widgets,INTERFACE_INCLUDE_DIRECTORIES>
      $<TARGET_PROPERTY:Qt6::Gui,INTERFACE_INCLUDE_DIRECTORIES> $<TARGET_PROPERTY:Qt6::Core,INTERFACE_INCLUDE_DIRECTORIES>)
    set(_qt_defines $<$<NOT:$<CONFIG:Debug>>:QT_NO_DEBUG>)
    add_library(qm_pch STATIC ${PROJECT_SOURCE_DIR}/cmake/pch/Empty.cpp)
    set_target_properties(qm_pch PROPERTIES AUTOMOC OFF)
    target_include_directories(qm_pch SYSTEM PRIVATE ${_qt_includes})
    target_compile_definitions(qm_pch PRIVATE ${_qt_defines})
    qm_warnings(qm_pch)
    target_compile_options(qm_pch PRIVATE -fPIC ${_lines} ${_split})
    target_precompile_headers(qm_pch PRIVATE ${_product_pch})
    if(QM_BUILD_TESTS)
      add_library(qm_test_pch STATIC ${PROJECT_SOURCE_DIR}/cmake/pch/Empty.cpp)
      set_target_properties(qm_test_pch PROPERTIES AUTOMOC OFF)
      target_include_directories(qm_test_pch SYSTEM PRIVATE ${_qt_includes})
      target_compile_definitions(qm_test_pch PRIVATE ${_qt_defines})
      target_link_libraries(qm_test_pch PRIVATE GTest::gtest)
      qm_warnings(qm_test_pch)
      target_compile_options(qm_test_pch PRIVATE -fPIC ${_lines} ${_split})
      target_precompile_headers(qm_test_pch PRIVATE ${_product_pch} <QTemporaryDir> <gtest/gtest.h>)
    endif()
  endif()
  # Units compiled on their own in a unity build: each defines a file-local helper that another
  # unit of its target defines too, with the same name (the forms' own button and label makers).
  set(_alone
    backoffice/documents/DocumentQueryForm.cpp
    backoffice/documents/TF_S_DD.cpp
    backoffice/documents/TF_S_HH.cpp
    backoffice/documents/TF_S_XS.cpp
    backoffice/documents/TF_p_DD.cpp
    backoffice/reports/PriceProtectionForms.cpp
    core/sms/ui/TF_SMS.cpp
    backoffice/cashflow/tests/MoneySavesTest.cpp
    server/posting/tests/SalesReturnTest.cpp
    server/posting/tests/SalesServerTest.cpp)
  qm_targets_below(${PROJECT_SOURCE_DIR} _targets)
  foreach(_t IN LISTS _targets)
    if(_t STREQUAL "qm_pch" OR _t STREQUAL "qm_test_pch")
      continue()
    endif()
    get_target_property(_type ${_t} TYPE)
    if(NOT _type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY|MODULE_LIBRARY)$")
      continue()
    endif()
    get_target_property(_dir ${_t} SOURCE_DIR)
    file(RELATIVE_PATH _rel ${PROJECT_SOURCE_DIR} ${_dir})
    set(_testcode FALSE)
    if("/${_rel}/" MATCHES "/(tests|bench)/")
      set(_testcode TRUE)
    endif()
    target_compile_options(${_t} PRIVATE ${_lines} ${_split})
    if("/${_rel}/" MATCHES "/tests/")
      target_compile_options(${_t} PRIVATE ${_tests_opt})
    endif()
    if(QM_UNITY AND (QM_UNITY_TESTS OR NOT _testcode))
      # A class of one unit may hold a type of that unit's anonymous namespace; GCC warns of it
      # only because the unit is now included into a batch rather than compiled as its own.
      set_target_properties(${_t} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE BATCH
        UNITY_BUILD_BATCH_SIZE ${QM_UNITY_BATCH})
      target_compile_options(${_t} PRIVATE -Wno-subobject-linkage)
      get_target_property(_sources ${_t} SOURCES)
      foreach(_s IN LISTS _sources)
        cmake_path(ABSOLUTE_PATH _s BASE_DIRECTORY ${_dir} OUTPUT_VARIABLE _path)
        file(RELATIVE_PATH _from_top ${PROJECT_SOURCE_DIR} ${_path})
        if(_from_top IN_LIST _alone)
          set_source_files_properties(${_path} TARGET_DIRECTORY ${_t} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
        endif()
      endforeach()
    endif()
    if(QM_PCH)
      # The few targets without Qt (or, for test code, without GoogleTest) parse their headers.
      qm_links(${_t} "^Qt6::" _qt)
      if(_qt AND _testcode AND QM_BUILD_TESTS)
        qm_links(${_t} "^GTest::" _gtest)
        if(_gtest)
          target_precompile_headers(${_t} REUSE_FROM qm_test_pch)
        endif()
      elseif(_qt AND NOT _testcode)
        target_precompile_headers(${_t} REUSE_FROM qm_pch)
      endif()
      qm_moc_without_pch(${_t})
    endif()
  endforeach()
endfunction()
