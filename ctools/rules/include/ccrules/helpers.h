// Helpers the rules checker adds to the C tools' utility layer.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Normal form of a path: '\' becomes '/'; "./" components are dropped with the slashes after
// them; a run of slashes becomes one (except a leading run); "name/../" pairs are folded.
std::string path_normalise(std::string_view path);

// Asks for large pages under the 2 MB-aligned part of a buffer: one of tens of megabytes written
// once from start to end (a cache's text, its records, the model's pools) otherwise costs a fault
// per small page, a good part of a reuse run's time.
void norms_large_pages(void* data, size_t bytes);
