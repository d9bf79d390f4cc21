// Rule violations: the "VQL VIEW" table, the old-format violation file and the standard
// output form.
#pragma once

#include <cstdio>
#include <ctime>
#include <string>
#include <string_view>

#include "ccrules/model.h"

// Writes the table header; the DATE text is empty when now is null (no clock).
void norms_view_write_header(FILE* out, const std::tm* now);
// A text as a quoted field accepts it: '"' doubled; tab, carriage return and new line become
// blanks so that a field can neither end its row nor split it.
std::string norms_view_escape(std::string_view text);

// Destinations of norms_report_violation; null closes none, it only forgets the stream.
void norms_violation_set_table(FILE* table);
void norms_violation_set_old(FILE* old);
// The stream of the standard output form (stdout unless a test redirects it).
void norms_violation_set_stdout(FILE* out);

// Writes one violation to every open destination: the old-format file (line >= 0), the table
// (any line) and, when neither is open, the standard output (line >= 0). module null or
// empty: the whole application (or a rule mark); component null or empty: no function.
void norms_report_violation(const char* module, const char* component, int line, const char* rule,
                            const char* message);

// The component column's name of a function: "stem/name" for a function defined in a
// translation-unit scope and for any main, the bare name otherwise, empty for a macro.
std::string norms_component_name(const MFunction* function);
