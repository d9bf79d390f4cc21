// Projects, their trees, configurations and tool properties, and the project file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "hostproj/project.h"
#include "mrv_test/support.h"
#include "nubbase/format.h"

namespace {

std::string U8(const std::u16string& text) { return nub::ToUtf8(text); }

// Everything a project holds, one line per entry, in tree order.
struct Dumper {
  std::string text;
  const CProject* project = nullptr;
  // Nesting level of the element being printed: 0 while the project's own properties are listed, 1
  // for roots.
  int depth = 0;

  // Indents one step deeper than the owner: two blanks for a project property, four for one of a
  // root element. Values are bracketed singly, so an empty value shows as " []" while a property
  // without values shows nothing.
  static long Prop(CEntity* e, void* d) {
    auto& o = *static_cast<Dumper*>(d);
    auto* prop = static_cast<CProp*>(e);
    o.text += std::string(o.depth * 2 + 2, ' ') + "prop " + U8(prop->GetName());
    if (prop->GetConfiguration()) o.text += " @" + U8(prop->GetConfiguration()->GetName());
    for (const auto& v : prop->GetValues()) o.text += " [" + U8(v) + "]";
    o.text += "\n";
    return 0;
  }
  static long Configuration(CEntity* e, void* d) {
    auto& o = *static_cast<Dumper*>(d);
    auto* c = static_cast<CConfiguration*>(e);
    o.text += "  configuration " + U8(c->GetName()) +
              (o.project->GetDefaultConfiguration() == c ? " (default)" : "") + "\n";
    return 0;
  }
  // Prints one element, then its properties, then its children by recursion. The depth raised on
  // entry must be lowered again before returning, or the siblings that follow would be indented as
  // children.
  static long Element(CEntity* e, void* d) {
    auto& o = *static_cast<Dumper*>(d);
    ++o.depth;
    const std::string pad(o.depth * 2, ' ');
    if (auto* f = dynamic_cast<CFolder*>(e)) {
      o.text += pad + "folder " + U8(f->GetName()) + " <" + U8(f->GetExtensions()) + ">" +
                (f->IsDerived() ? " derived" : "") + "\n";
    } else if (auto* r = dynamic_cast<CFileRef*>(e)) {
      o.text += pad + "file " + U8(r->GetPathName()) + " <" + U8(r->GetPersistAs()) + ">" +
                (r->IsDerived() ? " derived" : "") + (r->IsLibrary() ? " library" : "") + "\n";
    }
    static_cast<CAnnotable*>(e)->MapProps(Prop, d);
    if (auto* f = dynamic_cast<CFolder*>(e)) f->MapElements(Element, d);
    --o.depth;
    return 0;
  }
};

// Gives the text by which the tests compare projects. Entry numbers are not part of it, so two
// projects numbered differently can still dump alike.
std::string Dump(const CProject* project) {
  Dumper out;
  out.project = project;
  out.text = "project " + U8(project->GetPathName()) + "\n";
  project->MapProps(Dumper::Prop, &out);
  project->MapConfigurations(Dumper::Configuration, &out);
  project->MapRoots(Dumper::Element, &out);
  return out.text;
}

// A project with every kind of entry and texts that need quoting.
CProject* Fill(CProjectBase& base) {
  // Adds the entity to the base first, since numbers are given out in this order: project 1, Debug
  // 2, Release 3, src 4. EntriesDieWithWhatOwnsThem looks src up by its 4, so inserting an entry
  // earlier breaks that test.
  auto add = [&base](auto* entity) {
    base.AddEntity(entity);
    return entity;
  };
  CProject* project = add(new CProject(u"/home/u/d\u00e9mo \"one\".wkp"));
  CConfiguration* debug = add(new CConfiguration(u"Debug"));
  CConfiguration* release = add(new CConfiguration(u"Release"));
  project->LinkConfiguration(debug);
  project->LinkConfiguration(release);
  project->LinkDefaultConfiguration(release);
  CFolder* src = add(new CFolder(u"src"));
  src->SetExtensions(u"*.c;*.h");
  CFolder* sub = add(new CFolder(u"sub dir"));
  sub->SetDerived(true);
  CFileRef* main = add(new CFileRef(u"src\\main.c"));
  CFileRef* lib = add(new CFileRef(u"lib/libm.a"));
  lib->SetLibrary(true);
  lib->SetPersistAs(u"tab\there\nnewline");
  CFileRef* top = add(new CFileRef(u"README"));
  project->LinkRoot(src);
  project->LinkRoot(top);
  src->LinkElement(main);
  src->LinkElement(sub);
  sub->LinkElement(lib);
  project->SetToolProp(u"MRV_BUILDER", u"VERSION", CTextVector{u"3"}, nullptr);
  // The empty middle value must survive saving as a value of its own, and the last one carries
  // both a backslash and quotes.
  project->SetToolProp(u"MRV", u"DATA", CTextVector{u"a", u"", u"b \\ \"c\""}, release);
  // The same tool and name under Debug and under no configuration make two separate properties.
  // With VERSION, DATA and EMPTY the project holds five, a total the deletion test counts down
  // from.
  main->SetToolProp(u"CC", u"FLAGS", CTextVector{u"-O2"}, debug);
  main->SetToolProp(u"CC", u"FLAGS", CTextVector{u"-g"}, nullptr);
  sub->SetToolProp(u"X", u"EMPTY", CTextVector{}, nullptr);
  return project;
}

TEST(ProjectFile, SavedProjectLoadsBackTheSame) {
  mrv::test::ScratchDir dir;
  const std::u16string path = nub::FromUtf8(dir / "p.wkp");
  CProjectBase base;
  const std::string before = Dump(Fill(base));
  ASSERT_EQ(base.Save(path.c_str()), 0) << base.GetLastError();
  CProjectBase loaded;
  ASSERT_EQ(loaded.Load(path.c_str()), 0) << loaded.GetLastError();
  ASSERT_NE(loaded.GetProject(), nullptr);
  EXPECT_EQ(Dump(loaded.GetProject()), before);
  // Saving what was loaded gives the same file.
  const std::u16string again = nub::FromUtf8(dir / "again.wkp");
  ASSERT_EQ(loaded.Save(again.c_str()), 0);
  // Compares the bytes as well, which covers what the dump leaves out, such as the entry numbers.
  EXPECT_EQ(mrv::test::ReadFile(dir / "again.wkp"), mrv::test::ReadFile(dir / "p.wkp"));
  // Nothing is left beside the file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                          std::filesystem::directory_iterator()),
            2);
}

