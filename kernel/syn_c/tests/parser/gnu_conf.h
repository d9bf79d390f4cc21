// The dialect of preprocessed GNU sources: ANSI C plus the compiler words that system headers
// leave in them. Shared by the parser tests and the parser benchmark.
#pragma once

#include <initializer_list>

#include <syn_c/c_conf.h>
#include <syn_c/c_formalism.h>
#include <syn_c/c_types.h>
#include <treekit/vtp.h>

namespace cparse {

inline void InitOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  VTP_Init();
  C_1_Init();
  C_InitConf();
}

inline C_ConfP GnuConf() {
  static C_ConfP conf = nullptr;
  if (conf) return conf;
  InitOnce();
  conf = C_CopyConf(C_PredefConfs[1]);
  for (const char* w : {"__restrict", "__restrict__", "restrict", "__inline", "__inline__",
                        "inline", "_Noreturn", "__const", "__volatile__"})
    C_ConfSetType(conf, w, C_CONF_TYPE_QUALIFIER);
  for (const char* w : {"_Bool", "__builtin_va_list", "__int128", "_Float128", "_Float64",
                        "_Float32", "_Float64x", "_Float32x", "_Complex"})
    C_ConfSetType(conf, w, C_CONF_TYPE_SPECIFIER);
  for (const char* w : {"__attribute__", "__asm__", "__asm", "asm"})
    C_ConfSetType(conf, w, C_CONF_COMMENT_FUNC_MACRO);
  C_ConfSetType(conf, "__extension__", C_CONF_COMMENT_MACRO);
  for (const char* w :
       {"__builtin_va_arg", "__builtin_offsetof", "__typeof__", "__builtin_types_compatible_p"})
    C_ConfSetType(conf, w, C_CONF_EXPRESSION_FUNC_MACRO);
  return conf;
}

}  // namespace cparse
