// Arithmetic of the path counts of the statement actions. Counts are single-precision floats
// (-1: not computable); their copies on the path stack are 32-bit integers. Counts that grow past
// what either form holds saturate at its largest value instead of overflowing.
#pragma once

#include <vector>

float cc_path_add(float a, float b);
float cc_path_mul(float a, float b);
// The value as a stack cell: truncated toward zero, saturated to the 32-bit range.
int cc_path_cell(float value);
float cc_path_value(int cell);

// Saving and restoring the break and return counts around a loop or switch: B then R are pushed,
// R comes back from the top cell and B from the cell below it.
void cc_path_push(std::vector<int>& stack, float breaks, float returns);
void cc_path_pop(std::vector<int>& stack, float* breaks, float* returns);
