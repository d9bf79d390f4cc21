# The grammar-description language, all of it generated from the sources under
# compilers/src/ziror: its formalism (table), scanner (kleangen) and parser (grammar_gen + byacc -B).
# Its printer is written by riric from ziror.rr (see the kit's CMakeLists.txt).
include(${CMAKE_CURRENT_SOURCE_DIR}/formalism/formalism.cmake)
include(${CMAKE_CURRENT_SOURCE_DIR}/grammar/lrparser.cmake)
include(${CMAKE_CURRENT_SOURCE_DIR}/compilers/cmake/kleangen.cmake)
set(_zdir ${CMAKE_CURRENT_SOURCE_DIR}/compilers/src/ziror)
mrv_formalism(${MRV_COMPONENT} ${_zdir}/ziror_formalism.tbl RAROD treekit/ziror_formalism.h)
mrv_klean_tables(${MRV_COMPONENT} ${_zdir}/ziror.scan ziror_scan)
mrv_lr_parser(${MRV_COMPONENT} ${_zdir}/ziror.grm ${_zdir}/ziror_tokens.def
              ${_zdir}/ziror_formalism.tbl Ziror)
target_sources(${MRV_COMPONENT} PRIVATE ${_zdir}/ziror_parse.cpp)
target_include_directories(${MRV_COMPONENT} PRIVATE ${_zdir})
# The ZIROR compiler (definition checks, parser generator, formalism code writer).
target_sources(${MRV_COMPONENT} PRIVATE ${_zdir}/rarodc_syntax.cpp ${_zdir}/rarodc_parser.cpp
               ${_zdir}/astc_code.cpp)
