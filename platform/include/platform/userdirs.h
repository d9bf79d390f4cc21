// The user's own folders: home, configuration and caches.
#pragma once

#include <string>

namespace plat {

// The user's home folder: $HOME when set and not empty, else the password entry's; "" when
// neither gives one.
std::string HomeDir();
// The user's configuration folder: $XDG_CONFIG_HOME when it is absolute, else <home>/.config;
// "" without a home folder.
std::string UserConfigDir();
// The user's folder for caches: $XDG_CACHE_HOME when it is absolute, else <home>/.cache; "" without
// a home folder.
std::string UserCacheDir();

}  // namespace plat
