#include "twins/console.h"

#include <cstring>

namespace twins {

void ReportSystemError(const Console& console, std::string_view path, int errorNumber) {
  *console.err << path << ": " << std::strerror(errorNumber) << '\n';
}

}  // namespace twins
