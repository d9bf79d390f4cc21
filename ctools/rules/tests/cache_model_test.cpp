// The model written to a cache and read back: the written cache passes the reader's check,
// reading it into a fresh model and writing again gives the same text, and caches of sources
// that share global symbols merge into one model.
#include <gtest/gtest.h>

#include <tcl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "ccfront/input.h"
#include "ccfront/options.h"
#include "ccfront/session.h"
#include "ccrules/cache.h"
#include "ccrules/driver.h"
#include "ccrules/lifetime.h"
#include "ccrules/model.h"
#include "ctutil/msg.h"
#include "mrv_test/support.h"

namespace {

class CacheModel : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string prepro = std::string(MRV_INSTALL_DIR) + "/bin/full_prepro";
    if (access(prepro.c_str(), X_OK) != 0) GTEST_SKIP() << "no full_prepro";
    msg_reset_all();
    norms_front_install();
    norms_values_init();
    cc_front().full_prepro = prepro;
  }
  void TearDown() override {
    cc_front().full_prepro.clear();
    cpp_reset();
    norms_model_free();
  }
  std::string write(const std::string& name, const std::string& text) {
    return scratch.Write(name, text);
  }
  // Analyses one source into a fresh model and gives that model's cache text.
  std::string analysed(const std::string& source) {
    norms_model_init();
    std::vector<std::string> args{"mrv_norms_c", "-c"};
    const std::string line = "\"" + source + "\"";
    cc_split_command_line(args, line.c_str());
    norms_run_command_line(args);
    cc_free_options();
    return norms_cache_write(norms_application);
  }
  // Saves and checks the cache of code, then loads it damaged and as it was.
  void changed_after_check(const std::string& code);
  mrv::test::ScratchDir scratch{"norms_cache"};
  std::string dir = scratch.Path().string();
};

std::vector<std::string> example_sources() {
  std::vector<std::string> out;
  const char* root = std::getenv("MRV_SOURCE_DIR");
  if (!root) return out;
  for (const auto& e : std::filesystem::directory_iterator(std::string(root) + "/examples"))
    if (e.path().extension() == ".c") out.push_back(e.path().string());
  std::sort(out.begin(), out.end());
  out.push_back(std::string(root) + "/ctools/rules/tests/data/relay.c");  // qualified copies
  return out;
}

size_t records() {
  size_t n = 0;
  for (int f = 0; f <= static_cast<int>(norms_family::Variable); ++f)
    n += norms_live_count(static_cast<norms_family>(f));
  return n;
}

TEST_F(CacheModel, ExamplesRoundTripByteForByte) {
  const std::vector<std::string> sources = example_sources();
  if (sources.empty()) GTEST_SKIP() << "no examples";
  for (const std::string& source : sources) {
    const std::string first = analysed(source);
    ASSERT_EQ(first.compare(0, 4, "v 3\n"), 0) << source;
    const norms_cache_check_result check = norms_cache_check(first);
    EXPECT_TRUE(check.ok) << source << ": " << check.error;
    EXPECT_GT(check.objects, 100u) << source;
    const size_t live = records();

    norms_model_init();
    std::string error;
    ASSERT_TRUE(norms_cache_parse(first, &error)) << source << ": " << error;
    // The built-in operators and types are the model's own, not copies.
    EXPECT_EQ(records(), live) << source;
    EXPECT_EQ(norms_cache_write(norms_application), first) << source;
  }
  EXPECT_EQ(msg_error_count(), 0);
}

// The declarators of each declaration, as "name name ..." around the ring from the first, one
// text per declaration of more than one declarator, in the application's order.
std::vector<std::string> declarator_rings() {
  std::vector<std::string> rings;
  auto name = [](const MInstruction* i) {
    return std::string(i->symbol && i->symbol->name ? Tcl_GetString(i->symbol->name) : "?");
  };
  std::vector<const MInstruction*> seen;
  for (const MInstruction* i = norms_application->instruction; i; i = i->nextApp) {
    if (!i->same || i->same == i || std::find(seen.begin(), seen.end(), i) != seen.end()) continue;
    std::string ring = name(i);
    seen.push_back(i);
    for (const MInstruction* j = i->same; j && j != i && seen.size() < 1000; j = j->same) {
      ring += " " + name(j);
      seen.push_back(j);
    }
    rings.push_back(ring);
  }
  std::sort(rings.begin(), rings.end());
  return rings;
}

