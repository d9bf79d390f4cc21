// qa_cpp_graph's record tables: bucket hashing and row order, the merging of declarations with
// definitions, cycles of bases, operator names and declarator marks.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "drivers/graph_extract.h"
#include "drivers/graph_tables.h"

namespace {

// The data rows a writer gives.
std::vector<std::string> Rows(void (*write)(const GraphTables&, std::FILE*),
                              const GraphTables& tables) {
  // open_memstream brings text and size up to date on a flush or close, so the stream is closed
  // before the bytes are copied. The buffer is the caller's to free.
  char* text = nullptr;
  size_t size = 0;
  std::FILE* out = open_memstream(&text, &size);
  write(tables, out);
  std::fclose(out);
  std::string all(text, size);
  std::free(text);
  std::vector<std::string> rows;
  // Adding 5 steps over the four letters of DATA and its newline, to the start of the first row.
  size_t at = all.find("DATA\n") + 5;
  while (at < all.size()) {
    // Rows must end in a newline: end + 1 is then the start of the next row or, after the last
    // one, the size of the text, which stops the loop.
    size_t end = all.find('\n', at);
    rows.push_back(all.substr(at, end - at));
    at = end + 1;
  }
  return rows;
}

// Sets just the class and its base; the record's other fields keep their defaults.
void AddBase(GraphTables& tables, const char* cls, const char* parent) {
  InheritanceRecord r;
  r.class_ = cls;
  r.parent_class = parent;
  GraphInsertInheritance(tables, r);
}

// The expected buckets fit multiplying by 33, adding the character and reducing modulo 9973: "ab"
// is 97 * 33 + 98 = 3299, and "AAA" is 72995 - 7 * 9973 = 3184. "JFH" reaches the same bucket as
// 82968 - 8 * 9973, a collision the row order test relies on.
TEST(GraphTables, BucketOfAKey) {
  struct Case {
    std::string key;
    int bucket;
  } cases[] = {{"", 0}, {"a", 97}, {"ab", 3299}, {"\xff", 5088}, {"AAA", 3184}, {"JFH", 3184}};
  for (const Case& c : cases) EXPECT_EQ(GraphBucket(c.key), c.bucket) << c.key;
}

TEST(GraphTables, RowsInBucketOrderNewestFirst) {
  auto tables = std::make_unique<GraphTables>();
  // Inserted as AAA, b, JFH and expected back as b, JFH, AAA, so sorting by bucket and the order
  // inside one bucket are both visible.
  for (const char* name : {"AAA", "b", "JFH"}) {
    InheritanceRecord r;
    r.class_ = name;
    r.parent_class = "P";
    r.attribute = "public";
    GraphInsertInheritance(*tables, r);
  }
  std::vector<std::string> rows = Rows(WriteInheritanceView, *tables);
  ASSERT_EQ(rows.size(), 3u);
  // "b" falls in bucket 98; "AAA" and "JFH" share bucket 3184, the later one first.
  EXPECT_EQ(rows[0], "\"\"\t0\t0\t0\t0\t\"b\"\t\"P\"\t\"public\"\t");
  EXPECT_NE(rows[1].find("\"JFH\""), std::string::npos);
  EXPECT_NE(rows[2].find("\"AAA\""), std::string::npos);
}

// B with base A reverses the stored A with base B and is left out. B to C and C to A are stored
// although they close the ring A, B, C, so code that follows bases needs its own guard against
// going round forever.
TEST(GraphTables, TwoClassCycleIsDroppedLongerCyclesKept) {
  auto tables = std::make_unique<GraphTables>();
  auto add = [&](const char* cls, const char* parent) { AddBase(*tables, cls, parent); };
  add("A", "B");
  add("B", "A");
  add("B", "C");
  add("C", "A");
  std::vector<std::string> rows = Rows(WriteInheritanceView, *tables);
  std::string all;
  // The joined rows serve as failure message and as the text searched below. The quotes and the
  // tab in the searched pair keep the row of C and A from matching it.
  for (const std::string& row : rows) all += row + "\n";
  EXPECT_EQ(rows.size(), 3u) << all;
  EXPECT_EQ(all.find("\"B\"\t\"A\""), std::string::npos) << all;
}

// Builds a record for insertion or for a query. In the merge cases the type numbers come out as
// words: 1 single-function, 2 private-method, 3 protected-method, 4 public-method; a definition
// given -1 takes its type from the declaration.
FunctionRecord Function(const char* cls, const char* name, const char* signature, int type,
                        int definition, const char* module = "m") {
  FunctionRecord f;
  f.class_ = cls;
  f.name = name;
  f.signature = signature;
  // An empty signature and "void" both mean no parameters. Any other text counts as one, so a
  // signature with two parameters would need its number set separately.
  f.param_number = std::string(signature).empty() || std::string(signature) == "void" ? 0 : 1;
  f.type = type;
  f.is_definition = definition;
  f.module = module;
  return f;
}

// In either order of insertion the merged row has the definition's module and the declaration's
// type: "h" with type 4 and "c" with type -1 give one row with "c" and public-method. Node numbers
// follow insertion, so the second overload is node 2 yet is written first.
TEST(GraphTables, DeclarationsAndDefinitionsMerge) {
  struct Case {
    const char* what;
    std::vector<FunctionRecord> inserted;
    std::vector<std::string> rows;  // node, module, class, name, signature, type, is_definition
  } cases[] = {
      {"declaration then definition",
       {Function("K", "f", "int", 4, 0, "h"), Function("K", "f", "int", -1, 1, "c")},
       {"1 c K f int \"public-method\" 1"}},
      {"definition then declaration",
       {Function("K", "f", "int", -1, 1, "c"), Function("K", "f", "int", 3, 0, "h")},
       {"1 c K f int \"protected-method\" 1"}},
      {"void and empty signatures",
       {Function("K", "g", "void", 2, 0), Function("K", "g", "", 2, 0)},
       {"1 m K g void \"private-method\" 0"}},
      {"overloads",
       {Function("K", "h", "int", 2, 0), Function("K", "h", "char", 2, 0)},
       {"2 m K h char \"private-method\" 0", "1 m K h int \"private-method\" 0"}},
      {"a second definition is dropped",
       {Function("", "p", "int", 1, 1, "a"), Function("", "p", "int", 1, 1, "b")},
       {"1 a  p int \"single-function\" 1"}},
      {"no name", {Function("K", "", "", 2, 0)}, {}},
      {"classes apart",
       {Function("K", "f", "int", 4, 0), Function("L", "f", "int", 4, 1)},
       {"2 m L f int \"public-method\" 1", "1 m K f int \"public-method\" 0"}},
  };
  for (const Case& c : cases) {
    // Fresh tables for each case make the node numbers start at 1 again.
    auto tables = std::make_unique<GraphTables>();
    for (const FunctionRecord& f : c.inserted) GraphInsertFunction(*tables, f);
    std::vector<std::string> got;
    for (const std::string& row : Rows(WriteFunctionsView, *tables)) {
      // node module start start_char stop stop_char class name signature return type ...
      std::vector<std::string> f;
      // A cell is taken when a tab closes it; text after the last tab is not collected.
      for (size_t at = 0, end; (end = row.find('\t', at)) != std::string::npos; at = end + 1)
        f.push_back(row.substr(at, end - at));
      // Cuts the quotes off a text cell. The type cell f[10] does not pass through it, which is
      // why the expected rows still quote the type.
      auto bare = [](std::string s) { return s.size() >= 2 ? s.substr(1, s.size() - 2) : s; };
      // An empty class leaves two spaces, as in "1 a  p int", while an empty signature drops its
      // separator as well.
      got.push_back(f[0] + " " + bare(f[1]) + " " + bare(f[6]) + " " + bare(f[7]) +
                    (bare(f[8]).empty() ? "" : " " + bare(f[8])) + " " + f[10] + " " + f[13]);
    }
    EXPECT_EQ(got, c.rows) << c.what;
  }
}

// An unknown name with the op_ prefix keeps its text after "operator ", and names without the
// prefix, the empty one included, come back unchanged.
TEST(GraphTables, OperatorNames) {
  struct Case {
    const char* name;
    const char* symbol;
  } cases[] = {{"op_plus", "operator +"},
               {"op_ass_lshift", "operator <<="},
               {"op_parenth", "operator ()"},
               {"op_delete_array", "operator delete[]"},
               {"op_bwor", "operator |"},
               {"op_unknown", "operator op_unknown"},
               {"plain", "plain"},
               {"", ""}};
  for (const Case& c : cases) EXPECT_EQ(GraphOperatorSymbol(c.name), c.symbol) << c.name;
}

// Marks at the front of the name go to the end of type_compl in the order they stood: "*[]c" with
// "int" becomes "c" with "int*[]".
TEST(GraphTables, DeclaratorMarksMoveToTheType) {
  struct Case {
    const char* name;
    const char* bareName;
    const char* typeCompl;
  } cases[] = {{"[]a", "a", "int[]"},   {"**b", "b", "int**"}, {"&r", "r", "int&"},
               {"*[]c", "c", "int*[]"}, {"n", "n", "int"},     {"", "", "int"}};
  for (const Case& c : cases) {
    VariableRecord v;
    v.name = c.name;
    v.type = "int";
    v.type_compl = "int";
    GraphMoveDeclaratorMarks(v);
    EXPECT_EQ(v.name.str(), c.bareName) << c.name;
    EXPECT_EQ(v.type_compl.str(), c.typeCompl) << c.name;
  }
}

}  // namespace

