// Selection files: which standards, metrics and contexts run, with their parameters.
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_set>
#include <vector>

#include "engine_internal.h"

namespace plat::audit {

namespace {

// Words of one line: runs of non-blanks, or double-quoted texts where "" stands for one quote.
bool SplitLine(const std::string& line, std::vector<std::string>* words, std::string* error) {
  std::size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
      ++i;
      continue;
    }
    std::string word;
    if (line[i] == '"') {
      ++i;
      for (;;) {
        if (i >= line.size()) {
          *error = "unterminated text";
          return false;
        }
        if (line[i] == '"') {
          if (i + 1 < line.size() && line[i + 1] == '"') {
            word += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        word += line[i++];
      }
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
        word += line[i++];
    }
    words->push_back(word);
  }
  return true;
}

// A parameter list as the callbacks receive it; owns its texts and nested lists.
class ParameterValue {
 public:
  explicit ParameterValue(const std::string& name) { Text(&top_, name); }
  ~ParameterValue() {
    for (TListS* list : lists_) {
      TList_Destroy(list);
      delete list;
    }
    TList_Destroy(&top_);
  }
  ParameterValue(const ParameterValue&) = delete;
  ParameterValue& operator=(const ParameterValue&) = delete;

  TListS* Top() { return &top_; }
  TListS* NewTyped(const char* kind) {
    auto* list = new TListS{};
    lists_.push_back(list);
    Text(list, kind);
    TList_Append(&top_, list);
    return list;
  }
  TListS* NewInner(TListS* parent, const char* kind) {
    auto* list = new TListS{};
    lists_.push_back(list);
    Text(list, kind);
    TList_Append(parent, list);
    return list;
  }
  void Text(TListS* list, const std::string& text) {
    texts_.push_back(std::make_unique<std::string>(text));
    TList_Append(list, const_cast<char*>(texts_.back()->c_str()));
  }

