// The context "units_graph": the application's library units and subunits with the units their
// with clauses name, the declarations their bodies complete and the units their subunits
// belong to, written as units.graph when the application ends.
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include <adafront/adafront.h>
#include <qa/audit.h>
#include <qa_c/language.h>
#include <treekit/vtp.h>

#include "qa_ada/qa_ada.h"
#include "qa_ada_internal.h"

namespace qa_ada {

namespace {

// Link holds a pointer to a unit while Unit holds links by value, so the name has to be known
// before Link.
struct Unit;

// The name is noted while the modules are walked and the target is filled in by Resolve, because
// the unit named may come in a later module.
struct Link {
  std::string name;
  Unit* target = nullptr;
};

// A unit is either declared in a walked module (FindOrMake) or stands for a name that some link
// mentions and no walked unit matches (Resolve).
struct Unit {
  int id = 0;
  std::string name;
  int kind = 0;
  // False for the units Resolve makes; they keep an empty module and place 0, and are written with
  // type 0 whatever their kind.
  bool hasModule = false;
  std::string module;
  int start = 0, end = 0;
  // These tell whether the link was asked for, not whether it was found: a declaration can be set
  // here and still have a null target after Resolve.
  bool hasParent = false, hasDeclaration = false;
  Link parent, declaration;
  std::vector<Link> withs;
};

// The units of one class of kinds (bodies, declarations) by what a link may match: the name, the
// name after its leading ".", each tail after a "."; the first unit made stays for each.
struct UnitIndex {
  std::unordered_map<std::string, Unit*> byName, byBare, bySuffix;

