#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <vector>

#include "nubbase/style.h"
#include "test_support.h"

namespace {

const COption kMetricOptions[] = {{u"Color", OptText, u"black", nullptr, nullptr},
                                  {u"Width", OptInteger, u"1", nullptr, nullptr}};

struct StyleFixture : ::testing::Test {
  CStyleKind kind{u"Metric", kMetricOptions, 2};
  nubtest::ScratchDir dir;
};

SString Value(const CStyle& style, const char16_t* name) {
  const char16_t* value = style.GetValue(style.GetKindPath(), name);
  return value ? SString(value) : SString(u"<null>");
}

TEST_F(StyleFixture, NamesAndKindPath) {
  CStyle dense(u"Dense", &kind, u"Root", 3, nullptr);
  EXPECT_EQ(SString(dense.COptionManager::GetName()), u"DenseMetric");
  EXPECT_EQ(dense.GetKindPath(), u"Root/Styles/Dense/Metric");
  EXPECT_EQ(Value(dense, u"BasedOn"), u"none");
  EXPECT_EQ(Value(dense, u"Width"), u"1");
  EXPECT_EQ(dense.IsUser() + dense.IsContextual(), 2);
  EXPECT_EQ(kind.GetStyleList()->FindStyle(u"Dense"), &dense);
  EXPECT_EQ(kind.GetStyleList()->FindStyle(u"dense"), nullptr);
  EXPECT_EQ(dense.AddRef(), 1);
  EXPECT_EQ(dense.Release(), 0);  // nothing is deleted at 0
  kind.AddOptionSet(u"More", kMetricOptions, 1);
  EXPECT_EQ(kind.GetOptionsCount(), 2);
}

TEST_F(StyleFixture, ChildInheritsAndStoresOnlyDifferences) {
  CStyle a(u"A", &kind, u"Root", 0, nullptr);
  CStyle b(u"B", &kind, u"Root", 0, &a);
  const SString path = b.GetKindPath();
  void* pos = b.GetFirstFilePosition();
  COptionFile* file = b.GetNextFile(pos);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(SString(file->GetValue(path, u"BasedOn")), u"A");

  a.SetValue(a.GetKindPath(), u"Color", u"blue");
  EXPECT_EQ(Value(b, u"Color"), u"blue");
  b.SetValue(path, u"Color", u"blue");
  EXPECT_EQ(file->GetValue(path, u"Color"), nullptr);
  b.SetValue(path, u"Color", u"green");
  EXPECT_EQ(SString(file->GetValue(path, u"Color")), u"green");
  EXPECT_EQ(Value(b, u"Color"), u"green");
  b.SetValue(path, u"Color", u"blue");
  EXPECT_EQ(file->GetValue(path, u"Color"), nullptr);
  EXPECT_EQ(SString(file->GetValue(path, u"BasedOn")), u"A");

  // Copy brings the other style's values over.
  CStyle c(u"C", &kind, u"Root", 0, nullptr);
  c.Copy(&b);
  EXPECT_EQ(Value(c, u"Color"), u"blue");
  EXPECT_EQ(Value(c, u"BasedOn"), u"A");
}

TEST_F(StyleFixture, DetachingAParentOrphansTheChildren) {
  auto a = std::make_unique<CStyle>(u"A", &kind, u"Root", 0, nullptr);
  CStyle b(u"B", &kind, u"Root", 0, a.get());
  CStyle c(u"C", &kind, u"Root", 0, &b);
  b.SetParent(nullptr);
  EXPECT_EQ(b.GetParent(), nullptr);
  EXPECT_EQ(c.GetParent(), nullptr);
  EXPECT_EQ(b.GetChildren()->GetList().GetCount(), 0);
  EXPECT_EQ(a->GetChildren()->GetList().GetCount(), 0);

  c.SetParent(a.get());
  a.reset();  // weak link: the child is orphaned, not deleted
  EXPECT_EQ(c.GetParent(), nullptr);
}

TEST_F(StyleFixture, StyleFileMakesTheStylesItNames) {
  const std::string path = dir.Path() + "/styles.tot";
  {
    CStyle saved(u"Dense", &kind, u"Root", 0, nullptr);
    saved.SetValue(saved.GetKindPath(), u"Color", u"red");
    saved.SetValue(saved.GetKindPath(), u"Width", u"3");
    void* pos = saved.GetFirstFilePosition();
    ASSERT_EQ(saved.GetNextFile(pos)->Save(SString(path.c_str())), 0);
  }
  EXPECT_EQ(nubtest::ReadFile(path),
            "\n[Root/Styles/Dense/Metric] (Metric=Dense)\n\n\"Color\"=\"red\" \n\"Width\"=3 \n");

  CStyle host(u"Host", &kind, u"Root", 0, nullptr);
  COptionFile hostFile(&host);
  CStyleFile styles(&hostFile);
  CStyleList list(&kind);
  ASSERT_EQ(styles.Load(SString(path.c_str()), &list), 0);
  ASSERT_EQ(list.GetList().GetCount(), 1);
  std::unique_ptr<CStyle> dense(list.FindStyle(u"Dense"));
  ASSERT_NE(dense, nullptr);
  EXPECT_EQ(dense->GetKindPath(), u"Root/Styles/Dense/Metric");
  dense->SetInitialValues();
  EXPECT_EQ(Value(*dense, u"Color"), u"red");
  EXPECT_EQ(Value(*dense, u"Width"), u"3");

  // A file that does not parse yields no style.
  const std::string broken = dir.Path() + "/broken.tot";
  std::ofstream(broken) << "[Root/Styles/Other/Metric] (Metric=Other)\n\"Color\" \"x\"\n";
  CStyleList none(&kind);
  EXPECT_NE(styles.Load(SString(broken.c_str()), &none), 0);
  EXPECT_EQ(none.GetList().GetCount(), 0);
}

TEST_F(StyleFixture, StylesWithAwkwardNamesReadBack) {
  // A style's name is a section path element and a key attribute's value: ',', ']', '/', quotes
  // and characters above 255 come back as they were.
  const char16_t* names[] = {u"a,b", u"c]d", u"q\"r", u"\u0416\u20ac", u"x/y", u"\"z"};
  const std::string path = dir.Path() + "/odd.tot";
  {
    CStyle host(u"Host", &kind, u"Root", 0, nullptr);
    COptionFile file(&host);
    std::vector<std::unique_ptr<CStyle>> styles;
    for (const char16_t* name : names) {
      styles.push_back(std::make_unique<CStyle>(name, &kind, u"Root", 0, nullptr));
      CStyle& style = *styles.back();
      style.SetValue(style.GetKindPath(), u"Color", name);
      void* pos = style.GetFirstFilePosition();
      COptionFile* own = style.GetNextFile(pos);
      ASSERT_EQ(own->Save(SString(path.c_str())), 0);
    }
  }
  CStyle host(u"Host", &kind, u"Root", 0, nullptr);
  COptionFile hostFile(&host);
  CStyleFile file(&hostFile);
  CStyleList list(&kind);
  ASSERT_EQ(file.Load(SString(path.c_str()), &list), 0) << nubtest::ReadFile(path);
  std::vector<std::unique_ptr<CStyle>> owned;
  for (void* pos = list.GetList().GetHeadPosition(); pos;)
    owned.emplace_back(list.GetList().GetNext(pos));
  ASSERT_EQ(owned.size(), std::size(names)) << nubtest::ReadFile(path);
  for (const char16_t* name : names) {
    CStyle* style = list.FindStyle(name);
    ASSERT_NE(style, nullptr) << nub::ToUtf8(name);
    style->SetInitialValues();
    EXPECT_EQ(Value(*style, u"Color"), name);
  }
}

}  // namespace
