# The printing layouts of the C formalism are data: the table is checked and embedded in the
# library, and the printing rules interpret it.
set(_pdir ${CMAKE_CURRENT_SOURCE_DIR}/printer)
set(_layouts_src ${CMAKE_CURRENT_BINARY_DIR}/generated/c_layouts_data.cpp)

add_custom_command(
  OUTPUT ${_layouts_src}
  COMMAND ${MRV_TCLSH} ${_pdir}/layouts_gen.tcl ${_pdir}/c_layouts.tbl
          ${CMAKE_CURRENT_SOURCE_DIR}/formalism/c_formalism.tbl ${_layouts_src}
  DEPENDS ${_pdir}/layouts_gen.tcl ${_pdir}/c_layouts.tbl ${CMAKE_CURRENT_SOURCE_DIR}/formalism/c_formalism.tbl
  COMMENT "Embedding the C printing layouts"
  VERBATIM)

target_sources(${MRV_COMPONENT} PRIVATE ${_layouts_src})