  // The name ".A.B.C" is entered as ".A.B.C" in byName, as "A.B.C" in byBare and as "B.C" and "C"
  // in bySuffix. The maps keep bare pointers, so the unit must not move, and its name must be
  // final before the call.
  void Add(Unit* unit) {
    const std::string& name = unit->name;
    byName.emplace(name, unit);
    if (!name.empty() && name[0] == '.') byBare.emplace(name.substr(1), unit);
    // The search starts at position 1 because the tail after a leading dot is already in byBare. A
    // dot at the very end stops the loop, so no empty tail is entered.
    for (std::size_t dot = name.find('.', 1); dot != std::string::npos && dot + 1 < name.size();
         dot = name.find('.', dot + 1))
      bySuffix.emplace(name.substr(dot + 1), unit);
  }
  // An exact match, the first made when the name and the bare form both match; else the first
  // unit whose name ends in "." and the link's.
  Unit* Match(const std::string& link) const {
    const std::string bare = !link.empty() && link[0] == '.' ? link.substr(1) : link;
    auto name = byName.find(link);
    auto after = byBare.find(bare);
    Unit* a = name != byName.end() ? name->second : nullptr;
    Unit* b = after != byBare.end() ? after->second : nullptr;
    // Ids rise in creation order, so the smaller one belongs to the unit made first.
    if (a != nullptr || b != nullptr)
      return a == nullptr ? b : b == nullptr || a->id < b->id ? a : b;
    // Tails are tried only when no whole name fits, so a link "C" reaches ".A.B.C" only if no unit
    // is called "C" or ".C".
    auto suffix = bySuffix.find(bare);
    return suffix != bySuffix.end() ? suffix->second : nullptr;
  }
};

// The kinds are the numbers UnitKind returns: 2 package or protected body, 6 procedure body, 12
// function body, 16 task body. The declarations below are 1 package, 3 generic package, 5
// procedure, 8 generic procedure, 11 function and 14 generic function. A new kind in UnitKind must
// be added to one of the two tests, or no link can find its units.
bool IsBodyKind(int kind) { return kind == 2 || kind == 6 || kind == 12 || kind == 16; }
bool IsDeclarationKind(int kind) {
  return kind == 1 || kind == 3 || kind == 5 || kind == 8 || kind == 11 || kind == 14;
}

struct UnitsGraph {
  // A deque keeps its elements in place when one is added at the end, which the pointers in the
  // maps and links rely on; a vector would move them as it grows.
  std::deque<Unit> units;  // in creation order; the graph's links point into it
  std::unordered_map<std::string, Unit*> byKindAndName;
  UnitIndex bodies, declarations;
  int nextId = 1;
  std::string module;
  ScopeName scope{false};
};

// The kind keeps a specification and a body of one name apart, and the space ends the digits, so
// two different pairs cannot give the same key.
std::string KindAndName(int kind, const std::string& name) {
  return std::to_string(kind) + " " + name;
}

UnitsGraph& State() {
  static UnitsGraph graph;
  return graph;
}

// The name and kind must be set before the unit is entered in the indexes, since the keys are made
// from them. The unit starts without a module; FindOrMake adds that for units that have a
// declaring node.
Unit& NewUnit(const std::string& name, int kind) {
  UnitsGraph& g = State();
  Unit& unit = g.units.emplace_back();
  unit.id = g.nextId++;
  unit.name = name;
  unit.kind = kind;
  g.byKindAndName.emplace(KindAndName(kind, name), &unit);
  if (IsBodyKind(kind)) g.bodies.Add(&unit);
  if (IsDeclarationKind(kind)) g.declarations.Add(&unit);
  return unit;
}

// The unit of the scope name and that kind, made from its declaring node when it is new.
Unit& FindOrMake(int kind, VTP_TreeP declaring) {
  UnitsGraph& g = State();
  // A unit met again keeps the module and the place of its first meeting.
  if (auto found = g.byKindAndName.find(KindAndName(kind, g.scope.text));
      found != g.byKindAndName.end())
    return *found->second;
  Unit& unit = NewUnit(g.scope.text, kind);
  unit.hasModule = true;
  unit.module = g.module;
  // A subunit's place covers its separate clause.
  VTP_TreeP up = VTP_TreeUp(declaring);
  AuditAda_TreeCoords(Is(up, ADA_4_op_subunit) ? up : declaring, &unit.start, &unit.end);
  return unit;
}

bool IsHeader(VTP_TreeP node, VTP_OperatorP op) { return Is(node, op) && Length(node) >= 2; }

// The kind of a library unit or subunit body and the node whose name it takes; 0 for a unit
// that gives no node (an instantiation or a renaming, for example).
int UnitKind(VTP_TreeP unit, VTP_TreeP* named) {
  *named = unit;
  if (Has(unit, ADA_4_op_package_body, 2) || Has(unit, ADA_4_op_protected_body, 2)) return 2;
  if (Has(unit, ADA_4_op_task_body, 2)) return 16;
  // A package declaration whose second child is not a specification gives no unit.
  if (Has(unit, ADA_4_op_package_declaration, 2))
    return Is(Kid(unit, 1), ADA_4_op_package_specification) ? 1 : 0;
  const bool body = Has(unit, ADA_4_op_subprogram_body, 2);
  if (body || Has(unit, ADA_4_op_subprogram_declaration, 2)) {
    VTP_TreeP header = Kid(unit, 0);
    // Only a declaration can be a renaming or an instantiation, so a body skips the test.
    if (!body && IsAny(Kid(unit, 1), {ADA_4_op_renaming, ADA_4_op_instantiation})) return 0;
    if (IsHeader(header, ADA_4_op_procedure_header)) return body ? 6 : 5;
    if (IsHeader(header, ADA_4_op_function_header)) return body ? 12 : 11;
    return 0;
  }
  if (Has(unit, ADA_4_op_generic_declaration, 2)) {
    // The name belongs to the declaration inside the generic, so Take must read it from there.
    // Other generic forms fall through to 0.
    VTP_TreeP inner = Kid(unit, 1);
    *named = inner;
    if (Has(inner, ADA_4_op_package_declaration, 2)) return 3;
    if (Has(inner, ADA_4_op_subprogram_declaration, 2)) {
      if (IsHeader(Kid(inner, 0), ADA_4_op_procedure_header)) return 8;
      if (IsHeader(Kid(inner, 0), ADA_4_op_function_header)) return 14;
    }
  }
  return 0;
}

// The unit's node, null for a unit that gives none.
Unit* Take(VTP_TreeP unit) {
  UnitsGraph& g = State();
  // The parent's name is pushed first, so the body inside is named below it: the body Q of
  // "separate (P)" gets the name of Q within P. The inner call returns the body's unit, which then
  // takes the link to the parent.
  if (Has(unit, ADA_4_op_subunit, 2)) {
    g.scope.Push(FullName(Kid(unit, 0)));
    const std::string parent = g.scope.text;
    Unit* body = Take(Kid(unit, 1));
    if (body != nullptr && !body->hasParent) {
      body->hasParent = true;
      body->parent.name = parent;
    }
    g.scope.Pop();
    return body;
  }
  VTP_TreeP named = nullptr;
  const int kind = UnitKind(unit, &named);
  // Leaving before the Push keeps pushes and pops paired; a name left on the scope would prefix
  // all units that follow.
  if (kind == 0) return nullptr;
  g.scope.Push(FullName(named));
  Unit& node = FindOrMake(kind, unit);
  // Task bodies (16) get no declaration link, as no declaration kind stands for a task. The link
  // is set even for a subprogram body that has no separate declaration; Resolve then may find no
  // target and no row is written for it.
  if (kind == 2 || kind == 6 || kind == 12) {
    if (!node.hasDeclaration) {
      node.hasDeclaration = true;
      node.declaration.name = node.name;
    }
  }
  g.scope.Pop();
  return &node;
}

// Each name is kept once per unit, in the order first met, also when the unit is met again with
// another context clause. Names are compared exactly as FullName gives them.
void AddWiths(Unit& unit, VTP_TreeP context) {
  for (int i = 0; i < Length(context); ++i) {
    VTP_TreeP clause = Kid(context, i);
    if (!Is(clause, ADA_4_op_with_clause)) continue;
    for (int n = 0; n < Length(clause); ++n) {
      std::string name = FullName(Kid(clause, n));
      bool known = false;
      for (const Link& link : unit.withs) known = known || link.name == name;
      if (!known) unit.withs.push_back({std::move(name), nullptr});
    }
  }
}

void WalkModule(VTP_TreeP root) {
  for (int i = 0; i < Length(root); ++i) {
    VTP_TreeP unit = Kid(root, i);
    if (!Has(unit, ADA_4_op_comp_unit, 3) || !Is(Kid(unit, 0), ADA_4_op_context_clause)) continue;
    // The with clauses are collected only when Take gives a unit, and those of a subunit go to the
    // body it holds.
    if (Unit* node = Take(Kid(unit, 2))) AddWiths(*node, Kid(unit, 0));
  }
}

void Resolve() {
  UnitsGraph& g = State();
  // The count is taken before the loop because NewUnit appends to the same deque. The units added
  // carry no links of their own and need no pass.
  const std::size_t existing = g.units.size();
  for (std::size_t i = 0; i < existing; ++i) {
    Unit& unit = g.units[i];
    if (unit.hasParent) {
      unit.parent.target = g.bodies.Match(unit.parent.name);
      // The new unit goes into the bodies index at once, so a second subunit of the same absent
      // parent finds it instead of making another.
      if (unit.parent.target == nullptr) unit.parent.target = &NewUnit(unit.parent.name, 2);
    }
    if (unit.hasDeclaration) unit.declaration.target = g.declarations.Match(unit.declaration.name);
    for (Link& with : unit.withs) {
      with.target = g.declarations.Match(with.name);
      // Kind 1 puts the new unit among the declarations, where later with clauses of that name
      // find it.
      if (with.target == nullptr) with.target = &NewUnit(with.name, 1);
    }
  }
}

void WriteUnitsView(const UnitsGraph& g) {
  AuditC_WriteLanguageView(LanguageModule(), "units.graph",
                           AuditC_LanguageView(LanguageModule(), ViewTitle("Units"),
                                               {{"node1", "integer"},
                                                {"name", "string"},
                                                {"type", "integer"},
                                                {"module", "string"},
                                                {"start", "integer"},
                                                {"stop", "integer"},
                                                {"node2", "integer"}}),
                           [&](plat::audit::ViewTableWriter& out) {
                             // Each unit gives one row per link, with the first six columns
                             // repeated: a subunit with a parent and two with clauses gives three
                             // rows, plus one if its declaration was found.
                             for (const Unit& unit : g.units) {
                               const std::string name = WrittenName(unit.name, false);
                               auto row = [&](const Unit* target) {
                                 out.Number(unit.id);
                                 out.Text(name);
                                 out.Number(unit.hasModule ? unit.kind : 0);
                                 out.Text(unit.module);
                                 out.Number(unit.start);
                                 out.Number(unit.end);
                                 out.Number(target != nullptr ? target->id : 0);
                                 out.EndRow();
                               };
                               bool written = false;
                               if (unit.hasParent) {
                                 row(unit.parent.target);
                                 written = true;
                               }
                               if (unit.hasDeclaration && unit.declaration.target != nullptr) {
                                 row(unit.declaration.target);
                                 written = true;
                               }
                               for (const Link& with : unit.withs) {
                                 row(with.target);
                                 written = true;
                               }
                               // A unit without a written link still gets one row, with 0 as its
                               // second node, so that it appears in the graph.
                               if (!written) row(nullptr);
                             }
                           });
}

}  // namespace

}  // namespace qa_ada

using namespace qa_ada;

void AuditAdaUnitsGraph_Start(AuditContextS*) { State() = UnitsGraph{}; }

void AuditAdaUnitsGraph_Module(AuditContextS*) {
  const AuditAdaContents& c = auditAda_contents;
  // The module name must be stored before the walk, since FindOrMake copies it into the units it
  // makes.
  State().module = c.moduleName != nullptr ? c.moduleName : "";
  WalkModule(c.moduleTree);
}

// The state is emptied after writing, so no unit or link of this application reaches the next one.
void AuditAdaUnitsGraph_End(AuditContextS*) {
  AuditAda_WriteUnitsView();
  State() = UnitsGraph{};
}

// The links must be resolved before the rows are written: until then their targets are null, and
// Resolve may add units that need rows too.
void AuditAda_WriteUnitsView() {
  Resolve();
  WriteUnitsView(State());
}

void AuditAdaContext_Declare_units_graph() {
  // Declared records live for the whole process.
  AuditContext_Declare(new AuditContextS{}, "units_graph", AuditAdaContext_String,
                       AuditAdaContext_ResetNone, AuditAdaUnitsGraph_Start,
                       AuditAdaUnitsGraph_Module, AuditAdaUnitsGraph_End);
}