TEST(ProjectFile, BadFilesFailAndLeaveTheBaseAsItWas) {
  struct Case {
    const char* name;
    const char* text;
    int code;
  };
  const std::string header = "MORVANE PROJECT FILE 1\n";
  // The project record carries no number but takes 1, which is why "configuration 1" is a
  // duplicate and "default 1" names something that is not a configuration. In folder and fileref
  // records the first number is the entry's own and the second its parent, 0 meaning the project
  // itself.
  const Case cases[] = {
      {"empty", "", -2},
      {"other header", "MORVANE PROJECT FILE 2\nproject \"x\"\n", -2},
      {"record before project", "configuration 2 \"D\"\n", -2},
      {"unknown record", "project \"x\"\nwidget 2\n", -2},
      {"unclosed text", "project \"x\n", -2},
      {"bad escape", "project \"x\\q\"\n", -2},
      {"text run on", "project \"x\"y\n", -2},
      {"extra word", "project \"x\" 3\n", -2},
      {"number taken twice", "project \"x\"\nconfiguration 1 \"D\"\n", -2},
      {"parent not a folder",
       "project \"x\"\nfileref 2 0 0 0 \"a\" \"\"\nfileref 3 2 0 0 \"b\" \"\"\n", -2},
      {"unknown parent", "project \"x\"\nfolder 2 9 0 \"f\" \"\"\n", -2},
      {"flag not 0 or 1", "project \"x\"\nfolder 2 0 2 \"f\" \"\"\n", -2},
      {"negative number", "project \"x\"\nfolder -2 0 0 \"f\" \"\"\n", -2},
      {"prop of nothing", "project \"x\"\nprop 5 0 \"@T:N\" \"v\"\n", -2},
      {"prop of unknown configuration", "project \"x\"\nprop 1 4 \"@T:N\" \"v\"\n", -2},
      {"default not a configuration", "project \"x\"\ndefault 1\n", -2},
  };
  mrv::test::ScratchDir dir;
  CProjectBase base;
  Fill(base);
  const std::string before = Dump(base.GetProject());
  for (const Case& c : cases) {
    // Two cases bring their own first line or none. The others get the valid header, so that the
    // load reaches the record under test instead of stopping at the header.
    const bool headed = std::string(c.name) != "empty" && std::string(c.name) != "other header";
    const std::string file = dir.Write("bad.wkp", (headed ? header : "") + c.text);
    EXPECT_EQ(base.Load(nub::FromUtf8(file).c_str()), c.code) << c.name;
    EXPECT_FALSE(base.GetLastError().empty()) << c.name;
    // Dump dereferences the project, so a missing one has to end the test here.
    ASSERT_NE(base.GetProject(), nullptr) << c.name;
    EXPECT_EQ(Dump(base.GetProject()), before) << c.name;
  }
  // A file that cannot be opened answers -1, apart from the -2 of one that is refused for its
  // content.
  EXPECT_EQ(base.Load((nub::FromUtf8(dir / "missing.wkp")).c_str()), -1);
  EXPECT_EQ(Dump(base.GetProject()), before);
  EXPECT_EQ(base.Save(u"/nonexistent-dir/p.wkp"), -1);
}

