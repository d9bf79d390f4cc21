// Writing view tables: the exact text, long tables written in pieces, and failed or abandoned
// writes that must leave no table behind.
#include "vql/view_table.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using plat::audit::ReadViewTable;
using plat::audit::ViewCell;
using plat::audit::ViewTable;
using plat::audit::ViewTableWriter;
using plat::audit::WriteViewTable;

class ViewTables : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("view_table_test_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // The names in the folder: what a write leaves beside its table.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  static ViewTable Header() {
    ViewTable table;
    table.date = "2026.12.17 05:00:00";
    table.application = "/app \"one\"";
    table.columns = {{"module", "string"}, {"line", "integer"}, {"text", "string"}};
    return table;
  }

  fs::path dir_;
};

TEST_F(ViewTables, TextsAreQuotedAndKeptOnTheirLine) {
  ViewTable table = Header();
  table.title = "Rules";
  table.config = "a\nb";
  table.rows = {
      {{"a.c", true}, {"3", false}, {"say \"hi\"", true}},
      {{"", true}, {"-1", false}, {"two\r\nlines\n", true}},
      {{"\"", true}, {"0", false}, {"\"\"", true}},
  };
  std::string path = (dir_ / "t.dat").string();
  ASSERT_TRUE(WriteViewTable(path, table));
  EXPECT_EQ(Read(path),
            "VQL VIEW\nDATE string \"2026.12.17 05:00:00\"\nTITLE string \"Rules\"\n"
            "APPLICATION string \"/app \"\"one\"\"\"\nCONFIG string \"a b\"\nCOLUMNS 3\n"
            "module\tline\ttext\t\nstring\tinteger\tstring\t\nDATA\n"
            "\"a.c\"\t3\t\"say \"\"hi\"\"\"\n"
            "\"\"\t-1\t\"two  lines \"\n"
            "\"\"\"\"\t0\t\"\"\"\"\"\"\n");
  EXPECT_EQ(Names(), std::vector<std::string>{"t.dat"});
}

// A table far longer than what the writer holds at once reads back whole, cell for cell; the
// row writer gives the same text as the table writer.
TEST_F(ViewTables, LongTablesReadBackWhole) {
  ViewTable table = Header();
  std::string path = (dir_ / "long.dat").string();
  std::string rowPath = (dir_ / "rows.dat").string();
  ViewTableWriter rows(rowPath, table);
  for (int i = 0; i < 20000; ++i) {
    std::string text(static_cast<std::size_t>(i % 97), i % 5 == 0 ? '"' : 'x');
    table.rows.push_back({{"m" + std::to_string(i % 3) + ".c", true},
                          {std::to_string(i * 7 - 500), false},
                          {text, true}});
    rows.Text(table.rows.back()[0].text);
    rows.Number(i * 7 - 500);
    rows.Text(text);
    rows.EndRow();
  }
  // The widest numbers, and a row longer than all that the writer held before, mostly quotes.
  for (long number : {std::numeric_limits<long>::min(), std::numeric_limits<long>::max()}) {
    std::string text(300000, '"');
    text[7] = '\n';
    table.rows.push_back({{"m.c", true}, {std::to_string(number), false}, {text, true}});
    rows.Text("m.c");
    rows.Number(number);
    rows.Text(text);
    rows.EndRow();
  }
  ASSERT_TRUE(WriteViewTable(path, table));
  ASSERT_TRUE(rows.Finish());
  EXPECT_EQ(Read(rowPath), Read(path));

  ViewTable back;
  std::string error;
  ASSERT_TRUE(ReadViewTable(path, &back, &error)) << error;
  ASSERT_EQ(back.rows.size(), table.rows.size());
  for (std::size_t i = 0; i < table.rows.size(); ++i)
    for (std::size_t j = 0; j < 3; ++j) {
      std::string text = table.rows[i][j].text;
      std::replace(text.begin(), text.end(), '\n', ' ');  // a line break reads back a blank
      ASSERT_EQ(back.rows[i][j].text, text) << "row " << i << " cell " << j;
      ASSERT_EQ(back.rows[i][j].quoted, table.rows[i][j].quoted) << "row " << i;
    }
}

