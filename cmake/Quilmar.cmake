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
