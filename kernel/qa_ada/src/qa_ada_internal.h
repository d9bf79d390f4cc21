// What the library's source files share and do not export.
#pragma once

#include <initializer_list>

namespace qa_ada {

// Adds a catalogue key with its arguments to the engine's history of messages.
void History(const char* key, std::initializer_list<const char*> arguments);
// Declares the families, in the engine's order.
void DeclareAll();
void DeclareIdentification();

}  // namespace qa_ada
