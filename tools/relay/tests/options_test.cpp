// The serial settings text of -mode.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "relay/options.h"

namespace {

// Each row is one text and the expected outcome; refused rows leave the other fields at their
// unused defaults.
TEST(SerialMode, FieldsAndTheirDefaults) {
  struct Case {
    std::string text;
    bool good;
    unsigned speed = 0;
    char parity = 0;
    int dataBits = 0;
    const char* stopBits = "";
  };
  // Fields left out or empty fall back to N, 8 and 1: "4800,,7" gives parity N and one stop bit.
  // Blanks around fields are ignored and a lower-case parity comes back in upper case.
  const Case cases[] = {
      {"9600,N,8,1", true, 9600, 'N', 8, "1"},
      {"115200,e,7,2", true, 115200, 'E', 7, "2"},
      {"1200, O , 5 , 1.5", true, 1200, 'O', 5, "1.5"},
      {"19200", true, 19200, 'N', 8, "1"},
      {"4800,,7", true, 4800, 'N', 7, "1"},
      {"9600,X,8,1", false},
      {"9600,N,9,1", false},
      {"9600,N,8,3", false},
      {"fast", false},
      {"-9600", false},
      {"9600,N,8,1,0", false},
  };
  for (const Case& c : cases) {
    const std::optional<relay::SerialMode> m = relay::ParseMode(c.text);
    // A wrong verdict ends the whole test here, so the checks below run only on a row that was
    // rightly accepted.
    ASSERT_EQ(m.has_value(), c.good) << c.text;
    if (!m) continue;
    EXPECT_EQ(m->speed, c.speed) << c.text;
    EXPECT_EQ(m->parity, c.parity) << c.text;
    EXPECT_EQ(m->dataBits, c.dataBits) << c.text;
    EXPECT_EQ(m->stopBits, c.stopBits) << c.text;
  }
}

}  // namespace
