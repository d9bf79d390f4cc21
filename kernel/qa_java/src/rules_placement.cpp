// Declaration placement rules: declarations first in their block (blockdecl), one class or
// interface per module (mclass), one declarator per declaration (sgdecl), local variables
// initialised where declared (varinit), and a local declared in the innermost block holding its
// uses (proxdecl).
#include <cstring>
#include <string>
#include <vector>

#include <qa/audit.h>
#include <qa_c/rule_kit.h>
#include <syn_java/java.h>
#include <syn_java/java_query.h>

#include "qa_java/qa_java.h"
#include "rule_settings.h"
#include "rules.h"

namespace qa_java {

namespace {

// Local classes and interfaces count as declarations along with variables, so they may stand among
// the leading ones and are recorded if they follow a statement.
bool IsDeclaration(VTP_TreeP node) {
  return IsClassOrInterface(node) || Is(node, JAVA_1_op_variable_decl);
}

// ---- blockdecl -------------------------------------------------------------------------------

void WalkBlocks(AuditStandardS* record, VTP_TreeP node);

// Calls back into WalkBlocks, which handles the node kinds that need care; the two together cover
// the tree below a node.
void WalkChildren(AuditStandardS* record, VTP_TreeP node) {
  for (int i = 0, n = Length(node); i < n; ++i) WalkBlocks(record, Kid(node, i));
}

// Empty statements and labels without a child do not end the declarations.
void TestStatements(AuditStandardS* record, VTP_TreeP list) {
  // Belongs to this list alone; a nested block starts its own. In int a; f(); int b; the call sets
  // it, and b is then recorded.
  bool statementSeen = false;
  for (int i = 0, n = Length(list); i < n; ++i) {
    VTP_TreeP element = Kid(list, i);
    if (IsDeclaration(element)) {
      if (statementSeen) Record(record, element);
      // The declaration is still searched, since an initializer or a local class may contain
      // blocks.
      WalkBlocks(record, element);
    } else if (IsFixed(element, JAVA_1_op_compound, 1)) {
      // A nested block is tested as a list of its own, and in the list around it counts as a
      // statement.
      TestStatements(record, Kid(element, 0));
      statementSeen = true;
    } else if (element != nullptr && !IsAtom(element)) {
      // For other statements, such as an if or a loop, only the blocks inside them matter.
      WalkChildren(record, element);
      statementSeen = true;
    }
  }
}

void WalkBlocks(AuditStandardS* record, VTP_TreeP node) {
  if (node == nullptr) return;
  if (Is(node, JAVA_1_op_method_decl) && !IsAtom(node)) {
    // The body is taken as the last child whatever the number of children; the other parts of the
    // method are not searched.
    WalkBlocks(record, Kid(node, Length(node) - 1));
  } else if (IsClassOrInterface(node) && Length(node) == 4) {
    // Members are reached through WalkChildren, not TestStatements, so a field that follows a
    // method is not recorded.
    WalkBlocks(record, Kid(node, 3));
  } else if (IsFixed(node, JAVA_1_op_compound, 1)) {
    TestStatements(record, Kid(node, 0));
  } else {
    WalkChildren(record, node);
  }
}

// ---- mclass ----------------------------------------------------------------------------------

void WalkModuleClasses(AuditStandardS* record, VTP_TreeP tree) {
  if (!IsFixed(tree, JAVA_1_op_comp_unit, 3)) return;
  VTP_TreeP types = Kid(tree, 2);
  int seen = 0;
  // Only classes and interfaces advance the counter, and the test is for exactly 2: a module with
  // four types gets one record, at the second.
  for (int i = 0, n = Is(types, JAVA_1_op_type_decl_list) ? Length(types) : 0; i < n; ++i)
    if (IsClassOrInterface(Kid(types, i)) && ++seen == 2) Record(record, Kid(types, i));
}

// ---- sgdecl ----------------------------------------------------------------------------------

struct SingleRule : RuleRecord {
  KeywordSetting forInit;  // 1: "forinit", a for statement's initialisation may declare several
};

// Records each variable declaration with two or more declarators, once for the whole declaration.
// The setting is handed down unchanged.
void Singles(AuditStandardS* record, VTP_TreeP node, bool forInit) {
  if (node == nullptr) return;
  if (IsFixed(node, JAVA_1_op_variable_decl, 3) && Is(Kid(node, 2), JAVA_1_op_var_dcltr_list)) {
    VTP_TreeP list = Kid(node, 2);
    if (Length(list) >= 2) Record(record, node);
    // The declarators are still searched, because an initializer may hold a class body with
    // declarations of its own.
    for (int i = 0, n = Length(list); i < n; ++i) Singles(record, Kid(list, i), forInit);
    return;
  }
  // With the option set, the walk of a for statement starts at child 1, so for (int i = 0, n = 5;
  // ...) gives no record. Nothing inside the skipped initialisation is searched either.
  int first = 0;
  if (Is(node, JAVA_1_op_for) && Length(node) >= 1 && Is(Kid(node, 0), JAVA_1_op_variable_decl) &&
      forInit)
    first = 1;
  for (int i = first, n = Length(node); i < n; ++i) Singles(record, Kid(node, i), forInit);
}

// Any other word reads as 0, the same as leaving the option off.
int ReadForInit(const char* text) { return std::strcmp(text, "forinit") == 0 ? 1 : 0; }

void WalkSingles(AuditStandardS* record, VTP_TreeP tree) {
  Singles(record, tree, static_cast<SingleRule*>(record)->forInit.current != 0);
}

// ---- varinit ---------------------------------------------------------------------------------

void Initialised(AuditStandardS* record, VTP_TreeP node, bool local) {
  // The flag tells whether declarations met here are local. A statement list turns it on and a
  // member list turns it off, so the fields of a class declared inside a method are not taken for
  // locals.
  if (node == nullptr) return;
  if (Is(node, JAVA_1_op_stmts)) {
    local = true;
  } else if (Is(node, JAVA_1_op_field_decl_list)) {
    local = false;
  } else if (IsFixed(node, JAVA_1_op_variable_decl, 3) &&
             Is(Kid(node, 2), JAVA_1_op_var_dcltr_list)) {
    VTP_TreeP list = Kid(node, 2);
    for (int i = 0, n = Length(list); i < n; ++i) {
      VTP_TreeP declarator = Kid(list, i);
      // Decided per declarator: in the local declaration int a, b = 1; only a is recorded.
      if (Is(declarator, JAVA_1_op_var_dcltr_noinit) && local) Record(record, declarator);
      // An initializer may hold a class body with bodies of its own.
      if (Is(declarator, JAVA_1_op_var_dcltr_affinit)) Initialised(record, declarator, local);
    }
    return;
  }
  for (int i = 0, n = Length(node); i < n; ++i) Initialised(record, Kid(node, i), local);
}

// Starts as not local, so declarations count only once a statement list has been entered.
void WalkInitialised(AuditStandardS* record, VTP_TreeP tree) { Initialised(record, tree, false); }

// ---- proxdecl --------------------------------------------------------------------------------

struct Variable {
  // Uses are matched by this name alone, with the nearest enclosing scope deciding between equal
  // names.
  std::string name;
  int own = 0;          // uses in its own scope
  int nested = 0;       // 1 per nested block used in, 2 for a loop, switch or class
  int lastNested = -1;  // the nested scope last counted
  // The declaring node, kept because the record is made only when the scope closes.
  VTP_TreeP identifier = nullptr;
};

// The id tells apart sibling blocks that take the same place on the stack one after the other.
struct Scope {
  int id;
  int kind;  // 1: an ordinary block; 0: no declaration may move into it
  std::vector<Variable> variables;
};

// Tells Visit how a block is entered. Only a block visited directly with kLoop opens as kind 0;
// Children goes back to kOrdinary, so an if block inside a loop is an ordinary one.
enum class Context { kOrdinary, kLoop };

// Keeps the open scopes, innermost last. Visit opens, fills and closes them while it walks, so
// every Open needs its Close before the walk goes on outside the block.
struct Proximity {
  AuditStandardS* record;
  // Incremented before use, so the first scope gets id 0 and cannot equal a variable's initial
  // lastNested of -1.
  int counter = -1;
  std::vector<Scope> stack;

