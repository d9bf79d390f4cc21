# mrv_ziror_language(<target> <description.zr> <Name> SCANNER <rules.scan> [PREFIX <C prefix>]
#                    [DLL <macro>]):
# makes a kit language from its ZIROR description at build time. zirorc writes the formalism
# description (<Name>.ast), its code (<Name>_f.c, compiled as C++, and <Name>_f.h), the grammar
# (<Name>.y) and the scanner fragment of its fixed tokens (<Name>2.l); byacc -B makes the parse
# tables, which tables_gen.tcl extracts with the rules' actions (<Name>_tables.cpp,
# <Name>_actions.inc: <Name>_Dispatch) and token codes (<Name>_tokens.h, namespace
# <Name>_tokens); kleangen makes the scanner (<Name>_scan.cpp/.h, prefix from the rules) from the
# language's hand-kept rules, whose "%insert" line takes the fixed tokens. The language's own
# driver source includes the generated headers. Everything generated lives in the build tree;
# <Name>_ZIROR_DIR names its folder and the custom target ziror_<Name> makes it.
get_filename_component(MRV_ZIROR_LANG_DIR ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
find_program(MRV_BYACC NAMES byacc REQUIRED)

function(mrv_ziror_language target desc name)
  cmake_parse_arguments(A "" "SCANNER;PREFIX;DLL" "" ${ARGN})
  set(_dir ${CMAKE_CURRENT_BINARY_DIR}/ziror/${name})
  set(_base ${_dir}/${name})
  set(_opts)
  if(A_PREFIX)
    list(APPEND _opts -prefix ${A_PREFIX})
  endif()
  if(A_DLL)
    list(APPEND _opts -dll ${A_DLL})
  endif()
  file(MAKE_DIRECTORY ${_dir})
  add_custom_command(
    OUTPUT ${_base}.ast ${_base}_f.c ${_base}_f.h ${_base}.y ${_base}2.l
    COMMAND zirorc ${_opts} ${desc} ${_base}
    DEPENDS zirorc ${desc}
    COMMENT "Compiling the ZIROR description of ${name}"
    VERBATIM)
  add_custom_command(
    OUTPUT ${_base}.tab.c
    COMMAND ${MRV_BYACC} -B -o ${_base}.tab.c ${_base}.y
    DEPENDS ${_base}.y
    COMMENT "Generating the ${name} parse tables (byacc -B)"
    VERBATIM)
  set(_gen ${MRV_ZIROR_LANG_DIR}/../grammar/tables_gen.tcl)
  add_custom_command(
    OUTPUT ${_dir}/${name}_tables.cpp ${_dir}/${name}_actions.inc ${_dir}/${name}_tokens.h
    COMMAND ${MRV_TCLSH} ${_gen} ${name} ${_base}.tab.c ${_dir}/${name}_tables.cpp
            ${_dir}/${name}_actions.inc ${_dir}/${name}_tokens.h
    DEPENDS ${_gen} ${MRV_ZIROR_LANG_DIR}/../grammar/write_whole.tcl ${_base}.tab.c
    COMMENT "Extracting the ${name} parse tables and actions"
    VERBATIM)
  add_custom_command(
    OUTPUT ${_dir}/${name}_scan.cpp ${_dir}/${name}_scan.h
    COMMAND kleangen -t ${_dir}/${name}_tokens.h ${A_SCANNER} ${_base}2.l
            ${_dir}/${name}_scan.cpp ${_dir}/${name}_scan.h
    DEPENDS kleangen ${A_SCANNER} ${_base}2.l ${_dir}/${name}_tokens.h
    COMMENT "Generating the ${name} scanner tables"
    VERBATIM)
  add_custom_target(ziror_${name} DEPENDS ${_base}.ast ${_base}_f.c ${_base}_f.h
    ${_dir}/${name}_tables.cpp ${_dir}/${name}_actions.inc ${_dir}/${name}_tokens.h
    ${_dir}/${name}_scan.cpp ${_dir}/${name}_scan.h)
  set_source_files_properties(${_base}_f.c PROPERTIES LANGUAGE CXX)
  target_sources(${target} PRIVATE ${_base}_f.c ${_dir}/${name}_tables.cpp ${_dir}/${name}_scan.cpp)
  target_include_directories(${target} PRIVATE ${_dir} ${MRV_ZIROR_LANG_DIR}/include)
  add_dependencies(${target} ziror_${name})
  set(${name}_ZIROR_DIR ${_dir} PARENT_SCOPE)
endfunction()
