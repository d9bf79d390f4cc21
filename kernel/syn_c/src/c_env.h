// What the parsing environment needs of the message catalogues and the installation lookup.
#pragma once

#include <initializer_list>
#include <string>

namespace syn_c {

// The catalogue text of key ("syn_c:..."), its placeholders filled with args.
std::string Message(const char* key, std::initializer_list<const char*> args);
// Sends a text to the kernel's message output.
void Display(const char* text);
// The installation's sub-directory of that name, or "" when the installation is unknown.
std::string InstalSubDir(const char* name);

}  // namespace syn_c
