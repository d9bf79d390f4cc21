# The command table, menus, toolbar and keys, and the English string table, generated from
# tables/commands.tbl.
set(_ctab ${CMAKE_CURRENT_SOURCE_DIR}/tables)
set(_cgen_src ${CMAKE_CURRENT_BINARY_DIR}/generated/command_table.cpp)
set(_cgen_str ${MRV_INSTALL_DIR}/Locale/en/mvplugin.str)
set(_cwriter ${CMAKE_SOURCE_DIR}/results/model/assoc/write_file.tcl)
add_custom_command(
  OUTPUT ${_cgen_src} ${_cgen_str}
  COMMAND ${MRV_TCLSH} ${_ctab}/commands_gen.tcl ${_ctab}/commands.tbl ${_cgen_src} ${_cgen_str}
          ${_cwriter}
  DEPENDS ${_ctab}/commands_gen.tcl ${_ctab}/commands.tbl ${_cwriter}
  COMMENT "Generating the extension's command table and string table"
  VERBATIM)
target_sources(${MRV_COMPONENT} PRIVATE ${_cgen_src})
mrv_script_test(mvplugin_commands_gen
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tests/commands_gen_check.sh ${_ctab}/commands_gen.tcl
          ${MRV_TCLSH} ${_cwriter})
