// A fake language library for the engine's tests: three levels (module, functions,
// application), a context, a module metric, an application metric and one rule, each
// callback writing a line into the trace.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <vmcore/exception.h>

#include "mrv_test/support.h"
#include "qa/audit.h"

namespace fake {

namespace fs = std::filesystem;

// Wraps the shared test directory so that tests can read its path as a plain string and write
// files into it by relative name.
struct ScratchDir {
  std::string File(const std::string& name, const std::string& text) const {
    return dir.Write(name, text);
  }
  // Must stay declared before path: members are initialised in declaration order, and path is
  // computed from dir.
  mrv::test::ScratchDir dir{"mrv_audit"};
  std::string path = dir.Path().string();
};

// Holds one test's state and the records the engine works on. The callbacks capture nothing, so
// they find this state through Self(); keep one instance alive at a time, since a second would
// take over the pointer and the first destructor to run would set it to null.
struct Library {
  std::vector<std::string> trace;
  std::string applicationDir, dataDir, current, listFile;
  TListS files = {};
  TListS moduleItems = {}, applicationItems = {}, noItems = {};
  std::vector<std::string> lastFile;
  int tree = 0;  // the "tree" item of the current module
  audit_EnvironmentS env = {};
  AuditContextS context = {};
  AuditMetricS lines = {}, total = {};
  AuditStandardS rule = {};
  // What the parameter callbacks received: name, format, items, phase.
  std::vector<std::string> parameters;
  // Returned by Record after it has noted the parameter, so a nonzero value makes the parameter
  // callbacks refuse while the test can still see what they received.
  int refuse = 0;
  std::function<void()> onContext;  // run by the context's compute
  std::string raiseIn;              // the rule's check raises a kernel exception in this module
  std::string raiseValueIn;         // so does the "lines" metric's value, in this module
  // Extra violations of the rule in every module: items whose position names the given module
  // ("" for the current one), and user violations as they are given.
  std::vector<std::pair<int, std::string>> placed;
  // Lists handed to the engine hold addresses of these elements, as they do of those in placed.
  // Growing either vector while such a list is in use would leave dangling pointers.
  std::vector<AuditUserViolationS> userFound;
  TListS userItems = {};

  // The static sits in an inline member function, so every source file that includes this header
  // shares one pointer.
  static Library*& Self() {
    static Library* self = nullptr;
    return self;
  }
  static Library& L() { return *Self(); }

