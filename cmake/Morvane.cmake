# Helpers shared by every component.

# mrv_program(<name> SOURCES ... [LIBS ...]): a program of the installation (bin/).
function(mrv_program name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS})
  add_dependencies(${name} install_tree)
endfunction()

# Programs the build runs to make sources (zirorc, riric, kleangen) live in buildtools/ beside the
# installation tree, not in its bin/: they are not part of the suite. Script tests that run them
# find the folder in MRV_BUILD_TOOL_DIR.
set(MRV_BUILD_TOOL_DIR ${CMAKE_BINARY_DIR}/buildtools)

# mrv_build_tool(<name> SOURCES ... [LIBS ...]): a program the build runs (buildtools/).
function(mrv_build_tool name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${MRV_BUILD_TOOL_DIR})
endfunction()

# Seconds a test may take before CTest stops it, unless it names its own TIMEOUT. Measured on 2
# cores (taskset -c 0,1) with the sanitizer build, four tests at once on a busy machine: the
# slowest ordinary test took 9 s, the slowest over real code (the SQLite amalgamation) 55 s; those
# and the tests that build with gcc are declared LONG (mrv_script_tests) or with TIMEOUT. The
# margins are wide because a shared CI machine can be many times slower; a stop means a hang.
set(MRV_TEST_TIMEOUT 240)
set(MRV_LONG_TEST_TIMEOUT 900)

# The sanitizer build compiles the test programs' own sources at -O0 and without debug
# information: what they test is the libraries (at -O1, with line tables, so that a report still
# names the line of the code under test), and their GoogleTest cases compile in half the time
# unoptimised and in a fifth less again without the line tables of every template they instantiate.
#
# The test programs that link Qt's widgets share one precompiled header of GoogleTest, the standard
# library and Qt's widgets (MRV_TEST_PCH): parsing those headers is most of such a source's
# compile time (130k lines after preprocessing). The others gain nothing from one: loading it
# costs what parsing their headers does. Besides mrv_test/paths.h (which must come first, and GCC
# takes a precompiled header only when nothing comes before it), only system headers go in. Qt's
# keywords (slots, signals, emit) are then macros in every source of such a program.
option(MRV_TEST_PCH "Precompile the headers of the test programs that link Qt's widgets" ON)
set(MRV_TEST_PCH_HEADERS <gtest/gtest.h> <algorithm> <filesystem> <fstream> <functional> <map>
  <memory> <optional> <sstream> <string> <vector> <QApplication> <QWidget> <QDialog>
  <QMainWindow> <QImage> <QPainter> <QMouseEvent> <QKeyEvent> <QLineEdit> <QListWidget>
  <QTreeWidget> <QPushButton>)

# What every test program includes first (mrv_test(), below).
set(MRV_TEST_PATHS_H ${CMAKE_SOURCE_DIR}/tests/support/include/mrv_test/paths.h)

