// Numbers as formulas and the quality-model file print them.
#pragma once

#include <string>

// The value with the given number of decimals ("%.*f"), unless that text would read back as
// another value: then the shortest text that reads back as the value itself. So 3 prints "3.00"
// with two decimals, and 1.234 prints "1.234" rather than a rounded "1.23".
std::string MvNumberText(double value, int decimals);