  Library() {
    Self() = this;
    env.levelName = [](int level) -> const char* {
      static const char* const names[] = {"module", "functions", "application"};
      return level >= 0 && level < 3 ? names[level] : "unknown level";
    };
    env.levelCount = 3;
    env.setApplication = [](const char* a, const char* d, const char*, const char* list,
                            const char*) {
      L().trace.push_back("setApplication");
      L().applicationDir = a;
      L().dataDir = d;
      // The list file may be null and is then kept as empty text; the application and data
      // directories are assigned directly and must not be null.
      L().listFile = list != nullptr ? list : "";
    };
    env.endApplication = [] { L().trace.push_back("endApplication"); };
    env.applicationFiles = [] {
      L().trace.push_back("applicationFiles");
      // The directory is scanned only while the list is empty, so later calls return the same name
      // pointers. They belong to this object until its destructor frees them.
      if (L().files.count == 0) Audit_FilterFiles(&L().files, L().applicationDir.c_str(), "*.c");
      return &L().files;
    };
    env.parseFile = [](const char* file, const char* mode) {
      L().trace.push_back(std::string("parse ") + file + " " + mode);
      L().current = file;
      // Setting count to zero drops the previous module's items but keeps the list's storage for
      // reuse.
      L().moduleItems.count = 0;
      TList_Append(&L().moduleItems, &L().tree);
      L().applicationItems.count = 0;
      // Needs a filled file list, because the last entry is read by index. The application item
      // exists only once the last module has been parsed: with a.c and b.c, level 2 is empty
      // during a.c and has one item during b.c.
      const char* last = static_cast<const char*>(L().files.items[L().files.count - 1]);
      if (L().current == last) TList_Append(&L().applicationItems, nullptr);
    };
    // Ending a module frees what the rule found in it, as a language library does.
    env.endModule = [] {
      L().trace.push_back("end " + L().current);
      L().rule.violations.count = 0;
    };
    env.currentModule = [] { return L().current.c_str(); };
    env.levelItems = [](int level) -> TListS* {
      if (level == 0) return &L().moduleItems;
      if (level == 2) return &L().applicationItems;
      // Level 1, functions, lands here with any unknown level, so nothing is ever found to measure
      // there.
      return &L().noItems;
    };
    env.itemFirstList = [](AuditStandardS* r) { return &r->violations; };
    // Rebuilds the list from userFound on each call, so a test may change the violations between
    // calls. The items point into the vector and are not owned by the list.
    env.itemSecondList = [](AuditStandardS*) {
      L().userItems.count = 0;
      for (AuditUserViolationS& v : L().userFound) TList_Append(&L().userItems, &v);
      return &L().userItems;
    };
    env.measureString = [](void* item) -> const char* {
      // Items are told apart by address: the tree member stands for the current module, and
      // anything else, including the null application item, is the application.
      return item == &L().tree ? L().current.c_str() : "application";
    };
    env.filePosition = [](void* item) {
      // Placed violations are recognised by the address of their line number. An entry {12, "b.h"}
      // yields b.h with the range 12 to 13; items not found here get the fixed range 3 to 9.
      for (auto& [line, module] : L().placed)
        if (item == &line) return Query_FilePositionMake(module.c_str(), line, line + 1);
      return Query_FilePositionMake(item == &L().tree ? L().current.c_str() : "application", 3, 9);
    };
    env.firstLine = [](void*) { return 2; };
    // The callback table is complete before the engine gets it, and the records are declared only
    // afterwards.
    Audit_Init(&env);

    AuditContext_Declare(
        &context, "ctx", [](AuditContextS* r) { return r->name; },
        [](AuditContextS* r, TListS* v, int phase) { return Record(r->name, nullptr, v, phase); },
        [](AuditContextS*) { L().trace.push_back("ctx start"); },
        [](AuditContextS*) {
          L().trace.push_back("ctx compute " + L().current);
          if (L().onContext) L().onContext();
        },
        [](AuditContextS*) { L().trace.push_back("ctx end"); });
    AuditMetric_Declare(
        &lines, "lines", [](AuditMetricS* r) { return r->name; }, Parameter,
        [](AuditMetricS*) { L().trace.push_back("compute lines " + L().current); },
        [](AuditMetricS*) {},
        [](AuditMetricS*, void*) -> Audit_Word {
          L().trace.push_back("value lines " + L().current);
          // The trace line is written before the exception, so a test can see that the value was
          // asked for even when none comes back.
          if (L().current == L().raiseValueIn) _Exception_Raise(&EX_ANY, nullptr);
          return static_cast<Audit_Word>(L().current.size());
        },
        [](AuditMetricS* r, void*) {
          // The value is the length of the module's name, and both bounds are inclusive. With
          // bounds 2 and 7, "a.c" has length 3 and passes, while "sub/deep/d.cpp" has length 14
          // and does not.
          int v = static_cast<int>(L().current.size());
          return v >= r->currentMin.i && v <= r->currentMax.i ? 1 : 0;
        },
        0, query_IntegerType);
    AuditMetric_Declare(
        &total, "total", [](AuditMetricS* r) { return r->name; }, Parameter,
        [](AuditMetricS*) { L().trace.push_back("compute total " + L().current); },
        [](AuditMetricS*) {},
        [](AuditMetricS*, void*) -> Audit_Word {
          L().trace.push_back("value total " + L().current);
          // The word carries the bits of the float. A plain conversion to an integer word would
          // cut 2.5 down to 2.
          return Query_WordFromFloat(2.5f);
        },
        [](AuditMetricS*, void*) { return 1; }, 2, query_NumberType);
    AuditStandard_Declare(
        &rule, "nofoo", [](AuditStandardS*) -> const char* { return "no \"foo\" here"; },
        [](AuditStandardS* r, TListS* v, int phase) { return Record(r->name, nullptr, v, phase); },
        [](AuditStandardS* r) {
          L().trace.push_back("check nofoo " + L().current);
          if (L().current == L().raiseIn) _Exception_Raise(&EX_ANY, nullptr);
          // Only a.c breaks the rule by itself; the placed entries are added in every module that
          // is checked.
          if (L().current == "a.c") TList_Append(&r->violations, &L().tree);
          for (auto& p : L().placed) TList_Append(&r->violations, &p.first);
        },
        [](AuditStandardS* r) { r->violations.count = 0; }, nullptr, nullptr);
  }

