# Warnings for our own targets; third-party headers come in as system includes.
function(qm_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow=local
    -Wnon-virtual-dtor -Wcast-align -Woverloaded-virtual -Wformat=2 -Wimplicit-fallthrough)
  if(QM_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# A unit-test executable from sources, linked to GoogleTest and discovered by CTest. Tests of
# the suite HelperProcess are bodies a test starts in a child process of the same executable;
# CTest does not list them. A parameterised test is named by its suite's name generator (give
# every INSTANTIATE_TEST_SUITE_P one), never by a dump of its parameter's bytes.
function(qm_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  qm_warnings(${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  gtest_discover_tests(${name}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    TEST_FILTER "-HelperProcess.*"
    NO_PRETTY_VALUES
    DISCOVERY_TIMEOUT 60)
  # Beside one process a test, the whole program once in a random order: a test that leans on
  # what another left behind, or on running first, fails here (the seed is in the output).
  add_test(NAME ${name}.shuffled COMMAND ${name} --gtest_shuffle "--gtest_filter=-HelperProcess.*")
  set_tests_properties(${name}.shuffled PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 600 COST 1000)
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
