// The views of the three editor windows: each the form of its own template over the view base.
#pragma once

#include "mvqmodel/refedview.h"

class CRefMetricView : public CRefEdView {
  WINKIT_DECLARE_DYNAMIC(CRefMetricView)
 public:
  CRefMetricView() : CRefEdView(kMetricViewTemplate) {}
};

class CRefCriteriaView : public CRefEdView {
  WINKIT_DECLARE_DYNAMIC(CRefCriteriaView)
 public:
  CRefCriteriaView() : CRefEdView(kCriteriaViewTemplate) {}
};

class CRefFactorView : public CRefEdView {
  WINKIT_DECLARE_DYNAMIC(CRefFactorView)
 public:
  CRefFactorView() : CRefEdView(kFactorViewTemplate) {}
};
