# The Ada language made from its ZIROR description: formalism code, grammar tables and scanner
include(${CMAKE_SOURCE_DIR}/kernel/treekit/compilers/cmake/zirorlang.cmake)
# (all in the build tree). Clients include the formalism header through adafront/adafront.h.
mrv_ziror_language(adafront ${CMAKE_CURRENT_SOURCE_DIR}/ada.zr Ada PREFIX ADA
                   SCANNER ${CMAKE_CURRENT_SOURCE_DIR}/ada.scan)
target_include_directories(adafront PUBLIC ${Ada_ZIROR_DIR} ${MRV_ZIROR_LANG_DIR}/include)
set(Ada_ZIROR_DIR ${Ada_ZIROR_DIR} PARENT_SCOPE)
