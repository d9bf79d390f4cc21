// Special member functions and operators of classes: default and copy constructors, destructors
// (virtual in root classes), assignment operators, operator new and delete and their forms, both
// forms of ++ and --, overloaded && || and comma, and pointer data members. The rules share one
// scan of each class specifier; each fills its own violation list.
#include <string>
#include <utility>
#include <vector>

#include <syn_c/c_query.h>
#include <syn_c/c_walk.h>

#include "class_sections.h"
#include "qa_c/qa_c.h"
#include "qa_c/rules.h"
#include "qa_c/tree_helpers.h"
#include "qa_c_internal.h"
#include "rule_family.h"

namespace qa_c {
namespace {

// Sorts what a class declares into facts and findings in one pass, then hands each rule its own
// share. Member registers the rules with one visitor and puts their records into the slots of this
// shared group. When MemberVisit meets a class that is not the cached one, ScanClass goes through
// its members, DeclaratorScan sends each declarator to the check it needs, and the findings gather
// in the group's reports. A slot is null until its rule is declared, and findings for a null slot
// are dropped. The cache knows a class by its node address alone, so MemberStart has to empty it
// before a walk.
struct MemberGroup {
  RuleRecord *constrdef = nullptr, *constrcpy = nullptr, *destr = nullptr, *operass = nullptr,
             *delifnew = nullptr, *normalnew = nullptr, *virtdestr = nullptr, *convnewdel = nullptr,
             *prepost = nullptr, *overload = nullptr, *dataptr = nullptr;
  // The class last scanned in the walk of class declarations, and what the scan found for each
  // rule, in order: the first of the rules to see a class scans it for all of them.
  VTP_TreeP scanned = nullptr;
  std::vector<std::pair<RuleRecord*, VTP_TreeP>> reports;
};

MemberGroup& Members() {
  static MemberGroup group;
  return group;
}

void Note(MemberGroup& group, RuleRecord* rule, VTP_TreeP node) {
  if (rule != nullptr) group.reports.emplace_back(rule, node);
}

// An undeclared rule counts as having its option off, so the scan can ask about rules that were
// never registered.
bool Flag(RuleRecord* rule) { return rule != nullptr && rule->current != 0; }

// What a class declares, gathered over its members.
struct ClassFacts {
  // Only the pointer is kept, so the name must outlive the scan of the class.
  const char* name = "";
  bool noBase = false;
  // The missing flags start true and are cleared when a matching member turns up, so a class with
  // no members lacks all four.
  bool missingDefault = true, missingCopy = true, missingDestructor = true,
       missingAssignment = true;
  // One ordinary operator new among several overloads clears normalNewMissing for good, whatever
  // order they are declared in.
  bool newDeclared = false, deleteDeclared = false, normalNewMissing = true;
  bool prefixIncrement = false, postfixIncrement = false, badIncrement = false;
  bool prefixDecrement = false, postfixDecrement = false, badDecrement = false;
  // Set for pointers to builtin types too, unlike the dataptr findings; the "dynalloc" option of
  // constrcpy and operass depends on it.
  bool pointerMember = false;
};

// What the declaration specifiers of one member say.
struct MemberFacts {
  // other means a specifier that is not static, virtual, const or a builtin type. A class name
  // sets it, and so does a further word such as inline.
  bool isStatic = false, isVirtual = false, isVoid = false, isConst = false, builtin = false,
       other = false;
  std::string typeName;  // the last identifier among the specifiers
};

// What the way down a declarator passed.
struct DeclaratorFacts {
  bool pointer = false, reference = false;
};

// The working state of one class: facts grows over the whole class, member is replaced for each
// member, and declarator is replaced for each declarator.
struct Scan {
  MemberGroup& group;
  ClassFacts facts;
  MemberFacts member;
  DeclaratorFacts declarator;
};

MemberFacts ReadSpecifiers(VTP_TreeP specifiers) {
  MemberFacts m;
  for (int i = 0; i < Length(specifiers); ++i) {
    VTP_TreeP s = Kid(specifiers, i);
    std::string text = IsAtom(s) ? AtomText(s) : "";
    bool known = false;
    if (Is(s, C_1_op_storage_class) && text == "static") known = m.isStatic = true;
    if (Is(s, C_1_op_storage_class) && text == "virtual") known = m.isVirtual = true;
    if (Is(s, C_1_op_type_qualifier) && text == "const") known = m.isConst = true;
    if (Is(s, C_1_op_typespec)) {
      known = m.builtin = true;
      if (text == "void") m.isVoid = true;
    }
    // A class name arrives here as an identifier, so it sets both other and typeName: "const T"
    // gives isConst, other and typeName "T", while "static void" leaves other false.
    if (!known) m.other = true;
    if (Is(s, C_1_op_identifier)) m.typeName = text;
  }
  return m;
}

// Specifiers made of exactly one atom of the operator with that text.
bool OnlySpecifier(VTP_TreeP specifiers, VTP_OperatorP op, const char* text) {
  return Length(specifiers) == 1 && Is(Kid(specifiers, 0), op) &&
         AtomText(Kid(specifiers, 0)) == text;
}

bool HasDefault(VTP_TreeP parameter) {
  return Length(parameter) == 3 && !Is(Kid(parameter, 2), C_1_op_none);
}

// Judges one operator new twice: whether it is the ordinary form, callable with a size alone, and
// whether its declaration is conventional. The second test ignores extra parameters, so "void
// *operator new(size_t, void *p)" is conventional but not ordinary.
void NewCheck(Scan& s, VTP_TreeP declarator) {
  s.facts.newDeclared = true;
  VTP_TreeP parameters = Kid(declarator, 1);
  bool firstIsSizeT = false, extraBad = false;
  if (Is(parameters, C_1_op_parmlist)) {
    for (int i = 0; i < Length(parameters) && !extraBad; ++i) {
      VTP_TreeP p = Kid(parameters, i);
      VTP_TreeP first = Kid(Kid(p, 0), 0);
      if (Is(first, C_1_op_identifier) && AtomText(first) == "size_t") {
        if (i == 0)
          firstIsSizeT = true;
        else
          extraBad = true;
      } else if (Length(p) == 3 && !HasDefault(p)) {
        // A further parameter without a default means that a plain new expression cannot call this
        // overload. With "(size_t, int n = 0)" extraBad stays false and the form is ordinary.
        extraBad = true;
      }
    }
  }
  if (firstIsSizeT && !extraBad) s.facts.normalNewMissing = false;
  const MemberFacts& m = s.member;
  // The result must be void behind a pointer, with no specifier beyond those ReadSpecifiers knows.
  // Static is demanded only when the rule's option is on.
  if (m.other || !s.declarator.pointer || !firstIsSizeT || !m.isVoid ||
      (Flag(s.group.convnewdel) && !m.isStatic))
    Note(s.group, s.group.convnewdel, declarator);
}

void DeleteCheck(Scan& s, VTP_TreeP declarator) {
  s.facts.deleteDeclared = true;
  const MemberFacts& m = s.member;
  VTP_TreeP parameters = Kid(declarator, 1);
  VTP_TreeP first = Kid(parameters, 0), second = Kid(parameters, 1);
  // The first parameter must be exactly "void" behind a pointer: "const void *" fails because it
  // has two specifiers. A second parameter, where there is one, must be a plain size_t.
  bool accepted = m.isVoid && !s.declarator.pointer && !m.other &&
                  !(Flag(s.group.convnewdel) && !m.isStatic) && Is(parameters, C_1_op_parmlist) &&
                  Length(parameters) >= 1 && IsFixed(first, C_1_op_parm_decl, 3) &&
                  OnlySpecifier(Kid(first, 0), C_1_op_typespec, "void") &&
                  Is(Kid(first, 1), C_1_op_ptr_dcltr) &&
                  (second == nullptr || OnlySpecifier(Kid(second, 0), C_1_op_identifier, "size_t"));
  if (!accepted) Note(s.group, s.group.convnewdel, declarator);
}

// operator++ (or --): the prefix form returns a reference to the class and takes nothing; the
// postfix form returns a const object of the class and takes an unnamed int.
void StepCheck(Scan& s, VTP_TreeP declarator, bool& prefix, bool& postfix, bool& bad) {
  // One malformed form settles the matter for this operator in the whole class; later overloads
  // cannot make it good.
  if (bad) return;
  VTP_TreeP parameters = Kid(declarator, 1);
  // The result type is compared by name, so a form returning void or another class is bad at once.
  if (s.member.typeName.empty() || s.member.typeName != s.facts.name ||
      !Is(parameters, C_1_op_parmlist)) {
    bad = true;
    return;
  }
  VTP_TreeP only = Kid(parameters, 0);
  // For class T, "T &operator++()" arrives with no parameters and reference set, and counts as
  // prefix. "const T operator++(int)" counts as postfix. "T operator++(int)" lacks the const and
  // is bad.
  if (Length(parameters) == 0 && s.declarator.reference) {
    prefix = true;
  } else if (Length(parameters) == 1 && IsFixed(only, C_1_op_parm_decl, 3) &&
             OnlySpecifier(Kid(only, 0), C_1_op_typespec, "int") &&
             Is(Kid(only, 1), C_1_op_absdcltr) && Is(Kid(only, 2), C_1_op_none) &&
             s.member.isConst && !s.declarator.reference && !s.declarator.pointer) {
    postfix = true;
  } else {
    bad = true;
  }
}

// The parameter type of a copy constructor: "const T &" or "T &" with T the class.
void ConstructorCheck(Scan& s, VTP_TreeP parameters) {
  VTP_TreeP only = Kid(parameters, 0);
  if (Length(parameters) == 1 && IsFixed(only, C_1_op_parm_decl, 3) &&
      Is(Kid(only, 1), C_1_op_ref_dcltr)) {
    VTP_TreeP specifiers = Kid(only, 0);
    int n = Length(specifiers);
    VTP_TreeP type = nullptr;
    // Type stays null for any other arrangement of specifiers, and the constructor is then judged
    // only as a possible default constructor.
    if (n == 1) type = Kid(specifiers, 0);
    if (n == 2 && Is(Kid(specifiers, 0), C_1_op_type_qualifier) &&
        AtomText(Kid(specifiers, 0)) == "const")
      type = Kid(specifiers, 1);
    // A class template may name itself with arguments, as in "const T<X> &"; only the identifier
    // inside is compared with the class name.
    if (Is(type, C_1_op_template_name) && Is(Kid(type, 0), C_1_op_identifier)) type = Kid(type, 0);
    if (Is(type, C_1_op_identifier)) {
      if (AtomText(type) == s.facts.name) s.facts.missingCopy = false;
      return;
    }
  }
  if (!Is(parameters, C_1_op_parmlist)) return;
  // A constructor callable without arguments is a default constructor: "T()" skips the loop,
  // "T(void)" and "T(int a = 0)" pass it, and "T(int a)" returns early, leaving missingDefault as
  // it was.
  for (int i = 0; i < Length(parameters); ++i) {
    VTP_TreeP p = Kid(parameters, i);
    bool lonelyVoid = Length(p) == 3 && OnlySpecifier(Kid(p, 0), C_1_op_typespec, "void") &&
                      Is(Kid(p, 2), C_1_op_none);
    if (!lonelyVoid && !HasDefault(p)) return;
  }
  s.facts.missingDefault = false;
}

// Peels a declarator from the outside in. Pointer and reference layers are noted on the way, so
// they are already known when the function declarator inside is reached, and the operator checks
// can read them as part of the result type.
void DeclaratorScan(Scan& s, VTP_TreeP node) {
  for (;;) {
    if (Is(node, C_1_op_func_dcltr) && Length(node) >= 1 && Is(Kid(node, 0), C_1_op_destructor)) {
      s.facts.missingDestructor = false;
      // Only a class without bases is asked for a virtual destructor. The finding points at the
      // destructor itself, and a class that declares none gets no finding here.
      if (s.facts.noBase && !s.member.isVirtual) Note(s.group, s.group.virtdestr, node);
      return;
    }
    if (Is(node, C_1_op_func_dcltr) && Length(node) >= 2) {
      VTP_TreeP name = Kid(node, 0);
      if (IsFixed(name, C_1_op_operator, 1)) {
        VTP_TreeP token = Kid(name, 0);
        ClassFacts& f = s.facts;
        if (Is(token, C_1_op_op_new))
          NewCheck(s, node);
        else if (Is(token, C_1_op_op_delete))
          DeleteCheck(s, node);
        else if (Is(token, C_1_op_op_ass))
          f.missingAssignment = false;
        else if (Is(token, C_1_op_op_or) || Is(token, C_1_op_op_and) || Is(token, C_1_op_op_comma))
          Note(s.group, s.group.overload, node);
        else if (Is(token, C_1_op_op_decr))
          StepCheck(s, node, f.prefixDecrement, f.postfixDecrement, f.badDecrement);
        else if (Is(token, C_1_op_op_incr))
          StepCheck(s, node, f.prefixIncrement, f.postfixIncrement, f.badIncrement);
        return;
      }
      if (Is(name, C_1_op_identifier) && AtomText(name) == s.facts.name)
        ConstructorCheck(s, Kid(node, 1));
      return;
    }
    if (IsFixed(node, C_1_op_dcltr_affinit, 2) || IsFixed(node, C_1_op_dcltr_noinit, 1)) {
      node = Kid(node, 0);
    } else if (IsFixed(node, C_1_op_ref_dcltr, 2)) {
      s.declarator.reference = true;
      node = Kid(node, 1);
    } else if (IsFixed(node, C_1_op_ptr_dcltr, 2)) {
      s.declarator.pointer = true;
      node = Kid(node, 1);
    } else {
      // A function returning a pointer has already left at its function declarator, so an
      // identifier reached through a pointer layer is a data member. "char *p" only sets
      // pointerMember, while "Node *p" is also noted for dataptr.
      if (Is(node, C_1_op_identifier) && s.declarator.pointer) {
        if (!s.member.builtin) Note(s.group, s.group.dataptr, node);
        s.facts.pointerMember = true;
      }
      return;
    }
  }
}

void ScanDeclarator(VTP_TreeP node, int, void* client) {
  auto& s = *static_cast<Scan*>(client);
  // Declarators of one declaration share their specifiers but not their layers: in "Node *a, b;"
  // the star of a must not carry over to b.
  s.declarator = DeclaratorFacts{};
  DeclaratorScan(s, node);
}

void ScanClass(VTP_TreeP node, int, void* client) {
  auto& group = *static_cast<MemberGroup*>(client);
  VTP_TreeP head = Kid(node, 0), body = Kid(node, 1);
  if (!IsFixed(node, C_1_op_class, 2) || !Is(head, C_1_op_class_head) ||
      !Is(body, C_1_op_class_decls) || AuditC_PlainStructKind(node) != 0)
    return;
  const char* name = C_TreeName(head);
  // Constructors and step operators are recognised by the class name, so an unnamed class is left
  // out of every check here.
  if (name == nullptr || *name == '\0') return;
  Scan s{group, {}, {}, {}};
  s.facts.name = name;
  s.facts.noBase = IsFixed(head, C_1_op_class_head, 3) && Is(Kid(head, 2), C_1_op_none);
  EachSectionMember(
      body, "",
      [&](VTP_TreeP m, const std::string&) {
        if (Is(m, C_1_op_member_decl) && Length(m) >= 1) {
          s.member = ReadSpecifiers(Kid(m, 0));
          C_MapDeclarators(m, ScanDeclarator, &s);
        } else if (Is(m, C_1_op_fndef) && Length(m) >= 2) {
          // A member function defined inside the class has a single declarator, so it is scanned
          // directly instead of through C_MapDeclarators.
          s.member = ReadSpecifiers(Kid(m, 0));
          ScanDeclarator(Kid(m, 1), 1, &s);
        }
      },
      false);
  const ClassFacts& f = s.facts;
  // What is missing is known only after the last member, so these findings come after those noted
  // at single members, and they point at the class.
  if (f.missingDefault) Note(group, group.constrdef, node);
  // With the option on, a missing copy constructor matters only if the class has a pointer member;
  // with it off, it always matters. The assignment operator is treated the same way below.
  if (f.missingCopy && (!Flag(group.constrcpy) || f.pointerMember))
    Note(group, group.constrcpy, node);
  if (f.missingDestructor) Note(group, group.destr, node);
  if (f.missingAssignment && (!Flag(group.operass) || f.pointerMember))
    Note(group, group.operass, node);
  if (f.newDeclared && !f.deleteDeclared) Note(group, group.delifnew, node);
  if (f.newDeclared && f.normalNewMissing) Note(group, group.normalnew, node);
  // Declaring neither form of an operator is fine, and declaring one alone is not. However many of
  // these conditions hold, the class gets one finding.
  if (f.badDecrement || f.prefixDecrement != f.postfixDecrement || f.badIncrement ||
      f.prefixIncrement != f.postfixIncrement)
    Note(group, group.prepost, node);
}

void MemberVisit(VTP_TreeP node, int depth, void* client) {
  MemberGroup& group = Members();
  if (group.scanned != node) {
    // The class is marked as scanned only once its scan is complete, so a scan that was cut short
    // is never taken for a finished one.
    group.scanned = nullptr;
    group.reports.clear();
    ScanClass(node, depth, &group);
    group.scanned = node;
  }
  // The client is the record of the rule now visiting. The reports stay in place for the other
  // rules that visit the same class.
  for (const auto& [rule, at] : group.reports)
    if (rule == client) Report(rule, at);
}

// Each walk scans afresh.
bool MemberStart(RuleRecord*) {
  // A node of a new tree may lie at the address of an old one, and options may have changed since,
  // so findings from an earlier walk must not be reused.
  Members().scanned = nullptr;
  Members().reports.clear();
  return true;
}

// The slot argument picks the group field that receives the new record. A rule with a keyword gets
// the parameter handler for it, and one without takes no option.
RuleRecord* Member(RuleRecord* MemberGroup::*slot, const char* name, const char* keyword) {
  RuleRecord* rule =
      DeclareMappedRule(name, MapClassDeclarations, MemberVisit,
                        keyword != nullptr ? RuleParamKeyword : AuditCStandard_ResetNone);
  rule->keyword = keyword;
  rule->startWalk = MemberStart;
  Members().*slot = rule;
  return rule;
}

void Nothing(AuditStandardS*) {}

}  // namespace
}  // namespace qa_c

