/*
 * Checks how a tree of categories resolves an option path to its default, and how a second tree is
 * merged in and taken out. Category, set and option tables are constants linked by pointers, and a
 * manager is built from them by adding the top category. A lookup walks the categories named in
 * the path, then searches the set of the last one and after that its base set. Merging changes
 * those sets in place, so the tests look up the same paths before and after.
 */
#include <gtest/gtest.h>

#include "nubbase/optmgr.h"

namespace {

// A base set and a derived set that redefines one of its options.
const COption kBaseOptions[] = {{u"Size", OptInteger, u"10", nullptr, nullptr},
                                {u"Color", OptText, u"red", nullptr, nullptr}};
// The last field points at the base set; null ends the chain.
const COptionSet kBaseSet = {u"Base", kBaseOptions, 2, nullptr};
const COption kViewOptions[] = {{u"Size", OptInteger, u"20", nullptr, nullptr},
                                {u"a/b", OptText, u"slash", nullptr, nullptr}};
// Redefines Size, so this set answers 20 while Color still comes from the base set.
const COptionSet kViewSet = {u"View", kViewOptions, 2, &kBaseSet};
const COptionSet kEmptySet = {u"Empty", nullptr, 0, nullptr};
const CCategory kPredefined = {u"Predefined", nullptr, 0, &kViewSet};
const CCategory* const kInitialChildren[] = {&kPredefined};
// The category has one child but an empty set, so a path that stops here finds no option.
const CCategory kInitial = {u"Initial", kInitialChildren, 1, &kEmptySet};

// A second tree with a category the first lacks and a new option in a known one.
const COption kExtraOptions[] = {{u"Extra", OptBoolean, u"true", nullptr, nullptr},
                                 {u"Size", OptInteger, u"30", nullptr, nullptr}};
const COptionSet kExtraSet = {u"ExtraSet", kExtraOptions, 2, nullptr};
const CCategory kPredefined2 = {u"Predefined", nullptr, 0, &kExtraSet};
const CCategory kOther = {u"Other", nullptr, 0, &kExtraSet};
const CCategory* const kInitial2Children[] = {&kPredefined2, &kOther};
const CCategory kInitial2 = {u"Initial", kInitial2Children, 2, &kEmptySet};

// Turns a null result into a marker text, so found and unfound options compare the same way and a
// null pointer is not followed.
SString DefaultOf(const COption* option) { return option ? SString(*option) : SString(u"<none>"); }

TEST(Options, LookupsThroughPathsAndBaseSets) {
  COptionManager manager;
  manager.AddCategory(&kInitial);
  // The path is tried category by category. For "Initial/Predefined/a/b" the walk stops at
  // Predefined, which has no child a, and the rest, "a/b", is taken as an option name.
  // "Initial/Size" finds nothing, because neither children nor parents are searched.
  struct Case {
    const char16_t* path;
    const char16_t* found;
  } cases[] = {
      {u"Initial/Predefined/Size", u"20"},    // own option hides the base one
      {u"Initial/Predefined/Color", u"red"},  // inherited
      {u"Initial/Predefined/a/b", u"slash"},  // no child "a": looked up whole
      {u"Initial/Predefined/Missing", u"<none>"},
      {u"Initial/Size", u"<none>"},
      {u"Size", u"<none>"},  // the root has no option set
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(AString(c.path).c_str());
    EXPECT_EQ(DefaultOf(manager.FindOption(c.path)), c.found);
  }

  // The manager is the root and has no path; paths start with the name of the first category below
  // it.
  EXPECT_EQ(manager.GetPath(), nullptr);
  CMgrCategory* initial = manager.FindCategory(u"Initial", 0);
  ASSERT_NE(initial, nullptr);
  EXPECT_EQ(SString(initial->GetPath()), u"Initial");
  EXPECT_EQ(SString(initial->FindCategory(u"Predefined", 0)->GetPath()), u"Initial/Predefined");
  EXPECT_EQ(initial->GetManager(), &manager);
  // The base set became a shared component.
  EXPECT_NE(manager.GetComponent(&kBaseSet), nullptr);
  // Asking again gives the same component instead of creating another.
  EXPECT_EQ(manager.GetComponent(&kBaseSet), manager.GetComponent(&kBaseSet));
}

TEST(Options, MergeAndRemoveManager) {
  COptionManager manager;
  manager.AddCategory(&kInitial);
  COptionManager other;
  other.AddCategory(&kInitial2);

  // Categories are matched by name. Predefined exists in both trees, so its set gains Extra and
  // its Size goes from 20 to 30; Other exists only in the second tree and is added as a copy.
  manager.MergeManager(&other);
  CMgrCategory* initial = manager.FindCategory(u"Initial", 0);
  CMgrCategory* copy = initial->FindCategory(u"Other", 0);
  ASSERT_NE(copy, nullptr);
  // The count records that one merge brought this category in.
  EXPECT_EQ(copy->GetMergeCount(), 1);
  EXPECT_EQ(DefaultOf(manager.FindOption(u"Initial/Predefined/Extra")), u"true");
  EXPECT_EQ(DefaultOf(manager.FindOption(u"Initial/Predefined/Size")), u"30");

  // Undoing works by option name and does not bring back replaced entries. Size was 20, became 30,
  // and is now gone from the set, so the lookup falls through to the base set's 10.
  manager.RemoveManager(&other);
  EXPECT_EQ(initial->FindCategory(u"Other", 0), nullptr);
  // The categories the program declared stay; the redefined name is gone from the set and
  // now comes from the base set.
  ASSERT_EQ(manager.FindCategory(u"Initial", 0), initial);
  EXPECT_EQ(DefaultOf(manager.FindOption(u"Initial/Predefined/Size")), u"10");
  EXPECT_EQ(DefaultOf(manager.FindOption(u"Initial/Predefined/Extra")), u"<none>");
  manager.RemoveManager(&other);  // nothing left to undo
  EXPECT_NE(manager.FindCategory(u"Initial", 0), nullptr);
}

TEST(Options, DescriptionListsAndDefaults) {
  COptionManager manager;
  manager.AddCategory(&kInitial);
  COptionDescriptionList list;
  // An empty list counts as compatible.
  EXPECT_EQ(list.IsCompatibleWith(&manager), 1);
  // With only an unknown option the list does not fit the manager; adding one known option below
  // is enough to make it fit, although the unknown one is still there.
  list.AddTail(new COptionDescription(u"Initial/Predefined", u"Nope"));
  EXPECT_EQ(list.IsCompatibleWith(&manager), 0);
  list.AddTail(new COptionDescription(u"Initial/Predefined", u"Size"));
  EXPECT_EQ(list.IsCompatibleWith(&manager), 1);
  EXPECT_EQ(list.FindOption(u"Initial/Predefined/Size"), 1);
  // A category path alone does not match; the option name must be part of it.
  EXPECT_EQ(list.FindOption(u"Initial/Predefined"), 0);
  list.Empty();

  // A lower-case "t" is enough for true, whereas "True" reads as false, so the test minds the
  // case.
  const COption t{u"b", OptBoolean, u"t", nullptr, nullptr};
  const COption capital{u"b", OptBoolean, u"True", nullptr, nullptr};
  // Reading skips leading blanks and stops at the first character that is no digit, giving -12.
  const COption number{u"n", OptInteger, u"  -12abc", nullptr, nullptr};
  EXPECT_EQ(t.GetBoolValue(), 1);
  EXPECT_EQ(capital.GetBoolValue(), 0);
  EXPECT_EQ(number.GetIntValue(), -12);
  // Defaults are compared as exact text, case included, even for a boolean.
  EXPECT_EQ(capital.IsDefaultValue(u"true"), 0);
  EXPECT_EQ(capital.IsDefaultValue(u"True"), 1);
}

}  // namespace
