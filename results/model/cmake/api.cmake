# The model's Tcl glue, the workbench project's reflection and the import entries
# (results/model/api/). The project tables are generated from api/tables/project.refl.
set(_api ${CMAKE_CURRENT_SOURCE_DIR}/api)
set(_api_gen ${CMAKE_CURRENT_BINARY_DIR}/generated/project_tables.cpp)
add_custom_command(
  OUTPUT ${_api_gen}
  COMMAND ${MRV_TCLSH} ${_api}/tables/refl_gen.tcl ${_api}/tables/project.refl ${_api_gen}
  DEPENDS ${_api}/tables/refl_gen.tcl ${_api}/tables/project.refl
  COMMENT "Generating the workbench project's reflection tables"
  VERBATIM)
file(GLOB _api_srcs CONFIGURE_DEPENDS ${_api}/src/*.cpp)
target_sources(${MRV_COMPONENT} PRIVATE ${_api_srcs} ${_api_gen})
target_include_directories(${MRV_COMPONENT} PUBLIC ${_api}/include PRIVATE ${_api}/src)
target_link_libraries(${MRV_COMPONENT} PUBLIC tclbridge)

file(GLOB _api_tests CONFIGURE_DEPENDS ${_api}/tests/*.cpp)
if(_api_tests)
  mrv_test(mvdata_api_tests SOURCES ${_api_tests} LIBS ${MRV_COMPONENT})
  if(TARGET mvdata_api_tests)
    target_include_directories(mvdata_api_tests PRIVATE ${_api}/src)
  endif()
endif()
mrv_script_test(mvdata_refl_gen
  COMMAND bash ${_api}/tests/refl_gen_test.sh ${_api}/tables/refl_gen.tcl ${MRV_TCLSH})
# The results model's tables (context MORVANE), from api/tables/morvane.refl.
set(_morvane_gen ${CMAKE_CURRENT_BINARY_DIR}/generated/morvane_tables.cpp)
add_custom_command(
  OUTPUT ${_morvane_gen}
  COMMAND ${MRV_TCLSH} ${_api}/tables/refl_gen.tcl ${_api}/tables/morvane.refl ${_morvane_gen}
  DEPENDS ${_api}/tables/refl_gen.tcl ${_api}/tables/morvane.refl
  COMMENT "Generating the results model's reflection tables"
  VERBATIM)
target_sources(${MRV_COMPONENT} PRIVATE ${_morvane_gen})
