#include "platform/userdirs.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/path.h"

namespace plat {

std::string HomeDir() {
  const char* home = std::getenv("HOME");
  if (home && *home) return home;
  if (struct passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return "";
}

std::string UserConfigDir() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && *xdg == '/') return xdg;
  std::string home = HomeDir();
  return home.empty() ? std::string() : path::Join(home, ".config");
}

std::string UserCacheDir() {
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  if (xdg && *xdg == '/') return xdg;
  std::string home = HomeDir();
  return home.empty() ? std::string() : path::Join(home, ".cache");
}

}  // namespace plat
