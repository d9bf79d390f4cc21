// The language's own functions: texts, and view tables read and written whole.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "vql_internal.h"

namespace vql {

namespace {

// names and types run in parallel, and a row holds one cell for each of them. ReadView refuses
// tables that break this, and WriteView relies on it when it looks up a cell's type by position.
struct View {
  std::vector<std::string> names;
  std::vector<std::string> types;
  std::vector<std::vector<std::string>> rows;
};

// columns only decides whether a last empty cell is dropped. With 2 columns, "a", tab, "b", tab
// splits into three cells and loses the empty third; "a", tab splits into two and keeps its empty
// second, which is a real value.
std::vector<std::string> SplitTabs(const std::string& line, std::size_t columns) {
  std::vector<std::string> cells;
  std::size_t start = 0;
  while (true) {
    std::size_t tab = line.find('\t', start);
    cells.push_back(line.substr(start, tab == std::string::npos ? tab : tab - start));
    if (tab == std::string::npos) break;
    start = tab + 1;
  }
  // Writers end every cell with a tab.
  if (cells.size() > columns && cells.back().empty()) cells.pop_back();
  return cells;
}

// Takes off the outer quotes and halves the doubled ones: "a""b" becomes a"b. The test on i + 2
// keeps the closing quote from being taken as the second of a pair. A cell without both outer
// quotes comes back unchanged.
std::string Unquote(const std::string& cell) {
  if (cell.size() < 2 || cell.front() != '"' || cell.back() != '"') return cell;
  std::string text;
  for (std::size_t i = 1; i + 1 < cell.size(); ++i) {
    text += cell[i];
    if (cell[i] == '"' && cell[i + 1] == '"' && i + 2 < cell.size()) ++i;
  }
  return text;
}

// Reads line by line and is stricter than a token reader: the first line must match exactly, and a
// row with the wrong number of cells fails the whole read. On failure error is set and view may be
// partly filled.
bool ReadView(const std::string& path, View& view, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read " + path;
    return false;
  }
  std::string line;
  auto next = [&]() {
    if (!std::getline(in, line)) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
  };
  if (!next() || line != "VQL VIEW") {
    error = path + " is not a view table";
    return false;
  }
  std::size_t columns = 0;
  // Header lines before COLUMNS are passed over and not kept in the View, so a table written from
  // it does not carry them.
  while (true) {
    if (!next()) {
      error = path + " has no COLUMNS line";
      return false;
    }
    if (line.rfind("COLUMNS ", 0) == 0) {
      // The 8 skips "COLUMNS " with its blank. Text that is no number gives 0, which is refused
      // below.
      columns = std::strtoul(line.c_str() + 8, nullptr, 10);
      break;
    }
  }
  if (columns == 0 || !next()) {
    error = path + " has no columns";
    return false;
  }
  view.names = SplitTabs(line, columns);
  if (!next()) line.clear();
  view.types = SplitTabs(line, columns);
  // The order matters: next() replaces line with the one that should be DATA, and runs only when
  // both counts fit.
  if (view.names.size() != columns || view.types.size() != columns || !next() || line != "DATA") {
    error = path + " has a malformed header";
    return false;
  }
  while (next()) {
    // A row of empty cells still has its tabs, so only truly blank lines are skipped here.
    if (line.empty()) continue;
    std::vector<std::string> cells = SplitTabs(line, columns);
    if (cells.size() != columns) {
      error = path + " has a row of " + std::to_string(cells.size()) + " cells";
      return false;
    }
    for (std::string& cell : cells) cell = Unquote(cell);
    view.rows.push_back(std::move(cells));
  }
  return true;
}

// Only cells of type string are quoted; others go out as they are. Line breaks become blanks
// because ReadView takes each line as one row.
std::string Cell(const std::string& text, const std::string& type) {
  if (type != "string") return text;
  std::string cell = "\"";
  for (char c : text) {
    if (c == '"') cell += '"';
    cell += c == '\n' || c == '\r' ? ' ' : c;
  }
  return cell + "\"";
}

// Written beside its place and renamed into it, so that no half-written table is left.
bool WriteView(const std::string& path, const View& view, std::string& error) {
  std::ostringstream out;
  out << "VQL VIEW\nCOLUMNS " << view.names.size() << "\n";
  for (const std::string& name : view.names) out << name << "\t";
  out << "\n";
  for (const std::string& type : view.types) out << type << "\t";
  out << "\nDATA\n";
  for (const auto& row : view.rows) {
    for (std::size_t i = 0; i < row.size(); ++i) out << Cell(row[i], view.types[i]) << "\t";
    out << "\n";
  }
  std::string temporary = path + ".tmp";
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    file << out.str();
    file.close();
    // Tested after close, which writes out the remaining data and can itself fail. A file that
    // could not be opened ends up here too.
    if (!file) {
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
      error = "cannot write " + path;
      return false;
    }
  }
  std::error_code failed;
  std::filesystem::rename(temporary, path, failed);
  if (failed) {
    std::filesystem::remove(temporary, failed);
    error = "cannot write " + path;
    return false;
  }
  return true;
}

