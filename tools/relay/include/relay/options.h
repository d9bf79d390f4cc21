// mvrelay's command line and the serial settings text.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace relay {

constexpr const char* kDefaultMode = "9600,N,8,1";
constexpr const char* kDefaultPort = "6309";

struct Options {
  std::optional<std::string> serial;
  std::optional<std::string> mode;
  bool tcp = false;  // -tcp, or implied by -host or -port
  bool reuse = false;
  std::optional<std::string> host;
  std::optional<std::string> port;
  std::optional<std::string> prefix;
  std::optional<std::string> log;
};

// The options, or the message that goes before the usage ("no input\n", "%s: I do not know
// this\n", ...).
struct ParsedOptions {
  Options options;
  std::string error;  // empty when the options are good
};
ParsedOptions ParseOptions(const std::vector<std::string>& args);

// The usage text with the program's path and the padding of its width.
std::string UsageText(const std::string& program);

// A serial line's settings from a text like "9600,N,8,1": speed, parity (N, E, O, M or S), data
// bits (5 to 8) and stop bits (1, 1.5 or 2); fields left out keep those of the default.
struct SerialMode {
  unsigned speed = 9600;
  char parity = 'N';
  int dataBits = 8;
  std::string stopBits = "1";
};
std::optional<SerialMode> ParseMode(const std::string& text);

}  // namespace relay