// A line is read up to 1 MiB: one of that length loads, one a byte longer is refused with its line
// named, and so is a device that never ends, without reading it.
TEST(ProjectFile, LongLinesAndDevicesAreRefused) {
  constexpr size_t kMaxLine = size_t{1} << 20;
  const std::string header = "MORVANE PROJECT FILE 1\n";
  // "project \"" + name + "\"" fills the line.
  const auto project = [&](size_t length) {
    return header + "project \"" + std::string(length - 10, 'n') + "\"\n";
  };
  mrv::test::ScratchDir dir;
  CProjectBase base;
  const std::string atLimit = dir.Write("long.wkp", project(kMaxLine));
  EXPECT_EQ(base.Load(nub::FromUtf8(atLimit).c_str()), 0) << base.GetLastError();
  ASSERT_NE(base.GetProject(), nullptr);
  const std::string past = dir.Write("longer.wkp", project(kMaxLine + 1));
  EXPECT_EQ(base.Load(nub::FromUtf8(past).c_str()), -2);
  // The long line is the second one, after the header, hence the 2 in the message.
  EXPECT_EQ(base.GetLastError(), past + ":2: line longer than 1048576 bytes");
  EXPECT_EQ(base.Load(u"/dev/zero"), -2);
  EXPECT_EQ(base.GetLastError(), "/dev/zero: not a regular file");
  const std::string fifo = dir / "fifo.wkp";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(base.Load(nub::FromUtf8(fifo).c_str()), -2);  // no writer: it would wait for ever
  EXPECT_EQ(base.GetLastError(), fifo + ": not a regular file");
  EXPECT_NE(base.GetProject(), nullptr);  // the loaded project stays
}

// Folders nest at most CFolder::kMaxDepth deep: a file with deeper ones is refused with a message
// that names the depth; a tree as deep as allowed loads, saves, loads back and goes.
TEST(ProjectFile, DeepFoldersAreBounded) {
  // Builds a single chain with a file at its bottom. Folder i gets number i + 2 and the folder
  // before it as parent: for depth 3 the folders are 2, 3 and 4 with parents 0, 2 and 3, and the
  // file is 5 in folder 4.
  const auto nested = [](int depth) {
    std::string text = "MORVANE PROJECT FILE 1\nproject \"x\"\n";
    for (int i = 0; i < depth; ++i)
      text += "folder " + std::to_string(i + 2) + " " + std::to_string(i == 0 ? 0 : i + 1) +
              " 0 \"f\" \"\"\n";
    return text + "fileref " + std::to_string(depth + 2) + " " + std::to_string(depth + 1) +
           " 0 0 \"a.c\" \"\"\n";
  };
  mrv::test::ScratchDir dir;
  // The row of 100000 expects the same message as the one just past the limit, so loading has to
  // stop at the first folder that is too deep, however many follow.
  const struct {
    int depth;
    int code;
  } rows[] = {{CFolder::kMaxDepth, 0}, {CFolder::kMaxDepth + 1, -2}, {100000, -2}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.depth);
    const std::string file = dir.Write("deep.wkp", nested(row.depth));
    CProjectBase base;
    ASSERT_EQ(base.Load(nub::FromUtf8(file).c_str()), row.code) << base.GetLastError();
    if (row.code != 0) {
      EXPECT_EQ(base.GetLastError(), file + ":" + std::to_string(CFolder::kMaxDepth + 3) +
                                         ": folders nested deeper than " +
                                         std::to_string(CFolder::kMaxDepth));
      continue;
    }
    int refs = 0;
    // The callback counts through the data pointer and returns 0 by way of the comma operator.
    base.GetProject()->MapFileRefs(
        [](CEntity*, void* d) -> long { return ++*static_cast<int*>(d), 0; }, &refs);
    EXPECT_EQ(refs, 1);
    ASSERT_EQ(base.Save(nub::FromUtf8(dir / "again.wkp").c_str()), 0) << base.GetLastError();
    CProjectBase again;
    ASSERT_EQ(again.Load(nub::FromUtf8(dir / "again.wkp").c_str()), 0) << again.GetLastError();
    // The saved file must match the text built by nested byte for byte, so a change to the
    // numbering or layout the writer uses has to be made there too.
    EXPECT_EQ(dir.Read("again.wkp"), mrv::test::ReadFile(file));
  }
}

