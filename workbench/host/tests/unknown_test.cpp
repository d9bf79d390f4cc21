/*
 * Checks the reference counting and interface queries that the framework's objects share, and the
 * table of interface identifiers. A small probe class reports its own destruction through a
 * counter held by the test, so the tests can tell when the last Release deletes an object. Objects
 * start with a count of zero, so a test must call AddRef before anything that may release them.
 * The identifier test goes through the table once and checks that its values are unique and lead
 * back to their names.
 */
#include "hostcommon/unknown.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "hostcommon/interfaces.h"
#include "hostcommon/models.h"

namespace {

// A probe that counts its deaths.
class IProbe : public IUnknown {};
// The counter lives outside the probe because it is read after the probe is gone.
class Probe : public CmnIUnknownImpl_T<IProbe> {
 public:
  explicit Probe(int* deaths) : deaths_(deaths) {}
  ~Probe() override { ++*deaths_; }

 private:
  int* deaths_;
};

TEST(ReferenceCount, SequencesFromZero) {
  // '+' AddRef, '-' Release; the answers expected, and whether the object is then gone.
  struct Case {
    const char* steps;
    std::vector<unsigned long> answers;
    // 0 means that references are left over: "+++-" ends with a count of 2.
    int deaths;
  };
  const Case cases[] = {
      {"+-", {1, 0}, 1}, {"++--", {1, 2, 1, 0}, 1},         {"+++-", {1, 2, 3, 2}, 0},
      {"+", {1}, 0},     {"++-+--", {1, 2, 1, 2, 1, 0}, 1},
  };
  for (const Case& c : cases) {
    int deaths = 0;
    auto* probe = new Probe(&deaths);
    std::vector<unsigned long> answers;
    for (const char* s = c.steps; *s; ++s)
      answers.push_back(*s == '+' ? probe->AddRef() : probe->Release());
    EXPECT_EQ(answers, c.answers) << c.steps;
    EXPECT_EQ(deaths, c.deaths) << c.steps;
    // Leftover references are released here so that no probe leaks. For "+++-" the loop gets 1,
    // then 0, and stops there, as the object no longer exists.
    if (deaths == 0) {
      while (probe->Release() != 0) {}
      EXPECT_EQ(deaths, 1) << c.steps;
    }
  }
}

TEST(ReferenceCount, RootQueryAnswersUnknownOnly) {
  int deaths = 0;
  auto* probe = new Probe(&deaths);
  probe->AddRef();
  // A non-null start value, never dereferenced: finding null afterwards proves that the refused
  // query wrote it.
  void* face = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(probe->QueryInterface(IID_IStdModel, &face), E_NOINTERFACE);
  EXPECT_EQ(face, nullptr);
  // A refused query takes no reference; the successful one below does, which is why two releases
  // follow.
  EXPECT_EQ(probe->GetRefCount(), 1u);
  ASSERT_EQ(probe->QueryInterface(IID_IUnknown, &face), S_OK);
  EXPECT_EQ(face, static_cast<IUnknown*>(probe));
  EXPECT_EQ(probe->GetRefCount(), 2u);
  EXPECT_EQ(probe->Release(), 1u);
  EXPECT_EQ(probe->Release(), 0u);
  EXPECT_EQ(deaths, 1);
}

// The framework's objects refuse what they do not implement, each with a null answer.
TEST(ReferenceCount, FrameworkObjectsRefuseUnknownIdentifiers) {
  const IID unknown = hostcommon::ParseGuid("12345678-0000-0000-0000-000000000000");
  std::vector<IUnknown*> objects = {new TsoWorker, new TsoObserver, new TsoNotification(1035),
                                    new TsoModels,
                                    static_cast<IStdDataModel*>(new TsoDataModel(nullptr))};
  for (IUnknown* object : objects) {
    // Raises the fresh object's count from 0 to 1, so that the Release below deletes it.
    object->AddRef();
    void* face = object;
    EXPECT_EQ(object->QueryInterface(unknown, &face), E_NOINTERFACE);
    EXPECT_EQ(face, nullptr);
    // Zero here also shows that the refusal left no extra reference.
    EXPECT_EQ(object->Release(), 0u);
  }
}

TEST(Identifiers, TableHoldsTheGivenValuesOnce) {
  int count = 0;
  const hostcommon::InterfaceEntry* table = hostcommon::InterfaceTable(&count);
  // Stops the test before the table is indexed if it is too short.
  ASSERT_GT(count, 10);
  EXPECT_STREQ(table[0].name, "IUnknown");
  EXPECT_EQ(hostcommon::GuidText(IID_IStdDataServer), "46803440-40FE-11D4-85D2-000102082052");
  EXPECT_EQ(hostcommon::GuidText(IID_IStdIdle), "722A43F1-6588-11D5-862B-00010219496A");
  EXPECT_EQ(hostcommon::GuidText(IID_IStdWrapperModel), "5EA9EF14-42F3-11D5-8610-000102082052");
  EXPECT_EQ(hostcommon::GuidText(IID_IStdEditableModel), "0166F559-332A-11D5-860F-000102082052");
  std::set<std::string> seen;
  for (int i = 0; i < count; ++i) {
    // insert reports false in second for a value already in the set, so an identifier listed twice
    // fails here under its name.
    EXPECT_TRUE(seen.insert(hostcommon::GuidText(table[i].iid)).second) << table[i].name;
    EXPECT_STREQ(hostcommon::InterfaceName(table[i].iid), table[i].name);
  }
  // An identifier that is not in the table gets an empty string, not null.
  EXPECT_STREQ(
      hostcommon::InterfaceName(hostcommon::ParseGuid("00000000-0000-0000-0000-000000000001")), "");
}

}  // namespace
