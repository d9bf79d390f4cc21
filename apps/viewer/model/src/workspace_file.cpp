#include "mvviewer/workspace_file.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "mvviewer/expression.h"
#include "mvviewer/pattern.h"
#include "mvviewer/request.h"
#include "mvviewer/sourcefiles.h"
#include "mvviewer/text.h"
#include "mvviewer/workspace.h"
#include "nubbase/format.h"
#include "nubbase/pathname.h"
#include "platform/file.h"

using mvviewer::FromModel;
using mvviewer::kAsnOid;
using mvviewer::kAsnSequenceOf;
using mvviewer::kAsnSingle;
using mvviewer::kAsnString;
using mvviewer::SAsnAttribute;
using mvviewer::SAsnEntity;
using mvviewer::SAsnValue;
using mvviewer::ToModel;

namespace {

// The file's text is UTF-8; the model's strings are wide.
std::string ToFileText(const std::wstring& text) { return nub::ToUtf8(ToModel(text)); }
std::wstring FromFileText(const std::string& text) { return FromModel(nub::FromUtf8(text)); }

// Every character the reader takes as an escape, so that any text reads back as written.
std::string Quoted(const std::wstring& text) {
  std::string out;
  for (char c : ToFileText(text)) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      default: out.push_back(c);
    }
  }
  return out;
}

std::string Value(const SAsnEntity& entity, std::size_t index) {
  return entity.attributes[index].value.text.value_or(std::string());
}

long Number(const SAsnEntity& entity, std::size_t index) {
  return std::strtol(Value(entity, index).c_str(), nullptr, 10);
}

SAsnAttribute Attribute(const char* name, int multiplicity = kAsnSingle, int type = kAsnString) {
  SAsnAttribute a;
  a.name = name;
  a.type = type;
  a.multiplicity = multiplicity;
  return a;
}

// The element's group number, 0 at the top.
int ParentNumber(const CDomainElement* element) {
  const CDomainElement* parent = element ? element->GetParent() : nullptr;
  return parent ? parent->GetNumber() : 0;
}

}  // namespace

CWorkspaceFile::CWorkspaceFile(std::string path) : mvviewer::CAsnFile(std::move(path)) {
  // The order of the entities is the order of the written definition block.
  SAsnEntity general{"general_information", {Attribute("creation_date")}, {}, false, {}};
  general.handler = [this](const SAsnEntity& e) { return OnGeneralInformation(e); };
  SAsnEntity request{
      "request",
      {Attribute("pattern"), Attribute("source_files", kAsnSequenceOf), Attribute("properties")},
      {},
      false,
      {}};
  request.handler = [this](const SAsnEntity& e) { return OnRequest(e); };
  SAsnEntity element{"domain_element",
                     {Attribute("identity", kAsnSingle, kAsnOid), Attribute("name"),
                      Attribute("component"), Attribute("parent", kAsnSingle, kAsnOid)},
                     {},
                     false,
                     {}};
  element.handler = [this](const SAsnEntity& e) { return OnDomainElement(e); };
  SAsnEntity last{"last_project", {Attribute("path_name")}, {}, false, {}};
  last.handler = [this](const SAsnEntity& e) { return OnLastProject(e); };
  schema_ = {std::move(general), std::move(request), std::move(element), std::move(last)};
  SetSchema(&schema_);
}

int CWorkspaceFile::OnLastProject(const SAsnEntity& entity) {
  SPathName path(nub::FromUtf8(Value(entity, 0)));
  path.MakeAbsolutePath(SPathName(nub::FromUtf8(GetPath())));
  lastProject_ = FromModel(path);
  return 0;
}

int CWorkspaceFile::OnGeneralInformation(const SAsnEntity& entity) {
  if (project_) workspace_->SetCreationDate(FromFileText(Value(entity, 0)));
  return 0;
}

