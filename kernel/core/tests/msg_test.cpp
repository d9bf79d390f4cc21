/*
 * Writes small catalogues and dictionaries into a scratch folder, loads them through the search
 * path and checks the texts or exceptions that come back. The Messages fixture points the path at
 * two folders and resets the message state around each test, since loaded catalogues outlive a
 * single call. Catch turns a kernel exception into a plain value that a test can compare. The last
 * test loads the vmcore catalogue without a search path.
 */
#include <gtest/gtest.h>

#include <platform/settings.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "mrv_test/support.h"
#include "settings_internal.h"
#include "vmcore/exception.h"
#include "vmcore/fast.h"
#include "vmcore/msg.h"

namespace fs = std::filesystem;

namespace {

using mrv::test::WriteFile;
void Write(const fs::path& p, const std::string& text) { WriteFile(p, text); }

// Writes a catalogue whose index is computed from the texts.
void Catalogue(const fs::path& dir, const std::string& name,
               const std::vector<std::pair<std::string, std::string>>& entries, bool end = true) {
  // An index line holds key, byte offset and length. The newline after a text is not in its length
  // but does move the next offset: "t:two" with 17 bytes is indexed at 0 and the following "t:at"
  // at 18. Passing false for end leaves out the closing "///" line.
  std::string txt, map;
  for (auto& [key, text] : entries) {
    map += key + " " + std::to_string(txt.size()) + " " + std::to_string(text.size()) + "\n";
    txt += text + "\n";
  }
  if (end) map += "/// 0 0\n";
  Write(dir / (name + ".map"), map);
  Write(dir / (name + ".txt"), txt);
}

// The strings are copies, so they stay valid after the exception frame has gone. A null object
// means that the body raised nothing.
struct Raised {
  const Exception_ObjectS* object = nullptr;
  std::string value, text;
};

// Runs the body in an exception frame and records what it raised. The value is read as a C string,
// so use this for exceptions whose value is text or null.
template <class F>
Raised Catch(F body) {
  Raised r;
  Exception_Protect(body, [&] {
    r.object = _exception_Raised;
    r.value = _exception_Value ? static_cast<const char*>(_exception_Value) : "";
    // Both globals are copied to locals first, because the handler for the text runs inside
    // another frame.
    const Exception_ObjectS* object = _exception_Raised;
    const void* value = _exception_Value;
    // Some exceptions have no text; the nested frame hides the one being handled.
    Exception_Protect(
        [&] { r.text = _Exception_GetHandler(object, EX_HANDLER_STRING())(object, value); }, [] {});
  });
  return r;
}

class Messages : public ::testing::Test {
 protected:
  void SetUp() override {
    root = scratch.Path();
    Msg_ResetState();
    // The folders are separated by a semicolon and searched in order, d1 before d2. VM_LANG is
    // cleared so that the default language, "en", applies.
    setenv("VM_MSG_PATH", (root / "d1").string().append(";").append((root / "d2").string()).c_str(),
           1);
    unsetenv("VM_LANG");
  }
  void TearDown() override {
    unsetenv("VM_MSG_PATH");
    Msg_ResetState();
  }
  mrv::test::ScratchDir scratch{"vmcore_msg"};
  fs::path root;
};

TEST_F(Messages, PlaceholdersFilled) {
  // Malformed texts load without complaint; their marks are examined when Msg_Get fills them in.
  Catalogue(root / "d2/en", "t",
            {{"t:two", "@<F0@> and @<F1@>"},
             {"t:at", "a@@b @<F@>"},
             {"t:plain", "no marks"},
             {"t:param", "@<F2@>"},
             {"t:bad", "@x"},
             {"t:open", "@<F1"}});
  Msg_MessagesLoad(nullptr, "t");
  const char* args[] = {"a", "b"};
  EXPECT_STREQ(Msg_Get(nullptr, "t:two", args, 2), "a and b");
  // A doubled @ yields one, and a placeholder without a number takes the first argument.
  EXPECT_STREQ(Msg_Get("en", "t:at", args, 2), "a@b a");
  EXPECT_STREQ(Msg_Get(nullptr, "t:plain", args, 0), "no marks");
  EXPECT_STREQ(Msg_VGet("t:two", 2, "x", "y"), "x and y");
  // Placeholders count from 0, so F2 is out of range with two arguments.
  EXPECT_EQ(Catch([&] { Msg_Get(nullptr, "t:param", args, 2); }).object, &EX_MSG_BAD_PARAM);
  EXPECT_EQ(Catch([&] { Msg_Get(nullptr, "t:bad", args, 2); }).object, &EX_MSG_BAD_FORMAT);
  EXPECT_EQ(Catch([&] { Msg_Get(nullptr, "t:open", args, 2); }).object, &EX_MSG_BAD_FORMAT);
  Raised unknown = Catch([&] { Msg_Get(nullptr, "t:none", args, 2); });
  EXPECT_EQ(unknown.object, &EX_MSG_BAD_MSG);
  EXPECT_EQ(unknown.text, "Internal : bad message 't:none', call maintenance");
  EXPECT_STREQ(Msg_GetLang(), "en");
}

TEST_F(Messages, IndexWithoutEndRaisesNamingTheMap) {
  Catalogue(root / "d1/en", "broken", {{"k", "text"}}, false);
  Raised r = Catch([] { Msg_MessagesLoad(nullptr, "broken"); });
  EXPECT_EQ(r.object, &EX_MSG_BAD_CATALOG);
  EXPECT_EQ(r.value, (root / "d1/en/broken.map").string());
  EXPECT_EQ(r.text, "Internal : bad message file " + (root / "d1/en/broken.map").string() +
                        ", call maintenance");
  // This entry has an offset but no length.
  Write(root / "d1/en/onenum.map", "k 0\n/// 0 0\n");
  EXPECT_EQ(Catch([] { Msg_MessagesLoad(nullptr, "onenum"); }).object, &EX_MSG_BAD_CATALOG);
}

TEST_F(Messages, DuplicatesZeroLengthAndLoadOnce) {
  Catalogue(root / "d1/en", "a", {{"k", "one"}, {"z", ""}});
  Catalogue(root / "d1/en", "b", {{"k", "two"}});
  Msg_MessagesLoad(nullptr, "a");
  // Catalogues of one language share their keys, so "k" from a second file collides with the
  // first. The later lookup shows that the first text survives.
  EXPECT_EQ(Catch([] { Msg_MessagesLoad(nullptr, "b"); }).object, &EX_HASH_EXIST);
  EXPECT_EQ(Catch([] { Msg_GetContents(nullptr, "z"); }).object, &EX_MSG_BAD_MSG);
  // With the index gone, a second read of it would fail.
  fs::remove(root / "d1/en/a.map");
  Msg_MessagesLoad(nullptr, "a");  // already loaded: the index is not read again
  EXPECT_STREQ(Msg_GetContents(nullptr, "k"), "one");
}

TEST_F(Messages, SearchOrderAndRelativeFallback) {
  Catalogue(root / "d2/en", "only2", {{"k2", "from d2"}});
  Msg_MessagesLoad(nullptr, "only2");
  EXPECT_STREQ(Msg_GetContents(nullptr, "k2"), "from d2");
  setenv("VM_MSG_PATH", "", 1);
  // The working directory belongs to the whole process, so it is put back before the scratch
  // folder is removed.
  auto saved = fs::current_path();
  fs::create_directories(root / "cwd");
  Catalogue(root / "cwd/en", "rel", {{"kr", "relative"}});
  fs::current_path(root / "cwd");
  Msg_MessagesLoad(nullptr, "rel");
  EXPECT_STREQ(Msg_GetContents(nullptr, "kr"), "relative");
  fs::current_path(saved);
}

TEST_F(Messages, DictionaryColumns) {
  // Dictionaries lie directly in a search folder, not under a language. Text before "@<D" is
  // skipped, the names after it label the columns, and "@<C" to "@C>" is a comment. Quoted cells
  // may hold spaces and line breaks, and a doubled quote inside them stands for one.
  Write(root / "d1/words.dic",
        "ignored text\n@<D en fr\n@<C a comment @C>\nYES yes oui\n\"TWO WORDS\" \"say "
        "\"\"hi\"\"\"\n  \"dis\nbonjour\" @D>\n");
  // Each load takes one language's column, so the same file is loaded once per language.
  Dic_Load("fr", "words");
  Dic_Load("en", "words");
  EXPECT_STREQ(Dic_Get("fr", "YES"), "oui");
  EXPECT_STREQ(Dic_Get("en", "YES"), "yes");
  EXPECT_STREQ(Dic_Get("en", "TWO WORDS"), "say \"hi\"");
  EXPECT_STREQ(Dic_Get("fr", "TWO WORDS"), "dis\nbonjour");
  Raised unknown = Catch([] { Dic_Get("en", "NO"); });
  EXPECT_EQ(unknown.text, "Internal : bad translation 'NO', call maintenance");
  // Two columns are declared but the row ends after one translation, which makes the load fail.
  Write(root / "d1/cut.dic", "@<D en fr\nYES yes @D>\n");
  Raised cut = Catch([] { Dic_Load("en", "cut"); });
  EXPECT_EQ(cut.object, &EX_DIC);
  EXPECT_EQ(cut.text, "Internal : exception 'EX_DIC', call maintenance");
  EXPECT_EQ(Catch([] { Dic_Load("en", "missing"); }).object, &EX_MSG_BAD_CATALOG);
}

TEST_F(Messages, OutputIsReplaceable) {
  struct Collect : Msg_OutputS {
    std::string text;
  } collect;
  // The lambda captures nothing and reaches the text through the output pointer it receives; the
  // cast holds because that pointer is the registered Collect.
  collect.write = [](Msg_OutputP o, const char* t) { static_cast<Collect*>(o)->text += t; };
  Msg_SetOutput(&collect);
  Msg_Display("hello ");
  Msg_Display("world");
  EXPECT_EQ(collect.text, "hello world");
  EXPECT_EQ(Msg_GetOutput(), &collect);
  // Null brings back the default output, stderr. It also drops the pointer to collect before that
  // local goes out of scope.
  Msg_SetOutput(nullptr);
  testing::internal::CaptureStderr();
  Msg_Display("x");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "x");
}

TEST(ShippedCatalogue, VmcoreKeysResolve) {
  Msg_ResetState();
  unsetenv("VM_MSG_PATH");
  Fast_ResetState();
  Fast_InstalDirVar("VMCORE_TEST_NO_SUCH_VAR");
  Msg_MessagesLoad(nullptr, "vmcore");
  // Finding ARG in the result proves that the text has a placeholder and that it was filled. The
  // texts must also stay on one line.
  for (const char* key : {"CIO_FILE_ERROR", "CIO_OPEN_ERROR", "CIO_SEEK_ERROR", "CIO_ERROR",
                          "help:systemError", "help:nohelp"}) {
    const char* arg = "ARG";
    std::string text = Msg_Get(nullptr, key, &arg, 1);
    EXPECT_NE(text.find("ARG"), std::string::npos) << key << ": " << text;
    EXPECT_EQ(text.find('\n'), std::string::npos) << key;
  }
  Msg_ResetState();
  Fast_ResetState();
}

}  // namespace