// The ring of the declarators of one declaration, which rules walk as sameInstruction, comes
// back from the cache as the analysis left it.
TEST_F(CacheModel, DeclaratorRingsSurviveTheCache) {
  const std::string source = write("rings.c",
                                   "int a, b, c;\nint lone;\nextern int d, e;\n"
                                   "int f(void) { int x = 1, y; int z; return x + y + z; }\n");
  const std::string first = analysed(source);
  const std::vector<std::string> rings = declarator_rings();
  ASSERT_EQ(rings.size(), 3u) << first;
  norms_model_init();
  std::string error;
  ASSERT_TRUE(norms_cache_parse(first, &error)) << error;
  EXPECT_EQ(declarator_rings(), rings);
  EXPECT_EQ(norms_cache_write(norms_application), first);
}

// Numbers may stand apart by more than one blank and a line may end with blanks: the objects of
// such lines are still numbered exactly, so the built-in types are found by position and the
// model is the one the plain text gives.
TEST_F(CacheModel, WideBlanksReadAsSingleOnes) {
  const std::vector<std::string> sources = example_sources();
  if (sources.empty()) GTEST_SKIP() << "no examples";
  const std::string first = analysed(sources.back());
  const size_t live = records();
  // Every blank of the "o" and "g" lines tripled, and two more at their ends.
  std::string wide;
  char record = 0;  // the letter of the current line
  for (size_t i = 0; i < first.size(); ++i) {
    const bool valueLine = record == 'o' || record == 'g';
    if (first[i] == '\n' && valueLine) wide += "  ";
    wide += first[i];
    if (first[i] == ' ' && valueLine) wide += "  ";
    if (i > 0 && first[i - 1] == '\n') record = first[i];
  }
  ASSERT_NE(wide, first);
  const norms_cache_check_result check = norms_cache_check(wide);
  ASSERT_TRUE(check.ok) << check.error;
  norms_model_init();
  std::string error;
  ASSERT_TRUE(norms_cache_parse(wide, &error)) << error;
  EXPECT_EQ(records(), live);
  EXPECT_EQ(norms_cache_write(norms_application), first);
}

// Every string of the table comes back as written, whether it is a plain word or needs Tcl's
// list rules to be read.
TEST_F(CacheModel, StringsReadBackAsWritten) {
  const std::vector<std::string> texts = {
      "plain",       "/usr/include/stdio.h", "two words",  "{a} b",    "un{balanced", "a}b",
      "back\\slash", "line\nbreak",          "\"quoted\"", "in\"side", "$x [y]",      "tab\there",
      "caf\xc3\xa9"};
  norms_model_init();
  norms_cache_records w;
  for (const std::string& t : texts) w.string(t.c_str());
  w.begin();
  std::vector<unsigned> files;
  for (size_t i = 0; i < texts.size(); ++i)
    files.push_back(w.object(NC_File, {static_cast<unsigned>(i + 1)}));
  const unsigned app = w.object(NC_Application);
  for (unsigned f : files) w.links(NC_File, f, {norms_cache_records::list({})});
  const auto none = norms_cache_records::list({});
  w.links(NC_Application, app,
          {none, none, none, none, none, norms_cache_records::list(files), none});
  std::string error;
  ASSERT_TRUE(norms_cache_parse(w.text(), &error)) << error;
  std::vector<std::string> read;
  for (MFile* f = norms_application->file; f; f = f->next) read.push_back(norms_text(f->pathname));
  EXPECT_EQ(read, texts);
}

TEST_F(CacheModel, SavedCacheIsLoadedFromItsFile) {
  const std::string source =
      write("s.c", "static int s_count;\nint s_next(void) { return ++s_count; }\n");
  const std::string text = analysed(source);
  const std::string cache = dir + "/cache/s.mrv_norms_c.dmp";
  ASSERT_EQ(norms_cache_save(cache.c_str()), 1);
  EXPECT_FALSE(std::filesystem::exists(cache + ".tmp"));
  EXPECT_EQ(norms_cache_valid(cache.c_str()), 1);
  norms_model_init();
  ASSERT_EQ(norms_cache_load(cache.c_str()), 1);
  EXPECT_EQ(norms_cache_write(norms_application), text);
  EXPECT_EQ(norms_cache_load((dir + "/cache/none.dmp").c_str()), 0);
  EXPECT_EQ(msg_error_count(), 1);  // the missing file, reported with its name
}

