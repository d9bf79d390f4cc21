// Declaration state shared by the front end's type-name tracking and the programs' actions.
#pragma once

#include <optional>
#include <string>

// Part of the record of the source being read (cc_decl() in session.h).
struct cc_declaration_state {
  int typedef_seen = 0;       // `typedef` among the specifiers being read
  int declaring_typedef = 0;  // the current declarators declare type names
  int declare_in_scope = 1;   // a declarator reusing a type name hides it (0 in lists and bodies)
  std::optional<std::string> pending_tag;  // last struct or union tag not yet used
  int static_seen = 0;                     // `static` or `inline` among the current specifiers
};

// Back to the initial values (start and end of each file).
void cc_declarations_reset();
