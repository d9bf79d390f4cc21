# A process analyses one language: the library initialised for C gets a test program of its own.
mrv_test(qa_c_c_tests
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/c/rules_c_test.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/tests/c/contexts_c_test.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/tests/c/metrics_c_test.cpp
  LIBS qa_c qa vql syn_c treekit vmcore)
if(TARGET qa_c_c_tests)
  target_include_directories(qa_c_c_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src
                                                  ${CMAKE_CURRENT_SOURCE_DIR}/tests)
endif()
