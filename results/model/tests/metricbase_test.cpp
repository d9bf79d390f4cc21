/*
 * Checks the metric base in memory: creating entities, giving metrics their value columns, looking
 * things up, resolving aliases, copying, removing, walking and counting references. The Base
 * fixture fills one base before each test, and the tests build on its ids and columns. Columns are
 * numbered separately for each scope, which is why both metrics called A have column 0. Entities
 * are tied together by id, so an alias can be made before the metric it names.
 */
#include <gtest/gtest.h>

#include <string>

#include "mvdata/metricbase.h"
#include "nubbase/format.h"

namespace {

std::string U8(const std::u16string& s) { return nub::ToUtf8(s); }

// A base with C and C++, metrics A (functions, C), B (functions, C), A (classes, C++) and the
// alias AL of the first A.
struct Base : ::testing::Test {
  void SetUp() override {
    c = base.NewLanguage(u"1", u"C");
    cpp = base.NewLanguage(u"2", u"C++");
    a0 = Metric(u"10", u"A", 0, c);
    b0 = Metric(u"11", u"B", 0, c);
    a1 = Metric(u"12", u"A", 1, cpp);
    // The alias refers to id 10, so it belongs to the A for functions and not to the other A with
    // id 12.
    alias = base.NewAliasMetric(u"20", u"AL", u"10");
  }
  CMvBasicMetric* Metric(const char16_t* id, const char16_t* mnemonic, int scope,
                         CMvLanguage* language) {
    CMvBasicMetric* m = base.NewBasicMetric(id, mnemonic, u"name", u"comment", scope);
    m->LinkLanguage(language);
    // Creating with true opens the column if the mnemonic has none in this scope; the order of
    // calls in SetUp therefore fixes A at 0 and B at 1.
    m->SetValueIndex(base.GetBasicMetricIndex(mnemonic, scope, true));
    return m;
  }
  CMvMetricBase base;
  CMvLanguage *c, *cpp;
  CMvBasicMetric *a0, *b0, *a1;
  CMvAliasMetric* alias;
};

TEST_F(Base, ScopeNames) {
  const char16_t* names[] = {u"functions", u"classes", u"application", u"module", u"other"};
  for (int s = 0; s < 5; ++s) {
    SString text;
    EXPECT_EQ(CMvMetricBase::scope2String(s, text), names[s]);
    EXPECT_EQ(CMvMetricBase::string2Scope(names[s]), s);
  }
  // Scope names are matched with their exact case, and an unknown one gives -1.
  EXPECT_EQ(CMvMetricBase::string2Scope(u"Classes"), -1);
  SString kept(u"kept");
  // An unknown scope number leaves the caller's text as it was, so a caller must not expect it to
  // be cleared.
  EXPECT_EQ(CMvMetricBase::scope2String(9, kept), u"kept");
}

// A null, an empty and a partly numeric id such as "1x" are all refused with null, and the count
// of languages stays at 2.
TEST_F(Base, CreationNeedsAnId) {
  EXPECT_EQ(base.NewLanguage(nullptr, u"Ada"), nullptr);
  EXPECT_EQ(base.NewBasicMetric(u"", u"X", u"", u"", 0), nullptr);
  EXPECT_EQ(base.NewBasicRule(u"1x", u"R", u"", u""), nullptr);
  EXPECT_EQ(base.GetLanguageCount(), 2);
  // An empty level is answered as "Unknown".
  EXPECT_EQ(U8(base.NewBasicRule(u"30", u"R", u"", u"")->GetLevel()), "Unknown");
}

TEST_F(Base, ValueColumnsPerScope) {
  EXPECT_EQ(base.GetBasicMetricIndex(u"A", 0, false), 0);
  EXPECT_EQ(base.GetBasicMetricIndex(u"B", 0, false), 1);
  EXPECT_EQ(base.GetBasicMetricIndex(u"A", 1, false), 0);
  EXPECT_EQ(base.GetBasicMetricCount(0), 2);
  EXPECT_EQ(base.GetBasicMetricCount(2), 0);
  // An alias answers the column of its metric; an unknown mnemonic needs create.
  EXPECT_EQ(base.GetBasicMetricIndex(u"AL", 0, false), 0);
  EXPECT_EQ(base.GetBasicMetricIndex(u"NEW", 0, false), -1);
  // Columns 0 and 1 are taken by A and B in this scope, so the new mnemonic gets 2. The call
  // before it shows that asking without create adds nothing.
  EXPECT_EQ(base.GetBasicMetricIndex(u"NEW", 0, true), 2);
  EXPECT_EQ(U8(base.GetBasicMetricMnemonicAt(1, 0)), "B");
  EXPECT_EQ(U8(base.GetBasicMetricMnemonicAt(5, 0)), "");
}

TEST_F(Base, Lookups) {
  EXPECT_EQ(base.FindLanguage(u"c++"), cpp);
  EXPECT_EQ(base.FindLanguage(u"Ada"), nullptr);
  EXPECT_EQ(alias->GetBasicMetric(), a0);
  EXPECT_EQ(a0->FindAliasMetric(u"AL"), alias);
  EXPECT_EQ(base.FindBasicMetric(u"A", 1, nullptr), a1);
  // A null language matches any, but a given one must be linked: the A for classes belongs to C++
  // only.
  EXPECT_EQ(base.FindBasicMetric(u"A", 1, c), nullptr);
  EXPECT_EQ(base.FindBasicMetric(u"AL", 0, c), a0);
  EXPECT_EQ(U8(base.FindBasicMnemonic(u"AL", 0, nullptr)), "A");
  EXPECT_EQ(U8(base.FindBasicMnemonic(u"B", 0, nullptr)), "B");
  EXPECT_EQ(base.FindMetric(u"A"), a0);
  EXPECT_EQ(base.FindMetric(u"A", MvLanguageList{cpp}), a1);
  // An alias has the languages of its metric, and AL stands for the C metric, so a search limited
  // to C++ misses it.
  EXPECT_EQ(base.FindMetric(u"AL", MvLanguageList{cpp}), nullptr);
  EXPECT_EQ(base.RetrieveEntity(20, MV_KIND_REFERENCE_METRIC), alias);
  EXPECT_EQ(base.RetrieveEntity(12, MV_KIND_BASIC_METRIC), a1);
  CMvBasicRule* rule = base.NewBasicRule(u"40", u"R1", u"", u"");
  rule->LinkLanguage(cpp);
  EXPECT_EQ(base.FindBasicRule(u"R1", cpp), rule);
  EXPECT_EQ(base.FindBasicRule(u"R1", c), nullptr);
  EXPECT_EQ(base.FindRule(u"R1"), rule);
}

// A copy is a detached snapshot: it keeps mnemonic and column but belongs to no base and has no
// languages or aliases.
TEST_F(Base, CopiesKeepTextsAndNumbersButNoLinks) {
  CMvBasicMetric copy(*a0);
  EXPECT_EQ(U8(copy.GetMnemonic()), "A");
  EXPECT_EQ(copy.GetValueIndex(), 0);
  EXPECT_EQ(copy.GetLanguageCount(), 0);
  EXPECT_EQ(copy.FindAliasMetric(u"AL"), nullptr);
  EXPECT_EQ(copy.GetBase(), nullptr);
  EXPECT_EQ(alias->GetBasicMetric(), a0);  // the copy's end does not reach the alias
}

TEST_F(Base, MnemonicAnswersAreCachedEvenWhenMissed) {
  EXPECT_EQ(U8(base.FindBasicMnemonic(u"AL2", 0, nullptr)), "AL2");
  base.NewAliasMetric(u"21", u"AL2", u"11");
  // The first question found no alias and its answer was kept, so the same question still gives
  // "AL2" after the alias exists. Asking with a language is a different question; it is worked out
  // afresh and gives B, the metric with id 11.
  EXPECT_EQ(U8(base.FindBasicMnemonic(u"AL2", 0, nullptr)), "AL2");
  EXPECT_EQ(U8(base.FindBasicMnemonic(u"AL2", 0, c)), "B");
}

TEST_F(Base, AliasResolvedWhenItsMetricArrivesLater) {
  CMvAliasMetric* early = base.NewAliasMetric(u"22", u"LATE2", u"50");
  EXPECT_EQ(early->GetBasicMetric(), nullptr);
  CMvBasicMetric* late = Metric(u"50", u"LATE", 3, c);
  EXPECT_EQ(early->GetBasicMetric(), late);
  // Scope and languages are not given when an alias is made; they come from the metric once it is
  // there.
  EXPECT_EQ(early->GetScope(), 3);
  EXPECT_EQ(early->GetLanguageCount(), 1);
}

TEST_F(Base, DestroyingAMetricUnsetsItsAliases) {
  // RemoveEntity takes the metric out of the base without destroying it, so the test has to delete
  // it afterwards.
  base.RemoveEntity(a0);
  delete a0;
  EXPECT_EQ(alias->GetBasicMetric(), nullptr);
  EXPECT_EQ(base.FindBasicMetric(u"AL", 0, nullptr), nullptr);
}

long Names(CMvBasicMetric* m, void* data) {
  *static_cast<std::string*>(data) += U8(m->GetMnemonic()) + std::to_string(m->GetScope());
  // Metrics handed over by the walk are not null, so this gives 0 and the walk goes on to the end.
  return m == static_cast<CMvBasicMetric*>(nullptr) ? 1 : 0;
}
long StopAtSecond(CMvLanguage* l, void* data) {
  // A result other than 0 stops the walk and becomes its answer: the second language has id 2, so
  // MapLanguages returns 2.
  return ++*static_cast<int*>(data) == 2 ? static_cast<long>(l->GetId()) : 0;
}

TEST_F(Base, WalksRunInIdOrder) {
  std::string seen;
  EXPECT_EQ(base.MapBasicMetrics(Names, &seen), 0);
  // The text is mnemonic and scope for ids 10, 11 and 12 in turn; the alias is not among the basic
  // metrics.
  EXPECT_EQ(seen, "A0B0A1");
  int calls = 0;
  EXPECT_EQ(base.MapLanguages(StopAtSecond, &calls), 2);
  EXPECT_EQ(base.GetBasicMetricCount(), 3);
  EXPECT_EQ(base.GetAliasMetricCount(), 1);
}

TEST(MetricBaseSharing, ReleaseDestroysOnlyWhenTheCountWasOne) {
  CMvMetricBase unshared;
  unshared.Release();  // count 0: a delete here would be a bad free under the sanitizer
  // A new base starts with a count of 0, so one on the heap needs an AddRef before a Release can
  // destroy it.
  auto* shared = new CMvMetricBase;
  shared->AddRef();
  shared->AddRef();
  shared->Release();
  shared->Release();  // count was 1: gone, or the sanitizer reports a leak
}

}  // namespace
