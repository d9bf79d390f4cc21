// The language's own functions: texts, and view tables read and written whole.
#include <iostream>

#include "vql/view_table.h"
#include "vql_internal.h"

namespace vql {

namespace {

using plat::audit::ViewCell;
using plat::audit::ViewTable;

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
  Text input = Evaluate(*arguments[0]);
  Text output = Evaluate(*arguments[1]);
  if (Failed(arguments)) return VQL_stringType->undefined();
  if (!input || !output) return Reported("filter", "undefined table name");
  ViewTable view;
  std::string error;
  if (!plat::audit::ReadViewTable(*input, &view, &error)) return Reported("filter", error);
  Run& run = *arguments[2]->run;
  std::vector<std::vector<ViewCell>> kept;
  for (auto& cells : view.rows) {
    Row row;
    for (std::size_t i = 0; i < cells.size(); ++i) row.emplace(view.columns[i].name, cells[i].text);
    run.rows.push_back(&row);
    bool keep = IsTrue(Evaluate(*arguments[2]));
    run.rows.pop_back();
    if (!run.failure.empty()) return VQL_stringType->undefined();
    if (keep) kept.push_back(std::move(cells));
  }
  view.rows = std::move(kept);
  if (!plat::audit::WriteViewTable(*output, view))
    return Reported("filter", "cannot write " + *output);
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
  ViewTable view;
  std::string error;
  if (!plat::audit::ReadViewTable(*input, &view, &error)) return Reported("countby", error);
  std::size_t index = 0;
  while (index < view.columns.size() && view.columns[index].name != *column) ++index;
  if (index == view.columns.size())
    return Reported("countby", *input + " has no column " + *column);
  ViewTable counts;
  counts.date = view.date;
  counts.application = view.application;
  counts.config = view.config;
  counts.columns = {view.columns[index], {"count", "integer"}};
  std::map<std::string, std::size_t> places;
  std::vector<long> totals;
  for (const auto& cells : view.rows) {
    auto [place, fresh] = places.emplace(cells[index].text, counts.rows.size());
    if (fresh) {
      counts.rows.push_back({cells[index], ViewCell{}});
      totals.push_back(0);
    }
    ++totals[place->second];
  }
  for (std::size_t i = 0; i < totals.size(); ++i)
    counts.rows[i][1].text = std::to_string(totals[i]);
  if (!plat::audit::WriteViewTable(*output, counts))
    return Reported("countby", "cannot write " + *output);
  return ToValue(std::to_string(counts.rows.size()));
}

}  // namespace

void DeclareOwnFunctions() {
  const VQL_TypeP types[] = {VQL_stringType, VQL_stringType, VQL_stringType};
  VQL_DeclareFunction(Print, "print", VQL_stringType, 1, types);
  VQL_DeclareFunction(Defined, "defined", VQL_stringType, 1, types);
  VQL_DeclareFunction(Filter, "filter", VQL_stringType, 3, types);
  VQL_DeclareFunction(CountBy, "countby", VQL_stringType, 3, types);
}

}  // namespace vql
