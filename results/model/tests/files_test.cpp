/*
 * Checks the links between source files, static files, components, rules and violations, and that
 * the death of one object is noticed at the other end of its links. The tests build small models,
 * join them with the Link calls, and read the lists back through counts, finds and position walks.
 * Two callbacks near the end add up what the map calls visit.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "mvdata/component.h"
#include "mvdata/decision.h"
#include "mvdata/metricbase.h"
#include "mvdata/rule.h"
#include "mvdata/ruleviolation.h"
#include "mvdata/sourcefile.h"
#include "mvdata/statement.h"
#include "mvdata/staticfile.h"
#include "nubbase/format.h"

namespace {

// Walks by position: GetNextComponent returns the component at p and moves p on, and a null p ends
// the loop. Every name is followed by a space, the last one too, so expected texts end in a space.
std::string ComponentNames(const CMvSourceFile& f) {
  std::string out;
  for (MvPosition p = f.GetFirstComponentPosition(); p;)
    out += nub::ToUtf8(f.GetNextComponent(p)->GetName()) + " ";
  return out;
}

CMvFunction* Function(const char16_t* name, int start, int length) {
  return new CMvFunction(u"function", 1, start, length, name, 0, u"", u"", 0, u"");
}

TEST(ModelFiles, FileNameIsTheLastElement) {
  EXPECT_EQ(nub::ToUtf8(CMvSourceFile(SPathName(u"/prj/src/main.c"), 0, u"", 0).GetFileName()),
            "main.c");
  EXPECT_EQ(nub::ToUtf8(CMvSourceFile().GetFileName()), "");
}

TEST(ModelFiles, SourceFileLookupsAndSort) {
  CMvSourceFile file(SPathName(u"/prj/a.c"), 7, nullptr, 30);
  // Declared after the file, so they go before it. The ranges are 10 to 15 for b, 20 to 28 for A
  // and 0 to 90 for the module, which covers both functions.
  std::unique_ptr<CMvComponent> b(Function(u"b", 10, 5)), A(Function(u"A", 20, 8)),
      a(new CMvModule(u"module", 1, 0, 90, u"a", -1, u""));
  for (auto* c : {b.get(), A.get(), a.get()}) c->LinkSourceFile(&file);
  A->SetOrdinal(2);
  EXPECT_EQ(file.FindComponent(u"A"), A.get());
  // No component has this name, so the range decides: A starts at 20, and 20 + 8 gives the 28
  // asked for.
  EXPECT_EQ(file.FindComponent(u"nobody", 20, 28), A.get());
  EXPECT_EQ(file.FindComponent(u"a", 0, 90), nullptr);  // a module is neither function nor class
  EXPECT_EQ(file.FindComponent(2), A.get());
  EXPECT_EQ(file.GetFctComponentCount(), 2);
  file.SortComponent();
  EXPECT_EQ(ComponentNames(file), "A a b ");
  // Components outlive their file and forget it.
  {
    auto doomed = std::make_unique<CMvSourceFile>(SPathName(u"/prj/b.c"), 0, u"", 0);
    // Linking b to a second file also takes it out of the first, which is why the last check finds
    // just A and a.
    b->LinkSourceFile(doomed.get());
  }
  EXPECT_EQ(b->GetSourceFile(), nullptr);
  EXPECT_EQ(ComponentNames(file), "A a ");
}

TEST(ModelFiles, IncludeLinksGoWithTheFile) {
  CMvSourceFile b(SPathName(u"/prj/b.h"), 0, u"", 0);
  auto a = std::make_unique<CMvSourceFile>(SPathName(u"/prj/a.c"), 0, u"", 0);
  a->LinkIncludes(&b);
  EXPECT_TRUE(b.IncludedPresent(a.get()));
  a.reset();
  EXPECT_EQ(b.GetIncludedCount(), 0);
}

TEST(ModelFiles, StaticFileSortsByTheLastNameAfterAnySlash) {
  CMvStaticFile archive(SPathName(u"/prj/x.sta"));
  CMvSourceFile z(SPathName(u"/prj/z.c"), 0, u"", 0), y(SPathName(u"/prj/Y.c"), 0, u"", 0),
      x(SPathName(u"/prj/lib/x.c"), 0, u"", 0);
  for (auto* f : {&z, &x, &y}) archive.LinkSourceFile(f);
  archive.SortSourceFile();
  std::string order;
  for (MvPosition p = archive.GetFirstSourceFilePosition(); p;)
    order += nub::ToUtf8(archive.GetNextSourceFile(p)->GetFileName()) + " ";
  // A comparison blind to case would give x.c, Y.c, z.c; here the capital Y has to come first.
  EXPECT_EQ(order, "Y.c x.c z.c ");
}

TEST(ModelFiles, McdcOfASourceFileAndOfAStaticFile) {
  CMvStaticFile archive(SPathName(u"/prj/x.sta"));
  CMvSourceFile plain(SPathName(u"/prj/p.c"), 0, u"", 0),
      decided(SPathName(u"/prj/d.c"), 0, u"", 0);
  archive.LinkSourceFile(&plain);
  std::unique_ptr<CMvFunction> f(Function(u"f", 0, 10)), g(Function(u"g", 20, 10));
  std::unique_ptr<CMvModule> m(new CMvModule(u"module", 1, 0, 90, u"m", -1, u""));
  f->LinkSourceFile(&plain);
  m->LinkSourceFile(&plain);
  g->LinkSourceFile(&decided);
  EXPECT_EQ(g->GetFunctionScope(), u"");
  auto* statement = new CMvStmtCtrl(u":SI", 21, -1, -1, 304, 1, u"a");
  statement->LinkFctComponent(g.get());
  EXPECT_FALSE(decided.HasMcdc());  // a control statement without decision
  statement->LinkDecision(new CMvDecision(u"(a)", 21, 0, 0, 0, 1));
  EXPECT_TRUE(decided.HasMcdc());
  EXPECT_FALSE(plain.HasMcdc());
  // The file named decided already has its decision, but the archive answers from its linked files
  // and so far holds just plain.
  EXPECT_FALSE(archive.HasMcdc());
  archive.LinkSourceFile(&decided);
  EXPECT_TRUE(archive.HasMcdc());
}

// A rule, a file and a component holding one violation, deleted in every order.
TEST(RuleViolations, WhicheverOwnerGoesFirstTheOthersForgetTheViolation) {
  // Round 0 deletes the violation itself, round 1 the rule, round 2 the file. Once the rule or the
  // file is gone, v points to a deleted object and must not be touched, so the checks read counts
  // alone.
  for (int order = 0; order < 3; ++order) {
    auto rule = std::make_unique<CMvRule>(u"R1", u"message", u"CHECKED");
    auto file = std::make_unique<CMvSourceFile>(SPathName(u"/prj/a.c"), 0, u"", 0);
    auto component = std::unique_ptr<CMvComponent>(Function(u"f", 0, 1));
    auto* v = new CMvRuleViolation(u"bad", 3, 4, 5);
    v->LinkRule(rule.get());
    v->LinkSourceFile(file.get());
    v->LinkComponent(component.get());
    EXPECT_EQ(rule->GetRuleViolationCount(), 1);
    if (order == 0) {
      delete v;
      EXPECT_EQ(rule->GetRuleViolationCount(), 0);
      EXPECT_EQ(file->GetRuleViolationCount(), 0);
      EXPECT_EQ(component->GetRuleViolationCount(), 0);
    } else if (order == 1) {
      rule.reset();
      EXPECT_EQ(file->GetRuleViolationCount(), 0);
      EXPECT_EQ(component->GetRuleViolationCount(), 0);
      file.reset();  // nothing left to delete twice
    } else {
      file.reset();
      EXPECT_EQ(rule->GetRuleViolationCount(), 0);
      EXPECT_EQ(component->GetRuleViolationCount(), 0);
    }
  }
}

TEST(RuleViolations, RelinkingMovesTheViolation) {
  CMvRule r1(u"R1", nullptr, nullptr), r2(u"R2", nullptr, nullptr);
  auto* v = new CMvRuleViolation(u"bad", 1, 0, 0);
  v->LinkRule(&r1);
  // The second link has to cut the first, or both rules would hold, and later delete, the same
  // violation.
  v->LinkRule(&r2);
  EXPECT_EQ(r1.GetRuleViolationCount(), 0);
  EXPECT_EQ(r2.GetRuleViolationCount(), 1);
  EXPECT_FALSE(v->IsDerogation());
  EXPECT_EQ(nub::ToUtf8(v->GetCode()), "bad");
}

// Adds up ids rather than counting, so one object with id 5 gives 5.
int Count(CEntity* e, void* n) {
  *static_cast<int*>(n) += e->GetId();
  return 0;
}
int CountObjects(CMvMapObject*, void* n) {
  ++*static_cast<int*>(n);
  return 0;
}

TEST(RuleViolations, TheBasicRuleIsReachedOnlyByItsOwnMap) {
  CMvMetricBase base;
  CMvRule rule(u"R1", nullptr, nullptr);
  // The text 5 becomes the id that Count adds. The base is declared first and so outlives the rule
  // that is linked to its basic rule.
  rule.LinkBasicRule(base.NewBasicRule(u"5", u"R1", u"", u""));
  int seen = 0;
  EXPECT_EQ(rule.MapBasicRule(Count, &seen), 0);
  EXPECT_EQ(seen, 5);
  // CountObjects would raise seen to 6 if this number reached the basic rule.
  EXPECT_EQ(rule.MapRef(134, CountObjects, &seen), 0);
  EXPECT_EQ(seen, 5);
}

}  // namespace
