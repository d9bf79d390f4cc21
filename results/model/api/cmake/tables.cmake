# The reflection tables of the workbench project, generated from tables/project.refl.
set(_api ${CMAKE_CURRENT_SOURCE_DIR})
set(_api_gen ${CMAKE_CURRENT_BINARY_DIR}/generated/project_tables.cpp)
add_custom_command(
  OUTPUT ${_api_gen}
  COMMAND ${MRV_TCLSH} ${_api}/tables/refl_gen.tcl ${_api}/tables/project.refl ${_api_gen}
  DEPENDS ${_api}/tables/refl_gen.tcl ${_api}/tables/project.refl
  COMMENT "Generating the workbench project's reflection tables"
  VERBATIM)
target_sources(${MRV_COMPONENT} PRIVATE ${_api_gen})
mrv_script_test(mvdata_refl_gen
  COMMAND bash ${_api}/tests/refl_gen_test.sh ${_api}/tables/refl_gen.tcl ${MRV_TCLSH})
# The results model's tables (context MORVANE), from tables/morvane.refl.
set(_morvane_gen ${CMAKE_CURRENT_BINARY_DIR}/generated/morvane_tables.cpp)
add_custom_command(
  OUTPUT ${_morvane_gen}
  COMMAND ${MRV_TCLSH} ${_api}/tables/refl_gen.tcl ${_api}/tables/morvane.refl ${_morvane_gen}
  DEPENDS ${_api}/tables/refl_gen.tcl ${_api}/tables/morvane.refl
  COMMENT "Generating the results model's reflection tables"
  VERBATIM)
target_sources(${MRV_COMPONENT} PRIVATE ${_morvane_gen})
