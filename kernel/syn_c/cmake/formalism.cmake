# The C formalism is generated from its table: C_1_Init, the exported C_1_op_*, C_1_ph_* and
# C_1_fr_* variables (source) and their declarations (header syn_c/c_formalism.h).
find_program(MRV_TCLSH NAMES tclsh8.6 tclsh REQUIRED)

set(_fdir ${CMAKE_CURRENT_SOURCE_DIR}/formalism)
set(_gen_inc ${CMAKE_CURRENT_BINARY_DIR}/generated/include)
set(_gen_src ${CMAKE_CURRENT_BINARY_DIR}/generated/c_formalism.cpp)
set(_gen_hdr ${_gen_inc}/syn_c/c_formalism.h)

add_custom_command(
  OUTPUT ${_gen_src} ${_gen_hdr}
  COMMAND ${MRV_TCLSH} ${_fdir}/formalism_gen.tcl ${_fdir}/c_formalism.tbl C
          ${_gen_src} ${_gen_hdr} syn_c/c_formalism.h
  DEPENDS ${_fdir}/formalism_gen.tcl ${_fdir}/c_formalism.tbl
  COMMENT "Generating the C formalism"
  VERBATIM)

target_sources(${MRV_COMPONENT} PRIVATE ${_gen_src} ${_gen_hdr})
target_include_directories(${MRV_COMPONENT} PUBLIC ${_gen_inc})
