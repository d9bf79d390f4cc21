// Class member rules: an order of member groups (declord), forbidden field accesses
// (dmaccess), a declared constructor (constrdef) and literals outside constant declarations
// (const).
#include <cstring>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <qa/audit.h>
#include <qa_c/qa_c.h>
#include <qa_c/rule_kit.h>
#include <syn_java/java.h>
#include <syn_java/java_query.h>
#include <vmcore/list.h>

#include "qa_java/qa_java.h"
#include "rule_settings.h"
#include "rules.h"

namespace qa_java {

namespace {

// The head of a class or interface with 4 children; null otherwise.
VTP_TreeP HeadOf(VTP_TreeP type) {
  // Four children are demanded here so that callers may read child 3, the member list, without
  // testing the length again.
  if (!IsClassOrInterface(type) || Length(type) != 4) return nullptr;
  VTP_OperatorP head =
      Is(type, JAVA_1_op_class_decl) ? JAVA_1_op_class_head : JAVA_1_op_interface_head;
  // The head's operator must fit the kind of declaration, and both of its children must exist:
  // callers take child 0 as the modifiers and child 1 as the name.
  return IsFixed(Kid(type, 0), head, 2) ? Kid(type, 0) : nullptr;
}

// The named head's identifier; null without one.
VTP_TreeP HeadName(VTP_TreeP type) {
  VTP_TreeP head = HeadOf(type);
  return head != nullptr && Is(Kid(head, 1), JAVA_1_op_identifier) ? Kid(head, 1) : nullptr;
}

// Adapts a capturing visitor to a mapper that takes a plain function and a data pointer: the
// lambda captures nothing and gets the visitor's address through data. Pass a lambda written in
// place; for a named one Visit would be deduced as a reference, and a pointer to a reference does
// not compile.
template <class Visit>
void EachType(VTP_TreeP tree, Visit&& visit) {
  JAVA_MapClassDeclarations(
      tree,
      [](VTP_TreeP node, int, void* data) {
        (*static_cast<Visit*>(data))(node);
        // The result is the same whatever the visitor did, so a return inside a visitor ends the
        // work on that type only.
        return 1;
      },
      &visit);
}

// ---- declord ---------------------------------------------------------------------------------

enum Category { kAccess, kScope, kKind, kCategories };

// Values per category, one bit each.
constexpr unsigned kPrivateAccess = 1, kProtectedAccess = 2, kPublicAccess = 4, kPackageAccess = 8;
// A member gets exactly one scope bit, or none if it is a type; a group may hold both.
constexpr unsigned kStaticScope = 1, kInstanceScope = 2;
constexpr unsigned kConstantKind = 1, kVariableKind = 2, kMethodKind = 4, kConstructorKind = 8,
                   kTypeKind = 16;

// One word a group description may use, with the bits it adds and the category they go to. The
// bits mean something only within their category: 1 is private, static or constant depending on
// it.
struct GroupWord {
  const char* text;
  int category;  // kCategories: names none
  unsigned values;
};

// In the order a word's prefix is looked up.
const GroupWord kGroupWords[] = {
    {"private", kAccess, kPrivateAccess},
    {"protected", kAccess, kProtectedAccess},
    {"public", kAccess, kPublicAccess},
    {"package", kAccess, kPackageAccess},
    {"allaccess", kAccess, kPrivateAccess | kProtectedAccess | kPublicAccess | kPackageAccess},
    {"class", kScope, kStaticScope},
    {"instance", kScope, kInstanceScope},
    {"allscope", kScope, kStaticScope | kInstanceScope},
    {"constant", kKind, kConstantKind},
    {"variable", kKind, kVariableKind},
    {"method", kKind, kMethodKind},
    {"constructor", kKind, kConstructorKind},
    {"type", kKind, kTypeKind},
    {"alldecl", kKind, kConstantKind | kVariableKind | kMethodKind | kConstructorKind | kTypeKind},
    {"others", kCategories, 0},
};

// Serves both sides of the comparison. In a configured group a zero category is unrestricted; in a
// classified member it means the member has no such property.
struct Group {
  unsigned values[kCategories] = {0, 0, 0};
  // Counts from 1, so a group that names no category still scores 1 and stays distinct from the 0
  // that Score returns for no match. The range is 1 to 4.
  int Specificity() const {
    int named = 1;
    for (unsigned v : values) named += v != 0 ? 1 : 0;
    return named;
  }
};

// False for a word that begins no entry.
bool ReadGroup(const char* text, Group* group) {
  // Words are split at white space, so a text without words succeeds and leaves a group that takes
  // any member, just as "others" does.
  std::istringstream words(text);
  std::string word;
  while (words >> word) {
    const GroupWord* found = nullptr;
    // The comparison runs over the length of the given word, so words may be shortened and the
    // first entry that starts that way wins. With this table "p" reads as private, "pu" as public,
    // "c" as class, "co" as constant and "constr" as constructor. Reordering the table changes
    // what existing abbreviations mean.
    for (const GroupWord& entry : kGroupWords)
      if (std::strncmp(entry.text, word.c_str(), word.size()) == 0) {
        found = &entry;
        break;
      }
    if (found == nullptr) return false;
    // Words of one category add up: "public protected method" gives access 4 | 2 = 6 and kind 4,
    // so it takes methods of either access. The test also keeps "others", whose category is
    // kCategories, from indexing past the array.
    if (found->category < kCategories) group->values[found->category] |= found->values;
  }
  return true;
}

// The position of a group in the vector is its place in the required order. The defaults are a
// second copy, written in phase 0 and put back in phase 2.
struct OrderRule : RuleRecord {
  std::vector<Group> groups;
  std::vector<Group> defaults;
};

// Phase 2 ignores the value and restores the defaults; phase 0 sets both current and default
// groups; another phase sets the current ones only. Returns 1 for a rejected value, and since the
// new list is built aside, the groups in force are then unchanged.
int ParamOrder(AuditStandardS* record, TListS* value, int phase) {
  auto& rule = *static_cast<OrderRule*>(record);
  if (phase == 2) {
    rule.groups = rule.defaults;
    return 0;
  }
  if (AuditC_CheckOneParam(&value, "LIST") != 0) return 1;
  std::vector<Group> groups;
  bool constructors = false;
  // Item 0 is skipped, the groups being items 1 to count - 1. A list without further items leaves
  // no groups, which the rule's configured test reports as not configured.
  for (int i = 1; i < value->count; ++i) {
    Group group;
    if (!qa_c::TypedIs(value->items[i], "STRING") ||
        !ReadGroup(qa_c::TypedText(value->items[i]), &group))
      return 1;
    constructors = constructors || (group.values[kKind] & kConstructorKind) != 0;
    groups.push_back(group);
  }
  // If no group names constructors, groups that take methods take them as well: kind 4 becomes 4 |
  // 8 = 12. One group with "constructor" or "alldecl" is enough to leave the method groups as
  // written.
  if (!constructors)
    for (Group& group : groups)
      if ((group.values[kKind] & kMethodKind) != 0) group.values[kKind] |= kConstructorKind;
  rule.groups = groups;
  if (phase == 0) rule.defaults = groups;
  return 0;
}

// The access values of a member's modifiers; without any, the implicit one.
unsigned AccessOf(unsigned modifiers, bool inInterface) {
  // Several access modifiers on one member give several bits, and Score then wants a group that
  // covers all of them.
  unsigned access = ((modifiers & kPrivate) != 0 ? kPrivateAccess : 0) |
                    ((modifiers & kProtected) != 0 ? kProtectedAccess : 0) |
                    ((modifiers & kPublic) != 0 ? kPublicAccess : 0);
  if (access != 0) return access;
  // A member without an access modifier is public in an interface and has package access in a
  // class, as the Java language defines it.
  return inInterface ? kPublicAccess : kPackageAccess;
}

// A member's value in each category, 0 where it has none.
Group Classify(VTP_TreeP member, const char* typeName, bool inInterface) {
  // Starts with zeros in all categories. A member of a shape not handled below stays so and fits
  // only a group that names no category.
  Group m;
  VTP_TreeP modifiers = Kid(member, 0);
  bool listed = Is(modifiers, JAVA_1_op_modifier_list);
  unsigned set = Modifiers(modifiers);
  unsigned scope = (set & kStatic) != 0 ? kStaticScope : kInstanceScope;
  if (IsFixed(member, JAVA_1_op_variable_decl, 3) && listed) {
    m.values[kAccess] = AccessOf(set, inInterface);
    m.values[kScope] = scope;
    // Fields of an interface are implicitly final, so they count as constants without the
    // modifier. The condition groups as (final or interface) ? constant : variable.
    m.values[kKind] = (set & kFinal) != 0 || inInterface ? kConstantKind : kVariableKind;
  } else if (Is(member, JAVA_1_op_method_decl) && Length(member) > 3 && listed) {
    // A constructor is a method declaration whose return type is the none operator and whose name
    // equals that of the enclosing type. Both are needed, as either test alone would take in other
    // methods.
    const char* name = JAVA_TreeName(Kid(Kid(member, 3), 0));
    bool constructor =
        Is(Kid(member, 2), JAVA_1_op_none) && name != nullptr && std::strcmp(name, typeName) == 0;
    m.values[kAccess] = AccessOf(set, inInterface);
    // Constructors count as instance members, so a "class method" group does not take them even
    // after ParamOrder has added the constructor bit to it.
    m.values[kScope] = constructor ? kInstanceScope : scope;
    m.values[kKind] = constructor ? kConstructorKind : kMethodKind;
  } else if (Is(member, JAVA_1_op_method_decl) && listed) {
    // A declaration with three children or fewer has no declarator at child 3 to compare with the
    // type's name, so it is taken as an ordinary method.
    m.values[kAccess] = AccessOf(set, inInterface);
    m.values[kScope] = scope;
    m.values[kKind] = kMethodKind;
  } else if (IsClassOrInterface(member) && Length(member) >= 1 && Length(Kid(member, 0)) == 2 &&
             Is(Kid(Kid(member, 0), 0), JAVA_1_op_modifier_list)) {
    // For a nested type the modifiers are in its head, not in child 0 of the member itself. Its
    // scope stays 0, so a group that names a scope does not match it.
    unsigned head = Modifiers(Kid(Kid(member, 0), 0));
    m.values[kAccess] = (head & kPublic) != 0 || inInterface ? kPublicAccess : kPackageAccess;
    m.values[kKind] = kTypeKind;
  }
  return m;
}

// Returns 0 for no match, else the group's specificity. In each category the group names, the
// member must have a value and no bit outside the group's. A public static method (4, 1, 4) scores
// 3 against "public method" (4, 0, 4) and 1 against "others"; a private one fails the first, since
// 1 & ~4 is not 0.
int Score(const Group& member, const Group& group) {
  for (int c = 0; c < kCategories; ++c)
    if (group.values[c] != 0 &&
        (member.values[c] == 0 || (member.values[c] & ~group.values[c]) != 0))
      return 0;
  return group.Specificity();
}

void WalkOrder(AuditStandardS* record, VTP_TreeP tree) {
  const std::vector<Group>& groups = static_cast<OrderRule*>(record)->groups;
  EachType(tree, [&](VTP_TreeP type) {
    VTP_TreeP name = HeadName(type);
    // A type without a readable name is skipped, because constructors are recognised by that name.
    // Passing this test also means the type has its four children.
    if (name == nullptr) return;
    bool inInterface = Is(type, JAVA_1_op_interface_decl);
    VTP_TreeP members = Kid(type, 3);
    // The group of the previous member. It may stay or grow while the members are read, never
    // fall.
    std::size_t position = 0;
    for (int i = 0, n = Length(members); i < n; ++i) {
      Group member = Classify(Kid(members, i), JAVA_TreeName(name), inInterface);
      int best = 0;
      std::size_t chosen = 0;
      // The most specific matching group wins, and the strict comparison gives a tie to the
      // earlier one.
      for (std::size_t g = 0; g < groups.size(); ++g)
        if (int score = Score(member, groups[g]); score > best) {
          best = score;
          chosen = g;
        }
      // A member that fits no group breaks the order too, unless an "others" group takes it. With
      // groups "variable" and "method", the members variable, method, variable choose 0, 1, 0, and
      // the last 0 < 1 records the type. The return keeps it to one record per type.
      if (best == 0 || chosen < position) {
        Record(record, type);
        return;
      }
      position = chosen;
    }
  });
}

// ---- dmaccess --------------------------------------------------------------------------------

void WalkAccess(AuditStandardS* record, VTP_TreeP tree) {
  const TListS& forbidden = TextsOf(record).texts;
  EachType(tree, [&](VTP_TreeP type) {
    if (Length(type) != 4) return;
    const char* implicit = Is(type, JAVA_1_op_interface_decl) ? "public" : "package";
    VTP_TreeP members = Kid(type, 3);
    for (int i = 0, n = Length(members); i < n; ++i) {
      VTP_TreeP member = Kid(members, i);
      if (!IsFixed(member, JAVA_1_op_variable_decl, 3) ||
          !Is(Kid(member, 0), JAVA_1_op_modifier_list))
        continue;
      // The first of final or a forbidden access decides.
      VTP_TreeP modifiers = Kid(member, 0);
      // decided ends the scan, with or without a record; explicitAccess only notes that an access
      // modifier was present, so that the implicit access is not tested afterwards.
      bool explicitAccess = false, decided = false;
      for (int m = 0, count = Length(modifiers); m < count && !decided; ++m) {
        VTP_TreeP modifier = Kid(modifiers, m);
        const char* access = Is(modifier, JAVA_1_op_public)      ? "public"
                             : Is(modifier, JAVA_1_op_protected) ? "protected"
                             : Is(modifier, JAVA_1_op_private)   ? "private"
                                                                 : nullptr;
        // A final field met before any forbidden access is exempt. With "private" forbidden,
        // private final is recorded at its first modifier, while final private ends here without a
        // record.
        if (Is(modifier, JAVA_1_op_final)) {
          decided = true;
        } else if (access != nullptr && Listed(forbidden, access)) {
          Record(record, member);
          decided = true;
        } else if (access != nullptr) {
          explicitAccess = true;
        }
      }
      // Reached without a decision only if neither final nor a forbidden access was found. With
      // "package" forbidden, a class field declared as static int n is recorded here, and public
      // int n is not.
      if (!decided && !explicitAccess && Listed(forbidden, implicit)) Record(record, member);
    }
  });
}

// ---- constrdef -------------------------------------------------------------------------------

struct ConstructorRule : RuleRecord {
  bool noArguments = false;  // "default": only a constructor without parameters satisfies
  bool byDefault = false;
};

// A missing or empty value is valid and means that any constructor will do. The only accepted text
// is "default"; anything else returns 1 before the settings are touched.
int ParamConstructor(AuditStandardS* record, TListS* value, int phase) {
  auto& rule = *static_cast<ConstructorRule*>(record);
  if (phase == 2) {
    rule.noArguments = rule.byDefault;
    return 0;
  }
  bool on = false;
  if (value != nullptr && value->count >= 2) {
    if (AuditC_CheckOneParam(&value, "STRING") != 0 ||
        std::strcmp(qa_c::TypedText(value), "default") != 0)
      return 1;
    on = true;
  }
  rule.noArguments = on;
  if (phase == 0) rule.byDefault = on;
  return 0;
}

// Carries the question into the mapper's callback and the answer out of it. The name is a borrowed
// pointer, and found goes only from false to true, so one fitting constructor among several is
// enough.
struct ConstructorSearch {
  const char* name;
  bool noArguments;
  bool found = false;
};

int VisitConstructor(VTP_TreeP method, int, void* data) {
  auto& search = *static_cast<ConstructorSearch*>(data);
  // Child 2 is the return type; a method that has one cannot be a constructor, whatever its name.
  if (!Is(method, JAVA_1_op_method_decl) || Length(method) <= 3 ||
      !Is(Kid(method, 2), JAVA_1_op_none))
    return 1;
  VTP_TreeP declarator = Kid(method, 3);
  if (!IsFixed(declarator, JAVA_1_op_method_dcltr, 3) ||
      !Is(Kid(declarator, 0), JAVA_1_op_identifier) || !Is(Kid(declarator, 2), JAVA_1_op_none))
    return 1;
  const char* name = JAVA_TreeName(Kid(declarator, 0));
  if (name == nullptr || std::strcmp(name, search.name) != 0) return 1;
  // Child 1 of the declarator holds the parameters. Under "default", a constructor with one int
  // parameter has length 1 and is passed over, while one with an empty list satisfies the rule.
  if (!search.noArguments || Length(Kid(declarator, 1)) == 0) search.found = true;
  return 1;
}

void WalkConstructors(AuditStandardS* record, VTP_TreeP tree) {
  bool noArguments = static_cast<ConstructorRule*>(record)->noArguments;
  EachType(tree, [&](VTP_TreeP type) {
    VTP_TreeP name = Is(type, JAVA_1_op_class_decl) ? HeadName(type) : nullptr;
    const char* text = JAVA_TreeName(name);
    // Abstract classes need no constructor here. The text is tested first: a name from HeadName
    // guarantees the head whose modifiers are then read.
    if (text == nullptr || (Modifiers(Kid(Kid(type, 0), 0)) & kAbstract) != 0) return;
    ConstructorSearch search{text, noArguments};
    JAVA_MapMethods(Kid(type, 3), VisitConstructor, &search);
    if (!search.found) Record(record, name);
  });
}

// ---- const -----------------------------------------------------------------------------------

struct LiteralRule : TextsRule {
  // Lets the nested calls of Literals see how many records were made since an initializer list was
  // entered.
  int recorded = 0;  // literals recorded in the module
};

bool Allowed(const TListS& entries, const char* text) {
  for (int i = 0; i < entries.count; ++i) {
    std::string entry = static_cast<const char*>(entries.items[i]);
    // A final star makes the entry a prefix: "0x*" compares two characters and allows 0xFF. An
    // entry of just "*" compares none and so allows every literal. Without a star the whole text
    // must be equal.
    if (!entry.empty() && entry.back() == '*') {
      if (std::strncmp(text, entry.c_str(), entry.size() - 1) == 0) return true;
    } else if (entry == text) {
      return true;
    }
  }
  return false;
}

bool IsLiteral(VTP_TreeP node) {
  return IsAtom(node) && (Is(node, JAVA_1_op_integer) || Is(node, JAVA_1_op_number) ||
                          Is(node, JAVA_1_op_character) || Is(node, JAVA_1_op_string));
}

// Walks the tree depth first. The exempt flag means that variable declarations met here are
// interface constants; it is consulted at those declarations only and does not by itself excuse a
// literal.
void Literals(LiteralRule& rule, VTP_TreeP node, bool exempt) {
  if (node == nullptr) return;
  // A class or a statement list inside an interface holds ordinary variables again, so the
  // exemption ends there.
  if ((Is(node, JAVA_1_op_class_decl) || Is(node, JAVA_1_op_stmts)) && !IsAtom(node)) {
    exempt = false;
  } else if (Is(node, JAVA_1_op_interface_decl) && !IsAtom(node)) {
    exempt = true;
  } else if (Is(node, JAVA_1_op_initializer_list) && !IsAtom(node)) {
    // A long table of literals is recorded by its first five.
    int entry = rule.recorded;
    // The limit is relative to the count on entry: with 3 already recorded, the loop stops at 8.
    // Allowed literals do not count. The check falls between elements, so nested lists can pass
    // it: two rows of three literals record 3, then 6.
    for (int i = 0, n = Length(node); i < n && rule.recorded < entry + 5; ++i)
      Literals(rule, Kid(node, i), false);
    return;
  } else if (IsLiteral(node)) {
    const char* text = JAVA_TreeName(node);
    if (!Allowed(rule.texts, text != nullptr ? text : "")) {
      Record(&rule, node);
      ++rule.recorded;
    }
    return;
  } else if (IsFixed(node, JAVA_1_op_variable_decl, 3) &&
             Is(Kid(node, 0), JAVA_1_op_modifier_list)) {
    // The return leaves the whole declaration unvisited, initializers included. A final local
    // variable is treated like a final field.
    if (exempt || (Modifiers(Kid(node, 0)) & kFinal) != 0) return;
    // Only the declarators are walked. The flag is false because a literal in the initializer
    // belongs to a declaration already found not to be constant.
    Literals(rule, Kid(node, 2), false);
    return;
  }
  for (int i = 0, n = Length(node); i < n; ++i) Literals(rule, Kid(node, i), exempt);
}

void WalkLiterals(AuditStandardS* record, VTP_TreeP tree) {
  auto& rule = *static_cast<LiteralRule*>(record);
  // The rule object outlives one walk, so the count starts afresh for each tree.
  rule.recorded = 0;
  Literals(rule, tree, false);
}

}  // namespace

}  // namespace qa_java