// A cache that passed the check and changed before it is loaded is checked again: the damaged
// text is refused and the model stays as it was. The cache is read in pieces of a megabyte: a
// source of declarations with long names makes one of several pieces, changed in its last.
TEST_F(CacheModel, CacheChangedAfterItsCheckIsCheckedAgain) {
  std::string many;
  for (int i = 0; i < 1500; ++i)
    many += "int c_" + std::string(800, 'v') + "_" + std::to_string(i) + ";\n";
  for (const std::string& code : {std::string(), many}) {
    SCOPED_TRACE(code.size());
    changed_after_check(code + "int c_one(void) { return 1; }\n");
    if (HasFatalFailure()) return;
    msg_reset_all();
  }
}

void CacheModel::changed_after_check(const std::string& code) {
  const std::string source = write("c.c", code);
  const std::string text = analysed(source);
  if (code.size() > (size_t{1} << 19)) {
    ASSERT_GT(text.size(), size_t{1} << 20) << "not more than one piece";
  }
  const std::string cache = dir + "/c.mrv_norms_c.dmp";
  ASSERT_EQ(norms_cache_save(cache.c_str()), 1);
  ASSERT_TRUE(norms_cache_check_file(cache.c_str()).ok);
  norms_model_init();
  const size_t before = records();
  // The same size, one list element changed so that the check refuses it.
  std::string damaged = text;
  const size_t brace = damaged.rfind('{');
  ASSERT_NE(brace, std::string::npos);
  damaged[brace + 1] = damaged[brace + 1] == 'f' ? 'e' : 'f';
  ASSERT_FALSE(norms_cache_check(damaged).ok);
  write("c.mrv_norms_c.dmp", damaged);
  EXPECT_EQ(norms_cache_load(cache.c_str()), 0);
  EXPECT_EQ(records(), before);
  EXPECT_EQ(msg_error_count(), 1);
  // Written back as checked, it loads again.
  write("c.mrv_norms_c.dmp", text);
  ASSERT_EQ(norms_cache_load(cache.c_str()), 1);
  EXPECT_EQ(norms_cache_write(norms_application), text);
}

// A cache that passed the check from its file is loaded from what that check read, once, when
// the file is older than the file system's clock tick; a second load of it, or a load of a file
// written moments before its check, reads the file again. All give the model the analysis gave.
TEST_F(CacheModel, CheckedCacheLoadsAsItsText) {
  const std::vector<std::string> sources = example_sources();
  if (sources.empty()) GTEST_SKIP() << "no examples";
  for (const std::string& source : sources) {
    const std::string text = analysed(source);
    const std::string cache = dir + "/checked.mrv_norms_c.dmp";
    ASSERT_EQ(norms_cache_save(cache.c_str()), 1) << source;
    if (&source == &sources.front()) std::this_thread::sleep_for(std::chrono::seconds(3));
    ASSERT_TRUE(norms_cache_check_file(cache.c_str()).ok) << source;
    for (int load = 0; load < 2; ++load) {
      norms_model_init();
      const size_t builtins = records();
      ASSERT_EQ(norms_cache_load(cache.c_str()), 1) << source << " load " << load;
      EXPECT_EQ(norms_cache_write(norms_application), text) << source << " load " << load;
      EXPECT_GT(records(), builtins) << source;
    }
  }
  EXPECT_EQ(msg_error_count(), 0);
}

// A cache file of several megabytes is read in slices at once: a string table entry of 9 MB, which
// no record names, puts the records across the slices' ends. It checks and loads as its text.
TEST_F(CacheModel, LargeCacheFileLoadsAsItsText) {
  const std::string source = write(
      "l.c", "struct l_pair { int a, b; };\nint l_sum(struct l_pair p) { return p.a + p.b; }\n");
  const std::string text = analysed(source);
  const size_t sizeAt = text.find("\nS ");
  ASSERT_NE(sizeAt, std::string::npos);
  const size_t sizeEnd = text.find('\n', sizeAt + 1);
  const unsigned strings = std::stoul(text.substr(sizeAt + 3, sizeEnd - sizeAt - 3));
  const size_t records = text.find("\nn ");
  ASSERT_NE(records, std::string::npos);
  const std::string large = text.substr(0, sizeAt + 3) + std::to_string(strings + 1) +
                            text.substr(sizeEnd, records - sizeEnd) + "\ns " +
                            std::string(size_t{9} << 20, 'x') + text.substr(records);
  const std::string cache = write("l.mrv_norms_c.dmp", large);
  const norms_cache_check_result r = norms_cache_check_file(cache.c_str());
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.strings, strings + 1);
  norms_model_init();
  ASSERT_EQ(norms_cache_load(cache.c_str()), 1);
  EXPECT_EQ(norms_cache_write(norms_application), text);
  EXPECT_EQ(msg_error_count(), 0);
}