int CWorkspaceFile::OnRequest(const SAsnEntity& entity) {
  if (!project_) return 0;
  std::unique_ptr<CRequest> request;
  CFunctionRequest* functions = nullptr;
  if (IsClassFile()) {
    request = std::make_unique<CClassRequest>();
  } else {
    auto made = std::make_unique<CFunctionRequest>();
    functions = made.get();
    request = std::move(made);
  }
  const std::wstring properties = FromFileText(Value(entity, 2));
  if (!properties.empty()) {
    // The names of the properties are metrics of the project's quality model, as in a request
    // made in the viewer.
    const CViewerQualityModel* model = project_->GetQualityModel();
    std::unique_ptr<CExpression> expression;
    if (IsClassFile())
      expression = std::make_unique<CClassExpression>(model);
    else
      expression = std::make_unique<CFunctionExpression>(model);
    if (expression->SetText(properties)) request->SetExpression(expression.release());
  }
  const std::wstring pattern = FromFileText(Value(entity, 0));
  if (!pattern.empty()) {
    auto made = std::make_unique<CPattern>();
    if (made->SetText(pattern)) request->SetPattern(made.release());
  }
  if (functions) {
    for (const SAsnValue& name : entity.attributes[1].list) {
      if (!name.text || name.text->empty()) continue;
      if (CViewerSourceFile* file = project_->FindSourceFile(FromFileText(*name.text)))
        functions->AddFile(file);
    }
  }
  workspace_->SetRequest(std::move(request));
  return 0;
}

int CWorkspaceFile::OnDomainElement(const SAsnEntity& entity) {
  if (!project_) return 0;
  elements_.push_back({Number(entity, 0), FromFileText(Value(entity, 1)),
                       FromFileText(Value(entity, 2)), Number(entity, 3)});
  return 0;
}

