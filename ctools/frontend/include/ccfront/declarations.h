// Declaration state shared by the front end's type-name tracking and the programs' actions.
#pragma once

extern int cc_typedef_seen;       // `typedef` among the specifiers being read
extern int cc_declaring_typedef;  // the current declarators declare type names
extern int
    cc_declare_in_scope;      // a declarator reusing a type name hides it (0 in lists and bodies)
extern char* cc_pending_tag;  // last struct or union tag not yet used (owned)
extern int cc_static_seen;    // `static` or `inline` among the current specifiers

// Back to the initial values (start of each file).
void cc_declarations_reset();
