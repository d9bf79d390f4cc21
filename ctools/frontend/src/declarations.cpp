// The front end's own reduction actions: the scope tables of type names (so that the lexer tells
// typedef names from identifiers), the names and parameter names that declarators carry up to a
// function definition, and the empty values of the recovery productions. The programs' actions
// add their measures and models on top (they call cc_track_declarations first).
//
// At a function definition's declarator (points 21, 24, 27) cc_static_seen is left set: the
// program's component begin reads and clears it.
#include <cstdlib>
#include <cstring>

#include "ccfront/declarations.h"
#include "ccfront/keywords.h"
#include "ccfront/parser.h"
#include "ccfront/session.h"

int cc_typedef_seen = 0;
int cc_declaring_typedef = 0;
int cc_declare_in_scope = 1;
char* cc_pending_tag = nullptr;
int cc_static_seen = 0;

void cc_declarations_reset() {
  cc_typedef_seen = 0;
  cc_declaring_typedef = 0;
  cc_declare_in_scope = 1;
  std::free(cc_pending_tag);
  cc_pending_tag = nullptr;
  cc_static_seen = 0;
}

namespace {

void storage_class(int attribute) {
  if (attribute == KW_STATIC || attribute == KW_INLINE) cc_static_seen = 1;
  if (attribute == KW_TYPEDEF) cc_typedef_seen = 1;
}

// Points before a parameter list.
void save_for_list(cc_token_value* value) {
  value->saved_typedef = cc_declaring_typedef;
  value->saved_declare = cc_declare_in_scope;
  cc_declaring_typedef = 0;
  cc_declare_in_scope = 0;
}

void restore_after_list(const cc_token_value& point) {
  cc_declaring_typedef = point.saved_typedef;
  cc_declare_in_scope = point.saved_declare;
}

// Points after the '{' of a struct or union body.
void save_for_body(cc_token_value* value) {
  value->saved_typedef = cc_typedef_seen;
  value->saved_declare = cc_declare_in_scope;
  cc_typedef_seen = 0;
  cc_declare_in_scope = 0;
}

void restore_after_body(const cc_token_value& point) {
  cc_typedef_seen = point.saved_typedef;
  cc_declare_in_scope = point.saved_declare;
}

void set_pending_tag(const char* tag) {
  std::free(cc_pending_tag);
  cc_pending_tag = tag ? strdup(tag) : nullptr;
}

void empty_value(cc_token_value* value) {
  int line = value->line;
  *value = cc_token_value{};
  value->line = line;
}

void end_of_file_level_declaration() {
  cc_declare_in_scope = 1;
  cc_declaring_typedef = 0;
  cc_static_seen = 0;
}

}  // namespace