  void Open(int kind) { stack.push_back(Scope{++counter, kind, {}}); }
  // A variable still counted as unused, or used in one nested block only, is in the wrong block.
  void Close() {
    // Uses in two if blocks give nested = 2, and the declaration stays. Two uses in the same if
    // block give 1 and record it. A single use in a loop gives 2, as moving the declaration inside
    // would create the variable anew on each pass.
    for (const Variable& v : stack.back().variables)
      if (v.own == 0 && v.nested <= 1) Record(record, v.identifier);
    stack.pop_back();
  }
  void Declare(VTP_TreeP identifier) {
    const char* name = JAVA_TreeName(identifier);
    // A declarator met outside any open scope belongs to no block and is ignored.
    if (stack.empty() || name == nullptr) return;
    Variable v;
    v.name = name;
    v.identifier = identifier;
    stack.back().variables.push_back(std::move(v));
  }
  void Use(VTP_TreeP identifier) {
    const char* name = JAVA_TreeName(identifier);
    if (name == nullptr) return;
    // Searches outward from the innermost scope, so an inner variable hides an outer one of the
    // same name. The test before the decrement lets the unsigned index reach 0 without wrapping. A
    // name found nowhere has no effect.
    for (std::size_t s = stack.size(); s-- > 0;) {
      for (Variable& v : stack[s].variables) {
        if (v.name != name) continue;
        if (s + 1 == stack.size()) {
          ++v.own;
          return;
        }
        // The block directly inside the variable's own scope, not the one holding the use: uses at
        // different depths below the same if block count as one nested block.
        const Scope& inner = stack[s + 1];
        // Kind 0 adds 2 at once and so rules out a record. An ordinary block adds 1 on its first
        // use only: with id 3, the first use sets lastNested to 3 and the second adds nothing.
        if (inner.kind == 0)
          v.nested += 2;
        else if (inner.id != v.lastNested)
          v.nested += 1;
        v.lastNested = inner.id;
        return;
      }
    }
  }

