/*
 * Gives tests a port to hand to the program they start, then a client connection to that program.
 * Both functions work on IPv4 loopback only, and the caller closes the descriptor it gets.
 */
#include "mrv_test/loopback.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <thread>

namespace mrv::test {

int FreeLoopbackPort() {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t n = sizeof a;
  // The port is still zero here, so the system picks one, and getsockname reads it back into the
  // address.
  const bool bound = bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
                     getsockname(s, reinterpret_cast<sockaddr*>(&a), &n) == 0;
  close(s);
  EXPECT_TRUE(bound);
  return ntohs(a.sin_port);
}

int ConnectLoopback(int port) {
  using Clock = std::chrono::steady_clock;
  // The steady clock keeps the limit right when the system time is changed.
  for (auto end = Clock::now() + std::chrono::seconds(10); Clock::now() < end;
       std::this_thread::sleep_for(std::chrono::milliseconds(20))) {
    // Each try takes a new socket, as one whose connect failed cannot portably be reused.
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    if (connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
      const int on = 1;
      setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
      return s;
    }
    close(s);
  }
  return -1;
}

}  // namespace mrv::test
