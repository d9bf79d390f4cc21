// Everything of the quality model: its objects, their categories and formulas, the model and
// its file.
#pragma once

#include "mvdata/category.h"
#include "mvdata/formula.h"
#include "mvdata/qualitymodel.h"
#include "mvdata/qualitymodelfile.h"
#include "mvdata/qualityobject.h"
