// Helpers the rules checker adds to the C tools' utility layer.
#pragma once

#include <string>
#include <string_view>

// Normal form of a path: '\' becomes '/'; "./" components are dropped with the slashes after
// them; a run of slashes becomes one (except a leading run); "name/../" pairs are folded.
std::string path_normalise(std::string_view path);
