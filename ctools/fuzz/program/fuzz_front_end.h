// What the front-end fuzz targets share: the set-up of the front end and one whole parse of a
// file through the built-in or the outside preprocessor.
#pragma once

#include <string>

#include "ccfront/dialects.h"
#include "ccfront/input.h"
#include "ccfront/lexer.h"
#include "ccfront/parser.h"
#include "ccfront/prepro.h"
#include "ccfront/session.h"

namespace mrv::fuzz {

inline void FrontEndInit() {
  cc_select_dialect("ansi");
  cc_set_actions(nullptr);
}

// Parses the file to its end; a definition file, when given, is read first (built-in
// preprocessor only, as the analyzer does); fullPrepro is the outside preprocessor.
inline void ParseFile(const std::string& path, bool outside, const std::string& fullPrepro = "",
                      const std::string& definitions = "") {
  cc_front() = cc_front_settings{};
  cc_front().outside_preprocessor = outside;
  if (outside) cc_front().full_prepro = fullPrepro;
  cc_begin_file();
  if (!outside && !definitions.empty()) cpp_read_def_file(definitions.c_str());
  if (cpp_start(path.c_str(), outside ? 1 : 0)) {
    cc_parse();
    while (!lex_at_end()) lex_scan();
  }
  cc_end_file();
}

}  // namespace mrv::fuzz
