// A domain: a named set of components of one project.
#pragma once

#include "mvdata/mapobject.h"

class CMvComponent;

class CMvApiDomain : public CMvCtxtObject {
  MV_ASSOC_CMvApiDomain

      public : CMvApiDomain() = default;
  CMvApiDomain(const char16_t* name, int line, int start, int length, bool invalidContext)
      : CMvCtxtObject(name, line, start, length), m_invalidContext(invalidContext) {}

  const SString& GetName() const { return GetText(); }
  bool IsContextInvalid() const { return m_invalidContext; }
  void InvalidateContext() { m_invalidContext = true; }

  // The first component, in list order, whose name is exactly the text; null when none.
  CMvComponent* FindComponent(const char16_t* name) const;

 private:
  bool m_invalidContext = false;
};
