# The widget commands' option tables, generated from tables/widgets.tbl.
set(_wdg_tab ${CMAKE_CURRENT_SOURCE_DIR}/tables)
set(_wdg_src ${CMAKE_CURRENT_BINARY_DIR}/generated/widget_tables.cpp)
add_custom_command(
  OUTPUT ${_wdg_src}
  COMMAND ${MRV_TCLSH} ${_wdg_tab}/widgets_gen.tcl ${_wdg_tab}/widgets.tbl ${_wdg_src}
  DEPENDS ${_wdg_tab}/widgets_gen.tcl ${_wdg_tab}/widgets.tbl
  COMMENT "Generating the widget commands' option tables"
  VERBATIM)
target_sources(${MRV_COMPONENT} PRIVATE ${_wdg_src})
