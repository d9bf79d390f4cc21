// The serial channel over termios: the line set raw with the speed, parity, data and stop bits of
// -mode; reads return at once with what is waiting (no time-out), events come from poll().
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "gateway.h"

namespace relay {

namespace {

struct Speed {
  unsigned rate;
  speed_t code;
};
constexpr Speed kSpeeds[] = {
    {50, B50},         {75, B75},         {110, B110},         {134, B134},
    {150, B150},       {200, B200},       {300, B300},         {600, B600},
    {1200, B1200},     {1800, B1800},     {2400, B2400},       {4800, B4800},
    {9600, B9600},     {19200, B19200},   {38400, B38400},     {57600, B57600},
    {115200, B115200}, {230400, B230400}, {460800, B460800},   {500000, B500000},
    {576000, B576000}, {921600, B921600}, {1000000, B1000000}, {1152000, B1152000},
};

unsigned RateOf(speed_t code) {
  for (const Speed& s : kSpeeds)
    if (s.code == code) return s.rate;
  return 0;
}

void TraceState(Gateway& g, const termios& t) {
  const char parity = !(t.c_cflag & PARENB) ? 'N' : (t.c_cflag & PARODD) ? 'O' : 'E';
  int bits = 8;
  switch (t.c_cflag & CSIZE) {
    case CS5: bits = 5; break;
    case CS6: bits = 6; break;
    case CS7: bits = 7; break;
    default: break;
  }
  Trace(g,
        "Comm state:\n\tBaudRate: %u\n\tParity: %c\n\tByteSize: %d\n\tStopBits: %s\n"
        "\tfBinary: %s\n\tfOutxCtsFlow: %s\n\tfInX: %s\n",
        RateOf(cfgetispeed(&t)), parity, bits, (t.c_cflag & CSTOPB) ? "2" : "1",
        (t.c_lflag & ICANON) ? "no" : "yes", (t.c_cflag & CRTSCTS) ? "yes" : "no",
        (t.c_iflag & IXON) ? "yes" : "no");
}

// The state of -mode on a raw line; false when the text does not say one.
bool BuildState(const std::string& text, termios& t) {
  const std::optional<SerialMode> mode = ParseMode(text);
  if (!mode) return false;
  speed_t code = 0;
  bool known = false;
  for (const Speed& s : kSpeeds)
    if (s.rate == mode->speed) {
      code = s.code;
      known = true;
    }
  if (!known) return false;
  cfmakeraw(&t);
  t.c_cflag |= CLOCAL | CREAD;
  t.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CMSPAR);
  static constexpr tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
  t.c_cflag |= kSizes[mode->dataBits - 5];
  switch (mode->parity) {
    case 'E': t.c_cflag |= PARENB; break;
    case 'O': t.c_cflag |= PARENB | PARODD; break;
    case 'M': t.c_cflag |= PARENB | PARODD | CMSPAR; break;
    case 'S': t.c_cflag |= PARENB | CMSPAR; break;
    default: break;
  }
  // 1.5 stop bits exist only with 5 data bits; termios has two.
  if (mode->stopBits != "1") t.c_cflag |= CSTOPB;
  t.c_cc[VMIN] = 0;  // a read returns at once with what is there
  t.c_cc[VTIME] = 0;
  cfsetispeed(&t, code);
  cfsetospeed(&t, code);
  return true;
}

class SerialChannel : public Channel {
 public:
  SerialChannel(std::string port, std::string mode)
      : port_(std::move(port)), mode_(std::move(mode)) {}
  ~SerialChannel() override {
    if (fd_ >= 0) close(fd_);
  }

  // A port that cannot be opened is reported; the reader then fails at once and the run ends
  // with status 1.
  bool Start(Gateway& g) override {
    fd_ = open(port_.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) {
      openError_ = errno;
      Report(g, "Error opening serial port %s : (%d)\n", port_.c_str(), openError_);
    } else {
      ioctl(fd_, TIOCEXCL);  // no sharing: later opens of the line are refused
    }
    return true;
  }

  // ComCtxSerialReadProc
  void Read(Gateway& g) override {
    Trace(g, "ComCtxSerialReadProc executing winthin thread %ld\n", ThreadId());
    if (!Configure(g) || !Loop(g)) MarkFailed(g);
    Trace(g, "Closing connection\n");
    MarkClosed(g);
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

 private:
  bool Configure(Gateway& g) {
    if (fd_ < 0) {
      Report(g, "SetComMask error : (%d)\n", openError_);
      return false;
    }
    Trace(g, "EV_RXFLAG, EV_TXEMPTY: no such events on this system, never reported\n");
    termios t{};
    if (tcgetattr(fd_, &t) != 0) {
      Report(g, "GetCommState error : (%d)\n", errno);
      return false;
    }
    TraceState(g, t);
    if (!BuildState(mode_, t)) {
      Report(g, "BuildCommDCB error : (%d)\n", EINVAL);
      return false;
    }
    if (tcsetattr(fd_, TCSANOW, &t) != 0) {
      Report(g, "SetCommState error : (%d)\n", errno);
      return false;
    }
    if (tcgetattr(fd_, &t) == 0) TraceState(g, t);
    int lines = 0;
    if (ioctl(fd_, TIOCMGET, &lines) != 0) {
      // A pseudo-terminal has no modem lines.
      if (errno != ENOTTY && errno != EINVAL) {
        Report(g, "GetCommModemStatus error : (%d)\n", errno);
        return false;
      }
      Trace(g, "Modem status: no modem lines\n");
      return true;
    }
    auto on = [lines](int bit) { return (lines & bit) ? "ON" : "OFF"; };
    Trace(g, "Modem status:\n\tCTS: %s\n\tDSR: %s\n\tRING: %s\n\tRLSD: %s\n", on(TIOCM_CTS),
          on(TIOCM_DSR), on(TIOCM_RNG), on(TIOCM_CAR));
    return true;
  }

  // False after a read error.
  bool Loop(Gateway& g) {
    char chunk[kBlockSize];
    for (;;) {
      Trace(g, "On attend\n");
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, -1) < 0) continue;  // a failed wait is tried again
      size_t got = 0;
      bool hungUp = (p.revents & (POLLHUP | POLLERR)) != 0;
      while (got < sizeof chunk) {
        const ssize_t n = read(fd_, chunk + got, sizeof chunk - got);
        if (n > 0) {
          got += static_cast<size_t>(n);
          continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EIO) hungUp = true;  // the other end of the line is gone
        if (n < 0 && errno != EAGAIN && errno != EIO) {
          Report(g, "read from target: (%d)\n", errno);
          return false;
        }
        break;
      }
      if (got > 0) {
        Trace(g, "ComCtxSerialReadProc receving something (%zu)\n", got);
        Deliver(g, std::string_view(chunk, got), "ComCtxSerialReadProc read");
        continue;
      }
      if (hungUp) {
        Trace(g, "EV_RLSD\n");
        return true;
      }
    }
  }

  std::string port_;
  std::string mode_;
  int fd_ = -1;
  int openError_ = 0;
};

}  // namespace

std::unique_ptr<Channel> MakeSerialChannel(const std::string& port, const std::string& mode) {
  return std::make_unique<SerialChannel>(port, mode);
}

}  // namespace relay
