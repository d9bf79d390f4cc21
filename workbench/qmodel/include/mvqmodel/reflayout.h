// The editor views' resize layout: constraints that tie one edge of a control to an edge of the
// view's client area or of a sibling, applied in the order added whenever the view is resized.
// A control either moves (its size kept) or stretches (its opposite edge stays); a control
// without a constraint keeps the place and size the form gives it.
#pragma once

#include <QObject>
#include <QRect>
#include <QWidget>
#include <vector>

enum class CRefEdge { kLeft, kTop, kRight, kBottom };

class CRefLayout : public QObject {
 public:
  // Applies to the children of view from now on, on every resize of it.
  explicit CRefLayout(QWidget& view);

  // edge of widget = edge of reference (null: the view's client area) + offset; the opposite
  // edge of widget stays where it is.
  void Stretch(QWidget& widget, CRefEdge edge, QWidget* reference, CRefEdge referenceEdge,
               int offset);
  // The same, moving widget with its size kept.
  void Move(QWidget& widget, CRefEdge edge, QWidget* reference, CRefEdge referenceEdge, int offset);
  // Every constraint, in the order added.
  void Apply();
  size_t Size() const { return m_constraints.size(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Constraint {
    QWidget* widget;
    CRefEdge edge;
    QWidget* reference;
    CRefEdge referenceEdge;
    int offset;
    bool moves;
  };
  void Add(const Constraint& constraint);
  static int EdgeOf(const QRect& rect, CRefEdge edge);

  QWidget& m_view;
  std::vector<Constraint> m_constraints;
};
