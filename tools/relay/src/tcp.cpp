// The TCP channel: one connection accepted on the listening socket, which is closed then.
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "gateway.h"

namespace relay {

namespace {

// Chunks as large as the socket hands them: the routing cuts them into lines and blocks anyway,
// and fewer calls keep up with a fast target.
constexpr size_t kChunk = 64 * 1024;

// The port as a service name for "tcp", else a number of 16 bits that takes the whole text.
bool ResolvePort(const std::string& text, uint16_t& port) {
  // The service database is asked first, so a name listed for tcp wins over the numeric reading.
  // s_port holds the port in network byte order inside an int, hence the narrowing and ntohs.
  if (const servent* s = getservbyname(text.c_str(), "tcp")) {
    port = ntohs(static_cast<uint16_t>(s->s_port));
    return true;
  }
  // strtoul alone would take leading blanks and a sign, and would wrap "-1" to a huge value; only
  // plain digits get past here.
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
  char* end = nullptr;
  const unsigned long n = std::strtoul(text.c_str(), &end, 10);
  // Digits too many for an unsigned long give ULONG_MAX, so this bound catches overflow too:
  // "65535" passes, "65536" does not. "0" passes and leaves the choice of a port to the system at
  // bind.
  if (*end || n > 65535) return false;
  port = static_cast<uint16_t>(n);
  return true;
}

void SetPort(sockaddr_storage& address, uint16_t port) {
  if (address.ss_family == AF_INET6)
    reinterpret_cast<sockaddr_in6&>(address).sin6_port = htons(port);
  else
    reinterpret_cast<sockaddr_in&>(address).sin_port = htons(port);
}

int PortOf(const sockaddr_storage& address) {
  return address.ss_family == AF_INET6
             ? ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port)
             : ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
}

// Start blocks until one peer has connected and leaves the socket in connection_; Read then drains
// it and closes it. connection_ is -1 whenever no connection is held, and the destructor relies on
// that.
class TcpChannel : public Channel {
 public:
  explicit TcpChannel(const Options& o) : options_(o) {}
  ~TcpChannel() override {
    if (connection_ >= 0) close(connection_);
  }

  bool Start(Gateway& g) override {
    const std::string port = options_.port.value_or(kDefaultPort);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // AI_PASSIVE matters only when host is null: the result is then the wildcard address instead
    // of loopback.
    hints.ai_flags = AI_PASSIVE;
    addrinfo* found = nullptr;
    const char* host = options_.host ? options_.host->c_str() : nullptr;
    // The "0" is a placeholder service; the real port is resolved separately and put in by
    // SetPort.
    if (getaddrinfo(host, "0", &hints, &found) != 0 || !found) {
      Report(g, "tcp: gethostbyname: \"%s\": could not find host\n", host ? host : "");
      return false;
    }
    // Only the first address found is used, and it is copied out because freeaddrinfo releases the
    // list.
    sockaddr_storage address{};
    std::memcpy(&address, found->ai_addr, found->ai_addrlen);
    const socklen_t length = found->ai_addrlen;
    const int family = found->ai_family;
    freeaddrinfo(found);
    uint16_t number = 0;
    if (!ResolvePort(port, number)) {
      Report(g, "tcp: \"%s\": bad -port\n", port.c_str());
      return false;
    }
    SetPort(address, number);

    const int listener = socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0) return Fail(g, "socket", -1);
    const int on = 1;
    // The option has to be set before bind, which is where the address conflict is decided.
    if (options_.reuse && setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0)
      return Fail(g, "setsockopt SO_REUSEADDR", listener);
    if (bind(listener, reinterpret_cast<const sockaddr*>(&address), length) != 0)
      return Fail(g, "bind", listener);
    if (listen(listener, 1) != 0) return Fail(g, "listen", listener);
    // Asked back from the socket because a requested port 0 becomes a real one only at bind.
    sockaddr_storage bound{};
    socklen_t boundLength = sizeof bound;
    getsockname(listener, reinterpret_cast<sockaddr*>(&bound), &boundLength);
    Trace(g, "listening on port %d\n", PortOf(bound));
    // The target is another machine, so every address listens unless -host says otherwise.
    if (!options_.host)
      Report(g,
             "tcp: warning: port %d listens on every address of this machine "
             "(-host 127.0.0.1 restricts it)\n",
             PortOf(bound));

    sockaddr_storage peer{};
    socklen_t peerLength = sizeof peer;
    // A signal that is not an interrupt of the run just restarts the wait.
    do {
      connection_ =
          accept4(listener, reinterpret_cast<sockaddr*>(&peer), &peerLength, SOCK_CLOEXEC);
    } while (connection_ < 0 && errno == EINTR && !Interrupted());
    // An interrupted wait ends without an error message, unlike a failed accept.
    if (connection_ < 0 && Interrupted()) {
      close(listener);
      return false;
    }
    if (connection_ < 0) return Fail(g, "accept", listener);
    if (close(listener) != 0) Report(g, "tcp: close: (%d) %s\n", errno, std::strerror(errno));
    // The name stays "?" if the conversion fails; NI_NUMERICHOST avoids a reverse lookup that
    // could delay the transfer.
    char name[NI_MAXHOST] = "?";
    getnameinfo(reinterpret_cast<const sockaddr*>(&peer), peerLength, name, sizeof name, nullptr, 0,
                NI_NUMERICHOST);
    Report(g, "tcp: connection from %s port %d\n", name, PortOf(peer));
    return true;
  }

  // ComCtxTcpReadProc
  void Read(Gateway& g) override {
    Trace(g, "ComCtxTcpReadProc executing winthin thread %ld\n", ThreadId());
    std::unique_ptr<char[]> buffer(new char[kChunk]);
    for (;;) {
      const ssize_t n = recv(connection_, buffer.get(), kChunk, 0);
      if (n < 0 && errno == EINTR) continue;
      // An error marks the run failed before the common ending below; 0 means the peer has
      // finished sending and ends the loop without that mark.
      if (n < 0) {
        Report(g, "read from target: (%d) %s\n", errno, std::strerror(errno));
        MarkFailed(g);
      }
      if (n <= 0) break;
      // The view points into buffer, which the next recv overwrites.
      Deliver(g, std::string_view(buffer.get(), static_cast<size_t>(n)),
              "ComCtxTcpReadProc writing in queue");
    }
    MarkClosed(g);
    close(connection_);
    // Keeps the destructor from closing the same number again, which may by then belong to another
    // descriptor.
    connection_ = -1;
  }

 private:
  // Reports a failed call and closes the socket, if there is one (-1 for none). errno is saved
  // first because later calls may change it. The result is always false, so Start can return it
  // directly.
  bool Fail(Gateway& g, const char* call, int socket) {
    const int error = errno;
    Report(g, "tcp: %s: (%d) %s\n", call, error, std::strerror(error));
    if (socket >= 0) close(socket);
    return false;
  }

  Options options_;
  int connection_ = -1;
};

}  // namespace

std::unique_ptr<Channel> MakeTcpChannel(const Options& options) {
  return std::make_unique<TcpChannel>(options);
}

}  // namespace relay