// Linking keeps the bound: a folder tree cannot be moved where its deepest folder would pass it.
TEST(ProjectModel, LinkingKeepsFoldersWithinTheDepth) {
  CProjectBase base;
  std::vector<CFolder*> chain;
  for (int i = 0; i < CFolder::kMaxDepth; ++i) {
    chain.push_back(new CFolder(u"f"));
    base.AddEntity(chain.back());
    if (i > 0) {
      ASSERT_TRUE(chain[i - 1]->LinkElement(chain.back())) << i;
    }
  }
  // Depth counts from 1 for a folder without a parent, so a chain of kMaxDepth folders ends
  // exactly at the limit.
  EXPECT_EQ(chain.back()->GetDepth(), CFolder::kMaxDepth);
  auto* extra = new CFolder(u"g");
  auto* ref = new CFileRef(u"a.c");
  base.AddEntity(extra);
  base.AddEntity(ref);
  EXPECT_FALSE(chain.back()->LinkElement(extra));
  // File references do not count as a level: the deepest folder still takes one.
  EXPECT_TRUE(chain.back()->LinkElement(ref));
  // Half the chain under the other half's last folder would go one level too deep.
  EXPECT_TRUE(extra->LinkElement(chain[CFolder::kMaxDepth / 2]));
  // The moved tree is extra plus the lower half. If kMaxDepth were 8, that is 1 + 4 levels: under
  // chain[3], at depth 4, it would reach 9 and is refused; under chain[2], at depth 3, it reaches
  // exactly 8.
  EXPECT_FALSE(chain[CFolder::kMaxDepth / 2 - 1]->LinkElement(extra));
  EXPECT_TRUE(chain[CFolder::kMaxDepth / 2 - 2]->LinkElement(extra));
  delete chain.front();
}

TEST(ProjectFile, LoadReplacesTheContentAndAcceptsCommentsAndCrLf) {
  mrv::test::ScratchDir dir;
  const std::string file = dir.Write(
      "p.avp",
      "MORVANE PROJECT FILE 1\r\n# a comment\r\n\r\nproject \"q\"\r\nfolder 2 0 0 \"f\" \"\"\r\n"
      "prop 2 0 \"@T:N\" \"v\"\r\n");
  CProjectBase base;
  Fill(base);
  ASSERT_EQ(base.Load(nub::FromUtf8(file).c_str()), 0) << base.GetLastError();
  EXPECT_EQ(Dump(base.GetProject()), "project q\n  folder f <>\n    prop @T:N [v]\n");
  // A kind the loaded file does not contain has no map at all, whereas a kind whose entries were
  // deleted keeps an empty one, as the next test shows.
  EXPECT_EQ(base.GetMap(hostkind::kFileRef), nullptr);
}

TEST(ProjectModel, EntriesDieWithWhatOwnsThem) {
  CProjectBase base;
  CProject* project = Fill(base);
  // Number 4 follows from the order in which Fill adds its entries; the name check below guards
  // that assumption.
  auto* src = static_cast<CFolder*>(base.RetrieveEntity(4, hostkind::kFolder));
  ASSERT_NE(src, nullptr);
  ASSERT_EQ(src->GetName(), u"src");
  // The folder takes its tree and its properties with it.
  delete src;
  EXPECT_EQ(project->GetRootCount(), 1);
  EXPECT_EQ(base.GetMap(hostkind::kFolder)->GetCount(), 0);
  EXPECT_EQ(base.GetMap(hostkind::kFileRef)->GetCount(), 1);
  // Of the five properties, the two of main and the one of sub went with the folder, leaving
  // VERSION and DATA.
  EXPECT_EQ(base.GetMap(hostkind::kProp)->GetCount(), 2);
  // A configuration takes its properties and stops being the default.
  delete project->GetDefaultConfiguration();
  EXPECT_EQ(project->GetDefaultConfiguration(), nullptr);
  EXPECT_EQ(project->GetPropCount(), 1);
  // DATA was set for Release, so it goes with that configuration although the project holds it;
  // VERSION remains.
  EXPECT_EQ(base.GetMap(hostkind::kProp)->GetCount(), 1);
}

