#include "mvqmodel/reflayout.h"

#include <QEvent>

CRefLayout::CRefLayout(QWidget& view) : QObject(&view), m_view(view) {
  view.installEventFilter(this);
}

void CRefLayout::Stretch(QWidget& widget, CRefEdge edge, QWidget* reference, CRefEdge referenceEdge,
                         int offset) {
  Add({&widget, edge, reference, referenceEdge, offset, false});
}

void CRefLayout::Move(QWidget& widget, CRefEdge edge, QWidget* reference, CRefEdge referenceEdge,
                      int offset) {
  Add({&widget, edge, reference, referenceEdge, offset, true});
}

void CRefLayout::Add(const Constraint& constraint) {
  // A widget that dies takes its constraints with it.
  connect(constraint.widget, &QObject::destroyed, this, [this](QObject* gone) {
    std::erase_if(m_constraints,
                  [gone](const Constraint& c) { return c.widget == gone || c.reference == gone; });
  });
  if (constraint.reference && constraint.reference != constraint.widget)
    connect(constraint.reference, &QObject::destroyed, this, [this](QObject* gone) {
      std::erase_if(m_constraints, [gone](const Constraint& c) {
        return c.widget == gone || c.reference == gone;
      });
    });
  m_constraints.push_back(constraint);
}

int CRefLayout::EdgeOf(const QRect& rect, CRefEdge edge) {
  // Right and bottom as the coordinate just past the rectangle, so that edges meet exactly.
  switch (edge) {
    case CRefEdge::kLeft: return rect.left();
    case CRefEdge::kTop: return rect.top();
    case CRefEdge::kRight: return rect.left() + rect.width();
    case CRefEdge::kBottom: return rect.top() + rect.height();
  }
  return 0;
}

void CRefLayout::Apply() {
  for (const Constraint& c : m_constraints) {
    const QRect reference = c.reference ? c.reference->geometry() : m_view.rect();
    const int at = EdgeOf(reference, c.referenceEdge) + c.offset;
    QRect r = c.widget->geometry();
    const bool horizontal = c.edge == CRefEdge::kLeft || c.edge == CRefEdge::kRight;
    const int size = horizontal ? r.width() : r.height();
    int first = horizontal ? r.left() : r.top();
    int last = first + size;
    if (c.edge == CRefEdge::kLeft || c.edge == CRefEdge::kTop) {
      first = at;
      if (c.moves) last = at + size;
    } else {
      last = at;
      if (c.moves) first = at - size;
    }
    if (last < first) last = first;
    if (horizontal)
      r = QRect(first, r.top(), last - first, r.height());
    else
      r = QRect(r.left(), first, r.width(), last - first);
    c.widget->setGeometry(r);
  }
}

bool CRefLayout::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &m_view && event->type() == QEvent::Resize) Apply();
  return QObject::eventFilter(watched, event);
}
