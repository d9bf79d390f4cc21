// The names of a project's tests, for naming many new tests in a row (a merge of thousands of
// runs of one test): the rule of CMvProject::GetTestName, in time linear in the names instead of
// a walk over every test for every number tried.
#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>

#include "nubbase/strings.h"

class CMvProject;

class CMvTestNames {
 public:
  // The names the project's tests carry now.
  explicit CMvTestNames(const CMvProject& project);

  // The first name the rule finds free; with take, it is not free from then on.
  SString Free(SString candidate, bool take);

 private:
  bool Taken(const SString& name) const;

  // Compared without regard to case: kept lower-cased.
  std::unordered_set<std::u16string> taken_;
  // By numbered stem ("name_", lower-cased): the first number not yet found taken. Names are
  // only ever added, so the numbers below it stay taken.
  std::unordered_map<std::u16string, int> next_;
};