int count_global(const char* name, int kind) {
  int n = 0;
  for (MSymbol* s = norms_global_scope->symbolDef; s; s = s->next)
    if (s->kind == kind && norms_text(s->name) == name) ++n;
  return n;
}

TEST_F(CacheModel, GlobalSymbolsOfSeveralCachesMerge) {
  const std::string a = write("a.c",
                              "int shared_v;\nint shared_f(int x);\n"
                              "int a_main(void) { return shared_f(shared_v); }\n");
  const std::string b = write("b.c",
                              "extern int shared_v;\n"
                              "int shared_f(int x) { return x + shared_v; }\n");
  const std::string ca = analysed(a);
  const std::string cb = analysed(b);
  norms_model_init();
  std::string error;
  ASSERT_TRUE(norms_cache_parse(ca, &error)) << error;
  ASSERT_TRUE(norms_cache_parse(cb, &error)) << error;
  EXPECT_EQ(count_global("shared_f", K_SymbolFunction), 1);
  EXPECT_EQ(count_global("shared_v", K_SymbolVariable), 1);
  MSymbol* f = nullptr;
  for (MSymbol* s = norms_global_scope->symbolDef; s; s = s->next)
    if (norms_text(s->name) == "shared_f") f = s;
  ASSERT_NE(f, nullptr);
  ASSERT_NE(f->function, nullptr);
  // The definition came with the second cache: it gives the body and the symbol's place.
  ASSERT_NE(f->function->scopeFunction, nullptr);
  EXPECT_EQ(f->function->scopeFunction->function, f->function);
  MFile* where = norms_file_by_number(f->fileNumber);
  ASSERT_NE(where, nullptr);
  EXPECT_EQ(norms_text(where->pathname), b);
  EXPECT_EQ(f->line, 2);
  EXPECT_EQ(msg_warning_count(), 0);
}

// A loaded symbol's name is the model's shared value of that text, as an analysed one's is: the
// name indexes look names up by that value.
TEST_F(CacheModel, LoadedNamesAreTheSharedValues) {
  const std::string a = write("names.c",
                              "int f(int x) { return x; }\n"
                              "int g(int x) { int y = x; return y + f(y); }\n");
  const std::string text = analysed(a);
  norms_model_init();
  std::string error;
  ASSERT_TRUE(norms_cache_parse(text, &error)) << error;
  int named = 0;
  for (MExpression* e = norms_application->expression; e; e = e->nextApp) {
    if (e->kind != K_ExpressionSymbol || !e->symbol) continue;
    const std::string name = norms_text(e->symbol->name);
    EXPECT_EQ(e->symbol->name, norms_value_interned(name)) << name;
    ++named;
  }
  EXPECT_GE(named, 4);  // the uses of x and y
}

TEST_F(CacheModel, SecondDefinitionIsReportedAndNotLinked) {
  const std::string a = write("a.c", "int twice(void) { return 1; }\n");
  const std::string b = write("b.c", "\nint twice(void) { return 2; }\n");
  const std::string ca = analysed(a);
  const std::string cb = analysed(b);
  norms_model_init();
  std::string error;
  ASSERT_TRUE(norms_cache_parse(ca, &error)) << error;
  MSymbol* f = nullptr;
  for (MSymbol* s = norms_global_scope->symbolDef; s; s = s->next)
    if (norms_text(s->name) == "twice") f = s;
  ASSERT_NE(f, nullptr);
  MScope* first = f->function->scopeFunction;
  ASSERT_NE(first, nullptr);
  testing::internal::CaptureStderr();
  ASSERT_TRUE(norms_cache_parse(cb, &error)) << error;
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("b.c(2): Warning:"), std::string::npos) << said;
  EXPECT_NE(said.find("Component twice already defined.\n"), std::string::npos) << said;
  EXPECT_EQ(msg_warning_count(), 1);
  EXPECT_EQ(count_global("twice", K_SymbolFunction), 1);
  EXPECT_EQ(f->function->scopeFunction, first);
  EXPECT_EQ(f->line, 1);
}