using namespace qa_c;

void AuditCStandard_Declare_constrdef() { Member(&MemberGroup::constrdef, "constrdef", nullptr); }
void AuditCStandard_Declare_constrcpy() {
  Member(&MemberGroup::constrcpy, "constrcpy", "dynalloc");
}
void AuditCStandard_Declare_destr() { Member(&MemberGroup::destr, "destr", nullptr); }
void AuditCStandard_Declare_operass() { Member(&MemberGroup::operass, "operass", "dynalloc"); }
void AuditCStandard_Declare_delifnew() { Member(&MemberGroup::delifnew, "delifnew", nullptr); }
void AuditCStandard_Declare_normalnew() { Member(&MemberGroup::normalnew, "normalnew", nullptr); }
void AuditCStandard_Declare_virtdestr() { Member(&MemberGroup::virtdestr, "virtdestr", nullptr); }
void AuditCStandard_Declare_convnewdel() {
  Member(&MemberGroup::convnewdel, "convnewdel", "static");
}
void AuditCStandard_Declare_prepost() { Member(&MemberGroup::prepost, "prepost", nullptr); }
void AuditCStandard_Declare_overload() { Member(&MemberGroup::overload, "overload", nullptr); }
void AuditCStandard_Declare_dataptr() { Member(&MemberGroup::dataptr, "dataptr", nullptr); }

// Evaluated by the C++ driver through a query script: the library reports nothing for it.
void AuditCStandard_Declare_nonleafabs() {
  // This record gets no slot in the group and only callbacks that do nothing, so the class scan
  // never produces findings for it.
  AuditStandard_Declare(new RuleRecord{}, "nonleafabs", AuditCStandard_String,
                        AuditCStandard_ResetNone, Nothing, Nothing, AuditCStandard_New, nullptr);
}
