// The context "browser": every named entity of the application with its module, place and
// kind, written as browser.dat when the application ends.
#include <cstddef>
#include <string>
#include <vector>

#include <adafront/adafront.h>
#include <qa/audit.h>
#include <qa_c/language.h>
#include <treekit/vtp.h>

#include "qa_ada/qa_ada.h"
#include "qa_ada_internal.h"

namespace qa_ada {

namespace {

// One row of the table to be written. module is an index into Browser::modules, so a module's
// entries share one copy of its name, and kind points to a string literal that needs no freeing.
struct Entry {
  std::string name;  // the qualified name, each component after a "."
  std::size_t module;
  int start, end, line;
  const char* kind;
};

// Collects over the whole application: entries and modules grow from module to module, while scope
// holds the names around the node being walked and must be back at its earlier state when a walk
// ends.
struct Browser {
  std::vector<Entry> entries;
  std::vector<std::string> modules;
  ScopeName scope{true};
};

Browser& State() {
  static Browser browser;
  return browser;
}

// A protected type declaration counts as well, because the walk passes the whole declaration, not
// its specification, as the enclosing node of the items inside.
bool IsProtected(VTP_TreeP declaration) {
  return Is(declaration, ADA_4_op_protected_declaration) ||
         Is(declaration, ADA_4_op_protected_body) ||
         (Has(declaration, ADA_4_op_type_declaration, 3) &&
          Is(Kid(declaration, 2), ADA_4_op_protected_specification));
}

// The name is pushed just long enough to copy the qualified text: with P in scope, X is stored as
// ".P.X" and the scope is P again for the next sibling. The current module must already be the
// last element of modules, as the index is taken from there.
void Record(const std::string& name, VTP_TreeP place, const char* kind) {
  Browser& b = State();
  b.scope.Push(name);
  Entry entry{b.scope.text, b.modules.size() - 1, 0, 0, 0, kind};
  b.scope.Pop();
  // Needed as an argument; the entry keeps the first line and drops the last.
  int last = 0;
  AuditAda_TreeCoords(place, &entry.start, &entry.end);
  AuditAda_TreeLines(place, &entry.line, &last);
  b.entries.push_back(std::move(entry));
}

// One identifier alone takes the declaration's place, several each their own.
void RecordIdentifiers(VTP_TreeP declaration, const char* kind) {
  VTP_TreeP names = Kid(declaration, 0);
  const int count = Length(names);
  for (int i = 0; i < count; ++i) {
    VTP_TreeP name = Kid(names, i);
    // "A : Integer;" gives one entry spanning the declaration, whereas "A, B : Integer;" gives
    // two, each spanning its own identifier, so their places differ.
    Record(FullName(name), count == 1 ? declaration : name, kind);
  }
}

// The kind of a type declaration by its definition, null when none is recorded.
const char* TypeKind(VTP_TreeP definition) {
  if (IsAny(definition, {ADA_4_op_access_to_object_type, ADA_4_op_access_to_subprogram_type}))
    return "access_type";
  if (Is(definition, ADA_4_op_array)) return "array_type";
  if (Has(definition, ADA_4_op_derived_type, 3)) {
    // What follows the parent type decides: nothing gives derived_type, "with private"
    // private_ext, and a null record or a component list record_ext. Another form gives null, and
    // the type is then not recorded.
    VTP_TreeP extension = Kid(definition, 2);
    if (Is(extension, ADA_4_op_void)) return "derived_type";
    if (Is(extension, ADA_4_op_with_private)) return "private_ext";
    if (IsAny(extension, {ADA_4_op_null_record, ADA_4_op_components_list})) return "record_ext";
    return nullptr;
  }
  if (Is(definition, ADA_4_op_enumeration_type_definition)) return "enum_type";
  if (IsAny(definition, {ADA_4_op_fixed_point_constraint, ADA_4_op_decimal_fixed_point_constraint,
                         ADA_4_op_floating_point_constraint}))
    return "real_type";
  if (Is(definition, ADA_4_op_integer_type)) return "integer_type";
  // Private and record types both have their tagging as first child, so one test serves both:
  // "type T is tagged private" gives tag_priv_type, "type T is record" gives record_type.
  const bool privateType = Has(definition, ADA_4_op_private_type, 2);
  if (privateType || Has(definition, ADA_4_op_record_type, 3)) {
    VTP_TreeP tagging = Kid(definition, 0);
    if (Is(tagging, ADA_4_op_void)) return privateType ? "private_type" : "record_type";
    if (IsAny(tagging, {ADA_4_op_tagged, ADA_4_op_abstract_tagged}))
      return privateType ? "tag_priv_type" : "tag_rec_type";
    return nullptr;
  }
  if (Is(definition, ADA_4_op_task_specification)) return "task_type";
  if (Is(definition, ADA_4_op_protected_specification)) return "prot_type";
  // No definition at all, as in "type T;".
  if (Is(definition, ADA_4_op_void)) return "incompl_type";
  return nullptr;
}

// The place of a body: its subunit's when it is the proper body of one.
VTP_TreeP BodyPlace(VTP_TreeP node, VTP_TreeP enclosing) {
  // The wider place takes in the "separate (P)" clause in front of the body.
  return Is(enclosing, ADA_4_op_subunit) ? enclosing : node;
}

// Records the entity, then walks the part under its name with the node as enclosing.
void RecordAndWalk(const std::string& name, VTP_TreeP place, const char* kind, VTP_TreeP node,
                   VTP_TreeP part) {
  // Record takes the name off the scope again, so the entity stands beside its siblings; the
  // second push is for the items inside it. The part's walk must return before the pop, or later
  // siblings would be stored under this name.
  Record(name, place, kind);
  Browser& b = State();
  b.scope.Push(name);
  AuditAda_BrowseNode(part, node);
  b.scope.Pop();
}

// Passes the enclosing node on unchanged, so a list or other wrapper node does not hide the
// package, body or type around a declaration.
void BrowseChildren(VTP_TreeP node, VTP_TreeP enclosing) {
  for (int i = 0; i < Length(node); ++i) AuditAda_BrowseNode(Kid(node, i), enclosing);
}

// A subprogram body's kind: a library-level one is the main subprogram.
const char* BodyKind(VTP_TreeP header, VTP_TreeP enclosing) {
  const bool function = Is(header, ADA_4_op_function_header);
  // Tested first, so a library-level function is main_sub just like a procedure. A subunit's body
  // has the subunit as its enclosing node and gets proc_body or func_body.
  if (enclosing == nullptr) return "main_sub";
  if (IsProtected(enclosing)) return function ? "prot_func_body" : "prot_proc_body";
  return function ? "func_body" : "proc_body";
}

const char* DeclarationKind(VTP_TreeP declaration, VTP_TreeP enclosing) {
  VTP_TreeP header = Kid(declaration, 0);
  const bool function = Is(header, ADA_4_op_function_header);
  // Renaming is tested before the surroundings, so it decides the kind whatever encloses the
  // declaration.
  if (Is(Kid(declaration, 1), ADA_4_op_renaming)) return function ? "func_ren" : "proc_ren";
  if (IsProtected(enclosing)) return function ? "prot_func_decl" : "prot_proc_decl";
  return function ? "func_decl" : "proc_decl";
}

bool IsHeader(VTP_TreeP node) {
  return Is(node, ADA_4_op_procedure_header) || Is(node, ADA_4_op_function_header);
}

}  // namespace

}  // namespace qa_ada

