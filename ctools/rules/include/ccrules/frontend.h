// What the rules checker's front end adds to the shared one: the model records that tokens and
// marker comments carry.
#pragma once

#include <string_view>

#include "ccrules/model.h"

// The built-in type of a CONSTANT token from its text: integers by their suffix letters
// (either case), floating constants by theirs, character constants int; none for a number
// with an invalid floating form (the lexer's "invalid floating constant").
MType* norms_constant_type(std::string_view text);
// The built-in operator of '=' and of a compound assignment ("+=" ... ">>="); none otherwise.
MFunction* norms_assignment_operator(std::string_view text);

// Marker comment D: the macro's name up to the next blank; makes its SymbolMacro.
MSymbol* norms_marker_define(std::string_view payload);
// Marker comment F: blanks, the parameter count, blanks, the name up to '(', the parameter
// names separated by commas up to ')' (at most the announced count are taken). Makes the
// FunctionMacro for the SymbolMacro of that name in the translation unit; none when there is
// no such symbol or the payload does not parse.
MFunction* norms_marker_function(std::string_view payload);

// An included file (marker kind i): the File record of the name and a FileInclusion at the
// including file's line, put at the head of the application's inclusion list. Gives the File.
MFile* norms_include_file(std::string_view name, const MFile* including, int line);