void CWorkspaceFile::BuildElements() {
  const std::vector<ElementRecord>& records = elements_;
  auto warn = [&](const std::wstring& text) { workspace_->AddWarning(kWdomLoadFailed, text); };
  auto groupName = [](const ElementRecord& r) {
    return L"The group " + r.name + L" (" + std::to_wstring(r.identity) + L")";
  };
  // The groups by number; a number given twice keeps its first group.
  std::map<long, std::size_t> groups;
  std::vector<bool> used(records.size(), true);
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (records[i].name.empty()) continue;
    if (!groups.emplace(records[i].identity, i).second) {
      warn(groupName(records[i]) + L" repeats the number of another group: it is left out.");
      used[i] = false;
    }
  }
  // Each record's group, 0 at the top: a parent that is no group, the group itself or a group
  // inside it (a cycle) is reported and the record stays at the top.
  std::vector<long> parent(records.size(), 0);
  for (std::size_t i = 0; i < records.size(); ++i) {
    const ElementRecord& r = records[i];
    if (!used[i] || r.parent == 0) continue;
    if (!groups.count(r.parent)) {
      warn(L"The element " + (r.name.empty() ? r.component : r.name) + L" names the group " +
           std::to_wstring(r.parent) + L", which is not in the file: it stays at the top.");
    } else if (!r.name.empty() && r.parent == r.identity) {
      warn(groupName(r) + L" is its own group: it stays at the top.");
    } else {
      parent[i] = r.parent;
    }
  }
  // Cycles of groups: each is broken at the group where the walk up meets itself.
  std::vector<int> state(records.size(), 0);  // 0 unseen, 1 on the walk, 2 done
  for (const auto& [number, start] : groups) {
    std::vector<std::size_t> walk;
    for (std::size_t at = start; state[at] == 0;) {
      state[at] = 1;
      walk.push_back(at);
      if (parent[at] == 0) break;
      const std::size_t up = groups.at(parent[at]);
      if (state[up] == 1) {
        warn(groupName(records[at]) +
             L" lies inside itself through its groups: it stays at the "
             L"top.");
        parent[at] = 0;
        break;
      }
      at = up;
    }
    for (std::size_t at : walk) state[at] = 2;
  }
  // The members of each group, in reading order.
  std::map<long, std::vector<std::size_t>> members;
  for (std::size_t i = 0; i < records.size(); ++i)
    if (used[i] && parent[i] != 0) members[parent[i]].push_back(i);
  // Components first, then the groups from the bottom up (a group after the groups inside it).
  std::vector<CDomainElement*> made(records.size(), nullptr);
  for (std::size_t i = 0; i < records.size(); ++i) {
    const ElementRecord& r = records[i];
    if (!r.name.empty()) continue;
    CComponent* component =
        IsClassFile() ? project_->FindClass(r.component) : project_->FindFunction(r.component);
    if (!component) {
      workspace_->AddWarning(kWdomNotInProject, L"The Component : " + r.component +
                                                    L" does not exist in the project." +
                                                    GetLastErrorCode() + GetLastErrorMessage());
      continue;
    }
    made[i] = workspace_->AddComponent(component);
  }
  std::vector<std::size_t> order;  // groups, each after the groups inside it
  for (const auto& [number, top] : groups) {
    if (!used[top] || parent[top] != 0) continue;
    std::vector<std::pair<std::size_t, bool>> stack{{top, false}};
    while (!stack.empty()) {
      auto [at, expanded] = stack.back();
      stack.pop_back();
      if (expanded) {
        order.push_back(at);
        continue;
      }
      stack.emplace_back(at, true);
      for (std::size_t member : members[records[at].identity])
        if (!records[member].name.empty()) stack.emplace_back(member, false);
    }
  }
  for (std::size_t at : order) {
    std::vector<CDomainElement*> children;
    for (std::size_t member : members[records[at].identity])
      if (made[member]) children.push_back(made[member]);
    if (children.empty()) {
      warn(groupName(records[at]) + L" has no members: it is left out.");
      continue;
    }
    // Grouping starts a fresh message list; the warnings of the read so far stay.
    CErrorList before = workspace_->GetMessages();
    CVectorIterator<CDomainElement*> it(children);
    made[at] = workspace_->Group(it);
    made[at]->SetName(records[at].name);
    CErrorList after = workspace_->GetMessages();
    workspace_->RemoveAllMessages();
    for (CErrorRecord& r : before) workspace_->AddMessage(std::move(r));
    for (CErrorRecord& r : after) workspace_->AddMessage(std::move(r));
  }
}

int CWorkspaceFile::Read(CWorkSpace* workspace) {
  workspace_ = workspace;
  project_ = workspace ? workspace->GetProject() : nullptr;
  elements_.clear();
  const int result = ParseFile();
  if (project_) BuildElements();
  elements_.clear();
  return result;
}

std::wstring CWorkspaceFile::GetLastProject() {
  if (!project_) {
    lastProject_.clear();
    ParseFile();
  }
  return lastProject_;
}

std::string CWorkspaceFile::RequestFiles(const CRequest* request) const {
  const auto* functions = dynamic_cast<const CFunctionRequest*>(request);
  if (IsClassFile() || !functions) return "NULL";
  std::unique_ptr<CIterator<CViewerSourceFile*>> files(functions->NewFileIterator());
  if (!files || files->Count() == 0) return "NULL";
  std::string out = "{";
  bool first = true;
  for (CViewerSourceFile* file : DrainIterator(*files)) {
    if (!first) out += ",";
    first = false;
    out += "\"" + Quoted(file->GetName()) + "\"";
  }
  return out + "}";
}

