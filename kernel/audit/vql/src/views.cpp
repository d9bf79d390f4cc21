// The language's own functions: texts, and view tables read and written whole.
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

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

std::size_t ColumnOf(const ViewTable& view, const std::string& name) {
  std::size_t index = 0;
  while (index < view.columns.size() && view.columns[index].name != name) ++index;
  return index;
}

// exists(name): "1" when the file is a view table that can be read.
VQL_ValueU Exists(VQL_ExprP* arguments) {
  Text name = Evaluate(*arguments[0]);
  if (Failed(arguments)) return VQL_stringType->undefined();
  ViewTable view;
  std::string error;
  return ToValue(std::string(name && plat::audit::ReadViewTable(*name, &view, &error) ? "1" : "0"));
}

// update(target, source, keys, column): each row of the target takes the column's value from
// the first row of the source whose key columns (names separated by blanks) hold the same
// texts. A target without the column is left as it is.
VQL_ValueU Update(VQL_ExprP* arguments) {
  Text target = Evaluate(*arguments[0]);
  Text source = Evaluate(*arguments[1]);
  Text keys = Evaluate(*arguments[2]);
  Text column = Evaluate(*arguments[3]);
  if (Failed(arguments)) return VQL_stringType->undefined();
  if (!target || !source || !keys || !column) return Reported("update", "undefined argument");
  ViewTable into, from;
  std::string error;
  if (!plat::audit::ReadViewTable(*target, &into, &error) ||
      !plat::audit::ReadViewTable(*source, &from, &error))
    return Reported("update", error);
  std::vector<std::string> names;
  std::istringstream words(*keys);
  for (std::string word; words >> word;) names.push_back(word);
  std::vector<std::size_t> intoKeys, fromKeys;
  for (const std::string& name : names) {
    intoKeys.push_back(ColumnOf(into, name));
    fromKeys.push_back(ColumnOf(from, name));
    if (intoKeys.back() == into.columns.size() || fromKeys.back() == from.columns.size())
      return Reported("update", "no key column " + name);
  }
  std::size_t intoColumn = ColumnOf(into, *column), fromColumn = ColumnOf(from, *column);
  if (fromColumn == from.columns.size())
    return Reported("update", *source + " has no column " + *column);
  if (intoColumn == into.columns.size()) return ToValue(std::string("0"));
  auto keyOf = [](const std::vector<ViewCell>& row, const std::vector<std::size_t>& at) {
    std::string key;
    for (std::size_t i : at) key += (i < row.size() ? row[i].text : "") + '\t';
    return key;
  };
  std::map<std::string, const ViewCell*> values;
  for (const auto& row : from.rows)
    if (fromColumn < row.size()) values.emplace(keyOf(row, fromKeys), &row[fromColumn]);
  long updated = 0;
  for (auto& row : into.rows) {
    auto found = values.find(keyOf(row, intoKeys));
    if (found == values.end() || intoColumn >= row.size()) continue;
    row[intoColumn].text = found->second->text;
    ++updated;
  }
  if (!plat::audit::WriteViewTable(*target, into))
    return Reported("update", "cannot write " + *target);
  return ToValue(std::to_string(updated));
}