using namespace qa_ada;

// Recursive walk that records a node by its operator. The child count is tested along with the
// operator where children are then taken by index; a node matching no branch is passed through to
// its children. enclosing is null at the top of a module.
void AuditAda_BrowseNode(VTP_TreeP node, VTP_TreeP enclosing) {
  if (node == nullptr || IsAtom(node)) return;
  if (Has(node, ADA_4_op_package_declaration, 2)) {
    RecordAndWalk(FullName(node), node, "pack_decl", node, Kid(node, 1));
  } else if (Has(node, ADA_4_op_package_body, 2)) {
    RecordAndWalk(FullName(node), BodyPlace(node, enclosing), "pack_body", node, Kid(node, 1));
  } else if (Has(node, ADA_4_op_subprogram_declaration, 2) && IsHeader(Kid(node, 0))) {
    // The declaration is recorded without a walk into it, so its parameters get no entries.
    Record(Signature(node), node, DeclarationKind(node, enclosing));
  } else if (Has(node, ADA_4_op_generic_declaration, 2)) {
    VTP_TreeP unit = Kid(node, 1);
    const bool package = Has(unit, ADA_4_op_package_declaration, 2);
    const bool subprogram = Has(unit, ADA_4_op_subprogram_declaration, 2) && IsHeader(Kid(unit, 0));
    if (!package && !subprogram) {
      // A generic of another form gets no entry of its own, but what lies in it is still visited
      // under the same enclosing node.
      BrowseChildren(node, enclosing);
      return;
    }
    // The formal part's items come before the generic unit's own entry.
    AuditAda_BrowseNode(Kid(node, 0), node);
    // The generic's name is not in scope while the formal part is walked: for a generic package G,
    // the formal type T is stored without G, an item X of the package as ".G.X". Name and contents
    // come from the inner unit, the place from the whole generic declaration.
    if (package) {
      RecordAndWalk(FullName(unit), node, "gen_pack", node, Kid(unit, 1));
    } else {
      const bool function = Is(Kid(unit, 0), ADA_4_op_function_header);
      Record(Signature(node), node, function ? "gen_func" : "gen_proc");
    }
  } else if (Has(node, ADA_4_op_number_declaration, 2)) {
    RecordIdentifiers(node, "number");
  } else if (Has(node, ADA_4_op_object_declaration, 4)) {
    // Constants are recorded anywhere, variables not directly inside a protected unit. An object
    // with another modifier is skipped, and its children are not walked.
    VTP_TreeP modifier = Kid(node, 1);
    if (IsAny(modifier, {ADA_4_op_constant, ADA_4_op_aliased_constant}))
      RecordIdentifiers(node, "constant");
    else if (IsAny(modifier, {ADA_4_op_void, ADA_4_op_aliased}) && !IsProtected(enclosing))
      RecordIdentifiers(node, "variable");
  } else if (Has(node, ADA_4_op_exception_declaration, 2)) {
    RecordIdentifiers(node, "exception");
  } else if (Has(node, ADA_4_op_generic_type, 3)) {
    Record(FullName(Kid(node, 0)), node, "formal_type");
  } else if (Has(node, ADA_4_op_type_declaration, 3)) {
    VTP_TreeP definition = Kid(node, 2);
    const char* kind = TypeKind(definition);
    // A type without a kind is dropped together with its contents.
    if (kind == nullptr) return;
    const std::string name = FullName(Kid(node, 0));
    // The items of a task or protected type come right after the type's entry.
    if (IsAny(definition, {ADA_4_op_task_specification, ADA_4_op_protected_specification}))
      RecordAndWalk(name, node, kind, node, definition);
    else
      Record(name, node, kind);
  } else if (Has(node, ADA_4_op_subtype_declaration, 2)) {
    Record(FullName(Kid(node, 0)), node, "subtype");
  } else if (Has(node, ADA_4_op_task_declaration, 2)) {
    RecordAndWalk(FullName(node), node, "task_decl", node, Kid(node, 1));
  } else if (Is(node, ADA_4_op_entry_declaration)) {
    Record(Signature(node), node, IsProtected(enclosing) ? "prot_entr_decl" : "entry_decl");
  } else if (Has(node, ADA_4_op_protected_declaration, 2)) {
    RecordAndWalk(FullName(node), node, "prot_decl", node, Kid(node, 1));
  } else if (Has(node, ADA_4_op_protected_body, 2)) {
    RecordAndWalk(FullName(node), BodyPlace(node, enclosing), "prot_body", node, Kid(node, 1));
  } else if (Has(node, ADA_4_op_subprogram_body, 2) && IsHeader(Kid(node, 0)) &&
             Is(Kid(node, 1), ADA_4_op_block_statement)) {
    // A subunit is neither null nor protected, so its body takes the subunit's place;
    // library-level and protected bodies keep their own. The walk then covers the block, which
    // puts local declarations under the body's signature.
    const bool plain = enclosing != nullptr && !IsProtected(enclosing);
    RecordAndWalk(Signature(node), plain ? BodyPlace(node, enclosing) : node,
                  BodyKind(Kid(node, 0), enclosing), node, Kid(node, 1));
  } else if (Has(node, ADA_4_op_task_body, 2) && Is(Kid(node, 1), ADA_4_op_block_statement)) {
    RecordAndWalk(FullName(node), BodyPlace(node, enclosing), "task_body", node, Kid(node, 1));
  } else if (Has(node, ADA_4_op_entry_body, 5)) {
    // The fifth child is the part walked; the others yield no entries.
    RecordAndWalk(Signature(node), node, IsProtected(enclosing) ? "prot_entr_body" : "entry_body",
                  node, Kid(node, 4));
  } else if (Has(node, ADA_4_op_subunit, 2)) {
    // The subunit itself has no entry. Its parent's name is pushed so that "separate (P) package
    // body Q" is stored as ".P.Q", the same nesting as a body written inside P.
    Browser& b = State();
    b.scope.Push(FullName(Kid(node, 0)));
    AuditAda_BrowseNode(Kid(node, 1), node);
    b.scope.Pop();
  } else {
    BrowseChildren(node, enclosing);
  }
}

