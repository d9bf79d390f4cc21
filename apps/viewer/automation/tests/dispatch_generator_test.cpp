// The dispatch tables' generator: what it reads of a member data file, and how it refuses one.
#include <gtest/gtest.h>

#include "autogen.h"

namespace {

// One text mixes a comment, an empty line, a CRLF ending, and extra spaces before and between
// words, yet must give just the three members in the order written.
TEST(DispatchGenerator, ReadsRowsInOrderSkippingCommentsAndBlankLines) {
  mvautogen::ClassSpec cls;
  std::string error;
  // The class name comes from the path: the directories and the extension are dropped, leaving
  // CThing.
  ASSERT_TRUE(mvautogen::ParseMembers("/x/classes/CThing.members",
                                      "# a comment\n\nName property - BSTR\r\n"
                                      "  Table  method BSTR,BSTR,VARIANT  object\n"
                                      "Wait method I2 nothing\n",
                                      cls, error))
      << error;
  EXPECT_EQ(cls.name, "CThing");
  ASSERT_EQ(cls.members.size(), 3u);
  EXPECT_EQ(cls.members[0].name, "Name");
  EXPECT_TRUE(cls.members[0].property);
  EXPECT_EQ(cls.members[1].args, (std::vector<std::string>{"BSTR", "BSTR", "VARIANT"}));
  EXPECT_EQ(cls.members[1].line, 4);
  EXPECT_EQ(cls.members[2].result, "nothing");
  const std::string source = mvautogen::GenerateDispatch({cls}, {"thing.h"}, "ThingClasses");
  EXPECT_NE(source.find("#include \"thing.h\""), std::string::npos);
  // Each parameter type picks the converter for its argument, in the order of the row.
  EXPECT_NE(source.find("self->Table(ArgBstr(a[0]), ArgBstr(a[1]), ArgVariant(a[2]))"),
            std::string::npos);
  EXPECT_NE(source.find("DispatchClasses ThingClasses()"), std::string::npos);
}

// Each row of the table must be refused with the exact text, which starts with the path as given
// and the number of the faulty line.
TEST(DispatchGenerator, MalformedRowsFailWithTheirFileAndLine) {
  struct Case {
    std::string text;
    std::string error;
  };
  const std::string p = "classes/CThing.members";
  // Two rows depend on how text is split: "I2,,I2" has an empty middle part, reported as an
  // unknown type "", and "COUNT" clashes with "Count" although one is a method and the other a
  // property.
  const Case cases[] = {
      {"Name property -\n",
       p + ":1: a member is \"<name> <kind> <parameters> <result>\", not 3 words"},
      {"# c\nName property - BSTR extra\n",
       p + ":2: a member is \"<name> <kind> <parameters> <result>\", not 5 words"},
      {"Name field - BSTR\n", p + ":1: unknown kind \"field\" (property or method)"},
      {"Add method I8 nothing\n", p + ":1: unknown parameter type \"I8\""},
      {"Add method I2,,I2 nothing\n", p + ":1: unknown parameter type \"\""},
      {"Add method object nothing\n", p + ":1: unknown parameter type \"object\""},
      {"Add method I2 LONG\n", p + ":1: unknown result type \"LONG\""},
      {"Add method I2,I2,I2,I2,I2 I2\n", p + ":1: more than 4 parameters"},
      {"9Add method - I2\n", p + ":1: \"9Add\" is not a member name"},
      {"Count property I2 I2\n",
       p + ":1: a property takes no parameters and has a value of its own (not an object)"},
      {"Count property - object\n",
       p + ":1: a property takes no parameters and has a value of its own (not an object)"},
      {"Count property - I2\nCOUNT method - I2\n",
       p + ":2: \"COUNT\" repeats the member of line 1 (names ignore case)"},
  };
  // A fresh ClassSpec for each case keeps members of an earlier text from counting as repeats in a
  // later one.
  for (const Case& c : cases) {
    mvautogen::ClassSpec cls;
    std::string error;
    EXPECT_FALSE(mvautogen::ParseMembers(p, c.text, cls, error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
  mvautogen::ClassSpec cls;
  std::string error;
  // The text is empty, so only the file name can be refused. The message then carries no line
  // number.
  EXPECT_FALSE(mvautogen::ParseMembers("classes/Not-a-class.members", "", cls, error));
  EXPECT_EQ(error, "classes/Not-a-class.members: the file name is not a class name");
}

}  // namespace
