// qa_cpp_graph's value string and record tables: fixed hash tables of records chained newest
// first, walked in bucket order by the table writers, so that the rows' order is the tables'.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

class GraphString {
 public:
  GraphString() = default;
  GraphString(const char* text) : text_(text != nullptr ? text : "") {}  // NOLINT: a text value
  GraphString(std::string text) : text_(std::move(text)) {}              // NOLINT: a text value
  GraphString& operator=(const char* text) {
    text_ = text != nullptr ? text : "";
    return *this;
  }
  const char* text() const { return text_.c_str(); }
  const std::string& str() const { return text_; }
  bool empty() const { return text_.empty(); }
  void DropLast() {
    if (!text_.empty()) text_.pop_back();
  }
  int Find(const GraphString& other) const {
    std::string::size_type at = text_.find(other.text_);
    return at == std::string::npos ? -1 : static_cast<int>(at);
  }
  bool ReplaceFirst(const char* what, const char* replacement) {
    std::string::size_type at = text_.find(what);
    if (at == std::string::npos) return false;
    text_.replace(at, std::char_traits<char>::length(what), replacement);
    return true;
  }
  bool StartsWith(const char* prefix) const { return text_.rfind(prefix, 0) == 0; }
  bool EndsWith(const char* suffix) const {
    std::string s(suffix);
    return text_.size() >= s.size() && text_.compare(text_.size() - s.size(), s.size(), s) == 0;
  }
  GraphString& operator+=(const GraphString& other) {
    text_ += other.text_;
    return *this;
  }
  friend GraphString operator+(const GraphString& a, const GraphString& b) {
    return GraphString(a.text_ + b.text_);
  }
  friend bool operator==(const GraphString& a, const GraphString& b) = default;

 private:
  std::string text_;
};

struct FunctionRecord {
  GraphString module;
  int start = 0, stop = 0, start_char = 0, stop_char = 0;
  GraphString name, signature, class_, return_;
  int type = 0, param_number = 0, storage = 0, node = 0, is_definition = 0;
  const GraphString& Key() const { return name; }
};

struct VariableRecord {
  GraphString module;
  int start = 0, stop = 0, start_char = 0, stop_char = 0;
  GraphString name, type, type_compl, signature;
  int use = 0, access = 0;
  GraphString namespace_, class_, function, scopeKind;
  int blockStart = 0, blockStop = 0, lookupBound = 0;
  std::int16_t complex = 0, storage = 0, template_ = 0;
  int paramCount = 0;
  const GraphString& Key() const { return name; }
};

struct InheritanceRecord {
  GraphString module;
  int start = 0, stop = 0, start_char = 0, stop_char = 0;
  GraphString class_, parent_class, attribute;
  const GraphString& Key() const { return class_; }
};

// One row of the call view: a call, a library node, a virtual-call link or a definition.
struct CallRecord {
  int node1 = 0;
  GraphString name;
  int type = 0;
  GraphString module;
  int start = 0, stop = 0, call_line = 0;
  int node2 = 0;
  const GraphString& Key() const { return name; }
};

constexpr int kGraphBuckets = 9973;

// h = h * 33 + c over the key's bytes taken as signed, on 32 bits, modulo the bucket count.
inline int GraphBucket(const std::string& key) {
  std::uint32_t h = 0;
  for (char c : key)
    h = h * 33u +
        static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(c)));
  return static_cast<int>(h % kGraphBuckets);
}

template <class Record>
class RecordTable {
 public:
  explicit RecordTable(int firstNode) : nextNode(firstNode) {}
  // A chain is kept oldest first; its head (the newest record) is its last element.
  std::vector<Record>& Chain(const GraphString& key) { return buckets_[GraphBucket(key.str())]; }
  void Insert(const Record& record) { Chain(record.Key()).push_back(record); }
  // Every record in bucket order, each chain from its head.
  template <class Visit>
  void Walk(Visit&& visit) const {
    for (const std::vector<Record>& chain : buckets_)
      for (auto it = chain.rbegin(); it != chain.rend(); ++it) visit(*it);
  }
  void Clear() {
    for (std::vector<Record>& chain : buckets_) std::vector<Record>().swap(chain);
  }
  int nextNode;

 private:
  std::array<std::vector<Record>, kGraphBuckets> buckets_;
};

struct GraphTables {
  RecordTable<FunctionRecord> functions{1};
  RecordTable<VariableRecord> variables{0};
  // The places in its chain of each variable record, by name, function and class: a lookup
  // reads only the records that can match (a large C file declares the same local names in
  // thousands of functions).
  std::unordered_map<std::string, std::vector<std::size_t>> variableScopes;
  RecordTable<InheritanceRecord> inheritance{0};
  // Numbered on from the functions once the declaration pass is over.
  RecordTable<CallRecord> calls{-1};
};

void WriteFunctionsView(const GraphTables& tables, std::FILE* out);
void WriteVariablesView(const GraphTables& tables, std::FILE* out);
void WriteInheritanceView(const GraphTables& tables, std::FILE* out);