void AuditAda_WriteBrowserView() {
  const Browser& b = State();
  // The columns must stay in the order in which the cells are written below, as cells are given by
  // position and not by name.
  const plat::audit::ViewTable header = AuditC_LanguageView(LanguageModule(), "",
                                                            {{"module", "string"},
                                                             {"start", "integer"},
                                                             {"stop", "integer"},
                                                             {"line", "integer"},
                                                             {"name", "string"},
                                                             {"type", "string"}});
  AuditC_WriteLanguageView(LanguageModule(), "browser.dat", header,
                           [&](plat::audit::ViewTableWriter& out) {
                             // Rows come out in the order of recording: module after module, and
                             // an entity ahead of the items walked under its name.
                             for (const Entry& e : b.entries) {
                               out.Text(b.modules[e.module]);
                               out.Number(e.start);
                               out.Number(e.end);
                               out.Number(e.line);
                               out.Text(WrittenName(e.name, true));
                               out.Text(e.kind);
                               out.EndRow();
                             }
                           });
}

// Assigning a new Browser drops entries, modules and scope together, so a run starts empty.
void AuditAdaBrowser_Start(AuditContextS*) { State() = Browser{}; }

void AuditAdaBrowser_Module(AuditContextS*) {
  Browser& b = State();
  const AuditAdaContents& c = auditAda_contents;
  // Has to come before the walk, since Record assigns entries to the last module. A null name
  // becomes an empty text, which keeps the indexes in step.
  b.modules.emplace_back(c.moduleName != nullptr ? c.moduleName : "");
  // The null enclosing node marks library level; a null tree ends the walk at once, leaving the
  // module without entries.
  AuditAda_BrowseNode(c.moduleTree, nullptr);
}

void AuditAdaBrowser_End(AuditContextS*) {
  AuditAda_WriteBrowserView();
  // Cleared after writing, as the state is static and would otherwise hold the entries until the
  // process ends.
  State() = Browser{};
}

// Hooks the three steps into the context: start clears the state, module collects from one tree,
// end writes the table.
void AuditAdaContext_Declare_browser() {
  // Declared records live for the whole process.
  AuditContext_Declare(new AuditContextS{}, "browser", AuditAdaContext_String,
                       AuditAdaContext_ResetNone, AuditAdaBrowser_Start, AuditAdaBrowser_Module,
                       AuditAdaBrowser_End);
}
