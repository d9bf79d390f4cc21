# The printing rules of "JAVA" 1, written into C++ by riric from java.rr at build time for the
# formalism zirorc reads from java.zr (java.cmake, included before this fragment).
include(${CMAKE_SOURCE_DIR}/kernel/treekit/compilers/cmake/ririprinter.cmake)
mrv_riri_printer(syn_java ${CMAKE_CURRENT_SOURCE_DIR}/java.rr ${Java_ZIROR_DIR}/Java.ast Java
                 DEPENDS ziror_Java)
