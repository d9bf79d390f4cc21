# mrv_winkit_resources(<target> <file>...): compiles resource notation files (menus, accelerators,
# toolbars, dialog templates, bitmaps and icons) with winkit_rc and adds the tables to <target>; they join the
# process's resource registry when the target is loaded and leave it when it is unloaded. The
# tables are build outputs in the target's binary directory, never committed.
function(mrv_winkit_resources target)
  set(_dir ${CMAKE_CURRENT_BINARY_DIR}/winkit_res)
  file(MAKE_DIRECTORY ${_dir})
  foreach(_file IN LISTS ARGN)
    get_filename_component(_abs ${_file} ABSOLUTE)
    get_filename_component(_name ${_file} NAME_WE)
    string(MAKE_C_IDENTIFIER "${target}_${_name}" _symbol)
    set(_cpp ${_dir}/${_symbol}.cpp)
    add_custom_command(OUTPUT ${_cpp}
      COMMAND winkit_rc ${_abs} ${_cpp} ${_symbol} ${_name}
      DEPENDS winkit_rc ${_abs}
      # The picture files the notation names, as winkit_rc lists them.
      DEPFILE ${_cpp}.d
      COMMENT "Compiling resources ${_file}"
      VERBATIM)
    target_sources(${target} PRIVATE ${_cpp})
  endforeach()
  target_link_libraries(${target} PRIVATE winkit_resources)
endfunction()
