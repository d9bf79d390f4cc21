// Scripts on the workbench project model: the context PROJECT, its tables and the three
// property and deletion commands.
#include <gtest/gtest.h>
#include <tcl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "hostproj/project.h"
#include "mrv_test/support.h"
#include "mvdata/projectreflect.h"
#include "mvdata/tclglue.h"
#include "nubbase/format.h"

namespace {

// Checks how scripts see the workbench project model, from its static class table up to whole
// scripts. The first tests need no interpreter and compare kind numbers and table entries with
// literal lists. The later ones share a fixture that builds a small project in a base, registers
// it as a context and drives it with script text, then looks at the C++ objects to see what the
// script did. Objects cross between the two sides as handle strings, which must stop working once
// their object dies. The last test loads a project from disk and compares a script's printed
// output with a stored text.
TEST(ProjectKinds, MapBothWaysAndRoundTrip) {
  EXPECT_EQ(Project2Tcl(7), 4);
  EXPECT_EQ(Tcl2Project(4), 7);
  EXPECT_EQ(Project2Tcl(0), 0);
  EXPECT_EQ(Tcl2Project(0), 0);
  EXPECT_EQ(Project2Tcl(9), 0);
  for (int k = 1; k <= 8; ++k) {
    EXPECT_EQ(Project2Tcl(Tcl2Project(k)), k) << k;
    EXPECT_EQ(Tcl2Project(Project2Tcl(k)), k) << k;
  }
  EXPECT_EQ(_TclProjectRttiFirst, 0);
  EXPECT_EQ(_TclProjectRttiLast, 9);
  EXPECT_EQ(_TclProjectRttiApplication, 6);
}

// The row at index k - 1 describes class kind k, so the order of the rows is part of the test. The
// counts cover whole classes, while the next test checks chosen entries in detail.
TEST(ProjectKinds, ClassTableHasTheDescribedShape) {
  struct Row {
    const char* name;
    int abstract, associations, attributes, methods;
  };
  const Row rows[] = {{"Annotable", 1, 1, 0, 6},   {"Configuration", 0, 2, 1, 2},
                      {"Element", 1, 4, 2, 8},     {"FileRef", 0, 4, 5, 9},
                      {"Folder", 0, 5, 3, 10},     {"Project", 0, 5, 1, 10},
                      {"ProjectBase", 0, 0, 0, 1}, {"Prop", 0, 2, 1, 0}};
  EXPECT_EQ(kProjectClassTable[0].name, nullptr);
  for (int k = 1; k <= 8; ++k) {
    const TclClass& cls = kProjectClassTable[k];
    const Row& row = rows[k - 1];
    EXPECT_STREQ(cls.name, row.name);
    EXPECT_EQ(cls.kind, k);
    EXPECT_EQ(cls.abstract, row.abstract) << row.name;
    // Only the two abstract classes, Annotable and Element, carry a kindOf function; an object
    // reached through them has to be shown as its actual class.
    EXPECT_EQ(cls.kindOf != nullptr, row.abstract == 1) << row.name;
    EXPECT_EQ(cls.associationCount, row.associations) << row.name;
    EXPECT_EQ(cls.attributeCount, row.attributes) << row.name;
    EXPECT_EQ(cls.methodCount, row.methods) << row.name;
    // Each table is in character-code order of names and ends with a record of zeros.
    for (int i = 1; i < cls.methodCount; ++i)
      EXPECT_LT(std::string(cls.methods[i - 1].name), cls.methods[i].name) << row.name;
    // Strictly smaller also rules out two rows of one name. Tables with fewer than two rows are
    // not read at all.
    for (int i = 1; i < cls.attributeCount; ++i)
      EXPECT_LT(std::string(cls.attributes[i - 1].name), cls.attributes[i].name) << row.name;
    for (int i = 1; i < cls.associationCount; ++i)
      EXPECT_LT(std::string(cls.associations[i - 1].name), cls.associations[i].name) << row.name;
    // Prop has no methods, so there is no array whose closing record could be read.
    if (cls.methodCount) {
      EXPECT_EQ(cls.methods[cls.methodCount].name, nullptr);
    }
  }
}

// Starts at 1 because slot 0 has a null name, which must not be compared with a string. An unknown
// name gives null, and the callers assert on that before they use the result.
const TclClass* ClassNamed(const std::string& name) {
  for (int k = 1; k < _TclProjectRttiLast; ++k) {
    if (kProjectClassTable[k].name == name) return &kProjectClassTable[k];
  }
  return nullptr;
}

// The lists are a selection: FileRef has four ends, for example, but only project is listed. A
// missing entry is therefore caught by the counts in the shape test, not here.
TEST(ProjectKinds, EndsAndMethodsAsDescribed) {
  struct End {
    const char* cls;
    const char* name;
    // The target is a class kind in the table's numbering, so 8 is Prop and 6 is Project.
    int target;
    bool many, settable;
  };
  const End ends[] = {
      {"Annotable", "prop", 8, true, true},
      {"Configuration", "project", 6, false, true},
      {"Configuration", "prop", 8, true, true},
      {"Element", "folder", 5, false, true},
      {"Element", "owner", 6, false, true},
      {"Element", "project", 6, false, false},
      {"Element", "prop", 8, true, true},
      {"FileRef", "project", 6, false, false},
      {"Folder", "element", 3, true, true},
      {"Folder", "owner", 6, false, true},
      {"Project", "configuration", 2, true, true},
      {"Project", "defaultConfiguration", 2, false, true},
      {"Project", "fileRef", 4, true, false},
      {"Project", "prop", 8, true, true},
      {"Project", "root", 3, true, true},
      {"Prop", "configuration", 2, false, true},
      {"Prop", "entity", 1, false, true},
  };
  for (const End& e : ends) {
    const TclClass* cls = ClassNamed(e.cls);
    ASSERT_NE(cls, nullptr) << e.cls;
    const TclAssociation* found = nullptr;
    for (int i = 0; i < cls->associationCount; ++i) {
      if (std::string(cls->associations[i].name) == e.name) found = &cls->associations[i];
    }
    ASSERT_NE(found, nullptr) << e.cls << "." << e.name;
    EXPECT_EQ(found->target, e.target) << e.cls << "." << e.name;
    // An end to many objects has a mapper and no getter, a single end the reverse. Whether it can
    // be linked is independent of that: fileRef of Project leads to many and is read-only.
    EXPECT_EQ(found->mapper != nullptr, e.many) << e.cls << "." << e.name;
    EXPECT_EQ(found->getter != nullptr, !e.many) << e.cls << "." << e.name;
    EXPECT_EQ(found->linker != nullptr, e.settable) << e.cls << "." << e.name;
  }
  struct Method {
    const char* cls;
    const char* name;
    // The signature is a code for the shape of the call, shared by methods that take the same
    // words: PropPresent, ElementPresent and RootPresent all have 2. The result is the class kind
    // of a returned object, or -1 when no object comes back.
    int signature, result;
  };
  const Method methods[] = {
      {"Annotable", "FindProp", 4, 8},
      {"Annotable", "FindToolProp", 1, 8},
      {"Annotable", "GetPropCount", 0, -1},
      {"Annotable", "GetToolProp", 7, -1},
      {"Annotable", "PropPresent", 2, -1},
      {"Annotable", "SetToolProp", 5, -1},
      {"FileRef", "IsDerived", 3, -1},
      {"FileRef", "SetDerived", 8, -1},
      {"FileRef", "SetPathName", 9, -1},
      {"Folder", "ElementPresent", 2, -1},
      {"Folder", "GetElementCount", 0, -1},
      {"Project", "ConfigurationPresent", 2, -1},
      {"Project", "GetConfigurationCount", 0, -1},
      {"Project", "GetRootCount", 0, -1},
      {"Project", "RootPresent", 2, -1},
      {"ProjectBase", "Load", 6, -1},
      {"Configuration", "GetPropCount", 0, -1},
      {"Configuration", "PropPresent", 2, -1},
  };
  for (const Method& m : methods) {
    const TclClass* cls = ClassNamed(m.cls);
    ASSERT_NE(cls, nullptr) << m.cls;
    const TclMethod* found = nullptr;
    for (int i = 0; i < cls->methodCount; ++i) {
      if (std::string(cls->methods[i].name) == m.name) found = &cls->methods[i];
    }
    ASSERT_NE(found, nullptr) << m.cls << "." << m.name;
    EXPECT_EQ(found->signature, m.signature) << m.name;
    EXPECT_EQ(found->resultKind, m.result) << m.name;
  }
  // Attribute types and which can be written.
  struct Attribute {
    const char* cls;
    const char* name;
    int type;
    bool writable;
  };
  const Attribute attributes[] = {
      {"Configuration", "name", 7, true}, {"Element", "derived", 3, true},
      {"Element", "name", 7, false},      {"FileRef", "library", 3, true},
      {"FileRef", "name", 7, false},      {"FileRef", "pathname", 7, false},
      {"FileRef", "persistAs", 7, true},  {"Folder", "extensions", 7, true},
      {"Folder", "name", 7, true},        {"Project", "pathname", 7, true},
      {"Prop", "name", 7, true},
  };
  for (const Attribute& a : attributes) {
    const TclClass* cls = ClassNamed(a.cls);
    ASSERT_NE(cls, nullptr) << a.cls;
    const _AttributeStruct* found = nullptr;
    for (int i = 0; i < cls->attributeCount; ++i) {
      if (std::string(cls->attributes[i].name) == a.name) found = &cls->attributes[i];
    }
    ASSERT_NE(found, nullptr) << a.cls << "." << a.name;
    EXPECT_EQ(found->type, a.type) << a.cls << "." << a.name;
    // A read-only attribute has no setter. The pathname of a FileRef is one, although its method
    // SetPathName exists; the pathname of a Project can be written.
    EXPECT_EQ(found->setter != nullptr, a.writable) << a.cls << "." << a.name;
    // The list holds just the types 3 and 7, so whatever is not boolean must use the wide string
    // converter.
    EXPECT_EQ(found->converter, a.type == 3 ? CvtFromboolean : CvtFromstringW);
  }
}

// An interpreter with the context PROJECT registered over a small project.
class ProjectScript : public ::testing::Test {
 protected:
  // Builds a project with the configurations Debug and Release and one root folder that holds one
  // file. Adding an entity to the base and linking it into the tree are separate steps; an entity
  // can be in the base without being in the tree.
  void SetUp() override {
    interp = Tcl_CreateInterp();
    ASSERT_EQ(TclApiInit(interp), TCL_OK);
    project = new CProject(u"/work/demo.wkp");
    base.AddEntity(project);
    debug = new CConfiguration(u"Debug");
    release = new CConfiguration(u"Release");
    base.AddEntity(debug);
    base.AddEntity(release);
    project->LinkConfiguration(debug);
    project->LinkConfiguration(release);
    // The default is the second configuration, which lets the tests tell "default" from "first".
    project->LinkDefaultConfiguration(release);
    folder = new CFolder(u"src");
    base.AddEntity(folder);
    project->LinkRoot(folder);
    file = new CFileRef(u"src/main.c");
    base.AddEntity(file);
    // The file hangs below the folder and is no root, so its folder is set and its owner is empty.
    folder->LinkElement(file);
    context = RegisterProjectContext(project, interp);
    ASSERT_GE(context, 0);
  }
  // The base is a member and is destroyed after this, so the entities are still there while the
  // context and the interpreter go.
  void TearDown() override {
    ReleaseContext(context);
    Tcl_DeleteInterp(interp);
  }