// Rows as a hand-written table holds them: a text with doubled quotes, one cut by the end of its
// line (read as it stands, unquoted), numbers, words and other characters, and a last row cut
// short, whose missing values are empty.
TEST_F(ViewTables, RowsReadAsTheirTokensSay) {
  std::string path = (dir_ / "hand.dat").string();
  {
    std::ofstream out(path, std::ios::binary);
    out << "VQL VIEW\nCOLUMNS 2\na\tb\t\nstring\tstring\t\nDATA\n"
           "\"a\"\"b\"\tword\n\"cut here\n-3.5e+2\t\"x\"\n\"\"\"\"\t+\n\"only\"\ntail\n";
  }
  ViewTable table;
  std::string error;
  ASSERT_TRUE(ReadViewTable(path, &table, &error)) << error;
  const std::vector<std::vector<std::pair<std::string, bool>>> expected = {
      {{"a\"b", true}, {"word", false}},
      {{"cut here", false}, {"-3.5e+2", false}},
      {{"x", true}, {"\"", true}},
      {{"+", false}, {"only", true}},
      {{"tail", false}, {"", false}}};
  ASSERT_EQ(table.rows.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i)
    for (std::size_t j = 0; j < 2; ++j) {
      EXPECT_EQ(table.rows[i][j].text, expected[i][j].first) << "row " << i << " cell " << j;
      EXPECT_EQ(table.rows[i][j].quoted, expected[i][j].second) << "row " << i << " cell " << j;
    }
}

// A table's rows are kept as they stand only when writing their cells would give the same text;
// either way, a table written from what was read is the one ReadViewTable and WriteViewTable give.
TEST_F(ViewTables, RowsAreKeptOnlyWhenWrittenAlike) {
  const struct {
    const char* rows;
    bool kept;
  } cases[] = {
      {"", true},
      {"\"a.c\"\t3\t\"say \"\"hi\"\"\"\n\"\"\t-1\tword\n", true},
      {"\"a.c\"\t+\t\"x\"\n", true},
      {"\"a\tb.c\"\t3\t\"\"\"\"\n", true},                // a tab and a lone quote in texts
      {"\"a.c\"\t\t\"x\"\n", false},                      // an empty cell not quoted
      {"\"a.c\"\t 3\t\"x\"\n", false},                    // a blank before a cell
      {"\"a.c\"\t3\t\"x\r\"\n", false},                   // a carriage return, written a blank
      {"\"a.c\"\t3\t\"cut\n\"b\"\n", false},              // a text cut by its line's end
      {"\"a.c\"\t3\n", false},                            // a last row cut short
      {"\"a.c\"\t3\t\"x\"\t\"a.c\"\t4\t\"y\"\n", false},  // two rows on a line
      {"\"a.c\"\t3\t\"x\"", false},                       // no line break after the last row
  };
  for (const auto& c : cases) {
    const std::string path = (dir_ / "t.dat").string();
    {
      std::ofstream out(path, std::ios::binary);
      out << "VQL VIEW\nDATE string \"d\"\nAPPLICATION string \"/app\"\nCOLUMNS 3\n"
             "module\tline\ttext\t\nstring\tinteger\tstring\t\nDATA\n"
          << c.rows;
    }
    ViewTable whole, header;
    std::string kept, error;
    ASSERT_TRUE(ReadViewTable(path, &whole, &error)) << error;
    ASSERT_TRUE(plat::audit::ReadViewTableKeepingRows(path, &header, &kept, &error)) << error;
    EXPECT_EQ(kept, c.kept ? c.rows : "") << c.rows;
    EXPECT_EQ(header.rows.empty(), c.kept) << c.rows;
    // Each kept row splits into the cells ReadViewTable reads.
    std::istringstream lines(kept);
    std::size_t at = 0;
    std::vector<std::string_view> cells;
    for (std::string line; std::getline(lines, line); ++at) {
      plat::audit::KeptRowCells(line, 3, &cells);
      ASSERT_LT(at, whole.rows.size()) << c.rows;
      ASSERT_EQ(cells.size(), 3u) << line;
      for (std::size_t j = 0; j < 3; ++j) {
        EXPECT_EQ(plat::audit::KeptCellText(cells[j]), whole.rows[at][j].text) << line;
        EXPECT_EQ(cells[j].front() == '"', whole.rows[at][j].quoted) << line;
      }
    }
    if (c.kept) {
      EXPECT_EQ(at, whole.rows.size()) << c.rows;
    }
    const std::string wholePath = (dir_ / "whole.dat").string();
    const std::string keptPath = (dir_ / "kept.dat").string();
    ASSERT_TRUE(WriteViewTable(wholePath, whole));
    ViewTableWriter out(keptPath, header);
    out.Rows(kept);
    for (const auto& row : header.rows) {
      for (const ViewCell& cell : row) out.Cell(cell);
      out.EndRow();
    }
    ASSERT_TRUE(out.Finish());
    EXPECT_EQ(Read(keptPath), Read(wholePath)) << c.rows;
  }
}