void cc_track_declarations(int production, cc_token_value* rhs, int count, cc_token_value* value) {
  (void)count;
  switch (production) {
    case 12:
    case 13:
    case 14:
    case 15: end_of_file_level_declaration(); break;
    case 16:
      end_of_file_level_declaration();
      cc_typedef_seen = 0;
      break;
    case 17: empty_value(value); break;
    case 21:
    case 24:
      scope_open_params(rhs[3].name_list);
      rhs[3].name_list = nullptr;
      break;
    case 27:
      scope_open_params(rhs[2].name_list);
      rhs[2].name_list = nullptr;
      break;
    case 23:
    case 26:
    case 29: scope_close(); break;
    case 30:
    case 31:
    case 32:
      empty_value(value);
      scope_close();
      break;

    case 108:
      if (cc_typedef_seen) cc_declaring_typedef = 1;
      cc_typedef_seen = 0;
      break;
    case 109:
    case 110:
      cc_declaring_typedef = 0;
      cc_static_seen = 0;
      cc_declare_in_scope = 1;
      break;
    case 111:
      cc_static_seen = 0;
      cc_declare_in_scope = 1;
      if (cc_typedef_seen) {
        if (cc_pending_tag) {
          scope_declare_type_name(cc_pending_tag);
          std::free(cc_pending_tag);
          cc_pending_tag = nullptr;
        }
        cc_typedef_seen = 0;
      }
      break;
    case 112: cc_declare_in_scope = 1; break;
    case 113:
      cc_static_seen = 0;
      cc_declare_in_scope = 0;
      if (!cpp_gnu_enabled())
        cc_warning_here("\"...\" is not authorized in non ANSI parameter declaration");
      break;
    case 119:
    case 125: storage_class(rhs[2].keyword_attribute); break;
    case 121: storage_class(rhs[1].keyword_attribute); break;

    case 150:
    case 152:
      // The declarator's name is not needed beyond its declaration.
      value->text = nullptr;
      value->name_list = nullptr;
      break;
    case 157:
    case 158:
    case 162:
    case 163: value->name_list = nullptr; break;

    // Declarators: the declared name and the innermost function declarator's parameter names.
    case 191:
    case 217:
      value->text = rhs[2].text;
      value->name_list = rhs[2].name_list;
      break;
    case 192:
    case 216:
    case 197:
    case 208:
    case 218:
      value->text = rhs[3].text;
      value->name_list = rhs[3].name_list;
      break;
    case 193:
    case 204:
    case 278: save_for_list(value); break;
    case 214:
      save_for_list(value);
      if (cc_static_seen && rhs[1].text) cc_static_names_add(rhs[1].text);
      break;
    case 282: save_for_list(value); break;
    case 194:
    case 215:
      restore_after_list(rhs[3]);
      if (!rhs[1].name_list) value->name_list = rhs[4].name_list;
      break;
    case 205:
    case 279: restore_after_list(rhs[3]); break;
    case 283:
      restore_after_list(rhs[2]);
      value->name_list = nullptr;
      break;
    case 198:
    case 209:
      if (!cc_declaring_typedef && cc_declare_in_scope) scope_declare_identifier();
      break;
    case 221:
      if (cc_declaring_typedef) scope_declare_type_name(rhs[1].text);
      value->name_list = nullptr;
      break;
    case 199:
    case 200:
    case 201:
    case 202:
    case 203:
    case 210:
    case 211:
    case 212:
    case 213:
    case 222:
    case 223:
    case 224:
    case 225:
    case 226: empty_value(value); break;

    // Struct and union bodies; tags kept for `typedef struct tag;`.
    case 227:
    case 232:
      save_for_body(value);
      set_pending_tag(rhs[2].text);
      break;
    case 229:
    case 234: save_for_body(value); break;
    case 228:
    case 233: restore_after_body(rhs[4]); break;
    case 230:
    case 235: restore_after_body(rhs[3]); break;
    case 231:
    case 236: set_pending_tag(rhs[2].text); break;

    case 255:
    case 256:
      value->text = nullptr;
      value->name_list = nullptr;
      break;
    case 260:
    case 261: value->text = nullptr; break;

    case 300:
    case 301:
    case 303: scope_pop(); break;
    case 302:
      scope_pop();
      empty_value(value);
      break;
    case 304: scope_push(); break;

    // Parameter lists.
    case 379:
    case 383:
    case 386: value->name_list = cc_name_list_marker(); break;
    case 380:
    case 382:
      empty_value(value);
      value->name_list = cc_name_list_marker();
      break;
    case 387:
      value->name_list = name_list_push(nullptr, rhs[1].text);
      value->text = nullptr;
      break;
    case 388:
      value->name_list = name_list_push(rhs[1].name_list, rhs[3].text);
      rhs[1].name_list = nullptr;
      break;
    case 389:
    case 390:
    case 392:
      value->text = rhs[2].text;
      value->name_list = nullptr;
      break;
    case 391:
    case 393:
      value->text = nullptr;
      value->name_list = nullptr;
      break;
    case 394:
    case 395: value->text = nullptr; break;
    default: break;
  }
}
