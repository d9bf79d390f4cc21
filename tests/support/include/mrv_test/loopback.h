// Loopback TCP for tests that play the peer of a program: a port that was free a moment ago,
// and a connection once the program listens on it.
#pragma once

namespace mrv::test {

// A port that was free a moment ago on the loopback address.
int FreeLoopbackPort();
// Connects to the port on the loopback address once something listens there (10 s at most),
// without delaying small writes; -1 when nothing did.
int ConnectLoopback(int port);

}  // namespace mrv::test
