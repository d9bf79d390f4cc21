# The engine's tests run tables that kleangen generates from a test description. The tests
# target is made after this fragment, so the tables are added once the directory is done.
include(${CMAKE_CURRENT_SOURCE_DIR}/compilers/cmake/kleangen.cmake)
function(_treekit_klean_test_tables)
  if(TARGET treekit_tests)
    mrv_klean_tables(treekit_tests ${CMAKE_CURRENT_SOURCE_DIR}/tests/scanner_engine.scan kltest)
    mrv_klean_tables(treekit_tests ${CMAKE_CURRENT_SOURCE_DIR}/tests/scanner_engine_other.scan
                     kltest2)
  endif()
endfunction()
cmake_language(DEFER CALL _treekit_klean_test_tables)
