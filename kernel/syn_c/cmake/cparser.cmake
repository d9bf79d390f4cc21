# The C parser: an instance of the kit's backtracking LR engine, generated from its grammar
# description (the pipeline and mrv_lr_parser come from the kit).
include(${CMAKE_SOURCE_DIR}/kernel/treekit/grammar/lrparser.cmake)

mrv_lr_parser(${MRV_COMPONENT} ${CMAKE_CURRENT_SOURCE_DIR}/grammar/c.grm
              ${CMAKE_CURRENT_SOURCE_DIR}/scanner/c_tokens.def
              ${CMAKE_CURRENT_SOURCE_DIR}/formalism/c_formalism.tbl C)

# The parser's tests run with the real dialect configuration, so they have their own program
# (the scanner's tests replace the configuration lookup for theirs).
file(GLOB _cparser_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/parser/*.cpp)
if(_cparser_tests)
  # Real code (the SQLite amalgamation) among them.
  mrv_test(syn_c_parser_tests SOURCES ${_cparser_tests} LIBS ${MRV_COMPONENT} mvplatform
           TIMEOUT ${MRV_LONG_TEST_TIMEOUT})
  if(TARGET syn_c_parser_tests)
    target_include_directories(syn_c_parser_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
  endif()
endif()