namespace {

struct BaseSearch {
  const char* cls;
  const char* name;
  int params;
  int found;
  const char* classAfter;
  const char* space = "";  // the namespaces around the caller
};

// Each search's answer and the class it leaves in the query.
void ExpectBaseSearches(GraphTables& tables, const std::vector<BaseSearch>& searches) {
  for (const BaseSearch& c : searches) {
    // The search can rewrite the query's class, so each case builds a new query. A nonzero params
    // selects the signature "int", which gives a count of 1.
    FunctionRecord q = Function(c.cls, c.name, c.params != 0 ? "int" : "", 0, 0);
    EXPECT_EQ(GraphFindFunctionInBases(tables, q, c.space), c.found) << c.cls << " " << c.name;
    // A miss can change the class too: D::f without parameters ends on A, the last class tried.
    EXPECT_EQ(q.class_.str(), c.classAfter) << c.cls << " " << c.name;
  }
}

TEST(GraphTables, FunctionsFoundThroughBases) {
  auto tables = std::make_unique<GraphTables>();
  auto base = [&](const char* cls, const char* parent) { AddBase(*tables, cls, parent); };
  base("D", "B");
  base("D", "C");
  base("B", "A");
  // A cycle through three classes is stored; the search must still end.
  base("X", "Y");
  base("Y", "Z");
  base("Z", "X");
  GraphInsertFunction(*tables, Function("A", "f", "int", 4, 0));
  GraphInsertFunction(*tables, Function("C", "g", "int", 4, 0));
  // The constructor is stored as "B::B" but asked for as "B", so the lookup has to accept the
  // stored spelling for the short name.
  GraphInsertFunction(*tables, Function("B", "B::B", "", 4, 0));
  ExpectBaseSearches(*tables, {
                                  {"D", "f", 1, 1, "A"},  // through B to A
                                  {"D", "g", 1, 1, "C"},  // the newest base first
                                  // another parameter count: C, then B and A tried
                                  {"D", "f", 0, 0, "A"},
                                  {"B", "B", 0, 1, "B"},  // a constructor under its stored spelling
                                  // the cycle ends back on the class it started from
                                  {"X", "f", 1, 0, "X"},
                                  {"", "f", 1, 0, ""},
                              });
}

TEST(GraphTables, FunctionsFoundInsideNamespaces) {
  auto tables = std::make_unique<GraphTables>();
  // Neither name carries N, so reaching N::A from D depends on joining the caller's namespace to
  // the base as stored.
  AddBase(*tables, "D", "A");
  GraphInsertFunction(*tables, Function("N::A", "f", "int", 4, 0));
  // A free function of a namespace has the namespace in its class field; a query with an empty
  // class is therefore answered with class N.
  GraphInsertFunction(*tables, Function("N", "g", "int", 1, 1));
  GraphInsertFunction(*tables, Function("N::K", "K::K", "", 4, 0));
  GraphInsertFunction(*tables, Function("N::M::C", "h", "int", 4, 0));
  ExpectBaseSearches(*tables,
                     {
                         {"A", "f", 1, 1, "N::A", "N"},
                         {"D", "f", 1, 1, "N::A", "N"},  // a base named without its namespace
                         {"", "g", 1, 1, "N", "N"},      // a free function of the namespace
                         {"K", "K", 0, 1, "N::K", "N"},  // a constructor
                         {"C", "h", 1, 1, "N::M::C", "N::M"},
                         {"C", "h", 1, 0, "C", "N"},  // only the namespaces around the caller
                         {"A", "f", 1, 0, "A"},
                     });
}

}  // namespace
