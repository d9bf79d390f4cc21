// The root of one project's results: it owns its components and containers of generic objects
// and knows its current domain.
#pragma once

#include "mvdata/file.h"

class CMvQualityModel;

class CMvProject : public CMvFile {
  MV_ASSOC_CMvProject

      public :
      // The quality model found for the project's language; null until one is found.
      CMvQualityModel*
      GetQualityModel() const {
    return m_pQualityModel;
  }

 private:
  CMvQualityModel* m_pQualityModel = nullptr;
};
