// Reader of a dialect's predefined macros file (the ".def" default-options file): D, I, A and E
// lines handed to the preprocessor's routines.
#pragma once

#include <functional>

// A result of 0 rejects the entry (the reader then warns).
using cc_define_routine =
    std::function<int(const char* name, const char* body, int parameter_count)>;
using cc_include_dir_routine = std::function<int(const char* directory)>;
using cc_assert_routine = std::function<int(const char* text)>;

// Reads the file and calls the routines for its entries. A D entry's body comes encoded for the
// preprocessor (parameters as references, see cpp_encode_body); none when the line has none.
void cc_read_predefined_macros(const char* path, const cc_include_dir_routine& include_dir_routine,
                               const cc_define_routine& define_routine,
                               const cc_assert_routine& assert_routine);
