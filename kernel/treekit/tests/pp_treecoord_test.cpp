// Tree-coordinate recorder: spans of printed nodes, positions to paths and back.
#include <gtest/gtest.h>

#include <vector>

#include <treekit/pp.h>

#include "vtp_test_util.h"

namespace {

std::vector<VTP_TreeP> Nodes(PP_TreeCoordPathP path) {
  std::vector<VTP_TreeP> nodes;
  if (path != nullptr)
    for (int i = 0; i < path->count; ++i) nodes.push_back(path->nodes[i]);
  return nodes;
}

struct Fixture {
  const TestFormalism& t = TestFormalism::Get();
  VTP_TreeP a, b, c;  // a = plus(b, c)
  VTP_TreeP x, y;     // a separate tree x = minus(y, ...) printed inside a
  Fixture() {
    a = VTP_TreeMake(t.plus);
    b = VTP_TreeMake(t.name);
    c = VTP_TreeMake(t.integer);
    VTP_TreeSetChild(a, b, 0);
    VTP_TreeSetChild(a, c, 1);
    x = VTP_TreeMake(t.plus2);
    y = VTP_TreeMake(t.name);
    VTP_TreeSetChild(x, y, 0);
    VTP_TreeSetChild(x, VTP_TreeMake(t.name), 1);
  }
  ~Fixture() {
    VTP_TreeDestroy(a);
    VTP_TreeDestroy(x);
  }
};

TEST(TreeCoord, NullRecorderDoesNothing) {
  PP_TreeCoordPush(nullptr, nullptr, 3);
  PP_TreeCoordPop(nullptr, 4);
}

TEST(TreeCoord, PositionsToPathsAndBack) {
  Fixture f;
  PP_TreeCoordP r = PP_TreeCoordCreate();
  PP_TreeCoordStartStack(r, 100);
  PP_TreeCoordPush(r, f.a, 100);  // a: [100, 120)
  PP_TreeCoordPush(r, f.b, 102);  //   b: [102, 105)
  PP_TreeCoordPop(r, 105);
  PP_TreeCoordPush(r, f.x, 106);  //   x: [106, 115), a separate tree
  PP_TreeCoordPush(r, f.y, 107);  //     y: [107, 109)
  PP_TreeCoordPop(r, 109);
  PP_TreeCoordPop(r, 115);
  PP_TreeCoordPush(r, f.c, 116);  //   c: [116, 119)
  PP_TreeCoordPop(r, 119);
  PP_TreeCoordPop(r, 120);
  PP_TreeCoordEndStack(r);

  struct Case {
    int position, length;
    std::vector<VTP_TreeP> path;
  };
  const Case cases[] = {
      {103, 1, {f.b}},       // inside b: a is its ancestor, so only b
      {105, 1, {f.a}},       // between children: a itself
      {107, 2, {f.a, f.y}},  // inside the separate tree: a, then y
      {110, 2, {f.a, f.x}}, {116, 3, {f.c}}, {102, 10, {f.a}},  // spans two children
  };
  for (const Case& c : cases) {
    PP_TreeCoordPathP path = PP_TreeCoordPathFromPos(r, c.position, c.length);
    EXPECT_EQ(Nodes(path), c.path) << "at " << c.position;
    int position = -1, length = -1;
    ASSERT_EQ(PP_TreeCoordPathToPos(r, path, &position, &length), 1);
    PP_TreeCoordPathDestroy(path);
  }
  EXPECT_EQ(PP_TreeCoordPathFromPos(r, 99, 1), nullptr);   // before the base
  EXPECT_EQ(PP_TreeCoordPathFromPos(r, 118, 5), nullptr);  // beyond the root span

  struct Back {
    std::vector<VTP_TreeP> path;
    int position, length;
  };
  const Back backs[] = {{{f.a}, 100, 20}, {{f.c}, 116, 3}, {{f.a, f.y}, 107, 2}, {{f.x}, 106, 9}};
  for (const Back& k : backs) {
    PP_TreeCoordPathP path = PP_TreeCoordPathCreate(static_cast<int>(k.path.size()));
    for (std::size_t i = 0; i < k.path.size(); ++i) path->nodes[i] = k.path[i];
    int position = -1, length = -1;
    EXPECT_EQ(PP_TreeCoordPathToPos(r, path, &position, &length), 1);
    EXPECT_EQ(position, k.position);
    EXPECT_EQ(length, k.length);
    PP_TreeCoordPathDestroy(path);
  }
  // A node without a span.
  PP_TreeCoordPathP missing = PP_TreeCoordPathCreate(1);
  missing->nodes[0] = VTP_TreeDown(f.x, 1);
  int position = 0, length = 0;
  EXPECT_EQ(PP_TreeCoordPathToPos(r, missing, &position, &length), 0);
  PP_TreeCoordPathDestroy(missing);
  PP_TreeCoordDestroy(r);
}

TEST(TreeCoord, LongRecordsKeepFullLengthsAndManyChildren) {
  Fixture f;
  PP_TreeCoordP r = PP_TreeCoordCreate();
  PP_TreeCoordStartStack(r, 0);
  PP_TreeCoordPush(r, f.a, 0);
  for (int i = 0; i < 64; ++i) {
    PP_TreeCoordPush(r, i == 63 ? f.c : f.b, 10 * i);
    PP_TreeCoordPop(r, 10 * i + 5);
  }
  PP_TreeCoordPush(r, f.x, 6000);  // starts past 4096 within a
  PP_TreeCoordPop(r, 6001);
  PP_TreeCoordPop(r, 7000);
  PP_TreeCoordEndStack(r);
  PP_TreeCoordPathP path = PP_TreeCoordPathCreate(1);
  path->nodes[0] = f.a;
  int position = -1, length = -1;
  EXPECT_EQ(PP_TreeCoordPathToPos(r, path, &position, &length), 1);
  EXPECT_EQ(position, 0);
  EXPECT_EQ(length, 7000);
  path->nodes[0] = f.c;
  EXPECT_EQ(PP_TreeCoordPathToPos(r, path, &position, &length), 1);
  EXPECT_EQ(position, 630);
  EXPECT_EQ(length, 5);
  PP_TreeCoordPathDestroy(path);
  PP_TreeCoordPathP found = PP_TreeCoordPathFromPos(r, 6000, 1);
  EXPECT_EQ(Nodes(found), (std::vector<VTP_TreeP>{f.a, f.x}));
  PP_TreeCoordPathDestroy(found);
  PP_TreeCoordDestroy(r);
}

}  // namespace
