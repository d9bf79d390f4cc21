# mrv_formalism(<target> <table> <LANG> <header include name>): generates a formalism's
# definition (<LANG>_<version>_Init and its exported handles) from its table. The source and
# header are build outputs in the target's binary directory.
set(MRV_FORMALISM_GEN ${CMAKE_CURRENT_LIST_DIR}/formalism_gen.tcl)

function(mrv_formalism target table lang header)
  get_filename_component(_base ${header} NAME_WE)
  set(_gen_inc ${CMAKE_CURRENT_BINARY_DIR}/generated/include)
  set(_gen_src ${CMAKE_CURRENT_BINARY_DIR}/generated/${_base}.cpp)
  set(_gen_hdr ${_gen_inc}/${header})
  add_custom_command(
    OUTPUT ${_gen_src} ${_gen_hdr}
    COMMAND ${MRV_TCLSH} ${MRV_FORMALISM_GEN} ${table} ${lang} ${_gen_src} ${_gen_hdr} ${header}
    DEPENDS ${MRV_FORMALISM_GEN} ${table}
    COMMENT "Generating the ${lang} formalism"
    VERBATIM)
  target_sources(${target} PRIVATE ${_gen_src} ${_gen_hdr})
  target_include_directories(${target} PUBLIC ${_gen_inc})
endfunction()
