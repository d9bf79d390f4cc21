#include "mvdata/domain.h"

#include "mvdata/component.h"

CMvComponent* CMvApiDomain::FindComponent(const char16_t* name) const {
  const std::u16string_view wanted = name ? name : u"";
  for (MvPosition p = GetFirstComponentPosition(); p;) {
    CMvComponent* component = GetNextComponent(p);
    if (component->GetName() == wanted) return component;
  }
  return nullptr;
}
