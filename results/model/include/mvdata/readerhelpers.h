// Small helpers that the result-file readers share: a diagnostic about a position in an
// analyzer's output file, the date text of a file, and the white space of a type text.
#pragma once

#include <string>

#include "nubbase/strings.h"

// "<file><position>: Error(<number>): <text>\n" (Warning, Info alike), handed to the current
// error context whatever the diagnostics switch says. The position is empty when line is -1,
// "(<line>)" when only column is -1, "(<line>,<column>)" otherwise.
void ReportDiagnosticAt(int severity, int number, const char16_t* file, int line, int column,
                        const char16_t* text);

// The file's last-write time in local time as "DD/MM/YY-HH:MM:SS", stored in out; out is
// "JJ/MM/AA-HH:MM:SS" when the file cannot be opened or its time cannot be read. Returns the
// text of out.
const char16_t* GetFileDateString(const char16_t* fileName, SString& out);

// The integer a table cell or graph field starts with (0 when none); numbers beyond int's range
// are held to its ends, so a damaged file gives a wrong value, never an undefined one.
int ReadIntField(const SString& text);

// Compacts the white space of a type or signature text in place: runs of blanks, tabs and line
// feeds become one blank where a word character stands beside them and disappear elsewhere, as
// at both ends.
void CompactTypeText(std::u16string& text);