  // The file names are freed one by one before their list goes. The other lists point at members
  // or vector elements, so only their own storage is released, and the engine is detached before
  // Self() becomes null.
  ~Library() {
    for (int i = 0; i < files.count; ++i) Audit_StrFree(static_cast<char*>(files.items[i]));
    TList_Destroy(&files);
    TList_Destroy(&moduleItems);
    TList_Destroy(&applicationItems);
    TList_Destroy(&rule.violations);
    TList_Destroy(&userItems);
    Audit_Init(nullptr);
    Self() = nullptr;
  }

  // Writes the received value as text: name | format | items | phase.
  static int Record(const char* name, const char* format, TListS* value, int phase) {
    std::string text = std::string(name) + " | " + (format != nullptr ? format : "-") + " |";
    for (int i = 0; i < value->count; ++i) {
      // Item 0 is the record's name as plain text. Each later item is itself a list whose first
      // entry names its kind, which decides how the rest is read.
      if (i == 0) {
        text += std::string(" ") + static_cast<const char*>(value->items[0]);
        continue;
      }
      auto* typed = static_cast<TListS*>(value->items[i]);
      std::string kind = static_cast<const char*>(typed->items[0]);
      text += " " + kind;
      for (int j = 1; j < typed->count; ++j) {
        if (kind == "MINMAX") {
          char buffer[32];
          std::snprintf(buffer, sizeof buffer, " %g",
                        static_cast<double>(Audit_ItemFloat(typed->items[j])));
          text += buffer;
        } else if (kind == "STRING") {
          text += std::string(" ") + static_cast<const char*>(typed->items[j]);
        } else if (auto* inner = static_cast<TListS*>(typed->items[j]);
                   std::string(static_cast<const char*>(inner->items[0])) == "MINMAX") {
          char buffer[64];
          std::snprintf(buffer, sizeof buffer, " MINMAX %g %g",
                        static_cast<double>(Audit_ItemFloat(inner->items[1])),
                        static_cast<double>(Audit_ItemFloat(inner->items[2])));
          text += buffer;
        } else {
          text += std::string(" ") + static_cast<const char*>(inner->items[1]);
        }
      }
    }
    L().parameters.push_back(text + " | " + std::to_string(phase));
    return L().refuse;
  }

  // Keeps MINMAX bounds as integers, truncated.
  static int Parameter(AuditMetricS* r, const char* format, TListS* value, int phase) {
    // A refusal returns before any bound is touched, so the metric keeps its earlier limits.
    if (Record(r->name, format, value, phase) != 0) return 1;
    // Phase 2 restores the defaults and reads no items. Phase 0 sets current and default bounds
    // together, and any other phase changes the current ones only.
    if (phase == 2) {
      r->currentMin = r->defaultMin;
      r->currentMax = r->defaultMax;
      return 0;
    }
    for (int i = 1; i < value->count; ++i) {
      auto* typed = static_cast<TListS*>(value->items[i]);
      if (std::string(static_cast<const char*>(typed->items[0])) != "MINMAX") continue;
      // The cast cuts towards zero, so MINMAX 2.9 7.9 is kept as 2 and 7.
      r->currentMin.i = static_cast<int>(Audit_ItemFloat(typed->items[1]));
      r->currentMax.i = static_cast<int>(Audit_ItemFloat(typed->items[2]));
      if (phase == 0) {
        r->defaultMin = r->currentMin;
        r->defaultMax = r->currentMax;
      }
    }
    return 0;
  }
};

}  // namespace fake
