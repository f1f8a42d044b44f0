#pragma once
// Readable names for the cases of a parameterised test, made from the text
// a case is about (a typed answer, a name), so that ctest lists the case
// and a failure says which one broke. A test name may hold only ASCII
// letters, digits and "_": letters, digits and "_" are kept, a few signs are
// spelt out, any other character becomes its code point, and the parts are
// joined by "_". " 5" gives Space_5, "-$10" Minus_Dollar_10, "" Empty.

#include <string>
#include <string_view>

std::string CaseName(std::string_view text);
