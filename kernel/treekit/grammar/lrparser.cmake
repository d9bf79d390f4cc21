# Parsers of the backtracking LR engine, generated from a grammar description:
#   grammar_gen.tcl  description -> yacc grammar + per-rule tree actions (<prefix>_actions.inc)
#   byacc -B         yacc grammar -> parser with backtracking tables
#   tables_gen.tcl   that parser  -> the engine's constant tables (<prefix>_tables.cpp)
# Everything generated lives in the build tree.
find_program(MRV_BYACC NAMES byacc REQUIRED)
set(MRV_LR_GRAMMAR_DIR ${CMAKE_CURRENT_LIST_DIR})

# mrv_lr_parser(<target> <grammar> <tokens.def> <formalism.tbl> <prefix>)
function(mrv_lr_parser target grammar tokens formalism prefix)
  set(_gdir ${MRV_LR_GRAMMAR_DIR})
  set(_dir ${CMAKE_CURRENT_BINARY_DIR}/lrparser)
  set(_y ${_dir}/${prefix}_grammar.y)
  set(_inc ${_dir}/${prefix}_actions.inc)
  set(_tab ${_dir}/${prefix}_grammar.tab.c)
  set(_cpp ${_dir}/${prefix}_tables.cpp)
  file(MAKE_DIRECTORY ${_dir})
  add_custom_command(OUTPUT ${_y} ${_inc}
    COMMAND ${MRV_TCLSH} ${_gdir}/grammar_gen.tcl ${grammar} ${tokens} ${formalism} ${_y} ${_inc}
    DEPENDS ${_gdir}/grammar_gen.tcl ${_gdir}/write_whole.tcl ${grammar} ${tokens} ${formalism}
    COMMENT "Generating the ${prefix} grammar and its actions"
    VERBATIM)
  add_custom_command(OUTPUT ${_tab}
    COMMAND ${MRV_BYACC} -B -o ${_tab} ${_y}
    DEPENDS ${_y}
    COMMENT "Generating the ${prefix} parse tables (byacc -B)"
    VERBATIM)
  add_custom_command(OUTPUT ${_cpp}
    COMMAND ${MRV_TCLSH} ${_gdir}/tables_gen.tcl ${prefix} ${_tab} ${_cpp}
    DEPENDS ${_gdir}/tables_gen.tcl ${_gdir}/write_whole.tcl ${_tab}
    COMMENT "Extracting the ${prefix} parse tables"
    VERBATIM)
  target_sources(${target} PRIVATE ${_cpp} ${_inc})
  target_include_directories(${target} PRIVATE ${_dir} ${CMAKE_CURRENT_SOURCE_DIR}/src)
endfunction()