// A table whose text (or only the form of its rows) its writer kept reads as the same bytes read
// from a file: header, cells and whether the rows are kept, once taken from memory and then from
// the file; another table read between leaves it kept, and a table changed since it was written
// reads as it now is.
TEST_F(ViewTables, KeptTextReadsAsTheFileReads) {
  using plat::audit::ReadViewTableKeepingRows;
  struct Cell {
    char kind;  // 't' text, 'n' number, 'w' word, '.' end of row
    const char* text;
  };
  const struct {
    const char* rows;  // handed to Rows first
    std::vector<Cell> cells;
    bool kept;
  } cases[] = {
      {"", {{'t', "a.c"}, {'n', "3"}, {'t', "say \"hi\""}, {'.', ""}}, true},
      {"\"k.c\"\t1\t\"x\"\n", {{'w', "\"b.c\""}, {'n', "-1"}, {'w', "word"}, {'.', ""}}, true},
      {"", {{'t', "a.c"}, {'n', "3"}, {'t', "x\ry\nz"}, {'.', ""}}, true},
      {"", {{'t', "a.c"}, {'w', ""}, {'t', "x"}, {'.', ""}}, false},     // an empty word
      {"", {{'t', "a.c"}, {'w', "a b"}, {'t', "x"}, {'.', ""}}, false},  // two words in one
      {"", {{'t', "a.c"}, {'n', "3"}, {'.', ""}}, false},                // a row cut short
      {"", {{'t', "a.c"}, {'n', "3"}, {'t', "x"}}, false},               // a row not ended
  };
  const std::string path = (dir_ / "t.dat").string();
  const std::string copy = (dir_ / "copy.dat").string();
  auto read = [](const std::string& from) {
    ViewTable table;
    std::string kept, error;
    EXPECT_TRUE(ReadViewTableKeepingRows(from, &table, &kept, &error)) << error;
    std::vector<std::string> cells = {table.date, table.application, kept};
    for (const auto& column : table.columns) cells.push_back(column.name + ":" + column.type);
    for (const auto& row : table.rows)
      for (const ViewCell& cell : row) cells.push_back((cell.quoted ? "q:" : "w:") + cell.text);
    return std::pair{cells, !kept.empty() || table.rows.empty()};
  };
  auto keep = [](ViewTableWriter& out, bool form) { form ? out.KeepForm() : out.KeepText(); };
  for (bool form : {false, true})
    for (const auto& c : cases) {
      ViewTableWriter out(path, Header());
      keep(out, form);
      out.Rows(std::string(c.rows));
      for (const Cell& cell : c.cells) {
        if (cell.kind == 't') out.Text(cell.text);
        if (cell.kind == 'n') out.Number(std::stol(cell.text));
        if (cell.kind == 'w') out.Word(cell.text);
        if (cell.kind == '.') out.EndRow();
      }
      ASSERT_TRUE(out.Finish());
      fs::copy_file(path, copy, fs::copy_options::overwrite_existing);
      const auto fromFile = read(copy);  // another table: this one stays kept
      EXPECT_EQ(fromFile.second, c.kept) << c.rows << form;
      EXPECT_EQ(read(path), fromFile) << c.rows << form;
      EXPECT_EQ(read(path), fromFile) << c.rows << form;  // taken once, then read from the file
    }
  // Changed since it was written: renamed over, or added to in place.
  for (bool form : {false, true})
    for (bool inPlace : {false, true}) {
      ViewTableWriter out(path, Header());
      keep(out, form);
      out.Text("a.c");
      out.Number(1);
      out.Text("x");
      out.EndRow();
      ASSERT_TRUE(out.Finish());
      const std::string more = "\"b.c\"\t2\t\"y\"\n";
      if (inPlace) {
        std::ofstream(path, std::ios::binary | std::ios::app) << more;
      } else {
        const std::string text = Read(path) + more;
        std::ofstream(copy, std::ios::binary) << text;
        fs::rename(copy, path);
      }
      ViewTable table;
      std::string kept, error;
      ASSERT_TRUE(ReadViewTableKeepingRows(path, &table, &kept, &error)) << error;
      EXPECT_EQ(kept, "\"a.c\"\t1\t\"x\"\n" + more) << inPlace << form;
    }
}