 private:
  TListS top_ = {};
  std::vector<TListS*> lists_;
  std::vector<std::unique_ptr<std::string>> texts_;
};

bool ParseNumber(const std::string& word, float* value) {
  char* end = nullptr;
  *value = std::strtof(word.c_str(), &end);
  return !word.empty() && end != nullptr && *end == '\0';
}

// Parameters from word index `from` on: FORMAT f, MINMAX a b, STRING t, LIST ( t ... ),
// or DEFAULT alone (restore the default).
bool ParseParameters(const std::vector<std::string>& words, std::size_t from, ParameterValue* value,
                     std::string* format, bool* restore, std::string* error) {
  for (std::size_t i = from; i < words.size();) {
    const std::string& key = words[i];
    if (key == "DEFAULT" && i == from && words.size() == from + 1) {
      *restore = true;
      ++i;
    } else if (key == "FORMAT" && i + 1 < words.size()) {
      *format = words[i + 1];
      i += 2;
    } else if (key == "MINMAX" && i + 2 < words.size()) {
      float low, high;
      if (!ParseNumber(words[i + 1], &low) || !ParseNumber(words[i + 2], &high)) {
        *error = "MINMAX needs two numbers";
        return false;
      }
      TListS* typed = value->NewTyped("MINMAX");
      TList_Append(typed, Audit_FloatItem(low));
      TList_Append(typed, Audit_FloatItem(high));
      i += 3;
    } else if (key == "STRING" && i + 1 < words.size()) {
      value->Text(value->NewTyped("STRING"), words[i + 1]);
      i += 2;
    } else if (key == "LIST" && i + 1 < words.size() && words[i + 1] == "(") {
      // Elements are texts, except MINMAX and its two numbers: typed bounds (a rule that reads
      // bounds per kind of name).
      TListS* list = value->NewTyped("LIST");
      for (i += 2; i < words.size() && words[i] != ")";) {
        if (words[i] == "MINMAX") {
          float low, high;
          if (i + 2 >= words.size() || !ParseNumber(words[i + 1], &low) ||
              !ParseNumber(words[i + 2], &high)) {
            *error = "MINMAX in a LIST needs two numbers";
            return false;
          }
          TListS* bounds = value->NewInner(list, "MINMAX");
          TList_Append(bounds, Audit_FloatItem(low));
          TList_Append(bounds, Audit_FloatItem(high));
          i += 3;
        } else {
          value->Text(value->NewInner(list, "STRING"), words[i++]);
        }
      }
      if (i >= words.size()) {
        *error = "LIST without )";
        return false;
      }
      ++i;
    } else {
      *error = "unexpected " + key;
      return false;
    }
  }
  return true;
}

// The level named as the callback record names it, or a level number.
bool FindLevel(const std::string& word, int* level) {
  int count = audit_Environment != nullptr ? audit_Environment->levelCount : 0;
  for (int l = 0; l < count; ++l)
    if (LevelName(l) == word) {
      *level = l;
      return true;
    }
  char* end = nullptr;
  long n = std::strtol(word.c_str(), &end, 10);
  if (word.empty() || *end != '\0' || n < 0 || n > 1000) return false;
  *level = static_cast<int>(n);
  return true;
}

// The phase of a reading: the first reading of a record sets the defaults.
int PhaseOf(const void* record, bool restore) {
  if (restore) return 2;
  return Engine().parameterized.insert(record).second ? 0 : 1;
}

bool UserLine(const std::vector<std::string>& words, int select, std::string* error) {
  const std::string& kind = words[0];
  EngineState& engine = Engine();
  if (kind == "USERSTANDARD" && words.size() == 3 && engine.userStandard != nullptr) {
    AuditStandardS* record = engine.userStandard(words[1].c_str(), words[2].c_str());
    if (record != nullptr && select) record->selected = 1;
    if (record == nullptr) *error = "user standard " + words[1] + " not declared";
    return record != nullptr;
  }
  if (kind == "USERCONTEXT" && words.size() == 3 && engine.userContext != nullptr) {
    AuditContextS* record = engine.userContext(words[1].c_str(), words[2].c_str());
    if (record != nullptr && select) record->selected = 1;
    if (record == nullptr) *error = "user context " + words[1] + " not declared";
    return record != nullptr;
  }
  int level = 0;
  if (kind == "USERMETRIC" && words.size() == 4 && engine.userMetric != nullptr &&
      FindLevel(words[1], &level)) {
    AuditMetricS* record = engine.userMetric(words[2].c_str(), level, words[3].c_str());
    if (record != nullptr && select) record->selected = 1;
    if (record == nullptr) *error = "user metric " + words[2] + " not declared";
    return record != nullptr;
  }
  *error = "bad " + kind + " line";
  return false;
}

template <typename Record, typename F>
void EachRecord(const TListS& list, F&& f) {
  for (int i = 0; i < list.count; ++i) f(static_cast<Record*>(list.items[i]));
}

// Runs a standard's or metric's parameter callback and notes the contexts it selects as wanted
// by that record, those already selected included: the callback sees every context unselected.
template <typename F>
void NoteWantedContexts(const void* record, F&& call) {
  std::vector<int> before;
  EachRecord<AuditContextS>(audit_Contexts, [&](AuditContextS* c) {
    before.push_back(c->selected);
    c->selected = 0;
  });
  call();
  std::size_t i = 0;
  EachRecord<AuditContextS>(audit_Contexts, [&](AuditContextS* c) {
    if (c->selected) {
      std::vector<AuditContextS*>& wanted = Engine().contextsWanted[record];
      if (std::find(wanted.begin(), wanted.end(), c) == wanted.end()) wanted.push_back(c);
    }
    // A context declared by the call (a user context) keeps what the call gave it.
    if (i < before.size() && before[i]) c->selected = 1;
    ++i;
  });
}

// After a CLEAR of standards or metrics: a context that a cleared record wanted goes too, unless
// a CONTEXT line named it or a record still selected wants it. Otherwise one function metric
// read after the installation's rules would still run their contexts over the application.
void DropUnwantedContexts(const std::vector<const void*>& cleared) {
  EngineState& engine = Engine();
  std::unordered_set<const AuditContextS*> kept(engine.contextsNamed);
  auto keep = [&](const void* record) {
    auto found = engine.contextsWanted.find(record);
    if (found != engine.contextsWanted.end())
      kept.insert(found->second.begin(), found->second.end());
  };
  EachRecord<AuditStandardS>(audit_Standards, [&](AuditStandardS* r) {
    if (r->selected) keep(r);
  });
  EachRecord<AuditMetricS>(audit_Metrics, [&](AuditMetricS* r) {
    if (r->selected) keep(r);
  });
  for (const void* record : cleared) {
    auto found = engine.contextsWanted.find(record);
    if (found == engine.contextsWanted.end()) continue;
    for (AuditContextS* context : found->second)
      if (kept.count(context) == 0) context->selected = 0;
  }
}

// CLEAR [STANDARDS|METRICS|CONTEXTS]: clears selection flags, so that a file read after the
// installation's selections can narrow them.
bool ClearLine(const std::vector<std::string>& words, std::string* error) {
  std::string what = words.size() == 2 ? words[1] : "";
  if (words.size() > 2 ||
      (!what.empty() && what != "STANDARDS" && what != "METRICS" && what != "CONTEXTS")) {
    *error = "CLEAR takes STANDARDS, METRICS or CONTEXTS";
    return false;
  }
  std::vector<const void*> cleared;
  if (what.empty() || what == "STANDARDS")
    EachRecord<AuditStandardS>(audit_Standards, [&](AuditStandardS* r) {
      if (r->selected) cleared.push_back(r);
      r->selected = 0;
    });
  if (what.empty() || what == "METRICS")
    EachRecord<AuditMetricS>(audit_Metrics, [&](AuditMetricS* r) {
      if (r->selected) cleared.push_back(r);
      r->selected = 0;
    });
  if (what.empty() || what == "CONTEXTS") {
    EachRecord<AuditContextS>(audit_Contexts, [](AuditContextS* r) { r->selected = 0; });
    Engine().contextsNamed.clear();
  }
  DropUnwantedContexts(cleared);
  return true;
}

// Hands the value to a standard's or a context's parameter callback and selects the record when
// it is accepted: 0 accepted, 1 refused, -1 no such record.
template <typename Record>
int Give(Record* record, const char* what, const std::string& name, ParameterValue* value,
         bool restore, int select, std::string* error) {
  if (record == nullptr) {
    *error = std::string("unknown ") + what + " " + name;
    return -1;
  }
  int refused = 0;
  if (record->parameter != nullptr)
    NoteWantedContexts(record, [&] {
      Guarded("parameter " + name,
              [&] { refused = record->parameter(record, value->Top(), PhaseOf(record, restore)); });
    });
  if (refused == 0 && select) {
    record->selected = 1;
    if constexpr (std::is_same_v<Record, AuditContextS>) Engine().contextsNamed.insert(record);
  }
  return refused;
}

bool SelectionLine(const std::vector<std::string>& words, int select, std::string* error) {
  const std::string& kind = words[0];
  if (kind == "CLEAR") return ClearLine(words, error);
  if (kind.rfind("USER", 0) == 0) return UserLine(words, select, error);
  std::string format;
  bool restore = false;
  int refused = 0;
  if (kind == "METRIC") {
    int level = 0;
    if (words.size() < 3 || !FindLevel(words[1], &level)) {
      *error = "METRIC needs a level and a name";
      return false;
    }
    AuditMetricS* record = AuditMetric_FromName(level, words[2].c_str(), nullptr);
    if (record == nullptr) {
      *error = "unknown metric " + words[1] + " " + words[2];
      return false;
    }
    ParameterValue value(words[2]);
    if (!ParseParameters(words, 3, &value, &format, &restore, error)) return false;
    if (record->parameter != nullptr)
      NoteWantedContexts(record, [&] {
        Guarded("parameter " + words[2], [&] {
          refused = record->parameter(record, format.empty() ? nullptr : format.c_str(),
                                      value.Top(), PhaseOf(record, restore));
        });
      });
    if (refused == 0 && select) record->selected = 1;
  } else if (kind == "STANDARD" || kind == "CONTEXT") {
    if (words.size() < 2) {
      *error = kind + " needs a name";
      return false;
    }
    ParameterValue value(words[1]);
    if (!ParseParameters(words, 2, &value, &format, &restore, error)) return false;
    refused = kind == "STANDARD" ? Give(AuditStandard_FromName(words[1].c_str(), nullptr),
                                        "standard", words[1], &value, restore, select, error)
                                 : Give(AuditContext_FromName(words[1].c_str(), nullptr), "context",
                                        words[1], &value, restore, select, error);
    if (refused < 0) return false;
  } else {
    *error = "unknown statement " + kind;
    return false;
  }
  if (refused != 0) *error = "parameter refused";
  return refused == 0;
}

}  // namespace

}  // namespace plat::audit

int Audit_LoadMetrics(const char* file, int select) {
  using namespace plat::audit;
  std::ifstream in(file != nullptr ? file : "");
  if (!in) {
    AddHistory(std::string("Cannot read the selection file ") + (file != nullptr ? file : "(none)"),
               true);
    return 1;
  }
  // A refused line leaves its rule or metric unselected or with its old value: the user must
  // see it, whatever the verbosity.
  int refused = 0;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    std::vector<std::string> words;
    std::string error;
    bool ok = SplitLine(line, &words, &error);
    if (ok && (words.empty() || words[0][0] == '#')) continue;
    if (ok) ok = SelectionLine(words, select, &error);
    if (!ok) {
      ++refused;
      AddHistory(std::string(file) + ":" + std::to_string(number) + ": " + error + ": " + line,
                 true);
    }
  }
  return refused > 0 ? 2 : 0;
}
