// The name and parameter names that a function definition's declarator carries up to the body.
#include <string>
#include <vector>

#include "ccfront/productions.h"
#include "frontend_fixture.h"

namespace {

struct seen_definition {
  std::string name;
  std::string params;  // newest first, "," between; "<marker>" for the empty list, "<none>"
};
std::vector<seen_definition>* g_seen = nullptr;

std::string names(const cc_name_node* list) {
  if (!list) return "<none>";
  if (list == cc_name_list_marker()) return "<marker>";
  std::string s;
  for (; list && list != cc_name_list_marker(); list = list->next)
    s += (s.empty() ? "" : ",") + std::string(list->name);
  return s;
}

// Looks at the points after a definition's declarator before the front end hands the names to
// the body's scope.
void record_definitions(int production, cc_token_value* rhs, int count, cc_token_value* value) {
  using enum cc_prod;
  using namespace cc_rhs;
  const cc_token_value* declarator = nullptr;
  switch (static_cast<cc_prod>(production)) {
    case definition_de_fonction_spec_type_at3:
      declarator = &rhs[definition_de_fonction_spec_type::declarateur];
      break;
    case definition_de_fonction_modifiers_at3:
      declarator = &rhs[definition_de_fonction_modifiers::declarateur_nt];
      break;
    case definition_de_fonction_plain_at2:
      declarator = &rhs[definition_de_fonction_plain::declarateur_nt];
      break;
    default: break;
  }
  if (g_seen && declarator)
    g_seen->push_back(
        {declarator->text ? declarator->text : "<none>", names(declarator->name_list)});
  cc_track_declarations(production, rhs, count, value);
}

TEST_F(FrontendTest, DefinitionDeclaratorsCarryNameAndParameters) {
  struct row {
    const char* source;
    const char* name;
    const char* params;
  };
  const row rows[] = {
      {"int f(int a, int b) { return a; }", "f", "b,a"},
      {"int f(void) { return 0; }", "f", "<marker>"},
      {"int f() { return 0; }", "f", "<marker>"},
      // The innermost function declarator's parameters win; the returned pointer's are dropped.
      {"int (*f(int a))(int b) { return 0; }", "f", "a"},
      {"int (*signal(int sig, void (*h)(int)))(int) { return 0; }", "signal", "h,sig"},
      // A parameter that is itself a function declarator gives its own name only.
      {"int k(int (*cb)(int x, int y), int n) { return n; }", "k", "n,cb"},
      {"int u(int, char *p) { return 0; }", "u", "p"},
      {"int v(int a, ...) { return a; }", "v", "a"},
      // Old-style identifier lists are not collected.
      {"int w(a, b) int a; char *b; { return a; }", "w", "<marker>"},
      // A type name used as a parameter's name.
      {"typedef int T; int t(int T) { return T; }", "t", "T"},
      {"static int *s(const char *name, int len) { return 0; }", "s", "len,name"},
  };
  for (const auto& r : rows) {
    std::vector<seen_definition> seen;
    g_seen = &seen;
    cc_set_actions(record_definitions);
    auto [result, errors] = parse_text(std::string(r.source) + "\n");
    g_seen = nullptr;
    cc_set_actions(nullptr);
    EXPECT_EQ(errors, 0) << r.source;
    ASSERT_EQ(seen.size(), 1u) << r.source;
    EXPECT_EQ(seen[0].name, r.name) << r.source;
    EXPECT_EQ(seen[0].params, r.params) << r.source;
  }
}

}  // namespace