TEST(ProjectModel, LinksStayInsideOneBaseAndTreesHaveNoCycles) {
  CProjectBase one, two;
  CProject* a = Fill(one);
  auto* foreign = new CFolder(u"x");
  two.AddEntity(foreign);
  EXPECT_FALSE(a->LinkRoot(foreign));
  EXPECT_FALSE(foreign->LinkOwner(a));
  // The refused links left nothing behind: the roots are still src and README.
  EXPECT_EQ(a->GetRootCount(), 2);
  // An entry without a base joins the base it is linked into.
  auto* loose = new CFileRef(u"new.c");
  EXPECT_TRUE(a->LinkRoot(loose));
  EXPECT_EQ(loose->GetBase(), &one);
  auto* outer = new CFolder(u"outer");
  auto* inner = new CFolder(u"inner");
  one.AddEntity(outer);
  one.AddEntity(inner);
  ASSERT_TRUE(outer->LinkElement(inner));
  EXPECT_FALSE(inner->LinkElement(outer));
  EXPECT_FALSE(outer->LinkElement(outer));
  EXPECT_EQ(inner->GetFolder(), outer);
  // Being in the same base is not enough to have a project; inner gets one below, once the folder
  // above it is linked as a root.
  EXPECT_EQ(inner->GetProject(), nullptr);
  ASSERT_TRUE(a->LinkRoot(outer));
  EXPECT_EQ(inner->GetProject(), a);
}

TEST(ProjectModel, FileRefsWalkTheTreeDepthFirst) {
  CProjectBase base;
  CProject* project = Fill(base);
  std::string names;
  project->MapFileRefs(
      [](CEntity* e, void* d) -> long {
        *static_cast<std::string*>(d) += U8(static_cast<CFileRef*>(e)->GetName()) + " ";
        return 0;
      },
      &names);
  // The file in the nested folder comes before the later root README. The name is what follows the
  // last slash, so "lib/libm.a" gives "libm.a", while the backslash in "src\\main.c" does not
  // separate and stays.
  EXPECT_EQ(names, "src\\main.c libm.a README ");
}

TEST(ProjectModel, ToolPropertiesByConfiguration) {
  CProjectBase base;
  CProject* project = Fill(base);
  CConfiguration* release = project->GetDefaultConfiguration();
  EXPECT_EQ(project->GetToolProp(u"MRV_BUILDER", u"VERSION", nullptr), u"3");
  // Asking without a configuration does not fall back on the value set for Release; the answer is
  // empty.
  EXPECT_EQ(project->GetToolProp(u"MRV", u"DATA", nullptr), u"");
  // The property holds three values, and this form of the getter answers the first.
  EXPECT_EQ(project->GetToolProp(u"MRV", u"DATA", release), u"a");
  EXPECT_EQ(project->FindProp(u"@MRV:DATA", release),
            project->FindToolProp(u"MRV", u"DATA", release));
  EXPECT_TRUE(release->PropPresent(project->FindToolProp(u"MRV", u"DATA", release)));
  // Setting again replaces the values of the same property.
  CProp* before = project->FindToolProp(u"MRV", u"DATA", release);
  project->SetToolProp(u"MRV", u"DATA", u"z", release);
  // The property object itself is kept, so pointers to it stay valid when its values are set anew.
  EXPECT_EQ(project->FindToolProp(u"MRV", u"DATA", release), before);
  EXPECT_EQ(before->GetValues(), CTextVector{u"z"});
  CProjectBase other;
  auto* foreign = new CConfiguration(u"F");
  other.AddEntity(foreign);
  // A configuration from another base is refused with null, in line with the rule that links stay
  // inside one base.
  EXPECT_EQ(project->SetToolProp(u"A", u"B", CTextVector{u"v"}, foreign), nullptr);
}

}  // namespace
