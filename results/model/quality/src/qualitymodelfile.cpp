#include "mvdata/qualitymodelfile.h"

#include "mvdata/qualitymodel.h"

CMvQualityModel* CMvQualityModelFile::FindQualityModel(CMvLanguage* language) const {
  for (MvPosition p = GetFirstQualityModelPosition(); p;) {
    CMvQualityModel* model = GetNextQualityModel(p);
    if (model->LanguagePresent(language)) return model;
  }
  return nullptr;
}
