/*
 * Turns the command line into Options or an error text, lays out the usage text, and reads the
 * serial settings string. The functions share no state and print nothing; the caller shows the
 * error and then the usage. ParseOptions keeps the mode as plain text, and only ParseMode checks
 * its contents.
 */
#include "relay/options.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "relay/route.h"

namespace relay {

namespace {

// Text of blanks alone becomes empty, which ParseMode takes as a field left out.
std::string Trim(const std::string& s) {
  size_t b = 0;
  size_t e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

}  // namespace

ParsedOptions ParseOptions(const std::vector<std::string>& args) {
  ParsedOptions parsed;
  Options& o = parsed.options;
  if (args.size() <= 1) {
    parsed.error = "no input\n";
    return parsed;
  }
  // The value options, in the order of the usage.
  struct Value {
    const char* name;
    // A pointer to member lets one loop fill whichever option the name selects.
    std::optional<std::string> Options::*field;
  };
  static const Value kValues[] = {
      {"-serial", &Options::serial}, {"-mode", &Options::mode},     {"-host", &Options::host},
      {"-port", &Options::port},     {"-prefix", &Options::prefix}, {"-log", &Options::log},
  };
  bool tcpGiven = false;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "-tcp") {
      tcpGiven = true;
      continue;
    }
    if (a == "-reuse") {
      o.reuse = true;
      continue;
    }
    const Value* value = nullptr;
    for (const Value& v : kValues)
      if (a == v.name) value = &v;
    if (!value) {
      parsed.error = a + ": I do not know this\n";
      return parsed;
    }
    std::optional<std::string>& field = o.*(value->field);
    // A set field means the option came before, even with an empty value. -tcp and -reuse may be
    // repeated.
    if (field) {
      parsed.error = a + ": multiply specified\n";
      return parsed;
    }
    if (i + 1 >= args.size()) {
      parsed.error = a + ": argument must be specified\n";
      return parsed;
    }
    // The next argument is taken whatever it looks like: "-log -tcp" names a log "-tcp" and does
    // not select TCP.
    field = args[++i];
  }
  o.tcp = tcpGiven || o.host || o.port;
  // The first failing check gives the message. -reuse does not imply TCP, so alone it ends here as
  // "no input".
  if (!o.serial && !o.tcp)
    parsed.error = "no input\n";
  else if (o.serial && (o.tcp || o.reuse))
    parsed.error = "too many inputs\n";
  else if (o.mode && o.tcp)
    parsed.error = "no input\n";
  else if (o.prefix && o.prefix->size() > kMaxPrefix)
    parsed.error = "prefix too long\n";
  else if (o.prefix && o.prefix->empty())
    parsed.error = "empty prefix\n";
  return parsed;
}

std::string UsageText(const std::string& program) {
  // "%*s" with an empty string prints this many blanks, which lines the continuation lines up
  // under the first; the "*" needs an int.
  const int width = static_cast<int>(program.size());
  char text[4096];
  std::snprintf(text, sizeof text,
                "usage: %s [-serial <port> [-mode <mode>] ] |\n      %*s [-tcp [-reuse]] |\n     "
                " %*s [[-tcp] [-reuse] -host <host> [-port <port>]] |\n      %*s [[-tcp] [-reuse] "
                "[-host <host>] -port <port>]\n      %*s -prefix <string>\n"
                "TCP takes the first peer that connects: without -host, anyone who can reach the\n"
                "port on any address of this machine; -host 127.0.0.1 admits local programs "
                "only.\n",
                program.c_str(), width, "", width, "", width, "", width, "");
  return text;
}

// Example: "19200,,7" gives speed 19200, parity N, 7 data bits and stop bits "1". Empty text still
// makes one field, so fields[0] exists and the defaults are returned.
std::optional<SerialMode> ParseMode(const std::string& text) {
  SerialMode mode;
  std::vector<std::string> fields;
  size_t from = 0;
  for (;;) {
    const size_t comma = text.find(',', from);
    fields.push_back(Trim(text.substr(from, comma == std::string::npos ? comma : comma - from)));
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  if (fields.size() > 4) return std::nullopt;
  if (!fields[0].empty()) {
    char* end = nullptr;
    const unsigned long speed = std::strtoul(fields[0].c_str(), &end, 10);
    // strtoul accepts a minus sign and wraps the value, hence the test for '-'. Trailing
    // characters stop at *end, and an overflow returns ULONG_MAX, which is over the limit.
    if (*end || speed == 0 || speed > 4000000 || fields[0][0] == '-') return std::nullopt;
    mode.speed = static_cast<unsigned>(speed);
  }
  if (fields.size() > 1 && !fields[1].empty()) {
    if (fields[1].size() != 1) return std::nullopt;
    const char p = static_cast<char>(std::toupper(static_cast<unsigned char>(fields[1][0])));
    if (std::string_view("NEOMS").find(p) == std::string_view::npos) return std::nullopt;
    mode.parity = p;
  }
  if (fields.size() > 2 && !fields[2].empty()) {
    if (fields[2].size() != 1 || fields[2][0] < '5' || fields[2][0] > '8') return std::nullopt;
    mode.dataBits = fields[2][0] - '0';
  }
  if (fields.size() > 3 && !fields[3].empty()) {
    // Compared as text, so "2.0" is refused.
    if (fields[3] != "1" && fields[3] != "1.5" && fields[3] != "2") return std::nullopt;
    mode.stopBits = fields[3];
  }
  return mode;
}

}  // namespace relay
