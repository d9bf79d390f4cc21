// View tables: "VQL VIEW", header statements, "COLUMNS n", a line of names, a line of types,
// "DATA", then one tab-separated row per line.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file.h"

namespace plat::audit {

struct ViewCell {
  std::string text;
  bool quoted = false;  // a text, written between double quotes
};

struct ViewColumn {
  std::string name;
  std::string type;  // "string", "integer" or "number"
};

struct ViewTable {
  std::string date;         // DATE
  std::string application;  // APPLICATION
  std::string title;        // TITLE, written when not empty
  std::string config;       // CONFIG, written when not empty
  std::vector<ViewColumn> columns;
  std::vector<std::vector<ViewCell>> rows;
};

// A text between double quotes as view tables and control-graph files hold it: a double quote
// inside is doubled and a line break becomes a blank, so that the text stays on its line.
std::string QuoteText(std::string_view text);

// Writes the table through a temporary file renamed into place, so that a failed write leaves
// no half-written table. A double quote inside a text is doubled and a line break becomes a
// blank, so that every row stays one line. Returns false when the file cannot be written.
bool WriteViewTable(const std::string& path, const ViewTable& table);

// Writes a view table a row at a time, as WriteViewTable does, for writers whose rows are not
// held as cells: the header and columns come from a table whose rows are not written, the rows
// from the cell calls. The table goes through plat::FileReplacer: renamed into place by Finish; a
// writer destroyed before, or a failed write, leaves the old table.
class ViewTableWriter {
 public:
  ViewTableWriter(const std::string& path, const ViewTable& header);
  ViewTableWriter(const ViewTableWriter&) = delete;
  ViewTableWriter& operator=(const ViewTableWriter&) = delete;

  void Text(std::string_view text);  // a quoted cell
  void Word(std::string_view text);  // a cell written as it stands
  void Number(long value);
  void Cell(const ViewCell& cell) { cell.quoted ? Text(cell.text) : Word(cell.text); }
  void EndRow();
  // Whole rows as a table of the same columns holds them (ReadViewTableKeepingRows), each ended.
  void Rows(std::string_view text);
  // The same; the first rows of a table whose text is kept are taken over rather than copied.
  void Rows(std::string&& text);
  // Called before any row: once in place, the table's rows stay in memory for the next
  // ReadViewTableKeepingRows of the file in this process, which then neither reads nor lexes
  // them again (the summary step adds to a large table and reads it again). Kept only when every
  // row is as that reader keeps rows; one table is kept at a time, and a change of the file since
  // lets it go.
  void KeepText();
  // The same for a table too large to hold twice: only the header is kept, and that every row is
  // as the reader keeps rows; the reader then takes the rows from the file without lexing them.
  void KeepForm();
  // Writes what is left and renames the table into place; false when anything failed.
  bool Finish();

 private:
  // Room for n more bytes after those held; the caller counts what it writes into used_.
  char* Room(std::size_t n) {
    if (buffer_.size() - used_ < n) Grow(n);
    return buffer_.data() + used_;
  }
  void Grow(std::size_t n);
  // The tab before every cell but a row's first.
  void Separate() {
    if (rowStarted_) {
      *Room(1) = '\t';
      ++used_;
    }
    rowStarted_ = true;
  }
  void Put(std::string_view text);
  void Flush();

  plat::FileReplacer out_;
  std::string buffer_;  // sized to what it can hold; the first used_ bytes are the text
  std::size_t used_ = 0;
  bool rowStarted_ = false;
  bool failed_ = false;
  // What KeepText keeps: the header and the rows written, and whether each row has the header's
  // cells, each as the reader keeps rows.
  bool flushed_ = false;
  bool keepText_ = false;
  bool keepForm_ = false;
  bool rowsAsWritten_ = true;
  std::size_t columns_ = 0;
  std::size_t cells_ = 0;     // of the row being written
  std::size_t headHeld_ = 0;  // the header's bytes still in buffer_
  std::string head_, rows_;
};

// Reads a view table; row cells keep their texts (quotes removed). Returns false when the file
// cannot be opened or has no "VQL VIEW" header; a missing "COLUMNS" gives no columns.
bool ReadViewTable(const std::string& path, ViewTable* table, std::string* error);

// Reads a view table as ReadViewTable does, but for a table whose rows WriteViewTable would write
// back as they stand: then their text goes into rows, ready for ViewTableWriter::Rows, and
// table->rows stays empty (a large table is added to without reading its cells). Otherwise rows
// is empty and table->rows holds the rows.
bool ReadViewTableKeepingRows(const std::string& path, ViewTable* table, std::string* rows,
                              std::string* error);

// The cells of one row as ReadViewTableKeepingRows keeps them (its line without the line break)
// for a table of count columns: each cell's text in the row as written, quotes included.
void KeptRowCells(std::string_view row, std::size_t count, std::vector<std::string_view>* cells);

// A kept cell's text as ReadViewTable gives it: quotes removed, doubled ones undone.
std::string KeptCellText(std::string_view cell);

}  // namespace plat::audit