// append(input, output, condition, mapping): the rows of the input for which the condition is
// true, added to the output. Each column of the output takes, by the mapping (words
// "column=input column" or "column='text'"), an input column or a fixed text; otherwise the
// input column of its own name, else an empty text. An output that does not exist yet is made
// with the input's header, its columns and the mapped ones it lacks, when a row is added; an
// output no row is added to is left as it is.
VQL_ValueU Append(VQL_ExprP* arguments) {
  Text input = Evaluate(*arguments[0]);
  Text output = Evaluate(*arguments[1]);
  Text mapping = Evaluate(*arguments[3]);
  if (Failed(arguments)) return VQL_stringType->undefined();
  if (!input || !output || !mapping) return Reported("append", "undefined argument");
  ViewTable from, into;
  std::string error;
  if (!plat::audit::ReadViewTable(*input, &from, &error)) return Reported("append", error);
  struct Source {
    std::size_t column;  // in the input; its size for a fixed text
    std::string text;
  };
  std::map<std::string, Source> mapped;
  std::vector<std::string> order;
  std::istringstream words(*mapping);
  for (std::string word; words >> word;) {
    std::size_t equal = word.find('=');
    if (equal == std::string::npos || equal == 0) return Reported("append", "bad mapping " + word);
    std::string name = word.substr(0, equal), what = word.substr(equal + 1);
    Source source{from.columns.size(), ""};
    if (what.size() >= 2 && what.front() == '\'' && what.back() == '\'')
      source.text = what.substr(1, what.size() - 2);
    else if ((source.column = ColumnOf(from, what)) == from.columns.size())
      return Reported("append", *input + " has no column " + what);
    if (mapped.emplace(name, source).second) order.push_back(name);
  }
  // The input rows to add, chosen first: an append of none leaves the output as it is, unread.
  Run& run = *arguments[2]->run;
  std::vector<const std::vector<ViewCell>*> chosen;
  for (const auto& cells : from.rows) {
    Row row;
    for (std::size_t i = 0; i < cells.size() && i < from.columns.size(); ++i)
      row.emplace(from.columns[i].name, cells[i].text);
    run.rows.push_back(&row);
    bool keep = IsTrue(Evaluate(*arguments[2]));
    run.rows.pop_back();
    if (!run.failure.empty()) return VQL_stringType->undefined();
    if (keep) chosen.push_back(&cells);
  }
  if (chosen.empty()) return ToValue(std::string("0"));
  std::string unused, kept;  // kept: the output's rows as they stand, when they may be
  bool made = !plat::audit::ReadViewTableKeepingRows(*output, &into, &kept, &unused);
  if (made) {
    into = ViewTable{};
    into.date = from.date;
    into.application = from.application;
    into.config = from.config;
    into.columns = from.columns;
    for (const std::string& name : order)
      if (ColumnOf(into, name) == into.columns.size()) into.columns.push_back({name, "string"});
  }
  std::vector<Source> sources;
  for (const auto& column : into.columns) {
    auto found = mapped.find(column.name);
    sources.push_back(found != mapped.end() ? found->second
                                            : Source{ColumnOf(from, column.name), ""});
  }
  long added = 0;
  for (const std::vector<ViewCell>* row : chosen) {
    const std::vector<ViewCell>& cells = *row;
    std::vector<ViewCell> out;
    for (std::size_t i = 0; i < sources.size(); ++i) {
      const Source& source = sources[i];
      bool text = into.columns[i].type == "string";
      if (source.column < cells.size())
        out.push_back(ViewCell{cells[source.column].text, text});
      else
        out.push_back(ViewCell{source.text, text});
    }
    into.rows.push_back(std::move(out));
    ++added;
  }
  plat::audit::ViewTableWriter out(*output, into);
  out.KeepText();  // a table added to is often read again
  out.Rows(std::move(kept));
  for (const auto& row : into.rows) {
    for (const ViewCell& cell : row) out.Cell(cell);
    out.EndRow();
  }
  if (!out.Finish()) return Reported("append", "cannot write " + *output);
  return ToValue(std::to_string(added));
}

}  // namespace

void DeclareOwnFunctions() {
  const VQL_TypeP types[] = {VQL_stringType, VQL_stringType, VQL_stringType, VQL_stringType};
  VQL_DeclareFunction(Print, "print", VQL_stringType, 1, types);
  VQL_DeclareFunction(Defined, "defined", VQL_stringType, 1, types);
  VQL_DeclareFunction(Filter, "filter", VQL_stringType, 3, types);
  VQL_DeclareFunction(CountBy, "countby", VQL_stringType, 3, types);
  VQL_DeclareFunction(Exists, "exists", VQL_stringType, 1, types);
  VQL_DeclareFunction(Update, "update", VQL_stringType, 4, types);
  VQL_DeclareFunction(Append, "append", VQL_stringType, 4, types);
}

}  // namespace vql
