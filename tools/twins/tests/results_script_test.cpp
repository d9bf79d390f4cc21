/*
 * Checks the Tcl text that WriteFileDescription and WriteResultSets send to a stream, using
 * structures filled by hand, with no language or source loaded. The file description is compared
 * whole with text rebuilt through std::to_string. The sets are compared with literal lines, at the
 * end of the output and at one place before it. Both tests use numbers of many widths, up to
 * INT_MAX.
 */
#include <gtest/gtest.h>

#include <climits>
#include <sstream>
#include <string>
#include <vector>

#include "twins/scripts.h"

namespace twins::test {
namespace {

// Numbers of every width, on both sides of the widths written from a table.
const std::vector<int> kNumbers = {0, 7, 9, 10, 99, 100, 999, 1000, 9999, 10000, 123456, INT_MAX};

TEST(ResultsScript, FileDescriptionLists) {
  // Lines of 30 and what is left, of an even or odd count; kinds, lines and columns begin at
  // other numbers; file numbers of every width.
  auto number = [](std::size_t i) { return kNumbers[i % kNumbers.size()]; };
  // 0 leaves only the line that sets the empty list, 31 and 61 leave a single element on the last
  // line.
  for (const std::size_t count : {0, 1, 2, 3, 4, 29, 31, 33, 61}) {
    for (const int k : {0, 10000, INT_MAX}) {
      SourceFile f;
      f.path = "d/a.c";
      f.linesRead = 12345;
      for (std::size_t i = 0; i < count; ++i) {
        // Only the first seven numbers, up to 999, serve as kinds, because 123456 would not
        // survive the cast to 16 bits.
        f.sequence.push_back(
            {static_cast<std::uint16_t>(kNumbers[i % 7]), 0, number(i + 3), number(i + 6)});
      }
      auto lists = [&](const std::string& name, auto field) {
        const std::string file = "(" + std::to_string(k) + ")";
        std::string text = "set ::" + name + file + " {}";
        for (std::size_t i = 0; i < f.sequence.size(); ++i) {
          // The line is opened just before elements 0, 30 and 60, so no empty lappend follows a
          // full line.
          if (i % 30 == 0) text += "\nlappend ::" + name + file;
          text += ' ' + std::to_string(field(f.sequence[i]));
        }
        return text + '\n';
      };
      std::ostringstream os;
      WriteFileDescription(os, k, f);
      EXPECT_EQ(
          os.str(),
          "set ::dupliFilePath(" + std::to_string(k) + ") \"d/a.c\"\nset ::dupliFileLength(" +
              std::to_string(k) + ") \"12345\"\n" +
              lists("dupliFileSequences", [](const SequenceElement& e) { return e.kind; }) +
              lists("dupliFileSequencesLines", [](const SequenceElement& e) { return e.line; }) +
              lists("dupliFileSequencesColumns", [](const SequenceElement& e) { return e.column; }))
          << count << " elements, file " << k;
    }
  }
}

TEST(ResultsScript, SetLines) {
  ResultSets sets;
  // All sets but the last stay empty, giving two lines each. Sets are numbered from 1 in the
  // script and members from 0, so the last one is 10000.
  sets.sets.resize(10000);
  sets.sets.back().length = 123456;
  sets.sets.back().members = {{9999, 10000}, {0, INT_MAX}};
  std::ostringstream os;
  WriteResultSets(os, sets, false);
  const std::string text = os.str();
  EXPECT_NE(text.find("set ::dupliSeqLgr(9999) 0\nset ::dupliNb(9999) 0\n"), std::string::npos);
  const std::string tail =
      "set ::dupliFileNumber(10000,0) 9999\n"
      "set ::dupliSeqBegin(10000,0) 10000\n"
      "set ::dupliFileNumber(10000,1) 0\n"
      "set ::dupliSeqBegin(10000,1) 2147483647\n"
      "set ::dupliSeqLgr(10000) 123456\n"
      "set ::dupliNb(10000) 2\n"
      "set ::nbDupliRules 10000\n";
  // The subtraction below is unsigned and would wrap on a shorter text.
  ASSERT_GE(text.size(), tail.size());
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

}  // namespace
}  // namespace twins::test
