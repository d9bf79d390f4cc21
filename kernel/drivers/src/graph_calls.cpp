// Call extraction: the caller from the enclosing function, the callee from the form of the call
// (a name, a member of a typed object, a qualified name, an operator, an entry of a member
// initialiser list), overloads told apart by the argument types, and the rows of the call view.
#include "drivers/graph_calls.h"

#include <functional>
#include <optional>

#include <vmcore/path.h>
#include <vql/view_table.h>

#include "graph_tree.h"

using namespace graph;

namespace {

constexpr int kMaxArguments = 1000;
constexpr int kMaxParameters = 1001;
// Kind of the query that looks for an existing row of a function; never stored.
constexpr int kRowQuery = 7;

struct Calls {
  GraphExtraction& x;
  GraphTables& t;

  int ResolveCallee(VTP_TreeP call, VariableRecord& c, FunctionRecord& callee);
  int InitialisedClass(VTP_TreeP name, const VariableRecord& c, std::string& cls);
  int SelectCallee(VTP_TreeP call, VariableRecord& c, FunctionRecord& callee);
  int ObjectType(VTP_TreeP expression, VariableRecord& c);
  int VariableType(VariableRecord& c);
  std::string ExpressionType(VTP_TreeP expression, const VariableRecord& c);
  int ArgumentTypes(VTP_TreeP call, const VariableRecord& c, std::vector<std::string>& types);
  int AnalyseCall(VTP_TreeP call, const VariableRecord& c, CallRecord& r);
  void FunctionCalls(VTP_TreeP node, const std::string& module);
};

bool SameCall(const CallRecord& query, const CallRecord& stored) {
  if (query.type == kRowQuery) return stored.node1 == query.node1 && stored.name == query.name;
  return stored.type == query.type && stored.name == query.name && stored.module == query.module &&
         stored.node2 == query.node2;
}

// The first equal record in chain order, or none.
std::optional<CallRecord> FindCall(GraphTables& t, const CallRecord& query) {
  const std::vector<CallRecord>& chain = t.calls.Chain(query.name);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    if (SameCall(query, *it)) return *it;
  return std::nullopt;
}

// The call's context: the enclosing function's, in the call's block; -1 when the call is not
// recorded.
int GetCallContext(GraphExtraction& x, VTP_TreeP node, VariableRecord& c) {
  if (node == nullptr) {
    Diagnose(x, "getContext: NULL tree\n");
    return -1;
  }
  int start, stop, a, b;
  Coordinates(node, start, stop, a, b);
  if (VTP_TreeP def = FindAncestor(node, "fndef")) {
    if (GetContext(x, def, c) == -1) {
      Diagnose(x, "%s: %d", c.module.text(), start);
      Diagnose(x, ". Function signature could not be determined due to an parsing error.\n");
      return -1;
    }
  } else if (FindAncestor(node, "initdecls") == nullptr) {
    Diagnose(x, "Error[func_call]: fndef expected\n");
    return -1;
  }
  // else an initialiser outside any function: the context keeps only its module
  bool inBlock = InNestedBlock(node);
  if (inBlock) {
    c.start = start;
    c.stop = stop;
  }
  SetLocalScope(c, inBlock);
  return 0;
}

// The parameter types of a signature, at most kMaxParameters.
std::vector<std::string> ParameterTypes(const std::string& signature) {
  std::vector<std::string> types;
  std::string::size_type at = 0;
  while (types.size() < kMaxParameters) {
    std::string::size_type end = signature.find(", ", at);
    types.push_back(signature.substr(at, end == std::string::npos ? end : end - at));
    if (end == std::string::npos) break;
    at = end + 2;
  }
  return types;
}

// The text with its first occurrence of what replaced by with.
std::string ReplaceFirst(const std::string& text, const char* what, const char* with) {
  GraphString s(text);
  s.ReplaceFirst(what, with);
  return s.str();
}

// The function in its class or its bases; failing that, with each class tried (or, for a free
// function, none) taken inside the caller's namespaces: functions are stored under their
// namespaces, while the names that lead to them (the caller's class, an object's type, a base
// class, a written qualifier) often leave them out. Found: the query holds the class it was
// found in.
// An unnamed namespace ("unique") of the caller's namespace or of one around it is searched
// last: its functions are seen from the namespace that holds it.
int FindInBasesFrom(GraphTables& t, FunctionRecord& query, const std::string& space) {
  FunctionRecord q = query;
  if (GraphFindFunctionInBases(t, q)) {
    query = q;
    return 1;
  }
  q = query;
  if (!space.empty() && GraphFindFunctionInBases(t, q, space)) {
    query = q;
    return 1;
  }
  for (std::string prefix = space;;) {
    q = query;
    if (GraphFindFunctionInBases(t, q, prefix.empty() ? "unique" : prefix + "::unique")) {
      query = q;
      return 1;
    }
    if (prefix.empty()) return 0;
    std::string::size_type cut = prefix.rfind("::");
    prefix = cut == std::string::npos ? "" : prefix.substr(0, cut);
  }
}

int Calls::VariableType(VariableRecord& c) {
  VariableRecord base = c;
  base.lookupBound = 0;
  auto find = [&](int use, bool clearScope, bool clearClass) {
    VariableRecord q = base;
    q.use = use;
    if (clearScope) {
      q.function = "";
      q.signature = "";
    }
    if (clearClass) q.class_ = "";
    if (use == 7) {
      q.scopeKind = "";
      if (!GraphFindVariableInBases(t, q)) return false;
    } else if (!GraphFindVariableAny(t, q)) {
      return false;
    }
    c.type = q.type;
    c.type_compl = q.type_compl;
    return true;
  };
  bool method = c.use == 2 || c.use == 4;
  if (c.use == 3 || c.use == 4) {
    if (find(c.use, false, false)) return 1;
    base.use = method ? 2 : 1;
    base.scopeKind = "";
  } else if (c.use != 1 && c.use != 2) {
    return 0;
  }
  bool found = method ? find(2, false, false) || find(6, false, false) || find(7, true, false) ||
                            find(0, true, true)
                      : find(1, false, false) || find(5, false, false) || find(0, true, false);
  if (found) return 1;
  Diagnose(x, "Undefined object: \"%s\" in file %s (at line %d)\n", c.name.text(), c.module.text(),
           c.start);
  c.type = "";
  c.type_compl = "";
  return 0;
}

int Calls::ObjectType(VTP_TreeP expression, VariableRecord& c) {
  int result = 0;
  if (Is(expression, "identifier")) {
    c.name = AtomOf(expression);
    result = VariableType(c);
  } else if (Is(expression, "this")) {
    c.type = c.class_;
    result = 1;
  } else if (Is(expression, "index")) {
    VTP_TreeP first = Child(expression, 0);
    result = first != nullptr ? ObjectType(first, c) : 0;
  } else if (Is(expression, "call")) {
    // f()->g(): the object is what the call returns, when the callee is known.
    VariableRecord scratch = c;
    FunctionRecord callee;
    if (ResolveCallee(expression, scratch, callee) == 1) {
      std::string type = callee.return_.str();
      if (type.rfind("const ", 0) == 0) type.erase(0, 6);
      while (!type.empty() && (type.back() == '*' || type.back() == '&')) type.pop_back();
      if (!type.empty()) {
        c.type = type;
        result = 1;
      }
    }
  } else if (Is(expression, "dot") || Is(expression, "arrow")) {
    // The member of the inner object's class; an inner object without a type ends here.
    VTP_TreeP first = Child(expression, 0);
    if (first != nullptr && ObjectType(first, c) == 1) {
      c.use = 2;
      c.class_ = c.type;
      result = VariableType(c);
    }
  }
  VTP_TreeP sibling = Right(expression);
  if (sibling == nullptr) return result;
  if (Is(VTP_TreeUp(sibling), "index")) {
    // a[i].f(): the member follows the subscripts
    for (VTP_TreeP p = VTP_TreeUp(sibling); Is(p, "index"); p = VTP_TreeUp(p))
      for (VTP_TreeP r = Right(p); r != nullptr; r = Right(r))
        if (Is(r, "identifier")) {
          c.name = AtomOf(r);
          return result;
        }
  } else if (Is(sibling, "destructor")) {
    c.name = "~" + AtomOf(Child(sibling, 0));
  } else if (Is(sibling, "qualified_id")) {
    std::string name;
    VTP_TreeP scope = FindChild(sibling, "scope");
    for (int i = 0; i < Children(scope); ++i)
      if (Is(Child(scope, i), "identifier")) name += AtomOf(Child(scope, i)) + "::";
    VTP_TreeP id = FindChild(sibling, "identifier");
    c.name = name + (id != nullptr ? AtomOf(id) : "UNKNOWN");
  } else {
    c.name = AtomOf(sibling);
  }
  return result;
}

std::string Calls::ExpressionType(VTP_TreeP e, const VariableRecord& c) {
  if (Is(e, "integer")) return "int";
  if (Is(e, "string")) return "char*";
  if (Is(e, "character")) return "char";
  if (Is(e, "float")) return "double";
  if (Is(e, "this")) return c.class_.empty() ? "" : c.class_.str() + "*";
  if (Is(e, "addr")) {
    VTP_TreeP first = Child(e, 0);
    return first != nullptr ? ExpressionType(first, c) + "*" : "";
  }
  if (Is(e, "deref") || Is(e, "index")) {
    VTP_TreeP first = Child(e, 0);
    if (first == nullptr) return "";
    std::string type = ExpressionType(first, c);
    if (type.ends_with("*"))
      type.pop_back();
    else if (type.ends_with("[]"))
      type.resize(type.size() - 2);
    return type;
  }
  if (Is(e, "call")) {
    VariableRecord scratch = c;
    FunctionRecord callee;
    return ResolveCallee(e, scratch, callee) == 1 ? callee.return_.str() : "";
  }
  if (Is(e, "identifier")) {
    VariableRecord scratch = c;
    scratch.name = AtomOf(e);
    return VariableType(scratch) == 1 ? scratch.type_compl.str() : "";
  }
  if (Is(e, "cast")) {
    VTP_TreeP typeId = FindChild(e, "type_id");
    if (typeId == nullptr) {
      std::printf("Type id expected \n");
      return "";
    }
    VTP_TreeP specifiers = FindChild(typeId, "type_specifiers");
    if (specifiers == nullptr) {
      std::printf("Type specifiers expected\n");
      return "";
    }
    std::string type;
    if (VTP_TreeP s = FindChild(specifiers, "typespec")) {
      type = AtomOf(s);
    } else if (VTP_TreeP id = FindChild(specifiers, "identifier")) {
      type = AtomOf(id);
    } else if (VTP_TreeP q = FindChild(specifiers, "type_qualifier")) {
      type = AtomOf(q);
    } else if (VTP_TreeP cls = FindChild(specifiers, "class")) {
      type = AtomOf(FindChild(FindChild(cls, "class_head"), "identifier"));
    } else if (VTP_TreeP tn = FindChild(specifiers, "template_name")) {
      type = TemplateText(tn);
    }
    for (VTP_TreeP d = Right(specifiers); d != nullptr;) {
      if (Is(d, "ptr_dcltr") || Is(d, "ref_dcltr")) {
        type += Is(d, "ptr_dcltr") ? "*" : "&";
      } else if (Is(d, "array_dcltr")) {
        type += Is(Child(d, 1), "none") ? "*" : "[]";
      } else {
        break;
      }
      VTP_TreeP next = nullptr;
      for (int i = 0; i < Children(d) && next == nullptr; ++i)
        if (VTP_TreeP k = Child(d, i);
            Is(k, "ptr_dcltr") || Is(k, "ref_dcltr") || Is(k, "array_dcltr"))
          next = k;
      d = next;
    }
    return type;
  }
  return "";
}

int Calls::ArgumentTypes(VTP_TreeP call, const VariableRecord& c, std::vector<std::string>& types) {
  if (call == nullptr) return -1;
  VTP_TreeP list = FindChild(call, "exprlist");
  if (list == nullptr) return 0;
  for (int i = 0; i < Children(list) && i < kMaxArguments; ++i)
    types.push_back(ExpressionType(Child(list, i), c));
  return static_cast<int>(types.size());
}

// c.name and c.type carry the callee's name and class.
int Calls::SelectCallee(VTP_TreeP call, VariableRecord& c, FunctionRecord& callee) {
  FunctionRecord query;
  query.name = c.name;
  query.class_ = c.type;
  std::vector<std::string> arguments;
  int n = ArgumentTypes(call, c, arguments);
  if (n < 0) return 0;
  query.param_number = n;
  auto library = [&] {
    callee.class_ = c.type;
    callee.name = c.name;
    return 0;
  };
  if (!FindInBasesFrom(t, query, c.namespace_.str())) return library();
  int count = 0;
  std::optional<FunctionRecord> first, exact;
  GraphFindFunction(t, query, [&](FunctionRecord& f) {
    ++count;
    if (!first) first = f;
    if (f.param_number == 0) {
      exact = f;
      count = 1;
      return 1;
    }
    if (GraphParametersMatch(ParameterTypes(f.signature.str()), arguments, n) == 100) {
      if (!exact) exact = f;
      if (count > 1) return 1;
    }
    return 0;
  });
  if (count == 0) return library();
  if (count == 1) {
    callee = *first;
    return 1;
  }
  if (exact) {
    callee = *exact;
    return 1;
  }
  // A virtual call: one node of its own, linked to every candidate.
  CallRecord v;
  v.name = GraphCallQualifiedName(first->class_.str(), first->name.str());
  v.type = 6;
  if (std::optional<CallRecord> seen = FindCall(t, v)) {
    v.node1 = seen->node1;
  } else {
    v.node1 = t.calls.nextNode++;
    GraphInsertCall(t, v);
  }
  callee.node = v.node1;
  std::vector<int> nodes;
  GraphFindFunction(t, query, [&](FunctionRecord& f) {
    nodes.push_back(f.node);
    return 0;
  });
  for (int node : nodes) {
    v.node2 = node;
    GraphInsertCall(t, v);
  }
  return 1;
}

// The class whose constructor an entry of a member initialiser list calls: the type of the
// caller's attribute of that name, else the named class itself (a base, or the class for a
// delegating constructor). 1 with the class, 0 for an attribute of a type without constructor
// (a basic type, a pointer, a reference) or a name of no form read here.
int Calls::InitialisedClass(VTP_TreeP name, const VariableRecord& c, std::string& cls) {
  std::string text;
  if (Is(name, "identifier")) {
    text = AtomOf(name);
  } else if (Is(name, "template_name")) {
    text = TemplateText(name);
  } else if (Is(name, "qualified_id")) {
    VTP_TreeP scope = FindChild(name, "scope");
    for (int i = 0; i < Children(scope); ++i)
      if (Is(Child(scope, i), "identifier")) text += AtomOf(Child(scope, i)) + "::";
    VTP_TreeP last = Child(name, Children(name) - 1);
    if (!Is(last, "identifier") && !Is(last, "template_name")) return 0;
    text += Is(last, "identifier") ? AtomOf(last) : TemplateText(last);
  } else {
    return 0;
  }
  if (Is(name, "identifier")) {
    VariableRecord attribute = c;
    attribute.name = text;
    attribute.use = 7;
    attribute.function = "";
    attribute.signature = "";
    attribute.scopeKind = "";
    attribute.lookupBound = 0;
    if (GraphFindVariableInBases(t, attribute)) {
      const std::string compl_ = attribute.type_compl.str();
      if (attribute.complex == 0 || compl_.find_first_of("*&") != std::string::npos) return 0;
      text = attribute.type.str();
    }
  }
  cls = text;
  return 1;
}

// 1 a callee of the tables, 0 a library callee (its name and class in callee), -1 a call that
// is not recorded.
int Calls::ResolveCallee(VTP_TreeP call, VariableRecord& c, FunctionRecord& callee) {
  if (Is(call, "member_init")) {
    // A constructor called by an entry of a member initialiser list: named after its class.
    std::string cls;
    if (InitialisedClass(Child(call, 0), c, cls) == 0) return -1;
    std::string name = cls;
    if (std::string::size_type open = name.find('<'); open != std::string::npos) name.erase(open);
    if (std::string::size_type cut = name.rfind("::"); cut != std::string::npos)
      name.erase(0, cut + 2);
    c.name = name;
    c.type = cls;
    return SelectCallee(call, c, callee);
  }
  VTP_TreeP id = FindChild(call, "identifier");
  VTP_TreeP destructor = id == nullptr ? FindChild(call, "destructor") : nullptr;
  if (id != nullptr || destructor != nullptr) {
    VTP_TreeP callee_ = id != nullptr ? id : destructor;
    VTP_TreeP arguments = Right(callee_);
    if (arguments == nullptr) return -1;
    std::string name = id != nullptr ? AtomOf(id) : "~" + AtomOf(Child(destructor, 0));
    // A method of the caller's class or of its bases, else a free function.
    FunctionRecord method;
    method.name = name;
    method.class_ = c.class_;
    method.param_number = Children(arguments);
    c.type = FindInBasesFrom(t, method, c.namespace_.str()) ? method.class_ : GraphString();
    c.name = name;
  } else if (VTP_TreeP member = FindChild(call, "dot") != nullptr ? FindChild(call, "dot")
                                                                  : FindChild(call, "arrow")) {
    VTP_TreeP object = Child(member, 0);
    if (object == nullptr) return -1;
    // Typed in a scratch context: the caller's scope stays for the arguments.
    VariableRecord scratch = c;
    if (ObjectType(object, scratch) != 1) return -1;
    c.name = scratch.name;
    c.type = scratch.type;
  } else if (VTP_TreeP q = FindChild(call, "qualified_id")) {
    std::string name;
    if (VTP_TreeP qid = FindChild(q, "identifier"))
      name = AtomOf(qid);
    else if (VTP_TreeP qd = FindChild(q, "destructor"))
      name = "~" + AtomOf(Child(qd, 0));
    std::string cls;
    if (VTP_TreeP global = FindChild(q, "global_scope")) {
      VTP_TreeP r = Right(global);
      if (r == nullptr)
        Diagnose(x, "Error:: Global Function name expected\n");
      else if (IsAtom(r))
        name = AtomOf(r);
    } else {
      VTP_TreeP scope = FindChild(q, "scope");
      if (scope == nullptr) return -1;
      if (FindChild(scope, "identifier") != nullptr) {
        for (int i = 0; i < Children(scope); ++i)
          if (Is(Child(scope, i), "identifier"))
            cls += (cls.empty() ? "" : "::") + AtomOf(Child(scope, i));
      } else if (VTP_TreeP tn = FindChild(scope, "template_name")) {
        cls = TemplateText(tn);
      } else {
        return -1;
      }
    }
    c.name = name;
    c.type = cls;
  } else if (VTP_TreeP op = FindChild(call, "operator")) {
    VTP_TreeP first = Child(op, 0);
    if (first == nullptr) return -1;
    c.type = c.class_;
    c.name = std::string(GraphNodeKind(first)) + "(operator)";
  } else {
    return -1;
  }
  return SelectCallee(call, c, callee);
}

int Calls::AnalyseCall(VTP_TreeP call, const VariableRecord& c, CallRecord& r) {
  r.module = c.module;
  std::string callerClass = QualifiedClass(c);
  FunctionRecord caller;
  caller.name = c.function;
  caller.class_ = callerClass;
  caller.param_number = c.paramCount;
  bool known = GraphFindFunction(t, caller, [&](FunctionRecord& f) {
                 if (!(f.signature == c.signature)) return 0;
                 r.node1 = f.node;
                 r.type = f.type;
                 return 1;
               }) != 0;
  if (!known) {
    r.type = 2;
    r.node1 = t.calls.nextNode++;
  }
  r.name = GraphCallFullName(callerClass, c.function.str(), c.signature.str());
  r.start = c.start_char;
  r.stop = c.stop_char;
  int a, b, c2;
  Coordinates(call, r.call_line, a, b, c2);
  VariableRecord scratch = c;
  FunctionRecord callee;
  int resolved = ResolveCallee(call, scratch, callee);
  if (resolved == -1) return 0;
  if (resolved == 1) {
    r.node2 = callee.node;
    return 1;
  }
  if (callee.name.empty()) return 0;
  CallRecord library;
  library.name = GraphCallQualifiedName(callee.class_.str(), callee.name.str());
  library.type = 5;
  GraphInsertCall(t, library);
  r.node2 = library.node1;
  return 1;
}

void Calls::FunctionCalls(VTP_TreeP node, const std::string& module) {
  if (node == nullptr) return;
  if (!Is(node, "call") && !Is(node, "member_init")) {
    Diagnose(x, "Error in %s %dUnexpected item(%s)in getFunctionCalls\n", "", 0,
             GraphNodeKind(node));
    return;
  }
  VariableRecord c;
  c.module = module;
  if (GetCallContext(x, node, c) == -1) return;
  CallRecord r;
  if (AnalyseCall(node, c, r) == 1) GraphInsertCall(t, r);
}

// A row for each defined function that calls nothing.
void AddDefinitionRows(GraphTables& t) {
  t.functions.Walk([&](const FunctionRecord& f) {
    if (f.is_definition != 1) return;
    CallRecord d;
    d.node1 = f.node;
    d.name = GraphCallFullName(f.class_.str(), f.name.str(), f.signature.str());
    d.type = kRowQuery;
    if (FindCall(t, d)) return;
    d.type = f.type;
    d.module = f.module;
    d.start = f.start_char;
    d.stop = f.stop_char;
    GraphInsertCall(t, d);
  });
}

}  // namespace

