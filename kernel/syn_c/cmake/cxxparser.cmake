# The C++ parser: the second instance of the backtracking LR engine, generated from its own
# grammar description and the C++ token list (mrv_lr_parser comes from the kit).
mrv_lr_parser(${MRV_COMPONENT} ${CMAKE_CURRENT_SOURCE_DIR}/grammar/cxx.grm
              ${CMAKE_CURRENT_SOURCE_DIR}/scanner/cxx_tokens.def
              ${CMAKE_CURRENT_SOURCE_DIR}/formalism/c_formalism.tbl Cxx)

