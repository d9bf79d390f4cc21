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
  SourceFile f;
  f.path = "d/a.c";
  f.linesRead = 12345;
  // 31 elements, a line of 30 and one of 1; kinds, lines and columns begin at other numbers.
  auto number = [](std::size_t i) { return kNumbers[i % kNumbers.size()]; };
  for (std::size_t i = 0; i < 31; ++i) {
    f.sequence.push_back(
        {static_cast<std::uint16_t>(kNumbers[i % 7]), 0, number(i + 3), number(i + 6)});
  }
  auto lists = [&](const std::string& name, auto field) {
    std::string text = "set ::" + name + "(10000) {}";
    for (std::size_t i = 0; i < f.sequence.size(); ++i) {
      if (i % 30 == 0) text += "\nlappend ::" + name + "(10000)";
      text += ' ' + std::to_string(field(f.sequence[i]));
    }
    return text + '\n';
  };
  std::ostringstream os;
  WriteFileDescription(os, 10000, f);
  EXPECT_EQ(
      os.str(),
      "set ::dupliFilePath(10000) \"d/a.c\"\nset ::dupliFileLength(10000) \"12345\"\n" +
          lists("dupliFileSequences", [](const SequenceElement& e) { return e.kind; }) +
          lists("dupliFileSequencesLines", [](const SequenceElement& e) { return e.line; }) +
          lists("dupliFileSequencesColumns", [](const SequenceElement& e) { return e.column; }));
}

TEST(ResultsScript, SetLines) {
  ResultSets sets;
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
  ASSERT_GE(text.size(), tail.size());
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

}  // namespace
}  // namespace twins::test