std::string GraphCallQualifiedName(const std::string& cls, const std::string& name) {
  if (cls.empty() || name.find(cls + "::") != std::string::npos) return name;
  return cls + "::" + name;
}

std::string GraphCallFullName(const std::string& cls, const std::string& name,
                              const std::string& signature) {
  return GraphCallQualifiedName(cls, name) + " (" + signature + ")";
}

int GraphParametersMatch(const std::vector<std::string>& parameters,
                         const std::vector<std::string>& arguments, int count) {
  for (int i = 0; i < count; ++i) {
    std::string p = i < static_cast<int>(parameters.size()) ? parameters[i] : "";
    std::string a = i < static_cast<int>(arguments.size()) ? arguments[i] : "";
    if (p.empty() || a.empty()) return 0;
    if (p == a) continue;
    bool longEnough = p.size() >= 2 && a.size() >= 2;
    if (longEnough && ReplaceFirst(p, "&", "") == ReplaceFirst(a, "&", "")) continue;
    if (longEnough && ReplaceFirst(p, "[]", "*") == ReplaceFirst(a, "[]", "*")) continue;
    return 0;
  }
  return 100;
}

void GraphInsertCall(GraphTables& t, CallRecord& r) {
  if (r.name.str() == "()" || r.name.str() == " ()") {
    // A call outside any named function: the caller's node goes back when it was the last one.
    if (r.node1 == t.calls.nextNode - 1) --t.calls.nextNode;
    return;
  }
  // Equal records share their node2, so the first one gives the node.
  std::optional<CallRecord> equal = FindCall(t, r);
  bool any = equal.has_value();
  if (r.type == -1) {
    r.type = 4;
    t.calls.Insert(r);
  } else if (r.type == 5) {
    if (!any) {
      r.node1 = t.calls.nextNode++;
      t.calls.Insert(r);
    }
  } else if (r.type == 6) {
    if (!any) t.calls.Insert(r);
  } else if (r.type != kRowQuery) {
    t.calls.Insert(r);
  }
  if (equal) r.node1 = equal->node1;
}