// A table that cannot be written is reported, and neither it nor its temporary file is left; a
// writer given up before Finish leaves the table that was there before.
TEST_F(ViewTables, FailedAndAbandonedWritesLeaveNoTable) {
  ViewTable table = Header();
  table.rows = {{{"a.c", true}, {"1", false}, {"x", true}}};
  fs::path missing = dir_ / "no" / "t.dat";
  EXPECT_FALSE(WriteViewTable(missing.string(), table));
  EXPECT_FALSE(fs::exists(dir_ / "no"));

  std::string path = (dir_ / "kept.dat").string();
  ASSERT_TRUE(WriteViewTable(path, table));
  std::string before = Read(path);
  {
    ViewTableWriter abandoned(path, Header());
    abandoned.Text("half");
  }
  EXPECT_EQ(Read(path), before);
  EXPECT_EQ(Names(), std::vector<std::string>{"kept.dat"});
}

// What is no table is refused with its reason, never read without end: a device that gives
// zeros (a node made here; only root may), a pipe that never ends, a file with a NUL byte.
TEST_F(ViewTables, EndlessOrBinaryInputsAreRefused) {
  const std::string zero = (dir_ / "zero.dat").string();
  if (::mknod(zero.c_str(), S_IFCHR | 0600, makedev(1, 5)) == 0) {
    ViewTable table;
    std::string error;
    EXPECT_FALSE(ReadViewTable(zero, &table, &error));
    EXPECT_EQ(error, zero + ": not a view table (it holds a NUL byte)");
  }
  const std::string binary = (dir_ / "binary.dat").string();
  std::ofstream(binary, std::ios::binary) << std::string("VQL VIEW\nCOLUMNS 1\na\n\0", 22);
  const std::string pipe = (dir_ / "pipe.dat").string();
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  void (*previous)(int) = std::signal(SIGPIPE, SIG_IGN);
  std::thread writer([&] {
    const int fd = ::open(pipe.c_str(), O_WRONLY);
    const std::string rows = "VQL VIEW\nCOLUMNS 1\na\nstring\nDATA\n" + std::string(1 << 16, 'x');
    for (ssize_t n = 0; fd >= 0 && n >= 0;) n = ::write(fd, rows.data(), rows.size());
    if (fd >= 0) ::close(fd);
  });
  const struct {
    std::string path, error;
  } rows[] = {
      {binary, binary + ": not a view table (it holds a NUL byte)"},
      {pipe, pipe + ": larger than 1 GiB"},
  };
  for (const auto& row : rows) {
    ViewTable table;
    std::string error;
    EXPECT_FALSE(ReadViewTable(row.path, &table, &error)) << row.path;
    EXPECT_EQ(error, row.error);
  }
  writer.join();
  std::signal(SIGPIPE, previous);
}

}  // namespace
