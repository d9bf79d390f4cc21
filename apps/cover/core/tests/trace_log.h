// Test doubles of the reader's tests: an importer that logs each record it gets and a message
// sink that logs each line and box, one text line each, in call order.
#pragma once

#include <string>
#include <string_view>

#include "cover/import_messages.h"
#include "cover/trace_reader.h"
#include "nubbase/format.h"

namespace mrv::test {

// Carriage returns and NUL bytes made visible.
inline std::string Visible(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\r')
      out += "\\r";
    else if (c == '\0')
      out += "\\0";
    else
      out += c;
  }
  return out;
}

class LogMessages : public CImportMessages {
 public:
  explicit LogMessages(std::string& log) : log_(log) {}
  void AddMessageText(const SString& line) override { log_ += "line " + nub::ToUtf8(line) + "\n"; }
  void ShowErrorBox(int id, const SString& text) override {
    log_ += "box " + std::to_string(id) + " " + nub::ToUtf8(text) + "\n";
  }

 private:
  std::string& log_;
};

class LogImporter : public CTraceImporter {
 public:
  explicit LogImporter(std::string& log) : log_(log) {}
  void ImportDdpHit(std::string_view component, int ddp, std::string_view date) override {
    log_ += "hit " + Visible(component) + " " + std::to_string(ddp) + " " + Visible(date) + "\n";
  }
  void ImportDdpCount(std::string_view component, int ddp, int increment) override {
    log_ += "count " + Visible(component) + " " + std::to_string(ddp) + " " +
            std::to_string(increment) + "\n";
  }
  void ImportCall(std::string_view caller, std::string_view callee, int increment) override {
    log_ +=
        "call " + Visible(caller) + " " + Visible(callee) + " " + std::to_string(increment) + "\n";
  }
  void ImportDecisionVector(std::string_view component, int decision, int outcome,
                            std::string_view vector) override {
    log_ += "vector " + Visible(component) + " " + std::to_string(decision) + " " +
            std::to_string(outcome) + " " + Visible(vector) + "\n";
  }

 private:
  std::string& log_;
};

}  // namespace mrv::test