void GraphCallPass(GraphExtraction& x, GraphTables& tables, VTP_TreeP tree,
                   const std::string& module) {
  Calls calls{x, tables};
  // Calls, and the constructor calls of member initialiser lists, in one pre-order walk.
  std::function<void(VTP_TreeP)> walk = [&](VTP_TreeP node) {
    if (node == nullptr) return;
    if (Is(node, "call") || Is(node, "member_init")) calls.FunctionCalls(node, module);
    for (int i = 0; i < Children(node); ++i) walk(VTP_TreeDown(node, i));
  };
  walk(tree);
}

void GraphWriteCallView(std::FILE* out, const char* date, const char* applicationDir,
                        const char* configuration) {
  using plat::audit::QuoteText;
  std::fprintf(out, "VQL VIEW\nDATE string %s\n", QuoteText(date).c_str());
  std::fprintf(out, "TITLE string %s\n",
               QuoteText(std::string("Functions Call Graph ") + applicationDir).c_str());
  std::fprintf(out, "APPLICATION string %s\n", QuoteText(applicationDir).c_str());
  if (configuration != nullptr)
    std::fprintf(out, "CONFIG string %s\n", QuoteText(configuration).c_str());
  std::fputs(
      "COLUMNS 8\nnode1\tname\ttype\tmodule\tstart\tstop\tcall_line\tnode2\n"
      "integer\tstring\tinteger\tstring\tinteger\tinteger\tinteger\tinteger\nDATA\n",
      out);
}

void GraphWriteCallRows(GraphTables& tables, std::FILE* out, const char* applicationDir) {
  AddDefinitionRows(tables);
  if (out != nullptr)
    tables.calls.Walk([&](const CallRecord& r) {
      if (r.type == 6 && r.node2 == 0) return;  // the node alone, without a candidate
      std::string module = r.module.empty() ? "" : Path_Relname(r.module.text(), applicationDir);
      std::fprintf(out, "%ld\t%s\t%d\t%s\t%d\t%d\t%d\t%ld\n", static_cast<long>(r.node1),
                   plat::audit::QuoteText(r.name.text()).c_str(), r.type,
                   plat::audit::QuoteText(module).c_str(), r.start, r.stop, r.call_line,
                   static_cast<long>(r.node2));
    });
  tables.calls.Clear();
}
