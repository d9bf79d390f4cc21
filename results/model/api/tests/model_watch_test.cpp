// Results-model objects shown to scripts lose their handles when they die.
#include <gtest/gtest.h>
#include <tcl.h>

#include <string>
#include <vector>

#include "mvdata/generic.h"
#include "mvdata/tclglue.h"

namespace {

std::vector<const CMvMapObject*>& Told() {
  static std::vector<const CMvMapObject*> told;
  return told;
}
void AlsoListening(const CMvMapObject* object) { Told().push_back(object); }

const TclClass kLeafClasses[] = {{}, {"Leaf", nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 1, 0}};
const TclContext kLeaves{"LEAVES", kLeafClasses, 0, 2, 1, nullptr, nullptr, MvWatchModelObject};

TEST(ModelWatch, HandlesGoWithTheObject) {
  Tcl_Interp* interp = Tcl_CreateInterp();
  const int id = TclRegisterContext(&kLeaves);
  auto* leaf = new CMvLeaf;
  auto* marked = new CMvLeaf;
  marked->SetUserData(77);
  void* object = static_cast<CMvMapObject*>(leaf);
  const std::string handle = TclApiGetAbsoluteId(object, 1, id);
  const std::string other = TclApiGetAbsoluteId(static_cast<CMvMapObject*>(marked), 1, id);
  ASSERT_FALSE(handle.empty());
  EXPECT_EQ(marked->GetUserData(), 77u);
  EXPECT_EQ(TclGetObject(interp, handle.c_str(), nullptr, nullptr, nullptr), TCL_OK);
  // Another listener of the results model hears of the same deaths.
  ASSERT_TRUE(MvAddDeathListener(AlsoListening));
  const std::vector<const CMvMapObject*> dying = {static_cast<CMvMapObject*>(leaf), marked};
  delete leaf;
  delete marked;
  EXPECT_EQ(TclGetObject(interp, handle.c_str(), nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(TclGetObject(interp, other.c_str(), nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(Told(), dying);
  MvRemoveDeathListener(AlsoListening);
  // Another free hook in place: no handle rather than one that could outlive its object.
  auto* saved = CMvMapObject::m_pfnFreeUserData;
  CMvMapObject::m_pfnFreeUserData = [](const CMvMapObject*) {};
  CMvLeaf third;
  EXPECT_EQ(TclApiGetAbsoluteId(static_cast<CMvMapObject*>(&third), 1, id), "");
  CMvMapObject::m_pfnFreeUserData = saved;
  TclReleaseContext(id);
  Tcl_DeleteInterp(interp);
}

}  // namespace
