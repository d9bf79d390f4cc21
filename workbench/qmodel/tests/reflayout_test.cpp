// The resize layout alone: edges against the view and against a sibling, moving and stretching,
// in the order added, on every resize.
#include "mvqmodel/reflayout.h"

#include <gtest/gtest.h>

#include <QWidget>

namespace {

TEST(ResizeLayout, EdgesFollowTheViewAndSiblings) {
  QWidget view;
  view.resize(340, 250);
  auto* list = new QWidget(&view);
  auto* button = new QWidget(&view);
  auto* label = new QWidget(&view);
  auto* fixed = new QWidget(&view);
  list->setGeometry(10, 10, 200, 100);
  button->setGeometry(250, 10, 80, 20);
  label->setGeometry(10, 120, 50, 10);
  fixed->setGeometry(5, 5, 3, 3);
  CRefLayout layout(view);
  // The button keeps 10 pixels to the view's right edge; the list stretches up to 10 pixels left
  // of the button and down to 40 above the view's bottom; the label moves with its top 13 below
  // the list's bottom.
  layout.Move(*button, CRefEdge::kRight, nullptr, CRefEdge::kRight, -10);
  layout.Stretch(*list, CRefEdge::kRight, button, CRefEdge::kLeft, -10);
  layout.Stretch(*list, CRefEdge::kBottom, nullptr, CRefEdge::kBottom, -40);
  layout.Move(*label, CRefEdge::kTop, list, CRefEdge::kBottom, 13);
  const struct {
    int width, height;
    QRect list, button, label;
  } rows[] = {
      {340, 250, {10, 10, 230, 200}, {250, 10, 80, 20}, {10, 223, 50, 10}},
      {500, 300, {10, 10, 390, 250}, {410, 10, 80, 20}, {10, 273, 50, 10}},
      {100, 60, {10, 10, 0, 10}, {10, 10, 80, 20}, {10, 33, 50, 10}},
  };
  for (const auto& row : rows) {
    view.resize(row.width, row.height);
    layout.Apply();  // the offscreen view may not be shown: apply as a resize would
    EXPECT_EQ(list->geometry(), row.list) << row.width;
    EXPECT_EQ(button->geometry(), row.button) << row.width;
    EXPECT_EQ(label->geometry(), row.label) << row.width;
    EXPECT_EQ(fixed->geometry(), QRect(5, 5, 3, 3));
  }
  delete button;  // its constraints go with it
  EXPECT_EQ(layout.Size(), 2u);
  view.resize(340, 250);
  layout.Apply();
  EXPECT_EQ(list->geometry(), QRect(10, 10, 0, 200));
}

}  // namespace