int CWorkspaceFile::WriteWorkspace(CWorkSpace* workspace) {
  if (!workspace) return 0;
  // The text is made in memory and replaces the file whole, keeping its mode (0644 when new).
  char* buffer = nullptr;
  std::size_t size = 0;
  std::FILE* out = open_memstream(&buffer, &size);
  if (!out) return 0;
  WriteDefinitions(out);
  CWorkspaceProject* project = workspace->GetProject();
  std::fprintf(out, "last_project ::= {\n\t{\"%s\"}\n}\n",
               Quoted(project ? project->GetPath() : std::wstring()).c_str());
  std::fprintf(out, "general_information ::= {\n\t{\"%s\"}\n}\n",
               Quoted(workspace->GetCreationDate()).c_str());
  std::fputs("request ::= {\n", out);
  if (const CRequest* request = workspace->GetRequest()) {
    const std::wstring pattern = request->GetPattern() ? request->GetPattern()->GetText() : L"";
    const std::wstring properties =
        request->GetExpression() ? request->GetExpression()->GetText() : L"";
    std::fprintf(out, "\t{\"%s\",%s,\"%s\"}\n", Quoted(pattern).c_str(),
                 RequestFiles(request).c_str(), Quoted(properties).c_str());
  } else {
    std::fputs("\t{\"\",NULL,\"\"}\n", out);
  }
  std::fputs("}\n", out);
  if (workspace->IsEmpty())
    workspace->AddWarning(kWdomSaveEmpty, L"The Domain : " + workspace->GetName() + L" is Empty.");
  std::fputs("domain_element ::= {\n", out);
  std::unique_ptr<CIterator<CComponent*>> components(workspace->NewComponentIterator());
  if (components) {
    for (CComponent* component : DrainIterator(*components)) {
      std::fprintf(out, "\t{\"%d\", \"%s\", \"%s\", \"%d\"}\n", component->GetNumber(), "",
                   Quoted(component->GetName()).c_str(),
                   ParentNumber(workspace->ElementOfComponent(component)));
    }
  }
  std::unique_ptr<CIterator<CDomainElement*>> groups(workspace->NewGroupIterator());
  if (groups) {
    for (CDomainElement* group : DrainIterator(*groups)) {
      std::fprintf(out, "\t{\"%d\", \"%s\", \"%s\", \"%d\"}\n", group->GetNumber(),
                   Quoted(group->GetName()).c_str(), "", ParentNumber(group));
    }
  }
  std::fputs("}\nEND\n", out);
  const bool written = std::fflush(out) == 0 && !std::ferror(out);
  const bool closed = std::fclose(out) == 0;
  const std::unique_ptr<char, decltype(&std::free)> made(buffer, &std::free);
  if (!written || !closed || !made) return 0;
  return plat::WriteFileAtomically(GetPath(), std::string(made.get(), size)) ? 1 : 0;
}

int GetWorkspaceKindFromSuffix(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  if (dot == std::string::npos) return 0;
  const char* suffix = path.c_str() + dot + 1;
  if (strcasecmp(suffix, "mws") == 0) return kWorkspaceKindFunction;
  if (strcasecmp(suffix, "mwc") == 0) return kWorkspaceKindClass;
  return 0;
}

std::unique_ptr<CWorkspaceFile> OpenWorkspaceFile(const std::string& path, int kind) {
  if (kind == 0) kind = GetWorkspaceKindFromSuffix(path);
  if (kind == kWorkspaceKindFunction) return std::make_unique<CComponentWorkspaceFile>(path);
  if (kind == kWorkspaceKindClass) return std::make_unique<CClassWorkspaceFile>(path);
  return nullptr;
}

int CWorkSpace::Load() {
  RemoveAllMessages();
  std::unique_ptr<CWorkspaceFile> file = OpenWorkspaceFile(ToFileText(GetName()), GetKind());
  const int result = file ? file->Read(this) : 0;
  if (result == 0) {
    AddWarning(kWdomLoadFailed);
    return 0;
  }
  if (IsEmpty()) {
    AddWarning(kWdomLoadFailed);
    return 1;
  }
  return result;
}

int CWorkSpace::Save() {
  RemoveAllMessages();
  std::unique_ptr<CWorkspaceFile> file = OpenWorkspaceFile(ToFileText(GetName()), GetKind());
  return file ? file->WriteWorkspace(this) : 0;
}
