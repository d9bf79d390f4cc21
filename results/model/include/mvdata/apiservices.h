// What the model asks of the API root that loads a project: answers to the project's script
// queries, its modules and its interpreter. The API root implements it; tests give a fake.
#pragma once

#include "nubbase/containers.h"
#include "nubbase/strings.h"

struct Tcl_Interp;

class CMvApiServices {
 public:
  virtual ~CMvApiServices() = default;
  // Each evaluates query (which ends in a blank) with the project's handle appended and
  // answers the evaluation status (0 for success); a failed evaluation answers nothing.
  virtual int GetProjectStringProp(const char16_t* query, SString& out) = 0;
  // The boolean answer (0 or 1); 0 when the answer is not a boolean.
  virtual int GetProjectBoolProp(const char16_t* query) = 0;
  virtual int GetProjectStringListProp(const char16_t* query, SVector<SString>& out) = 0;
  // 1 when module is among the project's modules.
  virtual int ModuleActivated(const char16_t* module) = 0;
  // The interpreter that offers the metric definitions to the project's scripts.
  virtual Tcl_Interp* GetInterp() = 0;
};
