// mvrelay: relays a target's probe output from a serial line or TCP into the probe channel.
#include <string>
#include <vector>

#include "relay/relay.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  if (args.empty()) args.emplace_back("mvrelay");
  return relay::RunProgram(args);
}
