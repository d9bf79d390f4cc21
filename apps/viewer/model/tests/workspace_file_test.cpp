/*
 * Saves workspaces to files and reads them back, either through Save and Load, which take the path
 * from the workspace's title, or through the object that OpenWorkspaceFile returns. The fixture
 * holds a stub project, and reading looks up the component and source file names of a file there,
 * so a test creates its components before it reads. Problems met while reading end up in the
 * workspace's messages. Results are compared as file text, as lists of names, or as a sorted text
 * of the whole tree.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "mrv_test/support.h"
#include "mvdata/component.h"
#include "mvdata/project.h"
#include "mvviewer/components.h"
#include "mvviewer/expression.h"
#include "mvviewer/pattern.h"
#include "mvviewer/request.h"
#include "mvviewer/sourcefiles.h"
#include "mvviewer/workspace.h"
#include "mvviewer/workspace_file.h"
#include "strings_env.h"

namespace {

// A project made of plain vectors the tests fill. It borrows the pointers and deletes nothing. The
// counts are fixed at 100 and do not follow the vectors, and graph metrics are reported as not
// computed.
class Project : public CWorkspaceProject {
 public:
  int GetFunctionCount() const override { return 100; }
  int GetClassCount() const override { return 100; }
  int GetCallRelationCount() const override { return 0; }
  int GetClassRelationCount() const override { return 0; }
  CComponent* FindFunction(const std::wstring& name) const override {
    return Find(name, kComponentKindFunction);
  }
  CComponent* FindClass(const std::wstring& name) const override {
    return Find(name, kComponentKindClass);
  }
  CViewerSourceFile* FindSourceFile(const std::wstring& name) const override {
    // The comparison uses GetName, not the path given at construction: a file made as /q/a.c is
    // found as a.c.
    for (CViewerSourceFile* file : files)
      if (file->GetName() == name) return file;
    return nullptr;
  }
  CViewerQualityModel* GetQualityModel() const override { return nullptr; }
  bool ComputeGraphMetrics(CComponent*, const std::vector<int>&, std::vector<float>&) override {
    return false;
  }
  std::wstring GetPath() const override { return path; }

  // Name and kind must both match, so a function and a class may share a name. Null tells the
  // caller that there is no such component.
  CComponent* Find(const std::wstring& name, int kind) const {
    for (CComponent* c : components)
      if (c->GetName() == name && c->GetKind() == kind) return c;
    return nullptr;
  }

  std::wstring path = L"/q/p.prj";
  std::vector<CComponent*> components;
  std::vector<CViewerSourceFile*> files;
};

// Widens byte by byte without decoding UTF-8, so it is for ASCII text.
std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

class WorkspaceFiles : public ::testing::Test {
 protected:
  // The wrappers go while mvProject, to which their model components are linked, is still alive.
  // The pointers in project.components dangle from here on and must not be followed.
  ~WorkspaceFiles() override {
    functions.clear();
    classes.clear();
  }

  // Makes a model component, links it to mvProject and wraps it in a CFunction, which gets its
  // name through that component. The number is what a workspace file writes as the element's
  // identity. The fixture owns the result; the pointer stays valid as the vector grows, because
  // the vector moves unique_ptrs and not the functions.
  CFunction* Function(const char16_t* name, int number) {
    auto* mv = new CMvFunction(u"function", 1, 0, 1, name, 0, u"", u"", 0, u"");
    mvProject.LinkComponent(mv);
    functions.push_back(std::make_unique<CFunction>());
    CFunction* f = functions.back().get();
    f->SetMvComponent(mv);
    f->SetNumber(number);
    project.components.push_back(f);
    return f;
  }
  // Works as Function does. Both kinds share project.components, where the kind alone separates
  // them.
  CClass* Class(const char16_t* name, int number) {
    auto* mv = new CMvClass(u"class", 1, 0, 1, name, 0, u"", u"", u"", 0);
    mvProject.LinkComponent(mv);
    classes.push_back(std::make_unique<CClass>());
    CClass* k = classes.back().get();
    k->SetMvComponent(mv);
    k->SetNumber(number);
    project.components.push_back(k);
    return k;
  }

  // The workspace gets the address of the fixture's project, so it must not outlive the test.
  std::unique_ptr<CWorkSpace> Empty(int kind = kWorkspaceKindFunction) {
    return std::make_unique<CWorkSpace>(&project, kind);
  }
  // Reads text written to name into a new workspace of the file's kind.
  std::unique_ptr<CWorkSpace> ReadText(const std::string& name, const std::string& text,
                                       int* result = nullptr) {
    const std::string path = dir.Write(name, text);
    // Kind 0 leaves the choice to the suffix. The name must end in a workspace suffix, since any
    // other gives null here.
    auto file = OpenWorkspaceFile(path, 0);
    auto ws = Empty(GetWorkspaceKindFromSuffix(path));
    const int r = file->Read(ws.get());
    if (result) *result = r;
    return ws;
  }

  static std::vector<std::wstring> Top(const CWorkSpace& ws) {
    std::unique_ptr<CIterator<CDomainElement*>> it(ws.NewTopElementIterator());
    std::vector<std::wstring> out;
    for (CDomainElement* e : DrainIterator(*it)) out.push_back(e->GetName());
    return out;
  }
  static std::vector<std::wstring> Children(const CDomainElement* e) {
    std::unique_ptr<CIterator<CDomainElement*>> it(e->NewChildIterator());
    std::vector<std::wstring> out;
    for (CDomainElement* c : DrainIterator(*it)) out.push_back(c->GetName());
    return out;
  }
  // Groups inside other groups are found too, which the round trip of nested groups relies on.
  // Null means there is no group of that name.
  static CDomainElement* GroupNamed(const CWorkSpace& ws, const std::wstring& name) {
    std::unique_ptr<CIterator<CDomainElement*>> it(ws.NewGroupIterator());
    for (CDomainElement* g : DrainIterator(*it))
      if (g->GetName() == name) return g;
    return nullptr;
  }
  // The top elements, a group with its members in braces, each list sorted: "a one{b}".
  static std::string Shape(const CWorkSpace& ws) {
    std::unique_ptr<CIterator<CDomainElement*>> it(ws.NewTopElementIterator());
    return Shapes(ws, DrainIterator(*it));
  }
  // Calls itself for the members of a group and sorts at every level, so the text does not depend
  // on the order of elements: a group outer holding inner{a} and b gives "outer{b inner{a}}". The
  // sort runs after the braces are added and so compares whole subtrees.
  static std::string Shapes(const CWorkSpace& ws, const std::vector<CDomainElement*>& elements) {
    std::vector<std::string> shapes;
    for (const CDomainElement* e : elements) {
      shapes.push_back(Utf8(e->GetName()));
      if (!ws.IsGroup(e)) continue;
      std::unique_ptr<CIterator<CDomainElement*>> it(e->NewChildIterator());
      shapes.back() += "{" + Shapes(ws, DrainIterator(*it)) + "}";
    }
    std::sort(shapes.begin(), shapes.end());
    std::string out;
    for (const std::string& shape : shapes) out += (out.empty() ? "" : " ") + shape;
    return out;
  }
  // Keeps the order in which the messages were added, so comparing with a list also shows that
  // there are no others.
  static std::vector<int> Codes(const CWorkSpace& ws) {
    std::vector<int> out;
    for (const CErrorRecord& r : ws.GetMessages()) out.push_back(r.GetCode());
    return out;
  }

  CMvProject mvProject{SPathName(u"/q/p.prj")};
  Project project;
  std::vector<std::unique_ptr<CFunction>> functions;
  std::vector<std::unique_ptr<CClass>> classes;
  mrv::test::ScratchDir dir{"wsfile"};
};

// The type definitions that open a workspace file; records follow, and END closes it. The golden
// test compares this text byte for byte, tabs included, and the other tests put it before their
// own records.
const std::string kHead =
    "Entities_Definitions DEFINITIONS ::= BEGIN\n"
    "general_information ::= SEQUENCE OF {\n\tSEQUENCE {\n\t\tcreation_date string\n\t}\n}\n"
    "request ::= SEQUENCE OF {\n\tSEQUENCE {\n\t\tpattern string,\n\t\tsource_files SEQUENCE OF "
    "string,\n\t\tproperties string\n\t}\n}\n"
    "domain_element ::= SEQUENCE OF {\n\tSEQUENCE {\n\t\tidentity oid,\n\t\tname string,\n"
    "\t\tcomponent string,\n\t\tparent oid\n\t}\n}\n"
    "last_project ::= SEQUENCE OF {\n\tSEQUENCE {\n\t\tpath_name string\n\t}\n}\n";

TEST_F(WorkspaceFiles, ExampleWritesGoldenFileAndReadsBack) {
  CFunction* f = Function(u"f", 3);
  CFunction* g = Function(u"g", 7);
  auto ws = Empty();
  ws->AddComponent(f);
  CDomainElement* ge = ws->AddComponent(g);
  // Fixes the number the next group gets, so the file can be predicted: 12 is both the identity of
  // core and the parent of g.
  ws->SetNextElementNumber(12);
  CVectorIterator<CDomainElement*> members(std::vector<CDomainElement*>{ge});
  ws->Group(members)->SetName(L"core");
  // A set date keeps the file the same from run to run.
  ws->SetCreationDate(L"Thu Dec 17 11:00:00 2026");
  const std::string path = dir / "example.mws";
  ws->SetTitle(Wide(path));
  ASSERT_EQ(ws->Save(), 1);
  // A domain_element record holds identity, name, component and parent. A component leaves the
  // name empty and a group leaves the component empty; parent 0 means the top level. A workspace
  // without a request still writes a request record, with NULL for the files.
  EXPECT_EQ(dir.Read("example.mws"),
            kHead +
                "last_project ::= {\n\t{\"/q/p.prj\"}\n}\n"
                "general_information ::= {\n\t{\"Thu Dec 17 11:00:00 2026\"}\n}\n"
                "request ::= {\n\t{\"\",NULL,\"\"}\n}\n"
                "domain_element ::= {\n"
                "\t{\"3\", \"\", \"f\", \"0\"}\n"
                "\t{\"7\", \"\", \"g\", \"12\"}\n"
                "\t{\"12\", \"core\", \"\", \"0\"}\n"
                "}\nEND\n");

  auto back = Empty();
  back->SetTitle(Wide(path));
  ASSERT_EQ(back->Load(), 1);
  EXPECT_TRUE(back->GetMessages().empty());
  EXPECT_EQ(back->GetCreationDate(), L"Thu Dec 17 11:00:00 2026");
  // The record of no request gives a request that selects by nothing.
  ASSERT_NE(back->GetRequest(), nullptr);
  EXPECT_EQ(back->GetRequest()->GetPattern(), nullptr);
  EXPECT_EQ(back->GetRequest()->GetExpression(), nullptr);
  // Grouping took g off the top level, and reading keeps it off: it appears under core alone.
  EXPECT_EQ(Top(*back), (std::vector<std::wstring>{L"f", L"core"}));
  CDomainElement* core = GroupNamed(*back, L"core");
  ASSERT_NE(core, nullptr);
  EXPECT_EQ(Children(core), std::vector<std::wstring>{L"g"});
  // The project path can be asked of a newly opened file without reading a workspace first.
  EXPECT_EQ(OpenWorkspaceFile(path, 0)->GetLastProject(), L"/q/p.prj");
}

TEST_F(WorkspaceFiles, ANewFileIsReadableAndARewrittenOneKeepsItsMode) {
  auto ws = Empty();
  ws->AddComponent(Function(u"f", 3));
  const std::string path = dir / "mode.mws";
  ws->SetTitle(Wide(path));
  auto mode = [&] {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0);
    // Keeps the permission bits and drops the file type that st_mode also carries.
    return info.st_mode & 0777;
  };
  ASSERT_EQ(ws->Save(), 1);
  // The owner may read and write, everyone else may read.
  EXPECT_EQ(mode(), 0644u);
  // Both modes are tighter than 0644, so a Save that gave the file the default mode again would
  // fail here.
  for (mode_t kept : {0600, 0640}) {
    ASSERT_EQ(::chmod(path.c_str(), kept), 0);
    ASSERT_EQ(ws->Save(), 1);
    EXPECT_EQ(mode(), kept);
  }
}

TEST_F(WorkspaceFiles, NestedGroupsRequestAndQuotedNamesRoundTrip) {
  CSourceFileRegistry registry;
  CViewerSourceFile source(registry, L"/q/a \"b\".c");
  project.files.push_back(&source);
  // The quotes and the backslash must survive writing and reading, as must the tab and the newline
  // in the group names below.
  project.path = L"/q/with \"quote\"\\p.prj";
  CFunction* a = Function(u"a", 1);
  CFunction* b = Function(u"b", 2);
  CFunction* c = Function(u"c", 3);
  auto ws = Empty();
  ws->AddComponent(a);
  CDomainElement* be = ws->AddComponent(b);
  CDomainElement* ce = ws->AddComponent(c);
  // The inner group comes first because the outer one takes the element it returns as a member.
  // After both calls the top level holds a and the outer group.
  CVectorIterator<CDomainElement*> inner(std::vector<CDomainElement*>{be});
  CDomainElement* in = ws->Group(inner);
  in->SetName(L"in \"x\"\t\\y");
  CVectorIterator<CDomainElement*> outer(std::vector<CDomainElement*>{in, ce});
  ws->Group(outer)->SetName(L"out\nline");
  auto request = std::make_unique<CFunctionRequest>();
  auto pattern = std::make_unique<CPattern>();
  ASSERT_EQ(pattern->SetText(L"a*"), 1);
  // The request takes over the raw pointer, hence the release; the expression is handed over in
  // the same way.
  request->SetPattern(pattern.release());
  auto expression = std::make_unique<CExpression>();
  ASSERT_EQ(expression->SetText(L"1 + 2"), 1);
  request->SetExpression(expression.release());
  request->AddFile(&source);
  ws->SetRequest(std::move(request));
  ws->SetCreationDate(L"date \"now\"");
  const std::string path = dir / "nested.mws";
  // Writing through the file object takes the path from OpenWorkspaceFile, so the workspace needs
  // no title here.
  ASSERT_EQ(OpenWorkspaceFile(path, 0)->WriteWorkspace(ws.get()), 1);

  auto back = Empty();
  ASSERT_EQ(OpenWorkspaceFile(path, 0)->Read(back.get()), 1);
  EXPECT_EQ(back->GetCreationDate(), L"date \"now\"");
  EXPECT_EQ(Top(*back), (std::vector<std::wstring>{L"a", L"out\nline"}));
  CDomainElement* out = GroupNamed(*back, L"out\nline");
  ASSERT_NE(out, nullptr);
  // Components are written before groups, so a group gets its components first.
  EXPECT_EQ(Children(out), (std::vector<std::wstring>{L"c", L"in \"x\"\t\\y"}));
  EXPECT_EQ(Children(GroupNamed(*back, L"in \"x\"\t\\y")), std::vector<std::wstring>{L"b"});
  auto* got = dynamic_cast<CFunctionRequest*>(back->GetRequest());
  ASSERT_NE(got, nullptr);
  ASSERT_NE(got->GetPattern(), nullptr);
  EXPECT_EQ(got->GetPattern()->GetText(), L"a*");
  ASSERT_NE(got->GetExpression(), nullptr);
  EXPECT_EQ(got->GetExpression()->GetText(), L"1 + 2");
  std::unique_ptr<CIterator<CViewerSourceFile*>> files(got->NewFileIterator());
  // The name in the file led back to the very object in project.files, not to a copy.
  EXPECT_EQ(DrainIterator(*files), std::vector<CViewerSourceFile*>{&source});
  EXPECT_EQ(OpenWorkspaceFile(path, 0)->GetLastProject(), project.path);
}

// Group records name their members' group by number, wherever the members stand. What cannot
// be placed as written (a group that is its own group or lies inside itself, a group number that
// is no group's, a number given twice, a group without members) is reported and the rest kept;
// what was read is written and read back the same (the order within a group aside), without
// warnings.
TEST_F(WorkspaceFiles, GroupRecords) {
  Function(u"a", 1);
  Function(u"b", 2);
  Function(u"c", 3);
  // What happens to a record that cannot be placed depends on the problem. An unknown component, a
  // group without members and the second group with a number are dropped; a member naming a group
  // that does not exist goes to the top level. In the last case b lands in p, the first group
  // numbered 5.
  const struct {
    const char* name;
    // A component may have the same number as a group without a warning: in the first case both a
    // and the group one have number 1. The numbers 1 and 65537 would be equal if cut to 16 bits.
    std::string records;
    // In the cycle x lies in y, y in z and z in x. The first two links are kept; the third would
    // close the ring, so z is reported and stays at the top: z{y{b x{a}}}.
    std::string shape;
    // In the last case the repeated number is reported before the missing group, although the
    // record of a stands first: parents are resolved after the groups are known, as members may
    // precede their group.
    std::vector<const wchar_t*> warnings;  // in order, each a part of a message's text
  } rows[] = {
      {"members before and after their group; 1 and 65537 differ",
       "{\"4\", \"\", \"nowhere\", \"0\"}\n"
       "{\"9\", \"early\", \"\", \"0\"}\n"
       "{\"1\", \"\", \"a\", \"9\"}\n"
       "{\"2\", \"\", \"b\", \"1\"}\n"
       "{\"3\", \"\", \"c\", \"65537\"}\n"
       "{\"1\", \"one\", \"\", \"0\"}\n"
       "{\"65537\", \"big\", \"\", \"0\"}\n"
       "{\"44\", \"lonely\", \"\", \"0\"}\n",
       "big{c} early{a} one{b}",
       {L"The Component : nowhere does not exist", L"The group lonely (44) has no members"}},
      {"a group inside a group before it",
       "{\"5\", \"outer\", \"\", \"0\"}\n"
       "{\"6\", \"inner\", \"\", \"5\"}\n"
       "{\"1\", \"\", \"a\", \"6\"}\n"
       "{\"2\", \"\", \"b\", \"5\"}\n",
       "outer{b inner{a}}",
       {}},
      {"its own group",
       "{\"5\", \"self\", \"\", \"5\"}\n"
       "{\"1\", \"\", \"a\", \"5\"}\n",
       "self{a}",
       {L"The group self (5) is its own group"}},
      {"a cycle of groups",
       "{\"5\", \"x\", \"\", \"6\"}\n"
       "{\"6\", \"y\", \"\", \"7\"}\n"
       "{\"7\", \"z\", \"\", \"5\"}\n"
       "{\"1\", \"\", \"a\", \"5\"}\n"
       "{\"2\", \"\", \"b\", \"6\"}\n",
       "z{y{b x{a}}}",
       {L"The group z (7) lies inside itself"}},
      {"no such group; a number twice",
       "{\"1\", \"\", \"a\", \"77\"}\n"
       "{\"5\", \"p\", \"\", \"0\"}\n"
       "{\"5\", \"q\", \"\", \"0\"}\n"
       "{\"2\", \"\", \"b\", \"5\"}\n",
       "a p{b}",
       {L"The group q (5) repeats the number", L"The element a names the group 77"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    int result = 0;
    auto ws = ReadText("groups.mws", kHead + "domain_element ::= {\n" + row.records + "}\nEND\n",
                       &result);
    // Warnings do not make the read fail.
    EXPECT_EQ(result, 1);
    EXPECT_EQ(Shape(*ws), row.shape);
    const CErrorList& messages = ws->GetMessages();
    // The loop below indexes the warnings by message, so a difference in count has to end the test
    // here.
    ASSERT_EQ(messages.size(), row.warnings.size());
    for (std::size_t i = 0; i < messages.size(); ++i)
      EXPECT_NE(messages[i].GetText().find(row.warnings[i]), std::wstring::npos)
          << Utf8(messages[i].GetText());
    const std::string again = dir / "again.mws";
    ASSERT_EQ(OpenWorkspaceFile(again, 0)->WriteWorkspace(ws.get()), 1);
    // ReadText first writes the text it is given, so the file just written is replaced by its own
    // content before it is read.
    auto back = ReadText("again.mws", dir.Read("again.mws"), &result);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(Shape(*back), row.shape);
    // What could not be placed was not written again, so the second read has nothing to report.
    EXPECT_TRUE(back->GetMessages().empty());
  }
}

TEST_F(WorkspaceFiles, RequestRecords) {
  struct Case {
    const char* name;
    std::string record;
    bool pattern;
    bool expression;
  };
  CSourceFileRegistry registry;
  CViewerSourceFile source(registry, L"/q/a.c");
  project.files.push_back(&source);
  // The quoted form of GetName, thus "a.c", as it stands in a source_files list.
  const std::string name =
      "\"" + std::string(source.GetName().begin(), source.GetName().end()) + "\"";
  // A pattern or expression that is not accepted, such as the expression "((", leaves the request
  // without it; the request itself stays and the read still succeeds.
  const std::vector<Case> cases = {
      {"r.mwc", "{\"a*\",{" + name + "},\"1\"}", true, true},
      {"r.mws", "{\"\",NULL,\"((\"}", false, false},
      {"s.mws", "{\"99999999999999\",{" + name + ",\"none.c\",\"\"},\"\"}", false, false},
  };
  for (const Case& c : cases) {
    int result = 0;
    auto ws = ReadText(c.name, kHead + "request ::= {\n" + c.record + "\n}\nEND\n", &result);
    EXPECT_EQ(result, 1) << c.name;
    CRequest* request = ws->GetRequest();
    ASSERT_NE(request, nullptr) << c.name;
    EXPECT_EQ(request->GetPattern() != nullptr, c.pattern) << c.name;
    EXPECT_EQ(request->GetExpression() != nullptr, c.expression) << c.name;
    // The suffix decides the type of the request, and the file list is then checked for function
    // requests.
    const bool classFile = std::string(c.name).ends_with(".mwc");
    EXPECT_EQ(dynamic_cast<CClassRequest*>(request) != nullptr, classFile) << c.name;
    if (auto* functions = dynamic_cast<CFunctionRequest*>(request)) {
      std::unique_ptr<CIterator<CViewerSourceFile*>> files(functions->NewFileIterator());
      // Names that no loaded source file has are dropped.
      const std::vector<CViewerSourceFile*> expect = c.record.find(name) != std::string::npos
                                                         ? std::vector<CViewerSourceFile*>{&source}
                                                         : std::vector<CViewerSourceFile*>{};
      EXPECT_EQ(DrainIterator(*files), expect) << c.name;
    }
  }
}

TEST_F(WorkspaceFiles, ClassWorkspaceWritesNoFilesAndFindsClasses) {
  CClass* k = Class(u"K", 5);
  auto ws = Empty(kWorkspaceKindClass);
  ws->AddComponent(k);
  ws->SetRequest(std::make_unique<CClassRequest>());
  // The upper-case suffix shows that saving and loading accept it in any case.
  const std::string path = dir / "k.MWC";
  ws->SetTitle(Wide(path));
  ASSERT_EQ(ws->Save(), 1);
  // The file list of a class request is written as NULL.
  EXPECT_NE(dir.Read("k.MWC").find("request ::= {\n\t{\"\",NULL,\"\"}\n}\n"), std::string::npos);
  auto back = Empty(kWorkspaceKindClass);
  back->SetTitle(Wide(path));
  EXPECT_EQ(back->Load(), 1);
  EXPECT_EQ(Top(*back), std::vector<std::wstring>{L"K"});
}

TEST_F(WorkspaceFiles, RelativeProjectPathResolvesAgainstTheFileFolder) {
  // The path is taken from the folder of the workspace file and normalised: ../proj/p.prj seen
  // from sub gives proj/p.prj in the scratch folder. The project file is not created here, so it
  // need not exist.
  const std::string path =
      dir.Write("sub/w.mws", kHead + "last_project ::= {\n{\"../proj/p.prj\"}\n}\nEND\n");
  EXPECT_EQ(OpenWorkspaceFile(path, 0)->GetLastProject(), Wide((dir / "proj/p.prj")));
  // Without a last_project record there is no project.
  const std::string none = dir.Write("none.mws", kHead + "END\n");
  EXPECT_EQ(OpenWorkspaceFile(none, 0)->GetLastProject(), L"");
}

TEST(WorkspaceFileKinds, SuffixDecidesTheKind) {
  // The last suffix counts, in upper or lower case: w.mws.bak is no workspace although it contains
  // .mws. Kind 4 belongs to .mws and 2 to .mwc; 0 means neither.
  const std::vector<std::pair<std::string, int>> cases = {
      {"/a/w.mws", 4},     {"/a/w.MwS", 4}, {"w.mwc", 2}, {"w.MWC", 2},
      {"/a/w.mws.bak", 0}, {"/a/w", 0},     {"w.", 0},    {"w.mw", 0},
  };
  for (const auto& [path, kind] : cases) {
    EXPECT_EQ(GetWorkspaceKindFromSuffix(path), kind) << path;
    EXPECT_EQ(OpenWorkspaceFile(path, 0) != nullptr, kind != 0) << path;
  }
  // A kind other than 0 overrides the suffix: x opens as a class file, and x.mwc as a component
  // file when 4 is asked for. The unknown kind 3 gives null even with a good suffix.
  EXPECT_NE(dynamic_cast<CClassWorkspaceFile*>(OpenWorkspaceFile("x", 2).get()), nullptr);
  EXPECT_NE(dynamic_cast<CComponentWorkspaceFile*>(OpenWorkspaceFile("x.mwc", 4).get()), nullptr);
  EXPECT_EQ(OpenWorkspaceFile("x.mws", 3), nullptr);
}

TEST_F(WorkspaceFiles, FailuresAreReported) {
  CFunction* f = Function(u"f", 1);
  // A missing file, a syntax error and a file without components each add 5020.
  auto ws = Empty();
  ws->SetTitle(Wide(dir / "absent.mws"));
  EXPECT_EQ(ws->Load(), 0);
  EXPECT_EQ(Codes(*ws), std::vector<int>{kWdomLoadFailed});
  // The record has one field where the definition lists four, which counts as a syntax error and
  // makes Load return 0.
  ws->SetTitle(Wide(dir.Write("bad.mws", kHead + "domain_element ::= { {\"1\"} }\nEND\n")));
  EXPECT_EQ(ws->Load(), 0);
  // One code after two failed loads: the messages of the first are gone when the second ends.
  EXPECT_EQ(Codes(*ws), std::vector<int>{kWdomLoadFailed});
  ws->SetTitle(Wide(dir.Write("empty.mws", kHead + "END\n")));
  // A well-formed file without components returns 1, so the message is the sole sign that nothing
  // was loaded.
  EXPECT_EQ(ws->Load(), 1);
  EXPECT_EQ(Codes(*ws), std::vector<int>{kWdomLoadFailed});
  // An empty workspace is saved with a warning; a folder that does not exist gives 0 and
  // leaves nothing behind.
  ws->SetTitle(Wide(dir / "saved.mws"));
  EXPECT_EQ(ws->Save(), 1);
  EXPECT_EQ(Codes(*ws), std::vector<int>{kWdomSaveEmpty});
  // With a component in the workspace, the failure below can come from the folder alone.
  ws->AddComponent(f);
  ws->SetTitle(Wide(dir / "no/such/dir/w.mws"));
  EXPECT_EQ(ws->Save(), 0);
  // Not even the first missing folder of the path was created.
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "no"));
}

}  // namespace
