# mrv_riri_printer(<target> <description.rr> <formalism.ast> <Name> [DLL <macro>] [DEPENDS <t>...]):
# riric writes a printer from its RIRI description at build time (<Name>_pp.c, compiled as C++,
# and <Name>_pp.h) for the formalism of the given description file; the target compiles it.
# <Name>_RIRI_DIR names the folder of what it writes.
function(mrv_riri_printer target desc ast name)
  cmake_parse_arguments(A "" "DLL" "DEPENDS" ${ARGN})
  set(_dir ${CMAKE_CURRENT_BINARY_DIR}/riri/${name})
  set(_opts)
  if(A_DLL)
    list(APPEND _opts -dll ${A_DLL})
  endif()
  file(MAKE_DIRECTORY ${_dir})
  add_custom_command(
    OUTPUT ${_dir}/${name}_pp.c ${_dir}/${name}_pp.h
    COMMAND riric ${_opts} ${ast} ${desc} ${_dir}/${name}
    DEPENDS riric ${desc} ${ast} ${A_DEPENDS}
    COMMENT "Writing the ${name} printer from its RIRI description"
    VERBATIM)
  # The written text is C that is also C++: it is compiled as C++ with the project's warnings.
  set_source_files_properties(${_dir}/${name}_pp.c PROPERTIES LANGUAGE CXX)
  target_sources(${target} PRIVATE ${_dir}/${name}_pp.c)
  get_filename_component(_kit ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../.. ABSOLUTE)
  # The written code includes the kit's print headers by their own names.
  target_include_directories(${target} PRIVATE ${_dir} ${_kit}/compilers/include
                             ${_kit}/include/treekit)
  set(${name}_RIRI_DIR ${_dir} PARENT_SCOPE)
endfunction()
