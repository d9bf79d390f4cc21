# mrv_klean_tables(<target> <description> <prefix> [DEFINES sym...]):
# runs kleangen on a scanner description and adds the generated tables to <target>.
# The tables are build outputs in the target's binary directory, never committed.
function(mrv_klean_tables target desc prefix)
  cmake_parse_arguments(A "" "" "DEFINES" ${ARGN})
  set(_dir ${CMAKE_CURRENT_BINARY_DIR}/klean)
  set(_cpp ${_dir}/${prefix}.cpp)
  set(_h ${_dir}/${prefix}.h)
  set(_defs)
  foreach(d IN LISTS A_DEFINES)
    list(APPEND _defs -D ${d})
  endforeach()
  file(MAKE_DIRECTORY ${_dir})
  add_custom_command(OUTPUT ${_cpp} ${_h}
    COMMAND kleangen ${_defs} ${desc} ${_cpp} ${_h}
    DEPENDS kleangen ${desc}
    COMMENT "Generating scanner tables ${prefix}"
    VERBATIM)
  target_sources(${target} PRIVATE ${_cpp} ${_h})
  target_include_directories(${target} PRIVATE ${_dir})
endfunction()