// Prints the error and gives the function's undefined result. The run's failure is left alone, so
// this by itself does not stop the script.
VQL_ValueU Reported(const std::string& function, const std::string& error) {
  std::cerr << function << ": " << error << "\n";
  return VQL_stringType->undefined();
}

// True once an argument's evaluation failed: the script stops and the function does nothing.
bool Failed(VQL_ExprP* arguments) { return !arguments[0]->run->failure.empty(); }

VQL_ValueU Print(VQL_ExprP* arguments) {
  Text value = Evaluate(*arguments[0]);
  if (Failed(arguments)) return VQL_stringType->undefined();
  std::cout << (value ? *value : "undefined") << "\n" << std::flush;
  return ToValue(value);
}

VQL_ValueU Defined(VQL_ExprP* arguments) {
  return ToValue(std::string(Evaluate(*arguments[0]) ? "1" : "0"));
}

// filter(input, output, condition): the rows of the input for which the condition, evaluated
// with the row's columns as names, is true.
VQL_ValueU Filter(VQL_ExprP* arguments) {
  // Only the two table names are evaluated here. The condition stays an unevaluated expression
  // until a row is in place to give its names values.
  Text input = Evaluate(*arguments[0]);
  Text output = Evaluate(*arguments[1]);
  if (Failed(arguments)) return VQL_stringType->undefined();
  if (!input || !output) return Reported("filter", "undefined table name");
  View view;
  std::string error;
  if (!ReadView(*input, view, error)) return Reported("filter", error);
  Run& run = *arguments[2]->run;
  std::vector<std::vector<std::string>> kept;
  for (auto& cells : view.rows) {
    Row row;
    for (std::size_t i = 0; i < cells.size(); ++i) row.emplace(view.names[i], cells[i]);
    // run.rows holds a pointer to the local row, so it must be popped before the pass ends and
    // before the return on failure.
    run.rows.push_back(&row);
    bool keep = IsTrue(Evaluate(*arguments[2]));
    run.rows.pop_back();
    if (!run.failure.empty()) return VQL_stringType->undefined();
    if (keep) kept.push_back(std::move(cells));
  }
  // The input has been read whole and closed by now, so output may name the same file.
  view.rows = std::move(kept);
  if (!WriteView(*output, view, error)) return Reported("filter", error);
  return ToValue(std::to_string(view.rows.size()));
}

// countby(input, column, output): the column's values in the order they first appear, each
// with the number of its rows.
VQL_ValueU CountBy(VQL_ExprP* arguments) {
  Text input = Evaluate(*arguments[0]);
  Text column = Evaluate(*arguments[1]);
  Text output = Evaluate(*arguments[2]);
  if (Failed(arguments)) return VQL_stringType->undefined();
  if (!input || !column || !output) return Reported("countby", "undefined argument");
  View view;
  std::string error;
  if (!ReadView(*input, view, error)) return Reported("countby", error);
  std::size_t index = 0;
  while (index < view.names.size() && view.names[index] != *column) ++index;
  if (index == view.names.size()) return Reported("countby", *input + " has no column " + *column);
  // The counted column keeps its type, so its values are quoted as before; the counts go out bare.
  View counts{{*column, "count"}, {view.types[index], "integer"}, {}};
  std::map<std::string, std::size_t> places;
  std::vector<long> totals;
  for (const auto& cells : view.rows) {
    // The place is the number of rows so far, which is the index the new row is about to get.
    // Values b, a, b give b place 0 and a place 1, with totals 2 and 1. For a known value emplace
    // changes nothing and returns its old place.
    auto [place, fresh] = places.emplace(cells[index], counts.rows.size());
    if (fresh) {
      counts.rows.push_back({cells[index], ""});
      totals.push_back(0);
    }
    ++totals[place->second];
  }
  for (std::size_t i = 0; i < totals.size(); ++i) counts.rows[i][1] = std::to_string(totals[i]);
  if (!WriteView(*output, counts, error)) return Reported("countby", error);
  return ToValue(std::to_string(counts.rows.size()));
}

}  // namespace

// The functions share one list of types; the number before it says how many arguments each takes.
// It must cover the highest index the function reads: Filter uses arguments[2], so it needs 3.
void DeclareOwnFunctions() {
  const VQL_TypeP types[] = {VQL_stringType, VQL_stringType, VQL_stringType};
  VQL_DeclareFunction(Print, "print", VQL_stringType, 1, types);
  VQL_DeclareFunction(Defined, "defined", VQL_stringType, 1, types);
  VQL_DeclareFunction(Filter, "filter", VQL_stringType, 3, types);
  VQL_DeclareFunction(CountBy, "countby", VQL_stringType, 3, types);
}

}  // namespace vql