  int Eval(const std::string& script) { return MvEvalString(interp, script.c_str()); }
  std::string Result() const { return Tcl_GetStringResult(interp); }
  // Gives the handle a script would get for the entity. The kind is translated from the model's
  // numbering to the table's, so a FileRef goes in as 7 and comes out as 4. The entity must be
  // alive, as its kind is read here. The answer is empty when the entity cannot be watched.
  std::string Handle(CEntity* entity) {
    return TclApiGetAbsoluteId(MvEntityToVoid(entity), Project2Tcl(entity->GetKind()), context);
  }
  // Evaluates and answers the result, failing the test on an error.
  std::string Ok(const std::string& script) {
    // An expectation, since a function that returns a value cannot use the asserting form. After a
    // failure the caller goes on with the error text as the result.
    EXPECT_EQ(Eval(script), TCL_OK) << script << ": " << Result();
    return Result();
  }

  Tcl_Interp* interp = nullptr;
  CProjectBase base;
  // Plain pointers for the tests to compare with. A test that destroys one of these objects must
  // not use its pointer afterwards.
  CProject* project = nullptr;
  CConfiguration* debug = nullptr;
  CConfiguration* release = nullptr;
  CFolder* folder = nullptr;
  CFileRef* file = nullptr;
  int context = -1;
};

TEST_F(ProjectScript, ProjectVariableHoldsTheProjectHandle) {
  const std::string handle = Handle(project);
  // Tests for a prefix: the number after "i." is the table's kind, 6 for Project.
  EXPECT_EQ(handle.rfind("i.6.", 0), 0u) << handle;
  // The variable holds a list of one element, and a handle needs no quoting, so the list's text
  // equals the handle.
  EXPECT_EQ(Ok("set project"), handle);
  EXPECT_EQ(Ok("tclapi::get [lindex $project 0] pathname"), "/work/demo.wkp");
  EXPECT_EQ(Ok("tclapi::class [lindex $project 0]"), "Project");
}

TEST_F(ProjectScript, GetPropertyLeavesOutEmptyValues) {
  project->SetToolProp(u"T", u"N", CTextVector{u"a", u"", u"b"}, nullptr);
  EXPECT_EQ(Ok("GetProperty $project T N"), "a b");
  // A property that is not there reads as empty and is no error.
  EXPECT_EQ(Ok("GetProperty $project T missing"), "");
  project->SetToolProp(u"T", u"S", CTextVector{u"with blank", u"{"}, nullptr);
  // Values come back as a proper list: "with blank" stays one element and a lone brace survives
  // the quoting.
  EXPECT_EQ(Ok("llength [GetProperty $project T S]"), "2");
  EXPECT_EQ(Ok("lindex [GetProperty $project T S] 1"), "{");
}

// GetProperty has no word for a configuration. Of two properties with the same tool and name it
// answers the one set first, here that of Debug, not the one without a configuration.
TEST_F(ProjectScript, GetPropertyAnswersTheFirstOfTwoSameNamed) {
  project->SetToolProp(u"T", u"N", CTextVector{u"debug"}, debug);
  project->SetToolProp(u"T", u"N", CTextVector{u"plain"}, nullptr);
  EXPECT_EQ(Ok("GetProperty $project T N"), "debug");
}

// The trailing word default directs SetProperty to the project's default configuration, which is
// Release. The property stored there and the one without a configuration live side by side, and an
// empty value list removes just the one addressed.
TEST_F(ProjectScript, SetPropertySetsAndRemovesPerConfiguration) {
  const std::string f = Handle(file);
  Ok("SetProperty " + f + " T N {x y}");
  Ok("SetProperty " + f + " T N {z} default");
  ASSERT_NE(file->FindToolProp(u"T", u"N", nullptr), nullptr);
  ASSERT_NE(file->FindToolProp(u"T", u"N", release), nullptr);
  EXPECT_EQ(file->FindToolProp(u"T", u"N", release)->GetValues(), CTextVector{u"z"});
  EXPECT_EQ(file->FindToolProp(u"T", u"N", nullptr)->GetValues(), (CTextVector{u"x", u"y"}));
  // Six words: the default configuration's property goes, the plain one stays.
  Ok("SetProperty " + f + " T N {} default");
  EXPECT_EQ(file->FindToolProp(u"T", u"N", release), nullptr);
  ASSERT_NE(file->FindToolProp(u"T", u"N", nullptr), nullptr);
  // Five words: the plain one goes.
  Ok("SetProperty " + f + " T N {}");
  EXPECT_EQ(file->GetPropCount(), 0);
}

TEST_F(ProjectScript, SetPropertyWithAnUnbalancedBraceFailsAndKeepsTheValues) {
  project->SetToolProp(u"T", u"N", CTextVector{u"keep"}, nullptr);
  // The script itself is unbalanced here, so parsing fails before the command is called.
  EXPECT_EQ(Eval("SetProperty $project T N {a {b}"), TCL_ERROR);
  // Inside quotes the brace is ordinary text. The command does run and receives "a {b", which is
  // no valid list, and it must refuse that before it touches the stored values.
  EXPECT_EQ(Eval("SetProperty $project T N \"a {b\""), TCL_ERROR);
  EXPECT_EQ(project->FindToolProp(u"T", u"N", nullptr)->GetValues(), CTextVector{u"keep"});
}

TEST_F(ProjectScript, SetPropertyWithSixWordsNeedsAProjectFolderOrFileRef) {
  // A configuration cannot hold a property that depends on a configuration, so the sixth word is
  // an error here, while the folder accepts it and files the value under Release.
  EXPECT_EQ(Eval("SetProperty " + Handle(debug) + " T N {x} default"), TCL_ERROR);
  EXPECT_EQ(Eval("SetProperty " + Handle(folder) + " T N {x} default"), TCL_OK) << Result();
  EXPECT_NE(folder->FindToolProp(u"T", u"N", release), nullptr);
}

TEST_F(ProjectScript, WrongWordCountsGiveTheUsage) {
  struct Case {
    const char* script;
    const char* message;
  };
  // Each script is one word short of the least its command takes, and the usage text must be the
  // whole result.
  const Case cases[] = {
      {"GetProperty $project T",
       "wrong # args: should be \"GetProperty <annotable> <tool> <name>\""},
      {"SetProperty $project T N",
       "wrong # args: should be \"SetProperty <annotable> <tool> <name> <values> [default]\""},
      {"DeleteObject", "wrong # args: should be \"DeleteObject <object>\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Eval(c.script), TCL_ERROR) << c.script;
    EXPECT_EQ(Result(), c.message);
  }
}

TEST_F(ProjectScript, UnknownAndDeadHandlesAreRefused) {
  const std::string f = Handle(file);
  // Read now because the entity is gone after DeleteObject, and the id is needed to ask the base
  // for it.
  const int id = file->GetId();
  EXPECT_EQ(Ok("tclapi::get " + f + " name"), "main.c");
  Ok("DeleteObject " + f);
  file = nullptr;
  EXPECT_EQ(folder->GetElementCount(), 0);
  EXPECT_EQ(base.RetrieveEntity(id, hostkind::kFileRef), nullptr);
  // The second handle has the right form but was never given out. It must be refused with the same
  // message as one whose object has died.
  for (const std::string& handle : {f, std::string("i.4.deadbeef")}) {
    for (const std::string& script :
         {"GetProperty " + handle + " T N", "DeleteObject " + handle,
          "SetProperty " + handle + " T N x", "tclapi::get " + handle + " name"}) {
      EXPECT_EQ(Eval(script), 1) << script;
      EXPECT_EQ(Result(), "unknown object handle \"" + handle + "\"") << script;
    }
  }
}

// Stands for user data that belongs to other code. Its callback does nothing; what matters is that
// it occupies the entity's slot.
struct OtherUserData : CEntityUserData {
  void OnEntityDestroyed(CEntity*) override {}
};

// The listener is a plain function with no argument for a context, so what it hears goes into a
// static list. The list outlives a test and has to be cleared before use.
std::vector<CEntity*>& EntitiesTold() {
  static std::vector<CEntity*> told;
  return told;
}
void AlsoListening(CEntity* entity) { EntitiesTold().push_back(entity); }

// Here the objects die by a plain delete in C++ and not by a script command, and their handles
// must still become unknown.
TEST_F(ProjectScript, HandlesGoWhenObjectsDieAnyWay) {
  const std::string f = Handle(file);
  const std::string d = Handle(folder);
  // Another listener hears of the same deaths.
  ASSERT_TRUE(AddEntityDeathListener(AlsoListening));
  EntitiesTold().clear();
  // Keeps the addresses for comparison once the members are null. They are never followed after
  // the delete.
  const std::vector<CEntity*> dying = {folder, file};
  delete folder;  // takes the file with it
  folder = nullptr;
  file = nullptr;
  RemoveEntityDeathListener(AlsoListening);
  // With the size at two and both addresses found below, each entity was announced exactly once;
  // the order is left open.
  EXPECT_EQ(EntitiesTold().size(), 2u);
  for (CEntity* entity : dying)
    EXPECT_NE(std::find(EntitiesTold().begin(), EntitiesTold().end(), entity),
              EntitiesTold().end());
  for (const std::string& handle : {f, d}) {
    EXPECT_EQ(Eval("tclapi::class " + handle), 1) << handle;
    EXPECT_EQ(Result(), "unknown object handle \"" + handle + "\"");
  }
  // An entity whose user data is someone else's cannot be watched, so it gets no handle.
  OtherUserData other;
  auto* foreign = new CFolder(u"foreign");
  foreign->SetUserData(&other);
  base.AddEntity(foreign);
  project->LinkRoot(foreign);
  EXPECT_EQ(Handle(foreign), "");
  // One object without a handle makes the whole command fail; the script does not get a shortened
  // list.
  EXPECT_EQ(Eval("tclapi::assoc [lindex $project 0] root"), TCL_ERROR);
  // The entity stays in the base after this test body ends, while the local user data does not, so
  // the slot must be emptied first.
  foreign->SetUserData(nullptr);
}

TEST_F(ProjectScript, DeleteObjectRefusesTheInterpretersOwnProjectAndBase) {
  EXPECT_EQ(Eval("DeleteObject $project"), TCL_ERROR);
  // Kind 7 in the table's numbering is ProjectBase.
  EXPECT_EQ(Eval("DeleteObject " + TclApiGetAbsoluteId(MvEntityToVoid(&base), 7, context)),
            TCL_ERROR);
  // On the base that holds the interpreter's own project, Load is a script error. On a base the
  // script made itself, the same path gives -1 as an ordinary result.
  EXPECT_EQ(Eval("tclapi::call " + TclApiGetAbsoluteId(MvEntityToVoid(&base), 7, context) +
                 " Load /nonexistent-dir/x.wkp"),
            TCL_ERROR);
  EXPECT_EQ(base.GetProject(), project);
  // A configuration goes with its properties and stops being the default.
  project->SetToolProp(u"T", u"N", CTextVector{u"r"}, release);
  Ok("DeleteObject " + Handle(release));
  // The default becomes empty and does not move on to Debug, the one configuration left.
  EXPECT_EQ(project->GetDefaultConfiguration(), nullptr);
  EXPECT_EQ(project->GetConfigurationCount(), 1);
  // The property set for Release just above was the project's only one, so the count falls from 1
  // to 0.
  EXPECT_EQ(project->GetPropCount(), 0);
}

TEST_F(ProjectScript, MethodsConvertTheirWords) {
  const std::string p = "[lindex $project 0]";
  EXPECT_EQ(Ok("tclapi::call " + p + " SetToolProp T N v " + Handle(debug)), "");
  EXPECT_EQ(Ok("tclapi::call " + p + " GetToolProp T N " + Handle(debug)), "v");
  EXPECT_EQ(Ok("tclapi::class [tclapi::call " + p + " FindToolProp T N " + Handle(debug) + "]"),
            "Prop");
  // An empty word stands for no object. The property was set for Debug alone, so the search
  // without a configuration finds nothing and answers an empty result.
  EXPECT_EQ(Ok("tclapi::call " + p + " FindToolProp T N {}"), "");
  EXPECT_EQ(Ok("tclapi::call " + p + " GetConfigurationCount"), "2");
  EXPECT_EQ(Ok("tclapi::call " + p + " RootPresent " + Handle(folder)), "1");
  EXPECT_EQ(Ok("tclapi::call " + Handle(file) + " IsDerived"), "0");
  // Booleans come back as 0 or 1 but are also accepted as words such as true.
  Ok("tclapi::call " + Handle(file) + " SetDerived true");
  EXPECT_TRUE(file->IsDerived());
  // Too few words, a word that is no boolean, an object of the wrong class.
  EXPECT_EQ(Eval("tclapi::call " + p + " FindToolProp T N"), 1);
  EXPECT_EQ(Eval("tclapi::call " + Handle(file) + " SetDerived maybe"), 1);
  EXPECT_EQ(Eval("tclapi::call " + p + " FindToolProp T N " + Handle(folder)), 1);
  EXPECT_EQ(Eval("tclapi::call " + p + " RootPresent nothing"), 1);
}

TEST_F(ProjectScript, AssociationsFollowAndLink) {
  const std::string p = "[lindex $project 0]";
  EXPECT_EQ(Ok("tclapi::assoc " + p + " root"), Handle(folder));
  // The file is found although it lies inside a folder and is no root of the project.
  EXPECT_EQ(Ok("tclapi::assoc " + p + " fileRef"), Handle(file));
  EXPECT_EQ(Ok("tclapi::assoc " + p + " defaultConfiguration"), Handle(release));
  // An abstract end shows the actual class.
  EXPECT_EQ(Ok("tclapi::class [tclapi::assoc " + Handle(folder) + " element]"), "FileRef");
  // The project can be asked for at any depth, while owner is empty as long as the file sits in a
  // folder.
  EXPECT_EQ(Ok("tclapi::assoc " + Handle(file) + " project"), Handle(project));
  EXPECT_EQ(Ok("tclapi::assoc " + Handle(file) + " owner"), "");
  // "project" is read-only, "owner" is not.
  EXPECT_EQ(Eval("tclapi::link " + Handle(file) + " project " + p), TCL_ERROR);
  // Linking the owner moves the file: it leaves its folder and becomes a root, which takes the
  // root count from 1 to 2.
  Ok("tclapi::link " + Handle(file) + " owner " + p);
  EXPECT_EQ(file->GetOwner(), project);
  EXPECT_EQ(file->GetFolder(), nullptr);
  EXPECT_EQ(project->GetRootCount(), 2);
  // A project is no Element, so a folder refuses it.
  EXPECT_EQ(Eval("tclapi::link " + Handle(folder) + " element " + p), TCL_ERROR);
}

TEST_F(ProjectScript, AttributesReadAndWrite) {
  // The braces group the words for the interpreter and are not part of the stored value.
  Ok("tclapi::set " + Handle(folder) + " extensions {*.c *.h}");
  EXPECT_EQ(folder->GetExtensions(), u"*.c *.h");
  Ok("tclapi::set " + Handle(file) + " library 1");
  EXPECT_TRUE(file->IsLibrary());
  EXPECT_EQ(Ok("tclapi::get " + Handle(file) + " pathname"), "src/main.c");
  EXPECT_EQ(Eval("tclapi::set " + Handle(file) + " pathname x"), TCL_ERROR);
  EXPECT_EQ(Eval("tclapi::get " + Handle(file) + " nosuch"), TCL_ERROR);
}

// A parent given to tclapi::new decides which base the new object joins; it does not place the
// object in the tree, which takes a separate link.
TEST_F(ProjectScript, CreatedObjectsLandInTheBaseOfAProjectParent) {
  const std::string made = Ok("tclapi::new PROJECT Folder [lindex $project 0]");
  void* object = nullptr;
  ASSERT_EQ(MvTclGetObject(interp, made.c_str(), &object, nullptr, nullptr), TCL_OK);
  // A void pointer cannot be cast dynamically, so it is turned back into an entity first. The cast
  // then proves that the handle led to a real folder.
  auto* created = dynamic_cast<CFolder*>(MvVoidToEntity(object));
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(created->GetBase(), &base);
  EXPECT_EQ(base.RetrieveEntity(created->GetId(), hostkind::kFolder), created);
  EXPECT_EQ(project->GetRootCount(), 1);  // in the base, not yet in the tree
  Ok("tclapi::link [lindex $project 0] root " + made);
  EXPECT_EQ(project->GetRootCount(), 2);

  // Without a parent the object has no base; the script deletes it.
  const std::string loose = Ok("tclapi::new PROJECT Configuration");
  EXPECT_EQ(Eval("tclapi::link [lindex $project 0] configuration " + loose), TCL_OK);
  // Debug, Release and the new one, which could be linked although it was made without a parent.
  EXPECT_EQ(project->GetConfigurationCount(), 3);
  // Element is abstract, so no object of it can be made.
  EXPECT_EQ(Eval("tclapi::new PROJECT Element"), TCL_ERROR);
  const std::string fresh = Ok("tclapi::new PROJECT ProjectBase");
  EXPECT_EQ(Ok("tclapi::class " + fresh), "ProjectBase");
  Ok("DeleteObject " + fresh);
}

TEST_F(ProjectScript, ScriptsLoadAProjectBase) {
  // Shows that the path is unusable from C++ as well. The script gets a failed load as the result
  // -1, not as an error.
  ASSERT_EQ(base.Save(u"/nonexistent-dir/x.wkp"), -1);
  const std::string made = Ok("tclapi::new PROJECT ProjectBase");
  EXPECT_EQ(Ok("tclapi::call " + made + " Load /nonexistent-dir/x.wkp"), "-1");
  Ok("DeleteObject " + made);
}

}  // namespace

namespace {

// The output hook is a plain function, so it finds its target through this pointer.
std::string* g_printed = nullptr;
void Print(int stream, const char* text) {
  // Keeps stream 1 and drops all others. The pointer is not checked, so it must be set before the
  // hook is installed.
  if (stream == 1) *g_printed += text;
}

TEST(ProjectWalk, AScriptSeesALoadedProjectFile) {
  const std::string data = std::string(MRV_TEST_SOURCE_DIR) + "/tests/data/";
  CProjectBase base;
  // Asserted because the project taken from the base below exists only after a successful load.
  ASSERT_EQ(base.Load(nub::FromUtf8(data + "demo.wkp").c_str()), 0) << base.GetLastError();
  Tcl_Interp* interp = Tcl_CreateInterp();
  ASSERT_EQ(TclApiInit(interp), TCL_OK);
  const int context = RegisterProjectContext(base.GetProject(), interp);
  ASSERT_GE(context, 0);
  std::string printed;
  g_printed = &printed;
  pfnTclApiOutput = Print;
  // An expectation and not an assertion, so that a failing script still reaches the lines that
  // reset the hook.
  EXPECT_EQ(TclApiEvalFile(interp, (data + "walk.tcl").c_str()), TCL_OK)
      << Tcl_GetStringResult(interp);
  // The hook goes before the pointer it uses, and both go before the local string they lead to.
  pfnTclApiOutput = nullptr;
  g_printed = nullptr;
  EXPECT_EQ(printed, mrv::test::ReadFile(data + "walk.golden"));
  ReleaseContext(context);
  Tcl_DeleteInterp(interp);
}

}  // namespace
