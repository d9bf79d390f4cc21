/*
 * Loads a whole file into the caller's string through POSIX calls, and reads a leading decimal
 * integer out of text. A failed read leaves the string empty and hands back errno, and a number
 * with too many digits stops at the int range.
 */
#include "text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

namespace twins {

bool ReadWholeFile(const std::string& path, std::string& text, int& errorNumber) {
  text.clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    errorNumber = errno;
    return false;
  }
  // Sized from the file and asked one byte more, so that a file read whole needs one read.
  struct stat info {};
  const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  std::size_t want = regular ? static_cast<std::size_t>(info.st_size) + 1 : std::size_t{1} << 16;
  std::size_t used = 0;
  for (;;) {
    text.resize(used + want);
    const ssize_t n = ::read(fd, text.data() + used, want);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      errorNumber = errno;
      ::close(fd);
      text.clear();
      return false;
    }
    used += static_cast<std::size_t>(n);
    // A short read ends the loop for a regular file. A pipe may return less than was asked before
    // its end, so there only a read of 0 bytes does.
    if (n == 0 || (regular && static_cast<std::size_t>(n) < want)) break;
    want = std::size_t{1} << 16;
  }
  ::close(fd);
  text.resize(used);
  return true;
}

std::optional<int> ScanDecimal(std::string_view text, std::size_t* end) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const std::size_t digits = i;
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // Held at INT_MAX + 1, so the multiplication cannot overflow however many digits follow, while
    // -2147483648 still comes out exact.
    if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
  }
  if (i == digits) return std::nullopt;
  if (end != nullptr) *end = i;
  if (negative) value = -value;
  if (value > INT_MAX) value = INT_MAX;
  return static_cast<int>(value);
}

int ParseDecimal(std::string_view text) { return ScanDecimal(text).value_or(0); }

}  // namespace twins
