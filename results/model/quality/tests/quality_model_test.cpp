// A quality model: metric slots with holes, criteria and factor lists, the scope views and
// look-ups, the generic reference operations, and what it deletes when it dies.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "model_test_util.h"
#include "mvdata/component.h"
#include "mvdata/metricbase.h"
#include "mvdata/project.h"
#include "mvdata/qualitymodel.h"
#include "mvdata/qualitymodelfile.h"
#include "mvdata/sourcefile.h"

using mrv::test::Mapped;
using mrv::test::ScopedDeletionLog;

namespace {

using Objects = std::vector<CMvMapObject*>;

// A quality object of the scope its letter names: F function, C class, A application,
// M module, anything else the plain class of the "other" scope.
template <class Function, class Class, class Application, class Module, class Other>
Other* NewOfScope(char scope) {
  switch (scope) {
    case 'F': return new Function;
    case 'C': return new Class;
    case 'A': return new Application;
    case 'M': return new Module;
    // Both 'O' and '-' land here. Other is also the return type, so the four scoped classes must
    // derive from it for their pointers to convert.
    default: return new Other;
  }
}

// The caller owns the new metric until it is linked to a model, which then deletes it when it
// dies. A metric that ends up unlinked has to be deleted by the test itself.
CMvMetric* NewMetric(char scope, const char16_t* mnemonic = u"") {
  CMvMetric* m = NewOfScope<CMvFunctionMetric, CMvClassMetric, CMvApplicationMetric,
                            CMvModuleMetric, CMvMetric>(scope);
  // The metric look-ups compare this field, while those of criteria and factors compare the name.
  // That is why the second argument is stored differently here than in the two helpers below.
  m->mnemonic = mnemonic;
  return m;
}

CMvCriteria* NewCriteria(char scope, const char16_t* name = u"") {
  CMvCriteria* c = NewOfScope<CMvFunctionCriteria, CMvClassCriteria, CMvApplicationCriteria,
                              CMvModuleCriteria, CMvCriteria>(scope);
  c->name = name;
  return c;
}

CMvFactor* NewFactor(char scope, const char16_t* name = u"") {
  CMvFactor* f = NewOfScope<CMvFunctionFactor, CMvClassFactor, CMvApplicationFactor,
                            CMvModuleFactor, CMvFactor>(scope);
  f->name = name;
  return f;
}

// A model laid out from a picture of its metric slots: one letter per slot, F function,
// C class, A application, M module, O other, '-' a hole (a metric linked, then deleted).
struct SlotModel {
  CMvQualityModel model;
  // Runs parallel to the picture: at[i] is the metric put in slot i, or null for a hole. It owns
  // nothing and does not follow later changes, so after a test unlinks a metric its entry still
  // points to that object.
  std::vector<CMvMetric*> at;

