#include "mvdata/generic.h"

#include "mvdata/project.h"

void CMvGenericObject::DetachFromParent() {
  CMvMapObject* parent = m_pParent;
  if (!parent) return;
  m_pParent = nullptr;
  if (auto* container = dynamic_cast<CMvContainer*>(parent)) {
    while (container->GenericObjectPresent(this)) container->RemoveGenericObject(this);
  }
  // Runs from the container's own destructor, while this is still a container.
  auto* self = dynamic_cast<CMvContainer*>(this);
  auto* project = dynamic_cast<CMvProject*>(parent);
  if (self && project) {
    while (project->ContainerPresent(self)) project->RemoveContainer(self);
  }
}