TEST_F(CacheModel, RefusedCacheLeavesTheModelAlone) {
  const std::string source =
      write("r.c", "struct r_pt { int x, y; };\nint r_get(struct r_pt *p) { return p->x; }\n");
  const std::string text = analysed(source);
  norms_model_init();
  const size_t before = records();
  std::string error;
  // Cut anywhere in the objects or links, or garbled in a link: nothing reaches the model.
  const std::vector<std::string> broken = {text.substr(0, text.size() / 2),
                                           text.substr(0, text.size() - 3), text + " 7777"};
  for (const std::string& t : broken) {
    EXPECT_FALSE(norms_cache_parse(t, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(records(), before);
  }
}

// Random small damage to a real cache: the check refuses it, or the model it gives can be
// written again; neither step may crash (the tests run under the address sanitizer).
TEST_F(CacheModel, DamagedCachesNeverCrashTheReader) {
  const std::string source =
      write("d.c",
            "struct d_node { struct d_node *next; int v : 3; };\n"
            "enum d_kind { D_A, D_B = 4 };\n"
            "static int d_sum(struct d_node *n) {\n"
            "  int s = 0;\n  for (; n; n = n->next) { if (n->v) s += n->v; else break; }\n"
            "  switch (s) { case D_B: return 1; default: goto out; }\n"
            "out:\n  return s;\n}\n"
            "int d_api(struct d_node *n) { return d_sum(n) + (int)sizeof(enum d_kind); }\n");
  const std::string text = analysed(source);
  ASSERT_TRUE(norms_cache_check(text).ok);
  const size_t body = text.find("\nn ");
  ASSERT_NE(body, std::string::npos);
  const std::string alphabet = " 0123456789abcdef{}\nnogl";
  unsigned seed = 12345;
  auto next = [&seed](size_t n) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<size_t>((seed >> 8) % n);
  };
  int accepted = 0;
  for (int round = 0; round < 400; ++round) {
    std::string t = text;
    for (int k = 0; k <= round % 3; ++k)
      t[body + next(t.size() - body)] = alphabet[next(alphabet.size())];
    norms_model_init();
    std::string error;
    if (norms_cache_parse(t, &error)) {
      ++accepted;
      EXPECT_FALSE(norms_cache_write(norms_application).empty());
    } else {
      EXPECT_FALSE(error.empty());
    }
  }
  EXPECT_LT(accepted, 400);
}

// Real caches, as written and damaged at random, are taken or refused by the check in pieces
// as by the check of the whole text, for the same reason, whatever the number of pieces.
TEST_F(CacheModel, PiecesDecideAsTheWholeText) {
  const std::vector<std::string> sources = example_sources();
  if (sources.empty()) GTEST_SKIP() << "no examples";
  const std::string alphabet = " 0123456789abcdef{}\nnogl";
  unsigned seed = 4321;
  auto next = [&seed](size_t n) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<size_t>((seed >> 8) % n);
  };
  for (const std::string& source : sources) {
    const std::string text = analysed(source);
    const size_t body = text.find("\nn ");
    ASSERT_NE(body, std::string::npos) << source;
    for (int round = 0; round < 40; ++round) {
      std::string t = text;
      for (int k = 0; k < round % 3; ++k)
        t[body + next(t.size() - body)] = alphabet[next(alphabet.size())];
      const norms_cache_check_result whole = norms_cache_check(t, 0);
      if (round == 0) {
        ASSERT_TRUE(whole.ok) << source << ": " << whole.error;
      }
      for (size_t pieces : {1, 3, 8}) {
        const norms_cache_check_result r = norms_cache_check(t, pieces);
        EXPECT_EQ(r.ok, whole.ok) << source << " round " << round << ", " << pieces << " pieces";
        EXPECT_EQ(r.error, whole.error) << source << " round " << round;
        EXPECT_EQ(r.objects, whole.objects) << source << " round " << round;
        EXPECT_EQ(r.strings, whole.strings) << source << " round " << round;
      }
    }
  }
}

}  // namespace
