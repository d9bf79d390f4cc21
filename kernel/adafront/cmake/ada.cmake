# The Ada language made from its ZIROR description: formalism code, grammar tables and scanner
include(${CMAKE_SOURCE_DIR}/kernel/treekit/compilers/cmake/zirorlang.cmake)
include(${CMAKE_SOURCE_DIR}/kernel/treekit/compilers/cmake/ririprinter.cmake)
# (all in the build tree). Clients include the formalism header through adafront/adafront.h.
mrv_ziror_language(adafront ${CMAKE_CURRENT_SOURCE_DIR}/ada.zr Ada PREFIX ADA
                   SCANNER ${CMAKE_CURRENT_SOURCE_DIR}/ada.scan)
target_include_directories(adafront PUBLIC ${Ada_ZIROR_DIR} ${MRV_ZIROR_LANG_DIR}/include)
set(Ada_ZIROR_DIR ${Ada_ZIROR_DIR} PARENT_SCOPE)
# The printing rules (ADA_4_PP_Dispatch), written by riric from ada.rr for the formalism above.
mrv_riri_printer(adafront ${CMAKE_CURRENT_SOURCE_DIR}/ada.rr ${Ada_ZIROR_DIR}/Ada.ast Ada
                 DLL ADAFRONT_PP DEPENDS ziror_Ada)
target_include_directories(adafront PUBLIC ${Ada_RIRI_DIR})