using namespace qa_java;

int AuditJavaStandard_Param_declord(AuditStandardS* record, TListS* value, int phase) {
  return ParamOrder(record, value, phase);
}

int AuditJavaStandard_Param_dmaccess(AuditStandardS* record, TListS* value, int phase) {
  return ParamTexts(record, value, phase, true);
}

int AuditJavaStandard_Param_constrdef(AuditStandardS* record, TListS* value, int phase) {
  return ParamConstructor(record, value, phase);
}

int AuditJavaStandard_Param_const(AuditStandardS* record, TListS* value, int phase) {
  return ParamTexts(record, value, phase, false);
}

void AuditJavaStandard_Declare_declord() {
  auto* rule = new OrderRule();
  // The cast relies on this function being attached to an OrderRule only. Without groups no member
  // could match, and every type with members would be recorded.
  rule->configured = [](const RuleRecord* r) {
    return !static_cast<const OrderRule*>(r)->groups.empty();
  };
  // WalkOrder and the parameter function cast the record back to OrderRule, so the type allocated
  // here must change together with them.
  DeclareRule(rule, "declord", WalkOrder, AuditJavaStandard_Param_declord);
}

void AuditJavaStandard_Declare_dmaccess() {
  auto* rule = new TextsRule();
  rule->configured = HasTexts;
  DeclareRule(rule, "dmaccess", WalkAccess, AuditJavaStandard_Param_dmaccess);
}

// No configured test is set: without a parameter the rule still has a meaning, namely that some
// constructor must be declared.
void AuditJavaStandard_Declare_constrdef() {
  DeclareRule(new ConstructorRule(), "constrdef", WalkConstructors,
              AuditJavaStandard_Param_constrdef);
}

void AuditJavaStandard_Declare_const() {
  // Must be a LiteralRule, not a plain TextsRule, since WalkLiterals writes its counter. An empty
  // list of texts is meaningful too: no literal is then allowed outside constants.
  DeclareRule(new LiteralRule(), "const", WalkLiterals, AuditJavaStandard_Param_const);
}
