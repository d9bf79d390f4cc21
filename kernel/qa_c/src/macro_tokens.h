// The tokens of a macro body, read again from its text lines by a scanner of its own.
#pragma once

#include <string>
#include <vector>

#include <treekit/vtp.h>

namespace qa_c {

// Each token is its class letter followed by its text: O operator or punctuator, K keyword,
// N name, I integer, F floating constant, C character constant, S string literal, X any other
// character. The words that only C++ reserves are K for C++ and N for C. Blanks and comments
// give no token; a block comment may go on over several lines of the body.
std::vector<std::string> MacroBodyTokens(VTP_TreeP body, bool cxx);

}  // namespace qa_c
