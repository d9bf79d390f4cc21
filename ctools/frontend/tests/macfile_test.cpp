// Predefined macros file (".def") reader.
#include <string>
#include <vector>

#include "ccfront/macfile.h"
#include "pp_test_support.h"

using pp_test::pp_fixture;

namespace {

struct recorded {
  std::vector<std::string> calls;

  void read(const std::string& path) {
    cc_read_predefined_macros(
        path.c_str(),
        [this](const char* dir) {
          calls.push_back(std::string("I[") + (dir ? dir : "<none>") + "]");
          return 1;
        },
        [this](const char* name, const char* body, int count) {
          // A std::string must not be built from a null pointer, and a definition without a body
          // arrives as null.
          std::string b = body ? body : "<none>";
          for (char& c : b) {  // show encoded parameter references readably
            // The cast keeps the comparison right where char is signed and the marker's value is
            // above 127. The number byte after the marker becomes a digit, so a reference to the
            // first parameter of max reads "@1". A tab, being 9, would show as '9' as well.
            if (static_cast<unsigned char>(c) == CPP_PARAM)
              c = '@';
            else if (c > 0 && c < 10)
              c = static_cast<char>('0' + c);
          }
          calls.push_back("D[" + std::string(name) + "|" + b + "|" + std::to_string(count) + "]");
          // Refuses an empty name and accepts any other.
          return name[0] ? 1 : 0;
        },
        [this](const char* text) {
          calls.push_back(std::string("A[") + text + "]");
          return 1;
        });
  }
};

class MacFile : public pp_fixture {};

TEST_F(MacFile, EntriesReachTheRoutines) {
  // The blank in "D f (x) x" makes f an object-like macro with the body "(x) x" and count -1,
  // while "D f() 0" has count 0. Trailing blanks stay in a macro body but not in a directory,
  // whose inner blanks are kept. The last line holds two assertions, and both are reported.
  std::string path = dir_.Write("X.def",
                                "// comment line\n"
                                "/* block comment line\n"
                                "D __STDC__\n"
                                "D max(a,b) ((a)>(b)?(a):(b))\n"
                                "D f() 0\n"
                                "D f (x) x\n"
                                "D  __VER__   1300  \n"
                                "\n"
                                "   \t\n"
                                "I C:\\Program Files\\inc  \n"
                                "I /usr/include (ignored)\n"
                                "A system(unix)\n"
                                "A machine( x86 )\n"
                                "A cpu\n"
                                "A cpu()\n"
                                "E anything at all\n"
                                "X 1\n"
                                "A nest((a) b) A os(linux)\n");
  recorded r;
  r.read(path);
  std::vector<std::string> expected = {
      "D[__STDC__|<none>|-1]",
      "D[max|((@1)>(@2)?(@1):(@2))|2]",
      "D[f|0|0]",
      "D[f|(x) x|-1]",
      "D[__VER__|1300  |-1]",
      "I[C:\\Program Files\\inc]",
      "I[/usr/include]",
      "A[system(unix)]",
      "A[machine(x86)]",
      "A[nest((a) b)]",
      "A[os(linux)]",
  };
  EXPECT_EQ(r.calls, expected);
  // "A cpu", "A cpu()" and "X 1" warn; the rest of the file is still read.
  EXPECT_EQ(msg_warning_count(), 3);
  EXPECT_NE(stderr_text().find("syntax error in predefined macros file"), std::string::npos);
}

TEST_F(MacFile, RejectedDefinitionWarns) {
  recorded r;
  r.read(dir_.Write("R.def", "D (x) y\n"));
  EXPECT_EQ(msg_warning_count(), 1);
}

TEST_F(MacFile, ByteFFEndsTheFileAndCrLfLinesWork) {
  recorded r;
  // The literal is split after \xff because the D that follows is a hexadecimal digit and would
  // join the escape. No carriage return may reach a body: A has "1" and B has none.
  r.read(dir_.Write("C.def",
                    "D A 1\r\nD B\r\n\xff"
                    "D C 3\n"));
  std::vector<std::string> expected = {"D[A|1|-1]", "D[B|<none>|-1]"};
  EXPECT_EQ(r.calls, expected);
}

TEST_F(MacFile, DirectoryAndMissingFileAreErrors) {
  recorded r;
  r.read(dir_.Path().string());
  EXPECT_NE(stderr_text().find("Inaccessible '" + dir_.Path().string() + "' file."),
            std::string::npos);
  EXPECT_EQ(msg_error_count(), 1);
  EXPECT_TRUE(r.calls.empty());
}

TEST_F(MacFile, MissingFileReportsTheSystemError) {
  EXPECT_EQ(cpp_read_def_file((dir_ / "none.def").c_str()), 0);
  EXPECT_EQ(msg_error_count(), 1);
}

// D, I, A and E lines of a default-options file reach the preprocessor.
TEST_F(MacFile, DefaultOptionsFileFeedsThePreprocessor) {
  dir_.Write("sys/sys.h", "from_sys\n");
  std::string def = dir_.Write("GNU.def",
                               "D __GNUC__ 3\n"
                               "D __STDC__\n"
                               "D twice(x) ((x)+(x))\n"
                               "D str(x) #x\n"
                               "I " +
                                   (dir_ / "sys") +
                                   "\n"
                                   "A system(linux)\n"
                                   "E -Wall\n");
  ASSERT_EQ(cpp_read_def_file(def.c_str()), 1);
  // Stops the test before the index below could go past the end of an empty list.
  ASSERT_EQ(cpp_include_dirs().size(), 1u);
  EXPECT_EQ(cpp_include_dirs()[0], (dir_ / "sys"));
  EXPECT_TRUE(cpp_assertion_holds("system(linux)"));
  // The second line of output appears only if every operand of the #if is true, so __STDC__,
  // defined without a body, must still count as non-zero here.
  EXPECT_EQ(tokens("#include <sys.h>\n#if __GNUC__ >= 3 && __STDC__ && #system(linux)\n"
                   "twice(2) str(a b)\n#endif\n"),
            "from_sys ((2)+(2)) \"a b\"");
  EXPECT_EQ(msg_warning_count() + msg_error_count(), 0) << stderr_text();
}

// Bytes that expansion texts use as marks are blanks in a definition's body, and a source file's
// own marks are dropped: as marks they made "D F() \x04F() F((((" expand F without end.
TEST_F(MacFile, MarkBytesInABodyOrTheSourceAreNoMarks) {
  const std::string call = "int b = F(1, 2);\n";
  for (const char mark : {'\x01', '\x02', '\x03', '\x04', '\x1c', '\x7f'}) {
    SCOPED_TRACE(static_cast<int>(mark));
    const std::string body = std::string(1, mark) + "F() F((((";
    ASSERT_EQ(cpp_read_def_file(dir_.Write("M.def", "D F() " + body + "\n").c_str()), 1);
    // Two blanks follow the '=': one from the call's own text and one that replaced the mark. The
    // F inside the body is not expanded again.
    EXPECT_EQ(tokens(call), "int b =  F() F((((;");
    // Each round defines F anew with a different body, so the earlier definition has to go first.
    cpp_free_macros();
    // Marks 1 to 4 vanish from source text, leaving one blank after the '='; 0x1c and 0x7f still
    // leave a second one.
    const bool fileMark = mark >= '\x01' && mark <= '\x04';
    EXPECT_EQ(tokens("#define F() " + body + "\n" + call),
              fileMark ? "int b = F() F((((;" : "int b =  F() F((((;");
    cpp_free_macros();
    if (fileMark) {
      // A mark before the '#' must not hide the directive, nor one before the inner G stop its
      // expansion: G(G(1)) gives 1.
      EXPECT_EQ(tokens(std::string(1, mark) + "#define G(x) x\nG(" + mark + "G(1))\n"), "1");
      cpp_free_macros();
    }
  }
}

}  // namespace