  explicit SlotModel(const std::string& picture) {
    for (char c : picture) {
      CMvMetric* m = NewMetric(c);
      model.LinkMetric(m);
      // Each letter takes a slot first, holes included, so slot numbers equal positions in the
      // picture. A hole is recorded as null here, before the metric is deleted, so no dangling
      // pointer stays behind. The deletion itself is what empties the slot in the model.
      at.push_back(c == '-' ? nullptr : m);
      if (c == '-') delete m;
    }
  }
  // Gives the metrics of one scope in slot order, the order in which the scope views are expected
  // to walk. For "-FOAM-C-" and 'C' the result is just at[6]. Holes drop out because '-' differs
  // from the scope letters.
  Objects Slots(const std::string& picture, char scope) const {
    Objects out;
    for (std::size_t i = 0; i < picture.size(); ++i)
      if (picture[i] == scope) out.push_back(at[i]);
    return out;
  }
};

// The callback of the stopping walks: answers 5 on the call numbered stopAt (from 1).
struct Stopper {
  int stopAt;
  int calls = 0;
  // Static, so that it converts to a plain callback pointer; the state travels through the data
  // pointer instead. The counter is raised before the comparison, so the first call is compared as
  // 1 and a stopAt of 0 can't match. With stopAt 2 the walk gets 0, then 5, and ends there.
  static int Call(CMvMapObject*, void* data) {
    auto* s = static_cast<Stopper*>(data);
    return ++s->calls == s->stopAt ? 5 : 0;
  }
};

TEST(QualityModelSlots, HolesPositionsMapsAndScopeViews) {
  struct Case {
    std::string picture;
    // A position is compared as an integer: the slot number plus one, with 0 as the null that ends
    // the walk. The offset keeps slot 0 apart from the end. In "F-C" slot 0 gives 1, the hole is
    // passed over, slot 2 gives 3, and then comes 0.
    std::vector<std::uintptr_t> positions;  // the first, then after each GetNextMetric
    int stopAt;                             // 0: the callback never stops the walk
    // What MapMetrics returns: the callback's nonzero answer, or 0 when the walk runs to its end.
    // "OOF" with stopAt 4 makes only three calls, so the answer 5 is not reached and the result is
    // 0.
    int mapResult;
    int calls;
  };
  const Case cases[] = {
      {"F-C", {1, 3, 0}, 0, 0, 2},  // slots 0 and 2, a hole at 1
      {"---", {0}, 0, 0, 0},        // all holes: no position, no call
      {"", {0}, 0, 0, 0},
      {"FCF", {1, 2, 3, 0}, 2, 5, 2},  // 5 on the second metric stops the walk
      {"-FOAM-C-", {2, 3, 4, 5, 7, 0}, 0, 0, 5},
      {"OOF", {1, 2, 3, 0}, 4, 0, 3},
  };
  // The scope views, by letter, through their own names and through MapRef.
  using View = int (CMvQualityModel::*)(MvMapCallback, void*);
  const struct {
    char scope;
    View view;
    int kind;  // 0: MapRef has no number for it
  } views[] = {
      {'F', &CMvQualityModel::MapFunctionMetrics, 58},
      {'C', &CMvQualityModel::MapClassMetrics, 60},
      {'A', &CMvQualityModel::MapApplicationMetrics, 62},
      {'M', &CMvQualityModel::MapModuleMetrics, 154},
      {'O', &CMvQualityModel::MapOtherMetrics, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture);
    SlotModel s(c.picture);
    CMvQualityModel& model = s.model;
    // Holes count as slots, so "---" has a count of 3. This is an ASSERT because the loop below
    // uses the count to index s.at, which has one entry per letter.
    ASSERT_EQ(model.GetMetricCount(), static_cast<int>(c.picture.size()));
    // Starts one before the first slot and ends one past the last, so both ends of the range check
    // are tried. For an empty picture that leaves indexes -1 and 0, both out of range.
    for (int i = -1; i <= model.GetMetricCount(); ++i) {
      CMvMetric* expected = i >= 0 && i < model.GetMetricCount() ? s.at[i] : nullptr;
      EXPECT_EQ(model.GetMetricAt(i), expected) << i;  // null outside the slots too
      // A hole has no metric to ask, and looking for null yields -1 rather than the slot of the
      // hole.
      if (expected) {
        EXPECT_EQ(model.FindMetricIndex(expected), i);
        EXPECT_EQ(expected->GetQualityModel(), &model);
      }
    }
    std::vector<std::uintptr_t> positions;
    MvPosition p = model.GetFirstMetricPosition();
    // The first position is recorded before the loop and the next one after each step, so the
    // closing 0 is part of the list. With nothing but holes the loop is not entered and the list
    // is just {0}.
    positions.push_back(reinterpret_cast<std::uintptr_t>(p));
    while (p) {
      // Takes the position by reference and moves it to the next filled slot, or to null after the
      // last one. The metric it returns is not needed here.
      model.GetNextMetric(p);
      positions.push_back(reinterpret_cast<std::uintptr_t>(p));
    }
    EXPECT_EQ(positions, c.positions);
    Stopper stopper{c.stopAt};
    EXPECT_EQ(model.MapMetrics(&Stopper::Call, &stopper), c.mapResult);
    EXPECT_EQ(stopper.calls, c.calls);
    Objects filled;
    for (CMvMetric* m : s.at)
      if (m) filled.push_back(m);
    // Association 64 covers the metrics of all scopes. It should give the filled slots in slot
    // order, without a null for a hole.
    EXPECT_EQ(Mapped([&](auto cb, void* d) { return model.MapRef(64, cb, d); }), filled);
    for (const auto& v : views) {
      Objects expected = s.Slots(c.picture, v.scope);
      EXPECT_EQ(Mapped([&](auto cb, void* d) { return (model.*v.view)(cb, d); }), expected)
          << v.scope;
      // The view of the other scope has no number of its own, so it is checked by name only.
      if (v.kind) {
        EXPECT_EQ(Mapped([&](auto cb, void* d) { return model.MapRef(v.kind, cb, d); }), expected)
            << v.kind;
      }
    }
  }
}

TEST(QualityModelSlots, RemovedMetricLeavesAHoleAndANewOneTakesANewSlot) {
  SlotModel s("FCM");
  CMvQualityModel& model = s.model;
  CMvMetric* removed = s.at[1];
  // Unlinking clears both ends but does not delete the metric, which is why it can still be asked
  // for its model and linked again below.
  model.UnlinkMetric(removed);
  EXPECT_EQ(removed->GetQualityModel(), nullptr);
  EXPECT_EQ(model.GetMetricCount(), 3);
  EXPECT_EQ(model.GetMetricAt(1), nullptr);
  EXPECT_FALSE(model.MetricPresent(removed));
  EXPECT_EQ(model.FindMetricIndex(removed), -1);
  // The metric behind the hole keeps index 2. Positions and indexes are slot numbers, so closing
  // the gap would shift those of later metrics.
  EXPECT_EQ(model.FindMetricIndex(s.at[2]), 2);
  model.RemoveMetric(removed);  // not held: nothing changes
  EXPECT_EQ(model.GetMetricCount(), 3);
  EXPECT_FALSE(model.MetricPresent(nullptr));  // a hole holds no metric
  EXPECT_EQ(model.FindMetricIndex(nullptr), -1);

  model.LinkMetric(removed);  // holes are never reused
  // The new slot goes at the end, so the slots are now F, hole, M, C. Being linked again, the
  // metric is once more deleted by the model and the test must not delete it.
  EXPECT_EQ(model.FindMetricIndex(removed), 3);
  EXPECT_EQ(model.GetMetricAt(1), nullptr);
  EXPECT_EQ(model.GetMetricCount(), 4);
}

TEST(QualityModelSlots, MetricHeldTwiceKeepsItsSecondSlotAndIsDeletedOnce) {
  ScopedDeletionLog log;
  auto* model = new CMvQualityModel;
  auto* metric = ScopedDeletionLog::Tracked(NewMetric('F'), 1);
  model->LinkMetric(metric);
  // AddMetric does not look for the metric among the slots already filled, so the same pointer now
  // sits in slots 0 and 1.
  model->AddMetric(metric);
  EXPECT_EQ(model->GetMetricCount(), 2);
  model->RemoveMetric(metric);  // the first slot only
  EXPECT_EQ(model->GetMetricAt(0), nullptr);
  EXPECT_EQ(model->GetMetricAt(1), metric);
  // The slots are now a hole, the metric and the metric again. The destructor therefore has to
  // pass over an empty slot and also notice a repeated pointer.
  model->AddMetric(metric);
  EXPECT_EQ(model->GetMetricCount(), 3);
  delete model;
  // Two slots hold the metric, so a destructor that simply deleted slot by slot would free it
  // twice.
  EXPECT_EQ(ScopedDeletionLog::Times(1), 1);
}

TEST(QualityModelLists, CriteriaAndFactorsListedTwiceAreRemovedNodeByNodeAndDeletedOnce) {
  ScopedDeletionLog log;
  auto* model = new CMvQualityModel;
  auto* criterion = ScopedDeletionLog::Tracked(NewCriteria('C'), 1);
  auto* factor = ScopedDeletionLog::Tracked(NewFactor('O'), 2);
  auto* other = NewCriteria('F');
  model->LinkCriteria(criterion);
  model->LinkCriteria(other);
  // The list takes a repeated pointer as a node of its own, at the end.
  model->AddCriteria(criterion);
  model->LinkFactor(factor);
  model->AddFactor(factor);
  EXPECT_EQ(Mapped([&](auto cb, void* d) { return model->MapCriterias(cb, d); }),
            (Objects{criterion, other, criterion}));
  // Unlike the metric slots, a list closes up: three nodes become two, with no hole, and the
  // remaining node of the same criterion keeps its place.
  model->RemoveCriteria(criterion);  // the first node only
  EXPECT_EQ(Mapped([&](auto cb, void* d) { return model->MapCriterias(cb, d); }),
            (Objects{other, criterion}));
  EXPECT_EQ(model->GetCriteriaCount(), 2);
  // Puts the criterion in the list twice again, next to the factor that is also listed twice, so
  // the deletion below meets duplicates in both lists.
  model->AddCriteria(criterion);
  EXPECT_EQ(model->GetFactorCount(), 2);
  delete model;
  EXPECT_EQ(ScopedDeletionLog::Times(1), 1);
  EXPECT_EQ(ScopedDeletionLog::Times(2), 1);
}

TEST(QualityModelLookups, ByMnemonicOrNameInScopeOrder) {
  CMvQualityModel model;
  // Added class before function: the look-up over all scopes still answers function first.
  CMvMetric* classX = NewMetric('C', u"x");
  CMvMetric* functionX = NewMetric('F', u"x");
  CMvMetric* titled = NewMetric('O', u"t");
  // The name differs from the mnemonic here, so the cases can show that "t" finds this metric and
  // "long title" does not.
  titled->name = u"long title";
  CMvMetric* otherZ = NewMetric('O', u"z");
  CMvMetric* moduleW = NewMetric('M', u"w");
  CMvMetric* appW = NewMetric('A', u"w");
  for (CMvMetric* m : {classX, functionX, titled, otherZ, moduleW, appW}) model.LinkMetric(m);
  CMvCriteria* classQ = NewCriteria('C', u"q");
  CMvCriteria* functionQ = NewCriteria('F', u"q");
  CMvCriteria* otherR = NewCriteria('O', u"r");
  for (CMvCriteria* c : {classQ, functionQ, otherR}) model.LinkCriteria(c);
  // Module is linked before application, the reverse of the order in which the scopes are
  // searched. A look-up that merely took the first factor linked would answer moduleF for "f".
  CMvFactor* moduleF = NewFactor('M', u"f");
  CMvFactor* appF = NewFactor('A', u"f");
  CMvFactor* otherG = NewFactor('O', u"g");
  for (CMvFactor* f : {moduleF, appF, otherG}) model.LinkFactor(f);

  // Matching is on the whole text and on case: neither "X" nor "xx" finds "x". A look-up bound to
  // one scope does not fall back to another, so FindOtherMetric gives null for "x" though two
  // other scopes hold it. The kinds are kept apart too: "f" names factors, and FindCriteria does
  // not find it.
  const struct {
    const char* what;
    std::function<CMvMapObject*()> find;
    CMvMapObject* expected;
  } cases[] = {
      {"FindMetric x", [&] { return model.FindMetric(u"x"); }, functionX},
      {"FindClassMetric x", [&] { return model.FindClassMetric(u"x"); }, classX},
      {"FindFunctionMetric x", [&] { return model.FindFunctionMetric(u"x"); }, functionX},
      {"FindMetric X", [&] { return model.FindMetric(u"X"); }, nullptr},
      {"FindMetric x prefix", [&] { return model.FindMetric(u"xx"); }, nullptr},
      {"FindMetric by name", [&] { return model.FindMetric(u"long title"); }, nullptr},
      {"FindOtherMetric t", [&] { return model.FindOtherMetric(u"t"); }, titled},
      {"FindOtherMetric x", [&] { return model.FindOtherMetric(u"x"); }, nullptr},
      {"FindMetric w", [&] { return model.FindMetric(u"w"); }, appW},  // application before module
      {"FindModuleMetric w", [&] { return model.FindModuleMetric(u"w"); }, moduleW},
      {"FindApplicationMetric z", [&] { return model.FindApplicationMetric(u"z"); }, nullptr},
      {"FindMetric null", [&] { return model.FindMetric(nullptr); }, nullptr},
      {"FindCriteria q", [&] { return model.FindCriteria(u"q"); }, functionQ},
      {"FindClassCriteria q", [&] { return model.FindClassCriteria(u"q"); }, classQ},
      {"FindOtherCriteria q", [&] { return model.FindOtherCriteria(u"q"); }, nullptr},
      {"FindOtherCriteria r", [&] { return model.FindOtherCriteria(u"r"); }, otherR},
      {"FindCriteria f", [&] { return model.FindCriteria(u"f"); }, nullptr},
      {"FindFactor f", [&] { return model.FindFactor(u"f"); }, appF},
      {"FindModuleFactor f", [&] { return model.FindModuleFactor(u"f"); }, moduleF},
      {"FindFunctionFactor f", [&] { return model.FindFunctionFactor(u"f"); }, nullptr},
      {"FindOtherFactor g", [&] { return model.FindOtherFactor(u"g"); }, otherG},
  };
  for (const auto& c : cases) EXPECT_EQ(c.find(), c.expected) << c.what;
}

// One object of each kind and scope, a file and a language: what each association number maps.
TEST(QualityModelRefs, MapRefDispatchesByNumber) {
  auto* file = new CMvQualityModelFile;
  auto* model = new CMvQualityModel;
  model->LinkQualityModelFile(file);
  // A local, since the model refers to its languages without owning them. Deleting the file at the
  // end takes the model away before this object goes out of scope.
  CMvLanguage language(1, u"C");
  model->LinkLanguage(&language);
  std::map<char, CMvMapObject*> metric, criteria, factor;
  for (char s : std::string("FCAMO")) {
    model->LinkMetric(NewMetric(s));
    // A new metric is appended, so the last slot is the one just filled.
    metric[s] = model->GetMetricAt(model->GetMetricCount() - 1);
    criteria[s] = NewCriteria(s);
    model->LinkCriteria(static_cast<CMvCriteria*>(criteria[s]));
    factor[s] = NewFactor(s);
    model->LinkFactor(static_cast<CMvFactor*>(factor[s]));
  }
  // Lists the objects in the order they were linked, which is what the walks follow. Iterating
  // over the map itself would give the key order A, C, F, M, O instead.
  auto all = [](std::map<char, CMvMapObject*>& m) {
    Objects out;
    for (char s : std::string("FCAMO")) out.push_back(m[s]);
    return out;
  };
  // Numbers without an association of model objects map to nothing. That includes 76, although a
  // language is linked at this point.
  const struct {
    int kind;
    Objects expected;
  } cases[] = {
      {55, {file}},
      {64, all(metric)},
      {66, all(criteria)},
      {68, all(factor)},
      {58, {metric['F']}},
      {60, {metric['C']}},
      {62, {metric['A']}},
      {154, {metric['M']}},
      {82, {criteria['F']}},
      {84, {criteria['C']}},
      {86, {criteria['A']}},
      {156, {criteria['M']}},
      {88, {factor['F']}},
      {90, {factor['C']}},
      {92, {factor['A']}},
      {158, {factor['M']}},
      {76, {}},  // languages are not model objects
      {63, {}},
      {0, {}},
      {999, {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Mapped([&](auto cb, void* d) { return model->MapRef(c.kind, cb, d); }), c.expected)
        << c.kind;
  EXPECT_EQ(Mapped([&](auto cb, void* d) { return model->MapOtherCriterias(cb, d); }),
            Objects{criteria['O']});
  EXPECT_EQ(Mapped([&](auto cb, void* d) { return model->MapOtherFactors(cb, d); }),
            Objects{factor['O']});

  std::vector<int> ids;
  // Languages arrive as CEntity, not CMvMapObject, so Mapped can't collect them and the ids are
  // gathered by hand. The lambda captures nothing, as it must to convert to a callback pointer,
  // and returns 0 to keep the walk going.
  model->MapLanguages(
      [](CEntity* e, void* d) {
        static_cast<std::vector<int>*>(d)->push_back(e->GetId());
        return 0;
      },
      &ids);
  EXPECT_EQ(ids, std::vector<int>{1});
  delete file;  // the file deletes its model, the model its objects
}

TEST(QualityModelRefs, SetRefAndUnsetRefLinkBothSides) {
  // Model and file are both locals. A file deletes the models it still holds, so the two must be
  // unlinked again before the scope ends; the UnsetRef in the loop does that.
  CMvQualityModel model;
  CMvQualityModelFile file;
  auto* metric = NewMetric('C');
  auto* criterion = NewCriteria('F');
  auto* factor = NewFactor('O');
  // The two checks look at one link from its two ends: linkedHere asks the model, linkedThere asks
  // the object. A reference set on one side only would pass the first and fail the second.
  const struct {
    int kind;
    CMvMapObject* object;
    std::function<bool()> linkedHere;
    std::function<bool()> linkedThere;
  } cases[] = {
      {55, &file, [&] { return model.GetQualityModelFile() == &file; },
       [&] { return file.QualityModelPresent(&model); }},
      {64, metric, [&] { return model.MetricPresent(metric); },
       [&] { return metric->GetQualityModel() == &model; }},
      {66, criterion, [&] { return model.CriteriaPresent(criterion); },
       [&] { return criterion->GetQualityModel() == &model; }},
      {68, factor, [&] { return model.FactorPresent(factor); },
       [&] { return factor->GetQualityModel() == &model; }},
  };
  for (const auto& c : cases) {
    model.SetRef(c.object, 999);                     // unknown number
    // The metric is offered under the criteria number and the other objects under the metric
    // number. The object's class has to fit the association, otherwise the call must change
    // nothing.
    model.SetRef(c.object, c.kind == 64 ? 66 : 64);  // the wrong class for that end
    EXPECT_FALSE(c.linkedHere()) << c.kind;
    model.SetRef(c.object, c.kind);
    EXPECT_TRUE(c.linkedHere()) << c.kind;
    EXPECT_TRUE(c.linkedThere()) << c.kind;
    model.UnsetRef(c.object, c.kind);
    EXPECT_FALSE(c.linkedHere()) << c.kind;
    EXPECT_FALSE(c.linkedThere()) << c.kind;
  }
  EXPECT_EQ(model.GetMetricCount(), 1);  // the hole stays
  // After UnsetRef the model holds none of the three, so its destructor won't delete them and the
  // test has to.
  delete metric;
  delete criterion;
  delete factor;
}

TEST(QualityModelLanguages, OneSidedListInOrder) {
  CMvQualityModel model;
  CMvLanguage c(1, u"C"), cpp(2, u"C++"), ada(3, u"Ada");
  model.LinkLanguage(&c);
  model.LinkLanguage(&cpp);
  model.AddLanguage(&ada);
  // Taking out the middle one closes the list, leaving C and Ada in their old order. LinkLanguage
  // and AddLanguage both append here.
  model.UnlinkLanguage(&cpp);
  EXPECT_EQ(model.GetListLanguages(), (std::vector<CMvLanguage*>{&c, &ada}));
  EXPECT_EQ(model.GetLanguageCount(), 2);
  EXPECT_TRUE(model.LanguagePresent(&ada));
  EXPECT_FALSE(model.LanguagePresent(&cpp));
}

TEST(QualityModelFile, ModelsOfTheFileAndTheirLanguages) {
  CMvLanguage c(1, u"C"), java(2, u"Java"), ada(3, u"Ada");
  CMvQualityModelFile file(SPathName(u"/q/model.ref"), nullptr);
  EXPECT_TRUE(file.header.empty());
  auto* first = new CMvQualityModel;
  auto* second = new CMvQualityModel;
  first->LinkLanguage(&java);
  second->LinkLanguage(&c);
  second->LinkLanguage(&java);
  file.LinkQualityModel(first);
  // The same link made from the model's end. Either way the model is appended to the file's list,
  // so the file holds first, then second.
  second->LinkQualityModelFile(&file);
  // Both models have Java, but the search goes through the file's list in order and stops at
  // first. Only second has C, so that search passes first by.
  EXPECT_EQ(file.FindQualityModel(&java), first);  // the first in the file wins
  EXPECT_EQ(file.FindQualityModel(&c), second);
  EXPECT_EQ(file.FindQualityModel(&ada), nullptr);
  EXPECT_EQ(Mapped([&](auto cb, void* d) { return file.MapRef(56, cb, d); }),
            (Objects{first, second}));
  EXPECT_EQ(Mapped([&](auto cb, void* d) { return second->MapQualityModelFile(cb, d); }),
            Objects{&file});

  // Moving a model to another file takes it out of the first one.
  CMvQualityModelFile other;
  second->LinkQualityModelFile(&other);
  EXPECT_FALSE(file.QualityModelPresent(second));
  EXPECT_TRUE(other.QualityModelPresent(second));
  EXPECT_EQ(second->GetQualityModelFile(), &other);

  // A model that dies leaves its file's list; one without a file touches none.
  delete second;
  // The model took itself out of the list as it died; otherwise the file's destructor would later
  // delete it again.
  EXPECT_EQ(other.GetQualityModelCount(), 0);
  delete new CMvQualityModel;
  EXPECT_EQ(file.GetQualityModelCount(), 1);
}

TEST(QualityModelLifecycle, DeletesFactorsThenCriteriaThenMetricsAndLeavesItsFile) {
  ScopedDeletionLog log;
  CMvQualityModelFile file;
  auto* model = new CMvQualityModel;
  model->LinkQualityModelFile(&file);
  auto* metric = ScopedDeletionLog::Tracked(NewMetric('F'), 4);
  // Linked first, so it takes slot 0 and is the metric deleted below, ahead of the model.
  model->LinkMetric(ScopedDeletionLog::Tracked(NewMetric('C'), 5));
  model->LinkMetric(metric);
  delete model->GetMetricAt(0);  // a hole
  model->AddMetric(metric);      // and held twice
  auto* criterion = ScopedDeletionLog::Tracked(NewCriteria('F'), 3);
  // The category belongs to the criterion, not directly to the model, and so dies as part of
  // deleting the criterion.
  criterion->LinkCriteriaCategory(
      ScopedDeletionLog::Tracked(new CMvCriteriaCategory(u"a", 0, 1, 1), 2));
  model->LinkCriteria(criterion);
  model->LinkFactor(ScopedDeletionLog::Tracked(NewFactor('F'), 1));
  delete model;
  // 5 is the metric deleted by hand. Then come the factor 1, the category 2 ahead of its criterion
  // 3, and last the metric 4, listed once although it filled two slots.
  EXPECT_EQ(ScopedDeletionLog::Order(), (std::vector<std::uintptr_t>{5, 1, 2, 3, 4}));
  EXPECT_EQ(file.GetQualityModelCount(), 0);
}

TEST(QualityModelLifecycle, ZeroRefForgetsEveryReferenceAndDeletesNothing) {
  ScopedDeletionLog log;
  auto* file = new CMvQualityModelFile;
  auto* model = ScopedDeletionLog::Tracked(new CMvQualityModel, 1);
  model->LinkQualityModelFile(file);
  CMvLanguage language(1, u"C");
  model->LinkLanguage(&language);
  auto* metric = ScopedDeletionLog::Tracked(NewMetric('F'), 2);
  auto* criterion = ScopedDeletionLog::Tracked(NewCriteria('C'), 3);
  auto* category = ScopedDeletionLog::Tracked(new CMvCriteriaCategory(u"a", 0, 1, 1), 4);
  auto* factor = ScopedDeletionLog::Tracked(NewFactor('O'), 5);
  model->LinkMetric(metric);
  model->LinkCriteria(criterion);
  criterion->LinkCriteriaCategory(category);
  model->LinkFactor(factor);

  model->ZeroRef();
  EXPECT_EQ(model->GetMetricCount(), 0);  // emptied, no holes left
  EXPECT_EQ(model->GetFirstMetricPosition(), nullptr);
  EXPECT_EQ(model->GetCriteriaCount(), 0);
  EXPECT_EQ(model->GetFactorCount(), 0);
  EXPECT_EQ(model->GetLanguageCount(), 0);
  EXPECT_EQ(model->GetQualityModelFile(), nullptr);
  // Only the model's own pointers are cleared. The file still lists the model and the metric still
  // names it, so deleting the model now and the others later would leave them reaching for a dead
  // object.
  EXPECT_TRUE(file->QualityModelPresent(model));  // the other ends are not touched
  EXPECT_EQ(metric->GetQualityModel(), model);

  // A whole graph forgets itself, then dies in any order: each object once, nobody told.
  for (CMvMapObject* o :
       std::initializer_list<CMvMapObject*>{file, metric, criterion, category, factor})
    o->ZeroRef();
  EXPECT_EQ(criterion->GetCriteriaCategoryCount(), 0);
  EXPECT_EQ(category->GetCriteria(), nullptr);
  delete model;
  // Only the model has died: having forgotten its metric, criterion and factor, it had nothing to
  // delete with it.
  EXPECT_EQ(ScopedDeletionLog::Order(), std::vector<std::uintptr_t>{1});
  for (CMvMapObject* o :
       std::initializer_list<CMvMapObject*>{metric, factor, file, criterion, category})
    delete o;
  for (std::uintptr_t id : {1, 2, 3, 4, 5}) EXPECT_EQ(ScopedDeletionLog::Times(id), 1) << id;
}

TEST(QualityModelFile, ProjectFindsTheModelOfItsLanguageAndOwnsTheFile) {
  ScopedDeletionLog log;
  CMvLanguage c(1, u"C"), java(2, u"Java");
  auto* project = new CMvProject;
  project->SetLanguage(&c);
  EXPECT_EQ(project->GetQualityModel(), nullptr);  // no file
  auto* file = ScopedDeletionLog::Tracked(new CMvQualityModelFile, 1);
  auto* javaModel = new CMvQualityModel;
  javaModel->LinkLanguage(&java);
  file->LinkQualityModel(javaModel);
  project->LinkQualityModelFile(file);
  EXPECT_EQ(file->GetProject(), project);
  EXPECT_EQ(project->GetQualityModel(), nullptr);  // none for C yet
  // Meanwhile a component of another language is rated against the model of its own.
  auto* javaFile = new CMvSourceFile(SPathName(u"/prj/A.java"), 0, u"", 1);
  project->LinkSourceFile(javaFile);
  javaFile->LinkLanguage(&java);
  auto* method = new CMvFunction;
  method->LinkProject(project);
  method->LinkSourceFile(javaFile);
  // The project's language is C and the file has no model for it, so the function falls back to
  // the language of its own source file, Java.
  EXPECT_EQ(method->GetQualityModel(), javaModel);
  auto* plain = new CMvFunction;
  plain->LinkProject(project);
  // Without a source file there is no second language to try, so the answer is null although the
  // file holds a model.
  EXPECT_EQ(plain->GetQualityModel(), nullptr);
  auto* cModel = ScopedDeletionLog::Tracked(new CMvQualityModel, 2);
  cModel->LinkLanguage(&c);
  file->LinkQualityModel(cModel);
  EXPECT_EQ(project->GetQualityModel(), cModel);
  EXPECT_EQ(method->GetQualityModel(), cModel);  // the project's model comes first
  auto* function = new CMvFunction;
  function->LinkProject(project);
  EXPECT_EQ(function->GetQualityModel(), cModel);
  EXPECT_EQ(Mapped([&](auto cb, void* d) { return project->MapRef(10, cb, d); }), Objects{file});

  // Unlinked, the file forgets the project and the project its model; the file stays alive.
  project->UnlinkQualityModelFile(file);
  EXPECT_EQ(file->GetProject(), nullptr);
  EXPECT_EQ(project->GetQualityModel(), nullptr);
  project->SetRef(file, 10);
  EXPECT_EQ(project->GetQualityModel(), cModel);
  delete project;  // the file, and so its models, die with the project
  EXPECT_EQ(ScopedDeletionLog::Times(1), 1);
  EXPECT_EQ(ScopedDeletionLog::Times(2), 1);
}

}  // namespace
