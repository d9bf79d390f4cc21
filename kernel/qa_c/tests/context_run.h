// Runs selected contexts of the library over a small application through the engine and reads
// back the view tables they write.
#pragma once

#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <qa/audit.h>
#include <syn_c/c_conf.h>

#include "mrv_test/support.h"

namespace qa_c_test {

using Cells = std::vector<std::string>;

class ContextRun {
 public:
  // files: {relative path, text}; filter: the application's file patterns; conf: the parser's
  // predefined configuration (none when negative: another language); blocked: view tables that
  // cannot be written; lines: further selection lines.
  ContextRun(const std::vector<std::pair<std::string, std::string>>& files,
             const std::vector<std::string>& contexts, const char* filter, int conf = 2,
             const std::vector<std::string>& blocked = {},
             const std::vector<std::string>& lines = {})
      : app_("qa_c_app"), data_("qa_c_data") {
    if (conf >= 0) C_SetCurrentConf(C_PredefConfs[conf]);
    // A folder in the place of a view table keeps the table from being written.
    for (const std::string& name : blocked)
      std::filesystem::create_directories(std::filesystem::path(data_ / "out") / name);
    for (const auto& [path, text] : files) app_.Write(path, text);
    std::string selection = "CLEAR\n";
    for (const std::string& c : contexts) selection += "CONTEXT " + c + "\n";
    for (const std::string& l : lines) selection += l + "\n";
    std::string sel = data_.Write("selection.cfg", selection);
    EXPECT_EQ(Audit_LoadMetrics(sel.c_str(), 1), 0);
    std::string out = data_ / "out";
    status_ = Audit_Analyze(app_.Path().c_str(), out.c_str(), nullptr, filter, nullptr, nullptr, 0);
  }
  int Status() const { return status_; }
  std::string Out(const std::string& name) const { return data_ / ("out/" + name); }
  // The rows of a view table, cells unquoted.
  std::vector<Cells> Rows(const std::string& name) const {
    std::istringstream in(mrv::test::ReadFile(Out(name)));
    std::string line;
    while (std::getline(in, line) && line != "DATA") {}
    std::vector<Cells> rows;
    while (std::getline(in, line)) {
      Cells cells;
      std::istringstream fields(line);
      std::string cell;
      while (std::getline(fields, cell, '\t')) {
        if (cell.size() >= 2 && cell.front() == '"' && cell.back() == '"')
          cell = cell.substr(1, cell.size() - 2);
        cells.push_back(cell);
      }
      rows.push_back(cells);
    }
    return rows;
  }
  // The chosen columns of every row.
  std::vector<Cells> Columns(const std::string& name, std::initializer_list<int> columns) const {
    std::vector<Cells> picked;
    for (const Cells& row : Rows(name)) {
      Cells cells;
      for (int c : columns) cells.push_back(c < static_cast<int>(row.size()) ? row[c] : "?");
      picked.push_back(cells);
    }
    return picked;
  }

 private:
  mrv::test::ScratchDir app_, data_;
  int status_ = -1;
};

}  // namespace qa_c_test