# _mrv_links_qt_widgets(<out> <lib>...): whether the libraries, or what they link, hold Qt's widgets.
function(_mrv_links_qt_widgets out)
  set(_seen)
  set(_todo ${ARGN})
  set(${out} FALSE PARENT_SCOPE)
  while(_todo)
    list(POP_FRONT _todo lib)
    # Qt's targets are imported where Qt was found only: known by name.
    if(lib STREQUAL "Qt6::Widgets")
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
    if(lib IN_LIST _seen OR NOT TARGET ${lib} OR lib MATCHES "::")
      continue()
    endif()
    list(APPEND _seen ${lib})
    get_target_property(_type ${lib} TYPE)
    get_target_property(_iface ${lib} INTERFACE_LINK_LIBRARIES)
    if(_iface)
      list(APPEND _todo ${_iface})
    endif()
    if(NOT _type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(_links ${lib} LINK_LIBRARIES)
      if(_links)
        list(APPEND _todo ${_links})
      endif()
    endif()
  endwhile()
endfunction()

# _mrv_test_level(<target>): the optimisation of a test program's sources and of the header they
# precompile.
function(_mrv_test_level target)
  if(MRV_SANITIZE)
    target_compile_options(${target} PRIVATE -O0 -g0)
  endif()
endfunction()

# _mrv_test_pch(<target>): the test program reuses the one precompiled header, made by the first.
function(_mrv_test_pch target)
  set(_holder mrv_test_pch_qt)
  if(NOT TARGET ${_holder})
    find_package(Qt6 REQUIRED COMPONENTS Widgets)
    set(_main ${CMAKE_BINARY_DIR}/${_holder}.cpp)
    file(WRITE ${_main} "int main() { return 0; }\n")
    add_executable(${_holder} ${_main})
    target_link_libraries(${_holder} PRIVATE Qt6::Widgets GTest::gtest)
    set_target_properties(${_holder} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    # No definition of the test programs' own: GCC refuses a header precompiled under another
    # value of a macro the user's command line defines, even one the header never reads.
    _mrv_test_level(${_holder})
    target_precompile_headers(${_holder} PRIVATE ${MRV_TEST_PCH_HEADERS} ${MRV_TEST_PATHS_H})
    # ccache knows a precompiled header only from the preprocessor's pragma naming it.
    target_compile_options(${_holder} PRIVATE -fpch-preprocess)
  endif()
  target_precompile_headers(${target} REUSE_FROM ${_holder})
  target_compile_options(${target} PRIVATE -fpch-preprocess)
endfunction()

# _mrv_test_cost(<test> <timeout>): a test given a longer timeout is a slow one; CTest starts the
# costliest first, so that with few cores the slowest do not run alone at the end. (CTest learns
# every test's cost from a run; a fresh build folder has only these.)
function(_mrv_test_cost test timeout)
  if(timeout GREATER MRV_TEST_TIMEOUT)
    set_tests_properties(${test} PROPERTIES COST ${timeout})
  endif()
endfunction()

# mrv_test(<name> SOURCES ... [LIBS ...] [ENV ...] [TIMEOUT <s>] [XVFB]): a GoogleTest program run by
# CTest. Test programs live outside bin/ so that the installation holds only the suite's programs.
# MRV_INSTALL_DIR in the environment names the installation tree; MRV_SOURCE_DIR the repository.
# XVFB: the program needs an X display and runs on a virtual one of its own (skipped without Xvfb).
function(mrv_test name)
  if(NOT MRV_TESTS)
    return()
  endif()
  cmake_parse_arguments(A "XVFB" "TIMEOUT" "SOURCES;LIBS;ENV" ${ARGN})
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT ${MRV_TEST_TIMEOUT})
  endif()
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS} mrv_test_support GTest::gtest GTest::gtest_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  # The roots reach the test at run time (mrv_test/paths.h), never as absolute paths on the
  # command line: one compile then serves every clone through the compiler cache. A program that
  # takes the precompiled header finds paths.h in it: GCC uses a precompiled header only when
  # nothing comes before it.
  set(_widgets FALSE)
  if(MRV_TEST_PCH)
    _mrv_links_qt_widgets(_widgets ${A_LIBS})
  endif()
  if(_widgets)
    _mrv_test_pch(${name})
  else()
    target_compile_options(${name} PRIVATE
      "$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include ${MRV_TEST_PATHS_H}>")
  endif()
  # GCC 12 at -O3 (a plain Release build) reports impossible sizes in libstdc++'s inlined string
  # copies of the test programs (-Wstringop-overflow, -Warray-bounds and -Wnonnull, all placed in
  # char_traits.h and stl_algobase.h): off for the test programs on that compiler.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
     AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${name} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-Wno-stringop-overflow>
      $<$<COMPILE_LANGUAGE:CXX>:-Wno-array-bounds> $<$<COMPILE_LANGUAGE:CXX>:-Wno-nonnull>)
  endif()
  target_compile_definitions(${name} PRIVATE
    "MRV_INSTALL_DIR=::mrv::test::InstallDir()" "MRV_SOURCE_DIR=::mrv::test::SourceDir()")
  mrv_test_path(${name} MRV_TEST_SOURCE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  _mrv_test_level(${name})
  add_dependencies(${name} install_tree)
  # One CTest entry per test program: starting a sanitized process per case costs more than the
  # cases themselves on small machines. GoogleTest's own output names a failing case.
  if(A_XVFB)
    add_test(NAME ${name} COMMAND bash ${CMAKE_SOURCE_DIR}/tests/support/on_xvfb.sh
      $<TARGET_FILE:${name}> --gtest_brief=1 WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77)
  else()
    add_test(NAME ${name} COMMAND ${name} --gtest_brief=1 WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${A_TIMEOUT}
    ENVIRONMENT "MRV_INSTALL_DIR=${MRV_INSTALL_DIR};MRV_SOURCE_DIR=${CMAKE_SOURCE_DIR};LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/cmake/lsan.supp;${A_ENV}")
  _mrv_test_cost(${name} ${A_TIMEOUT})
endfunction()

# mrv_test_path(<test target> <macro> <path>): the macro names the path in the test's code, as
# a call of mrv_test/paths.h with the path relative to the repository or to the build folder (a
# generator expression such as $<TARGET_FILE:x> is fine), so that the command line stays the same
# in every clone.
function(mrv_test_path target macro path)
  string(FIND "${path}" "${CMAKE_SOURCE_DIR}/" _at)
  if(path STREQUAL CMAKE_SOURCE_DIR)
    set(_call "::mrv::test::SourceDir()")
  elseif(_at EQUAL 0)
    file(RELATIVE_PATH _rel ${CMAKE_SOURCE_DIR} ${path})
    set(_call "::mrv::test::SourcePath(\"${_rel}\")")
  else()
    set(_call "::mrv::test::BuildPath(\"$<PATH:RELATIVE_PATH,${path},${CMAKE_BINARY_DIR}>\")")
  endif()
  target_compile_definitions(${target} PRIVATE "${macro}=${_call}")
endfunction()

# mrv_script_test(<name> COMMAND ... [ENV ...] [TIMEOUT <s>]): an end-to-end test that runs the
# real programs. Exit status 77 means skipped (outside material missing; see tests/support/lib.sh).
function(mrv_script_test name)
  if(NOT MRV_TESTS)
    return()
  endif()
  cmake_parse_arguments(A "" "TIMEOUT" "COMMAND;ENV" ${ARGN})
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT ${MRV_TEST_TIMEOUT})
  endif()
  add_test(NAME ${name} COMMAND ${A_COMMAND})
  set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT ${A_TIMEOUT}
    ENVIRONMENT "MRV_INSTALL_DIR=${MRV_INSTALL_DIR};MRV_SOURCE_DIR=${CMAKE_SOURCE_DIR};\
MRV_BUILD_TOOL_DIR=${MRV_BUILD_TOOL_DIR};\
LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/cmake/lsan.supp;${A_ENV}")
  _mrv_test_cost(${name} ${A_TIMEOUT})