  // Enters only the code bodies of members. Fields are not declared as variables here, so an
  // unused field is not recorded.
  void Members(VTP_TreeP list) {
    if (!Is(list, JAVA_1_op_field_decl_list)) return;
    for (int i = 0, n = Length(list); i < n; ++i) {
      VTP_TreeP member = Kid(list, i);
      if (IsFixed(member, JAVA_1_op_static_initializer, 1) ||
          IsFixed(member, JAVA_1_op_object_initializer, 1))
        Visit(Kid(member, 0), Context::kOrdinary);
      else if (IsClassOrInterface(member))
        Visit(member, Context::kOrdinary);
      else if (IsFixed(member, JAVA_1_op_method_decl, 6))
        Visit(Kid(member, 5), Context::kOrdinary);
    }
  }

  void Children(VTP_TreeP node) {
    for (int i = 0, n = Length(node); i < n; ++i) Visit(Kid(node, i), Context::kOrdinary);
  }

  // Handles a node by its shape. The order of the branches matters: special forms come first, and
  // a loop for which LastOfStatements gives null falls through to the general case at the end.
  void Visit(VTP_TreeP node, Context context) {
    if (node == nullptr) return;
    VTP_TreeP last = nullptr;
    if (IsFixed(node, JAVA_1_op_do, 2) && (last = LastOfStatements(Kid(node, 0))) != nullptr) {
      // The condition is visited outside the body's scope, so a variable used in it counts as used
      // in the enclosing block and stays there.
      Visit(Kid(node, 1), Context::kOrdinary);
      Visit(last, Context::kLoop);
    } else if (IsFixed(node, JAVA_1_op_for, 4) &&
               (last = LastOfStatements(Kid(node, 3))) != nullptr) {
      // The loop header gets a scope of its own for the variables it declares. A use of i in the
      // condition or update is then a use in its own scope. An outer variable used in the header
      // or body finds this kind 0 scope and gets 2.
      Open(0);
      for (int i = 0; i < 3; ++i) Visit(Kid(node, i), Context::kOrdinary);
      Visit(last, Context::kLoop);
      Close();
    } else if (IsFixed(node, JAVA_1_op_while, 2) &&
               (last = LastOfStatements(Kid(node, 1))) != nullptr) {
      Visit(Kid(node, 0), Context::kOrdinary);
      Visit(last, Context::kLoop);
    } else if (IsFixed(node, JAVA_1_op_switch, 2) && Is(Kid(node, 1), JAVA_1_op_stmts) &&
               Length(Kid(node, 1)) == 1) {
      // The selector is evaluated in the enclosing block. The body opens as kind 0, so a variable
      // used only there is not asked to move into the switch.
      Visit(Kid(node, 0), Context::kOrdinary);
      Visit(Kid(Kid(node, 1), 0), Context::kLoop);
    } else if (IsFixed(node, JAVA_1_op_handler, 2)) {
      // Child 0 is not visited, so nothing in it is declared as a variable to be placed.
      Visit(Kid(node, 1), Context::kOrdinary);
    } else if (IsFixed(node, JAVA_1_op_compound, 1) && Is(Kid(node, 0), JAVA_1_op_stmts)) {
      Open(context == Context::kOrdinary ? 1 : 0);
      Children(Kid(node, 0));
      Close();
    } else if (IsFixed(node, JAVA_1_op_var_dcltr_noinit, 2) &&
               Is(Kid(node, 0), JAVA_1_op_identifier)) {
      Declare(Kid(node, 0));
    } else if (IsFixed(node, JAVA_1_op_var_dcltr_affinit, 3) &&
               Is(Kid(node, 0), JAVA_1_op_identifier)) {
      // Declared before its initializer is visited, because in Java the variable is already in
      // scope there and must hide an outer one of the same name.
      Declare(Kid(node, 0));
      Visit(Kid(node, 2), Context::kOrdinary);
    } else if (Is(node, JAVA_1_op_label) || Is(node, JAVA_1_op_break) ||
               Is(node, JAVA_1_op_continue)) {
      // Labels name no variable.
    } else if (IsFixed(node, JAVA_1_op_field_access, 2) ||
               IsFixed(node, JAVA_1_op_qualified_id, 2)) {
      // Only the left part can name a local variable: in a.b the use is of a, and b is a member.
      Visit(Kid(node, 0), Context::kOrdinary);
    } else if (Is(node, JAVA_1_op_scope) && Length(node) >= 1) {
      // The same holds for a longer qualifier, of which only the first identifier is looked up.
      Visit(Kid(node, 0), Context::kOrdinary);
    } else if (Is(node, JAVA_1_op_identifier)) {
      Use(node);
    } else if (IsClassOrInterface(node) && Length(node) == 4) {
      // A class body is kind 0: its code may run at another time or repeatedly, so a local of the
      // method around it is not asked to move in.
      Open(0);
      Members(Kid(node, 3));
      Close();
    } else if (IsFixed(node, JAVA_1_op_new_class, 5)) {
      // Child 3 is visited in the enclosing scope and child 4 in a kind 0 scope of its own, so an
      // outer variable used in child 4 gets 2.
      Visit(Kid(node, 3), Context::kOrdinary);
      Open(0);
      Visit(Kid(node, 4), Context::kOrdinary);
      Close();
    } else {
      Children(node);
    }
  }

