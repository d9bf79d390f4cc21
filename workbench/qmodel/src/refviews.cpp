#include "mvqmodel/refviews.h"

WINKIT_IMPLEMENT_DYNCREATE(CRefMetricView, CRefEdView)
WINKIT_IMPLEMENT_DYNCREATE(CRefCriteriaView, CRefEdView)
WINKIT_IMPLEMENT_DYNCREATE(CRefFactorView, CRefEdView)