endfunction()

# mrv_script_tests(<prefix> [LONG <name> ...]): every tests/*_test.sh of the folder as the script
# test <prefix>_<name>; those named after LONG run over real code and get the longer timeout.
function(mrv_script_tests prefix)
  cmake_parse_arguments(A "" "" "LONG" ${ARGN})
  file(GLOB _scripts CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*_test.sh)
  foreach(script IN LISTS _scripts)
    get_filename_component(_name ${script} NAME_WE)
    set(_timeout ${MRV_TEST_TIMEOUT})
    if(_name IN_LIST A_LONG)
      set(_timeout ${MRV_LONG_TEST_TIMEOUT})
    endif()
    mrv_script_test(${prefix}_${_name} TIMEOUT ${_timeout} COMMAND bash ${script})
  endforeach()
endfunction()

# mrv_component(<name> TYPE STATIC|SHARED|OBJECT [LIBS ...] [TEST_LIBS ...] [ENV ...]):
# the library of one component directory, laid out as
#   include/<name>/...   public headers (include/ is the public include root)
#   src/*.cpp, src/*.c   sources (picked up as they are added)
#   cmake/*.cmake        optional fragments (generated sources, extra targets), included in name order
#   tests/*.cpp          GoogleTest cases, built into <name>_tests (ENV: their environment)
function(mrv_component name)
  cmake_parse_arguments(A "" "TYPE" "LIBS;TEST_LIBS;ENV" ${ARGN})
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/src/*.c)
  if(NOT _srcs)
    # A component that has only headers so far still gets a target others can link.
    set(_stub ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${_stub} "// empty\n")
    set(_srcs ${_stub})
  endif()
  add_library(${name} ${A_TYPE} ${_srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${A_LIBS})
  set(MRV_COMPONENT ${name} PARENT_SCOPE)
  set(MRV_COMPONENT ${name})
  file(GLOB _frags CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/cmake/*.cmake)
  list(SORT _frags)
  foreach(f IN LISTS _frags)
    include(${f})
  endforeach()
  file(GLOB _tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(_tests)
    mrv_test(${name}_tests SOURCES ${_tests} LIBS ${name} ${A_TEST_LIBS} ENV ${A_ENV})
    if(TARGET ${name}_tests)
      target_include_directories(${name}_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
    endif()
  endif()
endfunction()

# mrv_bison(<grammar.y> <name> <comment>): the parser of a bison grammar, generated at build time
# into <name>.cpp and <name>.h under the component's generated/<name>/ and compiled into the
# current component. Warnings fail the build, so does a conflict count the grammar's %expect
# does not state.
function(mrv_bison grammar name comment)
  find_program(BISON_EXECUTABLE bison REQUIRED)
  set(_out ${CMAKE_CURRENT_BINARY_DIR}/generated/${name})
  file(MAKE_DIRECTORY ${_out})
  add_custom_command(
    OUTPUT ${_out}/${name}.cpp ${_out}/${name}.h
    COMMAND ${BISON_EXECUTABLE} -Wall -Werror --defines=${_out}/${name}.h -o ${_out}/${name}.cpp
            ${grammar}
    DEPENDS ${grammar}
    COMMENT "${comment}"
    VERBATIM)
  target_sources(${MRV_COMPONENT} PRIVATE ${_out}/${name}.cpp ${_out}/${name}.h)
  target_include_directories(${MRV_COMPONENT} PRIVATE ${_out})
endfunction()

# Unity builds (MRV_UNITY): the C++ sources of each target compile MRV_UNITY_BATCH at a time, as
# one translation unit that includes them. Most of a source's compile time goes to the headers it
# includes (Qt's and GoogleTest's above all) and to the inline and template code they make every
# object carry; a batch parses and compiles those once. The generated units include their
# sources by paths relative to themselves, so that a unit's text is the same in every clone and
# the compiler cache serves them all (CMake's own UNITY_BUILD writes absolute paths). A source
# stays alone when it is generated, has compile settings of its own or is marked MRV_NO_UNITY (a
# source property, or a target property for all of a target's sources). cmake/unity_apart.txt
# sets sources apart whose file-scope names clash with others of their target: alone, or in units
# of their own (a numbered set of the target's). GCC takes every source of a unit for a header
# and would warn of the classes they define over types of their anonymous namespaces
# (-Wsubobject-linkage): not in a unit.
option(MRV_UNITY "Compile each target's C++ sources in batches, one translation unit each" ON)
set(MRV_UNITY_BATCH 8 CACHE STRING "The most sources one unity translation unit includes")
file(STRINGS ${CMAKE_SOURCE_DIR}/cmake/unity_apart.txt _mrv_unity_lines REGEX "^[^#]")
set(_mrv_unity_apart)
set(_mrv_unity_sets)
foreach(_line IN LISTS _mrv_unity_lines)
  if(_line MATCHES "^([^ ]+)( +([0-9]+))? *$")
    list(APPEND _mrv_unity_apart ${CMAKE_MATCH_1})
    if(CMAKE_MATCH_3)
      list(APPEND _mrv_unity_sets ${CMAKE_MATCH_3})
    else()
      list(APPEND _mrv_unity_sets 0)
    endif()
  endif()
endforeach()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/cmake/unity_apart.txt)

# mrv_unity_builds(): batches the sources of every target defined so far (the top CMakeLists.txt
# calls it after the last folder).
function(mrv_unity_builds)
  if(NOT MRV_UNITY)
    return()
  endif()
  _mrv_unity_targets(_targets ${CMAKE_SOURCE_DIR})
  foreach(t IN LISTS _targets)
    _mrv_unity(${t})
  endforeach()
endfunction()

# _mrv_unity_targets(<out> <dir>): the targets of a folder and of the folders below it.
function(_mrv_unity_targets out dir)
  get_property(_all DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(_subs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(s IN LISTS _subs)
    _mrv_unity_targets(_more ${s})
    list(APPEND _all ${_more})
  endforeach()
  set(${out} ${_all} PARENT_SCOPE)
endfunction()

function(_mrv_unity target)
  get_target_property(_type ${target} TYPE)
  if(NOT _type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
    return()
  endif()
  get_target_property(_off ${target} MRV_NO_UNITY)
  if(_off)
    return()
  endif()
  get_target_property(_dir ${target} SOURCE_DIR)
  get_target_property(_bin ${target} BINARY_DIR)
  get_target_property(_sources ${target} SOURCES)
  # Each source's set: "" the target's first, a number one apart, "alone" none.
  set(_sets)
  set(_paths)
  foreach(s IN LISTS _sources)
    set(_set alone)
    set(_abs -)
    if(NOT s MATCHES "\\$<" AND s MATCHES "\\.cpp$")
      cmake_path(ABSOLUTE_PATH s BASE_DIRECTORY ${_dir} NORMALIZE OUTPUT_VARIABLE _abs)
      cmake_path(IS_PREFIX CMAKE_BINARY_DIR ${_abs} NORMALIZE _in_build)
      cmake_path(IS_PREFIX CMAKE_SOURCE_DIR ${_abs} NORMALIZE _in_source)
      if(_in_source AND NOT _in_build)
        set(_set "")
        foreach(p GENERATED COMPILE_OPTIONS COMPILE_DEFINITIONS COMPILE_FLAGS INCLUDE_DIRECTORIES
                  MRV_NO_UNITY)
          get_source_file_property(_v ${_abs} DIRECTORY ${_dir} ${p})
          if(_v)
            set(_set alone)
          endif()
        endforeach()
        file(RELATIVE_PATH _rel ${CMAKE_SOURCE_DIR} ${_abs})
        list(FIND _mrv_unity_apart ${_rel} _at)
        if(_set STREQUAL "" AND _at GREATER -1)
          list(GET _mrv_unity_sets ${_at} _set)
          if(_set EQUAL 0)
            set(_set alone)
          endif()
        endif()
      endif()
    endif()
    list(APPEND _sets "${_set}_")
    list(APPEND _paths "${_abs}")
  endforeach()
  # The units take the places of their first sources among the others, so that the objects link,
  # and their static objects (GoogleTest's test registrations among them) start, in the order the
  # target lists its sources. A set of one source leaves it alone.
  set(_distinct ${_sets})
  list(REMOVE_DUPLICATES _distinct)
  list(REMOVE_ITEM _distinct alone_)
  foreach(k IN LISTS _distinct)
    set(_count_${k} 0)
    set(_index_${k} 0)
    set(_text_${k})
    set(_left_${k} 0)
  endforeach()
  foreach(k IN LISTS _sets)
    if(NOT k STREQUAL "alone_")
      math(EXPR _left_${k} "${_left_${k}} + 1")
    endif()
  endforeach()
  foreach(k IN LISTS _distinct)
    set(_total_${k} ${_left_${k}})
  endforeach()
  set(_out ${_bin}/mrv_unity)
  set(_order)
  set(_units)
  set(_i 0)
  foreach(s IN LISTS _sources)
    list(GET _sets ${_i} k)
    list(GET _paths ${_i} _abs)
    math(EXPR _i "${_i} + 1")
    if(k STREQUAL "alone_" OR _total_${k} LESS 2)
      list(APPEND _order ${s})
      continue()
    endif()
    set(_name ${target}_${_index_${k}})
    if(NOT k STREQUAL "_")
      set(_name ${target}_set${k}${_index_${k}})
    endif()
    if(_count_${k} EQUAL 0)
      list(APPEND _order ${_out}/${_name}.cpp)
    endif()
    file(RELATIVE_PATH _rel ${_out} ${_abs})
    string(APPEND _text_${k} "#include \"${_rel}\"\n")
    math(EXPR _count_${k} "${_count_${k}} + 1")
    math(EXPR _left_${k} "${_left_${k}} - 1")
    if(_count_${k} EQUAL MRV_UNITY_BATCH OR _left_${k} EQUAL 0)
      _mrv_unity_write(${_out}/${_name}.cpp "${_text_${k}}")
      list(APPEND _units ${_out}/${_name}.cpp)
      math(EXPR _index_${k} "${_index_${k}} + 1")
      set(_text_${k})
      set(_count_${k} 0)
    endif()
  endforeach()
  if(NOT _units)
    return()
  endif()
  set_property(TARGET ${target} PROPERTY SOURCES ${_order})
  set_source_files_properties(${_units} DIRECTORY ${_dir} PROPERTIES
    COMPILE_OPTIONS -Wno-subobject-linkage)
endfunction()

# _mrv_unity_write(<file> <text>): written only when its text changes, so that a configure
# rebuilds nothing.
function(_mrv_unity_write file text)
  set(_text "// A unity translation unit of the build (MRV_UNITY, cmake/Morvane.cmake).\n${text}")
  if(EXISTS ${file})
    file(READ ${file} _old)
    if(_old STREQUAL _text)
      return()
    endif()
  endif()
  file(WRITE ${file} "${_text}")
endfunction()
