// Every test of the viewer model runs with the viewer's string table as the resource module.
#pragma once

#include <string>

#include "mvviewer/text.h"
#include "nubbase/strings.h"

// UTF-8 of a viewer text, for comparisons and messages.
inline std::string Utf8(const std::wstring& text) { return nub::ToUtf8(mvviewer::ToModel(text)); }
