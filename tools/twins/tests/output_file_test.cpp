#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "mrv_test/support.h"
#include "twins/console.h"

namespace twins::test {
namespace {

// The text of an output goes out whole and in order, whatever the pieces it is written in
// (characters, short pieces, pieces across the buffer's pages and longer than the buffer), over an
// old file longer or shorter than it, or none.
TEST(OutputFile, WholeTextOverAnyOldFile) {
  std::string text;
  // Each byte tells its place, so that a piece out of place shows.
  auto piece = [&](std::size_t n) {
    std::string p;
    for (std::size_t i = 0; i < n; ++i) p += static_cast<char>('!' + (text.size() + i) % 89);
    text += p;
    return p;
  };
  for (const std::size_t old : {std::size_t{0}, std::size_t{10}, std::size_t{400000}}) {
    SCOPED_TRACE(old);
    mrv::test::ScratchDir dir("twins_output");
    const std::string path = dir / "out.tcl";
    if (old > 0) dir.Write("out.tcl", std::string(old, 'o'));
    std::ostringstream messages;
    Console console{&messages, &messages};
    text.clear();
    {
      OutputFile out(path, console);
      ASSERT_TRUE(out.IsOpen());
      std::ostream& os = out.Stream();
      os << piece(1) << piece(4095);
      os.put(piece(1)[0]);
      os << piece(65535) << piece(70000);
      os.flush();
      os << piece(3) << piece(200000) << piece(4097);
      ASSERT_TRUE(out.Close());
    }
    EXPECT_EQ(mrv::test::ReadFile(path), text);
    EXPECT_EQ(messages.str(), "");
  }
}

}  // namespace
}  // namespace twins::test