  void Body(VTP_TreeP body) {
    // Ids need to be unique within one body only, so numbering starts again and no scope is
    // carried over to the next body.
    counter = -1;
    Visit(body, Context::kOrdinary);
    stack.clear();
  }
};

void WalkProximity(AuditStandardS* record, VTP_TreeP tree) {
  Proximity p{record, -1, {}};
  Walk(tree, [&](VTP_TreeP node) {
    if (IsFixed(node, JAVA_1_op_method_decl, 6)) {
      // Only the body is handed over, so parameters are not declared as variables and are never
      // recorded. False keeps the walk out of it: Visit has already covered the classes nested
      // inside, with the outer scopes still on the stack.
      p.Body(Kid(node, 5));
      return false;
    }
    if (IsFixed(node, JAVA_1_op_object_initializer, 1) ||
        IsFixed(node, JAVA_1_op_static_initializer, 1)) {
      p.Body(Kid(node, 0));
      return false;
    }
    return true;
  });
}

}  // namespace

}  // namespace qa_java

using namespace qa_java;

int AuditJavaStandard_Param_sgdecl(AuditStandardS* record, TListS* value, int phase) {
  // The cast depends on the sgdecl declaration allocating a SingleRule; ReadForInit turns the word
  // into the number that WalkSingles reads.
  return KeywordParam(&static_cast<SingleRule*>(record)->forInit, value, phase, ReadForInit);
}

void AuditJavaStandard_Declare_blockdecl() {
  // WalkBlocks serves directly as the walk function, as it needs no settings and starts correctly
  // at the root.
  DeclareRule("blockdecl", WalkBlocks, AuditJavaStandard_ResetNone);
}

void AuditJavaStandard_Declare_mclass() {
  DeclareRule("mclass", WalkModuleClasses, AuditJavaStandard_ResetNone);
}

void AuditJavaStandard_Declare_proxdecl() {
  DeclareRule("proxdecl", WalkProximity, AuditJavaStandard_ResetNone);
}

void AuditJavaStandard_Declare_sgdecl() {
  DeclareRule(new SingleRule(), "sgdecl", WalkSingles, AuditJavaStandard_Param_sgdecl);
}

void AuditJavaStandard_Declare_varinit() {
  DeclareRule("varinit", WalkInitialised, AuditJavaStandard_ResetNone);
}
