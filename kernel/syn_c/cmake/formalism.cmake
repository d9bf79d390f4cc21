# The C formalism is generated from its table: C_1_Init, the exported C_1_op_*, C_1_ph_* and
# C_1_fr_* variables (source) and their declarations (header syn_c/c_formalism.h).
include(${CMAKE_SOURCE_DIR}/kernel/treekit/formalism/formalism.cmake)
mrv_formalism(${MRV_COMPONENT} ${CMAKE_CURRENT_SOURCE_DIR}/formalism/c_formalism.tbl C
              syn_c/c_formalism.h)
