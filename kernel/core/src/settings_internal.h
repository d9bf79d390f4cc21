// Library-internal access to the settings store and the module state of the settings lookup.
#pragma once

#include <optional>
#include <string>

namespace plat {
class SettingsStore;
}

// The store that the lookup reads and writes; null restores the store of the installation.
void Fast_UseSettingsStore(plat::SettingsStore* store);
// A setting of the kernel's key, whatever its length.
std::optional<std::string> Fast_ReadSettingText(const char* name);
// Forgets options, file stage, application name and installation directory (tests).
void Fast_ResetState();
// Forgets loaded catalogues, dictionaries, the current language and output (tests).
void Msg_ResetState();
