# The formalism "JAVA" 1, its grammar and its scanner, made at build time from java.zr and
# java.scan; clients see the generated header of the formalism's handles.
include(${CMAKE_SOURCE_DIR}/kernel/treekit/compilers/cmake/zirorlang.cmake)
mrv_ziror_language(syn_java ${CMAKE_CURRENT_SOURCE_DIR}/java.zr Java
                   SCANNER ${CMAKE_CURRENT_SOURCE_DIR}/java.scan)
target_include_directories(syn_java PUBLIC ${Java_ZIROR_DIR} ${MRV_ZIROR_LANG_DIR}/include)
# Read in this folder's CMakeLists.txt (this fragment runs inside mrv_component).
set(Java_ZIROR_DIR ${Java_ZIROR_DIR} PARENT_SCOPE)
