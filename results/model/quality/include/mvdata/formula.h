// The root of a formula tree. A quality object owns the formula it carries; the expression
// nodes (constants, references to metrics and criteria, operators) derive from this one.
#pragma once

#include "mvdata/mapobject.h"

class CMvComponent;
class CMvQualityObject;

class CMvBaseExpr : public CMvMapObject {
  MV_ASSOC_CMvBaseExpr

      public : CMvBaseExpr() = default;
  explicit CMvBaseExpr(double value_) : value(value_) {}

  // A bare node answers the value it holds.
  virtual double Evaluate(CMvComponent* /*component*/) { return value; }
  // Records (forgets) owner as a dependent of every metric and criterion the formula names; a
  // bare node names none.
  virtual void SetObjectDepends(CMvQualityObject* /*owner*/) {}
  virtual void UnsetObjectDepends(CMvQualityObject* /*owner*/) {}

  // The constant of a constant node; the last result of any other node.
  double value = 0.0;
};
