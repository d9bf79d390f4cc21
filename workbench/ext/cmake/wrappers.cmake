# The wrappers' kind table and connection steps, generated from tables/wrappers.tbl and checked
# against the results model's association table.
set(_wtab ${CMAKE_CURRENT_SOURCE_DIR}/tables)
set(_wassoc ${CMAKE_SOURCE_DIR}/results/model/assoc)
set(_wgen_inc ${CMAKE_CURRENT_BINARY_DIR}/generated/include)
set(_wgen_hdr ${_wgen_inc}/mvplugin/wrapper_steps.h)
set(_wgen_src ${CMAKE_CURRENT_BINARY_DIR}/generated/wrapper_steps.cpp)
add_custom_command(
  OUTPUT ${_wgen_hdr} ${_wgen_src}
  COMMAND ${MRV_TCLSH} ${_wtab}/wrapper_gen.tcl ${_wtab}/wrappers.tbl ${_wassoc}/model.assoc
          ${_wgen_hdr} ${_wgen_src}
  DEPENDS ${_wtab}/wrapper_gen.tcl ${_wtab}/wrappers.tbl ${_wassoc}/model.assoc
          ${_wassoc}/assoc_read.tcl ${_wassoc}/write_file.tcl
  COMMENT "Generating the wrappers' kind table and connection steps"
  VERBATIM)
target_sources(${MRV_COMPONENT} PRIVATE ${_wgen_src} ${_wgen_hdr})
target_include_directories(${MRV_COMPONENT} PUBLIC ${_wgen_inc})
mrv_script_test(mvplugin_wrapper_gen
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tests/wrapper_gen_check.sh ${_wtab}/wrapper_gen.tcl
          ${_wassoc} ${MRV_TCLSH})
