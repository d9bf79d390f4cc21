// The contexts "inheritance_graph" and "use_graph": they read every module into one class model,
// resolve its links by name across modules, packages, imports and the installation's import
// lists when the application ends, and write classes_inheritance.graph and classes_use.graph.
// The resolved model stays until the application ends, for the class-use and inheritance
// metrics, which the engine computes after the contexts.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <qa/audit.h>
#include <qa_c/named_children.h>
#include <qa_c/view_files.h>
#include <syn_java/java.h>
#include <syn_java/java_query.h>
#include <treekit/vtp.h>

#include "class_model.h"
#include "java_tree.h"
#include "qa_java/qa_java.h"
#include "qa_java_internal.h"

namespace qa_java {

namespace {

using Path = std::vector<std::string>;

// A run goes through the stages in this order: Start sets kStarted, the first module read sets
// kModuleRead, and the first End sets kResolved. Start keeps a model only at kStarted; from any
// other stage it frees the model and begins again.
enum Stage { kNone, kStarted, kModuleRead, kResolved };

using Nodes = std::vector<ClassNode*>;
using ChildKey = qa_c::ChildKey<ClassNode>;

// The nodes vector owns the nodes, and every other ClassNode pointer here, in the links and in the
// modules is a bare pointer that Free makes invalid. The modules sit in a list because nodes keep
// their addresses, which a growing vector would move.
struct Model {
  std::vector<std::unique_ptr<ClassNode>> nodes;  // every node, for freeing
  qa_c::NamedChildren<ClassNode> named;           // a lookup goes through the children of one name
  ClassNode* root = nullptr;
  int nextId = 0;
  std::vector<ClassNode*> graphClasses;
  std::list<ClassModule> modules;  // nodes point into it
  std::vector<ClassNode*> importListPackages;
  std::vector<std::unordered_set<std::string>> scopes;  // local names that hide classes
  int doubleDefinitions = 0;
  unsigned started = 0;  // one bit per context
  Stage stage = kNone;
  // These two identify the module read last, so that the second context's call for the same module
  // does nothing.
  VTP_TreeP lastTree = nullptr;
  std::string lastModule;
  // Set once the use graph context has started. When it is false, ReadClass stops at the
  // supertypes.
  bool useGraph = false;
};

Model& M() {
  static Model model;
  return model;
}

constexpr unsigned kInheritanceBit = 1, kUseBit = 2;

// Tests one bit that kNodeUsed (65), kNodeClass (82) and kNodeInterface (84) share. Packages (8),
// imported names (1) and undetermined nodes (0) lack it.
bool IsGraphClass(const ClassNode* n) { return (n->flags & kNodeGraphClass) != 0; }
// The flag is a negative one, so a node whose declaration was not read, such as an imported name,
// counts as public.
bool IsPublic(const ClassNode* n) { return (n->flags & kNodeNotPublic) == 0; }

// Ids follow the order of creation. A second node with the same parent and name is accepted and
// queued behind the first under the same key, so Child still gives the first while Children gives
// them all.
ClassNode* NewNode(ClassNode* parent, std::string_view name, unsigned flags) {
  Model& m = M();
  auto node = std::make_unique<ClassNode>();
  node->id = m.nextId++;
  node->name = name;
  node->flags = flags;
  node->parent = parent;
  ClassNode* n = node.get();
  if (parent != nullptr) {
    parent->children.push_back(n);
    m.named[ChildKey{parent, n->name}].push_back(n);
  }
  m.nodes.push_back(std::move(node));
  return n;
}

// The children of that name, in order; null for none.
const Nodes* Children(const ClassNode* node, std::string_view name) {
  auto at = M().named.find(ChildKey{node, name});
  return at != M().named.end() ? &at->second : nullptr;
}

ClassNode* Child(const ClassNode* node, std::string_view name) {
  const Nodes* found = Children(node, name);
  return found != nullptr ? found->front() : nullptr;
}

void JoinGraph(ClassNode* n) { M().graphClasses.push_back(n); }

// Packages (mode 0) make package nodes on the way; another mode gives the last node its flags
// unless it is a graph class already.
ClassNode* ResolveFromRoot(const Path& path, unsigned mode) {
  // With "import a.b.C" on an empty tree and mode kNodeImported, a and b are made undetermined,
  // since b could be a package or an enclosing class, and C gets flag 1. A later "package a.b"
  // comes with mode 0 and turns a and b into packages.
  ClassNode* node = M().root;
  if (path.empty()) return node;
  for (const std::string& name : path) {
    ClassNode* child = Child(node, name);
    if (child == nullptr)
      child = NewNode(node, name, mode == 0 ? kNodePackage : kNodeUndetermined);
    else if (child->flags == kNodeUndetermined && mode == 0)
      child->flags = kNodePackage;
    node = child;
  }
  if (mode != 0 && !IsGraphClass(node)) {
    node->flags = mode;
    // Only kNodeUsed brings the graph bit here, from the strict resolution pass. The IsGraphClass
    // test above keeps a node from joining the list twice.
    if ((mode & kNodeGraphClass) != 0) JoinGraph(node);
  }
  return node;
}

// Empty parts are skipped: "java..util." gives {java, util}, and an empty text gives an empty
// path, which ResolveFromRoot takes as the root.
Path Dotted(std::string_view text) {
  Path path;
  while (!text.empty()) {
    std::size_t dot = text.find('.');
    std::string_view part = text.substr(0, dot);
    if (!part.empty()) path.emplace_back(part);
    if (dot == std::string_view::npos) break;
    text.remove_prefix(dot + 1);
  }
  return path;
}

// ---- import lists ----

void ReadImportList(const std::filesystem::path& file) {
  Model& m = M();
  std::ifstream in(file);
  ClassNode* current = m.root;
  std::string line;
  // Lines are read whole, however long.
  while (std::getline(in, line)) {
    while (!line.empty() && std::strchr(" \t\r\n", line.back()) != nullptr) line.pop_back();
    if (line.empty()) continue;
    // Both marks make the named package the holder of the lines that follow. Only '>' also puts it
    // among the packages that Lookup searches for every class, without an import.
    if (line[0] == '>' || line[0] == ':') {
      current = ResolveFromRoot(Dotted(std::string_view(line).substr(1)), 0);
      if (line[0] == '>') m.importListPackages.push_back(current);
      continue;
    }
    ClassNode* node = current;
    // A dotted line descends from the current package: "Map.Entry" gives Map, then Entry below it.
    // A node that is already there keeps its flags.
    for (const std::string& name : Dotted(line)) {
      ClassNode* child = Child(node, name);
      node = child != nullptr ? child : NewNode(node, name, kNodeImported);
    }
  }
}

void ReadImportLists() {
  std::filesystem::path dir = AuditJava_InstallDataFile("java_import");
  std::error_code error;
  // Without the directory no list is read, and resolution works with the sources and their imports
  // alone.
  if (!std::filesystem::is_directory(dir, error)) return;
  std::vector<std::filesystem::path> files;
  for (auto it = std::filesystem::recursive_directory_iterator(dir, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
    if (it->is_regular_file(error) && it->path().extension() == ".imp") files.push_back(it->path());
  // One order whatever the directory gives: the lists' packages are searched in it.
  std::sort(files.begin(), files.end());
  for (const auto& file : files) ReadImportList(file);
}

// ---- reading trees ----

const char* IdName(VTP_TreeP node) {
  return Is(node, JAVA_1_op_identifier) ? JAVA_TreeName(node) : nullptr;
}

// The names of a scope; false when one of them is not a plain identifier.
bool ScopeNames(VTP_TreeP scope, Path& path) {
  // On failure the path may already hold the names read so far, so a caller has to discard it, as
  // NamePath does by returning an empty path.
  if (!Is(scope, JAVA_1_op_scope)) return false;
  for (int i = 0; i < Sons(scope); ++i) {
    const char* name = IdName(Kid(scope, i));
    if (name == nullptr) return false;
    path.emplace_back(name);
  }
  return true;
}

// The path a name gives: an identifier, a qualified name ending in an identifier, a scope or an
// on-demand name; empty for any other (a generic type among them).
Path NamePath(VTP_TreeP name) {
  Path path;
  if (const char* id = IdName(name)) {
    path.emplace_back(id);
  } else if (Is(name, JAVA_1_op_qualified_id)) {
    const char* last = IdName(Kid(name, 1));
    if (last == nullptr || !ScopeNames(Kid(name, 0), path)) return {};
    path.emplace_back(last);
  } else if (Is(name, JAVA_1_op_scope)) {
    if (!ScopeNames(name, path)) return {};
  } else if (Is(name, JAVA_1_op_generic_name)) {
    // The names are those before the star: "java.util.*" gives {java, util}. ReadTree looks at the
    // operator again to tell this from a single import.
    if (!ScopeNames(Kid(name, 0), path)) return {};
  }
  return path;
}

void OpenScope() { M().scopes.emplace_back(); }
void CloseScope() {
  if (!M().scopes.empty()) M().scopes.pop_back();
}
void AddLocal(const char* name) {
  if (name != nullptr && !M().scopes.empty()) M().scopes.back().insert(name);
}
// Searches all open scopes, not just the innermost: a field of the enclosing class hides a class
// name inside a method body too.
bool Hidden(const std::string& name) {
  for (const auto& scope : M().scopes)
    if (scope.count(name) != 0) return true;
  return false;
}

// Records by name that the class uses the type. Nothing is looked up yet, because the target may
// be defined in a module read later.
void Use(ClassNode* user, VTP_TreeP type, unsigned kind) {
  while (Is(type, JAVA_1_op_array_type)) type = Kid(type, 0);
  Path path = NamePath(type);
  // Only the first name can be hidden: in "list.size.x" with a local variable list, the qualifier
  // is a variable and gives no link.
  if (path.empty() || Hidden(path.front())) return;
  for (ClassLink& link : user->uses)
    if ((link.kind & kLinkResolved) == 0 && link.path == path) {
      // A path has one link per class, and its kinds add up: a field of type Foo (0x2000) and a
      // "new Foo" (0x8002) leave a single link of kind 0xA002.
      link.kind |= kind;
      return;
    }
  user->uses.push_back({kind, std::move(path), nullptr});
}

bool HasModifier(VTP_TreeP modifiers, VTP_OperatorP op) {
  for (int i = 0; i < Sons(modifiers); ++i)
    if (Is(Kid(modifiers, i), op)) return true;
  return false;
}

// Turns a declaration into a graph class node below its parent. A node that an import or a list
// made earlier is reused, so pointers to it in the modules' imports now reach the defined class. A
// second definition of the same class gets a node of its own beside the first and is counted.
ClassNode* Define(ClassNode* parent, const char* name, unsigned flags, VTP_TreeP declaration,
                  const ClassModule* module) {
  Model& m = M();
  ClassNode* node = Child(parent, name);
  if (node != nullptr && IsGraphClass(node)) {
    ++m.doubleDefinitions;
    node = NewNode(parent, name, flags);
  } else if (node != nullptr) {
    // The node turns out to be a class, so what hangs below it cannot be a package. The
    // undetermined descendants become imported names before a later mode 0 walk could mark them as
    // packages.
    if (node->flags == kNodeUndetermined) {
      std::vector<ClassNode*> below(node->children);
      while (!below.empty()) {
        ClassNode* n = below.back();
        below.pop_back();
        if (n->flags == kNodeUndetermined) n->flags = kNodeImported;
        below.insert(below.end(), n->children.begin(), n->children.end());
      }
    }
  } else {
    node = NewNode(parent, name, flags);
  }
  node->flags = flags;
  node->module = module;
  // The span, together with the module, is what AuditJava_FindClass later uses to tie a class item
  // to this node.
  AuditJava_TreeCoords(declaration, &node->start, &node->end);
  JoinGraph(node);
  return node;
}

void ReadMembers(ClassNode* c, VTP_TreeP body, const ClassModule* module);
void ReadNode(ClassNode* c, VTP_TreeP node);

void ReadChildren(ClassNode* c, VTP_TreeP node, int first = 0) {
  for (int i = first; i < Sons(node); ++i) ReadNode(c, Kid(node, i));
}

// Serves both methods and catch handlers. The caller opens the scope first, so that the parameter
// names vanish with the body they belong to.
void ReadParameters(ClassNode* c, VTP_TreeP parameters) {
  for (int i = 0; i < Sons(parameters); ++i) {
    VTP_TreeP p = Kid(parameters, i);
    if (!(Is(p, JAVA_1_op_param_decl) || Is(p, JAVA_1_op_var_arg_decl)) || Sons(p) != 3) continue;
    Use(c, Kid(p, 1), kLinkSignature);
    AddLocal(IdName(Kid(Kid(p, 2), 0)));
  }
}

// Adds the declarators' names to the innermost scope and reads their initializers.
void ReadDeclarators(ClassNode* c, VTP_TreeP declarators) {
  for (int i = 0; i < Sons(declarators); ++i) {
    VTP_TreeP d = Kid(declarators, i);
    // The name is added before the initializer is read, as a Java variable is already in scope
    // within its own initializer.
    AddLocal(IdName(Kid(d, 0)));
    if (Sons(d) == 3) ReadNode(c, Kid(d, 2));
  }
}

void ReadMethod(ClassNode* c, VTP_TreeP method) {
  if (Sons(method) != 6) return;
  VTP_TreeP declarator = Kid(method, 3);
  // The result type is recorded before the method's name is added below; otherwise a method named
  // like its result type would hide that type from its own link.
  Use(c, Kid(method, 2), kLinkSignature);
  // A constructor is named by its class: its name hides no class.
  if (JAVA_IsConstructor(method) == 0) AddLocal(IdName(Kid(declarator, 0)));
  OpenScope();
  ReadParameters(c, Kid(declarator, 1));
  VTP_TreeP throws = Kid(method, 4);
  for (int i = 0; Is(throws, JAVA_1_op_throw_list) && i < Sons(throws); ++i)
    Use(c, Kid(throws, i), kLinkThrows);
  VTP_TreeP body = Kid(method, 5);
  // The statements are read straight into the scope opened above, which they share with the
  // parameters. A method without a body, such as an abstract one, gives only its signature and
  // throws links.
  if (Is(body, JAVA_1_op_compound)) ReadChildren(c, Kid(body, 0));
  CloseScope();
}

// The caller chooses the kinds: a class with a node records inheritance links, while for a local
// class all three are kLinkLocalSuper (0x8040), which lacks the kLinkInherit bit (0x1000) and so
// counts as mere use by the enclosing class.
void ReadClassSupertypes(ClassNode* c, VTP_TreeP declaration, unsigned extendsKind,
                         unsigned implementsKind, unsigned interfaceKind) {
  VTP_TreeP ext = Kid(declaration, 2);
  if (Is(declaration, JAVA_1_op_class_decl) && Sons(ext) == 2) {
    if (Is(Kid(ext, 0), JAVA_1_op_extends)) Use(c, Kid(Kid(ext, 0), 0), extendsKind);
    VTP_TreeP interfaces = Kid(ext, 1);
    for (int i = 0; Is(interfaces, JAVA_1_op_interface_list) && i < Sons(interfaces); ++i)
      Use(c, Kid(interfaces, i), implementsKind);
  } else if (Is(declaration, JAVA_1_op_interface_decl) && Is(ext, JAVA_1_op_extends_list)) {
    for (int i = 0; i < Sons(ext); ++i) Use(c, Kid(ext, i), interfaceKind);
  }
}

void ReadClass(ClassNode* parent, VTP_TreeP declaration, const ClassModule* module) {
  if (!IsClass(declaration) || Sons(declaration) != 4) return;
  VTP_TreeP head = Kid(declaration, 0);
  const char* name = IdName(Kid(head, 1));
  if (name == nullptr) return;
  const bool isPublic = HasModifier(Kid(head, 0), JAVA_1_op_public);
  const bool isInterface = Is(declaration, JAVA_1_op_interface_decl);
  unsigned flags = isInterface ? kNodeInterface : kNodeClass;
  if (!isPublic) flags |= kNodeNotPublic;
  OpenScope();
  ClassNode* c = Define(parent, name, flags, declaration, module);
  // The supertypes come before the members, so the class's own fields and methods cannot hide
  // them.
  ReadClassSupertypes(c, declaration, kLinkExtends, kLinkImplements, kLinkInterfaceExtends);
  // Nested classes are found among the members, so they get nodes only when the use graph is
  // wanted.
  if (M().useGraph) ReadMembers(c, Kid(declaration, 3), module);
  CloseScope();
}

void ReadMembers(ClassNode* c, VTP_TreeP body, const ClassModule* module) {
  for (int i = 0; Is(body, JAVA_1_op_field_decl_list) && i < Sons(body); ++i) {
    VTP_TreeP member = Kid(body, i);
    if (Is(member, JAVA_1_op_variable_decl) && Sons(member) == 3) {
      // The type goes first, as the declarators then add their names to the class scope and a
      // field named like its type would hide it.
      Use(c, Kid(member, 1), kLinkField);
      ReadDeclarators(c, Kid(member, 2));
    } else if (Is(member, JAVA_1_op_method_decl)) {
      ReadMethod(c, member);
    } else if (Is(member, JAVA_1_op_static_initializer) ||
               Is(member, JAVA_1_op_object_initializer)) {
      OpenScope();
      VTP_TreeP block = Kid(member, 0);
      if (Is(block, JAVA_1_op_compound)) ReadChildren(c, Kid(block, 0));
      CloseScope();
    } else if (IsClass(member)) {
      ReadClass(c, member, module);
    }
  }
}

VTP_TreeP ElementName(VTP_TreeP type) {
  while (Is(type, JAVA_1_op_array_type)) type = Kid(type, 0);
  return type;
}

// Statements and expressions of the bodies, with the class that holds them.
void ReadNode(ClassNode* c, VTP_TreeP node) {
  // Ends the recursion: atoms have no sons to read.
  if (node == nullptr || VTP_OperatorIsAtom(node->op)) return;
  if (Is(node, JAVA_1_op_cast)) {
    Use(c, Kid(node, 0), kLinkCast);
    ReadNode(c, Kid(node, 1));
  } else if (Is(node, JAVA_1_op_new_array)) {
    Use(c, ElementName(Kid(node, 0)), kLinkNew);
    // Starts at son 1, because son 0 is the element type recorded just above.
    ReadChildren(c, node, 1);
  } else if (Is(node, JAVA_1_op_new_class) && Sons(node) == 5) {
    Use(c, Kid(node, 2), kLinkNew);
    ReadNode(c, Kid(node, 0));
    ReadNode(c, Kid(node, 3));
    ReadNode(c, Kid(node, 4));
  } else if (Is(node, JAVA_1_op_variable_decl) && Sons(node) == 3) {
    Use(c, Kid(node, 1), kLinkLocal);
    ReadDeclarators(c, Kid(node, 2));
  } else if (Is(node, JAVA_1_op_class_object)) {
    Use(c, Kid(node, 0), kLinkClassLiteral);
  } else if (Is(node, JAVA_1_op_qualified_id)) {
    // What stands before the last name may be a class, a package or a variable not seen as local.
    // The link is therefore tentative: the strict pass skips it, and the loose pass drops it when
    // nothing matches.
    Use(c, Kid(node, 0), kLinkQualifier);
  } else if (IsClass(node) && Sons(node) == 4) {
    // A class met inside a body gets no node. Its supertypes, fields and methods are recorded as
    // links of the enclosing class c, its fields with kLinkLocal like local variables.
    OpenScope();
    ReadClassSupertypes(c, node, kLinkLocalSuper, kLinkLocalSuper, kLinkLocalSuper);
    ReadNode(c, Kid(node, 3));
    CloseScope();
  } else if (Is(node, JAVA_1_op_method_decl)) {
    ReadMethod(c, node);
  } else if (Is(node, JAVA_1_op_handler) && Sons(node) == 2) {
    OpenScope();
    ReadParameters(c, Kid(node, 0));
    ReadNode(c, Kid(node, 1));
    CloseScope();
  } else if (Is(node, JAVA_1_op_for) || Is(node, JAVA_1_op_compound)) {
    OpenScope();
    ReadChildren(c, node);
    CloseScope();
  } else {
    ReadChildren(c, node);
  }
}

void ReadTree(VTP_TreeP root, ClassModule& module) {
  if (!Is(root, JAVA_1_op_comp_unit) || Sons(root) != 3) return;
  // Classes of a module without a package statement go directly below the root.
  ClassNode* package = M().root;
  VTP_TreeP packageStatement = Kid(root, 0);
  if (Is(packageStatement, JAVA_1_op_package_stmt) && Sons(packageStatement) == 2)
    package = ResolveFromRoot(NamePath(Kid(packageStatement, 1)), 0);
  VTP_TreeP imports = Kid(root, 1);
  for (int i = 0; Is(imports, JAVA_1_op_import_stmt_list) && i < Sons(imports); ++i) {
    VTP_TreeP import = Kid(imports, i);
    if (!Is(import, JAVA_1_op_import_stmt) || Sons(import) != 2) continue;
    VTP_TreeP name = Kid(import, 1);
    Path path = NamePath(name);
    if (path.empty()) continue;
    module.imports.push_back(
        ResolveFromRoot(path, Is(name, JAVA_1_op_generic_name) ? 0u : unsigned{kNodeImported}));
  }
  VTP_TreeP types = Kid(root, 2);
  for (int i = 0; Is(types, JAVA_1_op_type_decl_list) && i < Sons(types); ++i)
    ReadClass(package, Kid(types, i), &module);
}

// ---- resolution ----

ClassNode* PackageOf(ClassNode* c) {
  // Climbs out of the enclosing classes: for Inner in Outer in package a.b it gives the node of b.
  ClassNode* n = c->parent;
  while (n != nullptr && IsGraphClass(n)) n = n->parent;
  return n;
}

// How many names of the path the candidate and its descendants match, and the node reached.
int Match(ClassNode* candidate, const Path& path, ClassNode** reached) {
  // For the path {Map, Entry, x} and a candidate Map with a child Entry but no x below it, the
  // result is 2 and the node reached is Entry. On 0 the output is left untouched.
  if (candidate->name != path.front()) return 0;
  ClassNode* node = candidate;
  int matched = 1;
  for (std::size_t i = 1; i < path.size(); ++i) {
    ClassNode* child = Child(node, path[i]);
    if (child == nullptr) break;
    node = child;
    ++matched;
  }
  *reached = node;
  return matched;
}

// Searches c and its enclosing classes outwards to the package, then the import lists' packages,
// the module's imports and last the root. The first acceptable candidate wins, so this order
// decides between classes of one name. Past the package only public nodes count. Strict demands
// that the whole path match; otherwise a matching beginning is enough, as in {Foo, field} for
// class Foo.
ClassNode* Lookup(ClassNode* c, const Path& path, bool strict) {
  ClassNode* found = nullptr;
  auto tryCandidate = [&](ClassNode* candidate, bool publicOnly) {
    if (publicOnly && !IsPublic(candidate)) return false;
    ClassNode* reached = nullptr;
    int matched = Match(candidate, path, &reached);
    if (matched == 0 || (strict && matched != static_cast<int>(path.size()))) return false;
    // A package cannot be the target of a link, so the search goes on.
    if (reached->flags == kNodePackage) return false;
    found = reached;
    return true;
  };
  auto children = [&](ClassNode* holder, bool publicOnly) {
    if (const Nodes* named = Children(holder, path.front()))
      for (ClassNode* child : *named)
        if (tryCandidate(child, publicOnly)) return true;
    return false;
  };
  ClassNode* package = PackageOf(c);
  for (ClassNode* n = c; n != nullptr; n = n->parent) {
    if (children(n, false)) return found;
    if (n == package) break;
  }
  for (ClassNode* p : M().importListPackages)
    if (children(p, true)) return found;
  if (c->module != nullptr)
    for (ClassNode* imported : c->module->imports) {
      // An on-demand import offers the public children of its package, a single import only its
      // own node.
      if (imported->flags == kNodePackage ? children(imported, true) : tryCandidate(imported, true))
        return found;
    }
  // When the class lies in the root package, the first loop has searched the root already.
  if (package != M().root && children(M().root, true)) return found;
  return nullptr;
}

// Points the link at its target, or drops it (a self link, or one merged into an earlier link to
// the same target). True when the link stays.
bool Point(ClassNode* c, ClassLink& link, ClassNode* target) {
  if (target == c) return false;
  // Different paths can lead to one class, such as "C" and "a.b.C". Merging them leaves at most
  // one link per target, which makes the link counts counts of classes.
  for (ClassLink& other : c->uses)
    if (&other != &link && (other.kind & kLinkResolved) != 0 && other.target == target) {
      other.kind |= link.kind;
      return false;
    }
  // A target known only from an import or a list enters the graph here as a used class. It has no
  // module, which sets it apart from the classes of the sources.
  if (!IsGraphClass(target)) {
    target->flags = kNodeUsed;
    JoinGraph(target);
  }
  link.kind |= kLinkResolved;
  link.target = target;
  link.path.clear();
  return true;
}

void ResolvePass(ClassNode* c, bool strict) {
  std::vector<ClassLink>& uses = c->uses;
  for (std::size_t i = 0; i < uses.size();) {
    ClassLink& link = uses[i];
    bool keep = true;
    // The mask leaves out links that are only qualifiers: 0x8008 & 0x7777 is 0, while a local's
    // 0x8001 gives 1 and a field's 0x2000 stays. One that is a qualifier and a cast as well,
    // 0x800C, gives 4 and is resolved strictly.
    if ((link.kind & kLinkResolved) == 0 && (!strict || (link.kind & 0x7777) != 0)) {
      ClassNode* target = Lookup(c, link.path, strict);
      // A real type use is not lost when no class matches: a node is made for its path from the
      // root and marked as used.
      if (target == nullptr && strict) target = ResolveFromRoot(link.path, kNodeUsed);
      keep = target != nullptr && Point(c, link, target);
    }
    if (keep)
      ++i;
    else
      uses.erase(uses.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

// The strict pass runs over all classes before the loose one, so that qualifiers can also match
// the classes it adds. Both loops go by index because the list grows while they run, which could
// invalidate iterators.
void Resolve() {
  Model& m = M();
  // Classes that the resolution adds join the list as it goes; they hold no links.
  for (std::size_t i = 0; i < m.graphClasses.size(); ++i) ResolvePass(m.graphClasses[i], true);
  for (std::size_t i = 0; i < m.graphClasses.size(); ++i) {
    ClassNode* c = m.graphClasses[i];
    ResolvePass(c, false);
    // After both passes each remaining link has a target, so it can be followed without a test.
    // The users list mirrors the uses, with one entry per using class. The casts to 16 bits drop
    // only kLinkResolved (0x10000).
    for (const ClassLink& link : c->uses) {
      c->useMarks |= static_cast<unsigned short>(link.kind);
      link.target->usedByMarks |= static_cast<unsigned short>(link.kind);
      link.target->users.push_back({link.kind, {}, c});
    }
  }
  m.stage = kResolved;
}

// ---- writing ----

std::string QualifiedName(const ClassNode* n) {
  // Stops at the root, which has no parent and adds no name: Inner in Outer in package a gives
  // "a.Outer.Inner".
  std::string name;
  for (; n != nullptr && n->parent != nullptr; n = n->parent)
    name = name.empty() ? n->name : n->name + "." + name;
  return name;
}

int TypeCode(unsigned flags) {
  // Compares whole flag values, not bits, so the variants that are not public need cases of their
  // own: 82 and 114 give 5, 84 and 116 give 7, and a used class (65) gives 0.
  switch (flags) {
    case kNodeClass:
    case kNodeClass | kNodeNotPublic: return 5;
    case kNodeInterface:
    case kNodeInterface | kNodeNotPublic: return 7;
    case kNodePackage:
    case kNodeUndetermined: return 8;
    default: return 0;
  }
}

void WriteGraph(bool inheritance) {
  const AuditJavaContents& j = auditJava_contents;
  plat::audit::ViewTable header =
      qa_c::NewViewFor(j.applicationDirectory, j.configuration,
                       inheritance ? "Inheritance Graph" : "Use Graph", qa_c::GraphViewColumns());
  const char* file = inheritance ? "classes_inheritance.graph" : "classes_use.graph";
  qa_c::WriteViewRowsIn(
      "audit_java", j.dataDirectory, file, header, [&](plat::audit::ViewTableWriter& out) {
        for (const ClassNode* c : M().graphClasses) {
          const std::string name = QualifiedName(c);
          auto row = [&](int target) {
            out.Number(c->id);
            out.Text(name);
            out.Number(TypeCode(c->flags));
            out.Text(c->module != nullptr ? c->module->name : "");
            out.Number(c->start);
            out.Number(c->end);
            out.Number(target);
            out.EndRow();
          };
          bool wrote = false;
          for (const ClassLink& link : c->uses) {
            if (inheritance && (link.kind & kLinkInherit) == 0) continue;
            row(link.target->id);
            wrote = true;
          }
          const bool used = inheritance ? (c->usedByMarks & kLinkInherit) != 0 : !c->users.empty();
          // A class without links to write still gets a row if it comes from the sources or is the
          // target of such a link, so that its id can be looked up in the file. Target 0 means
          // none: it is the root's id, and no link leads to the root.
          if (!wrote && (c->module != nullptr || used)) row(0);
        }
      });
}

// ---- the contexts' callbacks ----

unsigned Bit(AuditContextS* record) {
  return std::strcmp(record->name, "inheritance_graph") == 0 ? kInheritanceBit : kUseBit;
}

// Leaves the started bits alone, because Start sets its bit before calling this. The nodes and all
// that points to them go together.
void Free() {
  Model& m = M();
  m.named.clear();
  m.nodes.clear();
  m.graphClasses.clear();
  m.modules.clear();
  m.importListPackages.clear();
  m.scopes.clear();
  m.root = nullptr;
  m.stage = kNone;
  m.lastTree = nullptr;
  m.lastModule.clear();
  m.doubleDefinitions = 0;
}

void Start(AuditContextS* record) {
  Model& m = M();
  m.started |= Bit(record);
  m.useGraph = (m.started & kUseBit) != 0;
  // The second context to start finds the model just prepared and shares it. Its bit and useGraph
  // are set above this return, so they count in either case.
  if (m.stage == kStarted) return;
  Free();
  m.nextId = 0;
  // Made first after the id reset, so the root has id 0.
  m.root = NewNode(nullptr, "", kNodePackage);
  ReadImportLists();
  m.stage = kStarted;
}

void Module(AuditContextS*) {
  Model& m = M();
  const AuditJavaContents& j = auditJava_contents;
  const char* name = j.moduleName != nullptr ? j.moduleName : "";
  // Both contexts read a module through these callbacks: it is read once.
  if (j.moduleTree == nullptr || m.root == nullptr ||
      (j.moduleTree == m.lastTree && m.lastModule == name))
    return;
  m.lastTree = j.moduleTree;
  m.lastModule = name;
  m.modules.push_back({name, {}});
  m.scopes.clear();
  // Leaving kStarted here makes the next Start build a new model instead of adding to this one.
  m.stage = kModuleRead;
  ReadTree(j.moduleTree, m.modules.back());
}

void End(AuditContextS* record) {
  Model& m = M();
  if (m.root == nullptr) return;
  // The first context to end resolves the links for both; the second only writes its own file.
  if (m.stage != kResolved) Resolve();
  const unsigned bit = Bit(record);
  WriteGraph(bit == kInheritanceBit);
  m.started &= ~bit;
  if (m.started != 0) return;
  if (m.doubleDefinitions > 0) History("audit_java:MultClass", {"USE"});
  // Only Lookup needs these. The nodes and links stay for the metrics until Free.
  m.importListPackages.clear();
}

}  // namespace

ClassNode* AuditJava_FindClass(const char* module, int first, int last) {
  Model& m = M();
  if (m.stage != kResolved || module == nullptr) return nullptr;
  ClassNode* found = nullptr;
  for (ClassNode* c : m.graphClasses) {
    if (c->module == nullptr || c->module->name != module || c->start > first || c->end < last)
      continue;
    if (found == nullptr || !(c->start < found->start && c->end > found->end)) found = c;
  }
  return found;
}

int AuditJava_CountLinks(const std::vector<ClassLink>* list, unsigned mask) {
  if (list == nullptr) return 0;
  if (mask == 0) return static_cast<int>(list->size());
  return static_cast<int>(std::count_if(list->begin(), list->end(),
                                        [&](const ClassLink& l) { return (l.kind & mask) != 0; }));
}

void AuditJava_FreeClassModel() {
  Free();
  // Free keeps the started bits, so they are cleared here; a bit left over would make the next End
  // wait for a context that is not running.
  M().started = 0;
}

// Both contexts share the same callbacks, which tell them apart by name through Bit. The class
// metrics select them by these names too, so a change of name has to be made in all three places.
void DeclareClassGraphs() {
  // The engine keeps the records for the whole process.
  for (const char* name : {"inheritance_graph", "use_graph"})
    AuditContext_Declare(new AuditContextS{}, name, AuditJavaContext_String,
                         AuditJavaContext_ResetNone, Start, Module, End);
}

}  // namespace qa_java
