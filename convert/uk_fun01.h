#pragma once
// The numeric value test: whether a value is written bare or quoted.

#include <string>
#include <string_view>

namespace tomrel32 {

// The decimal separator of the user's locale (LC_NUMERIC), read now.
std::string locale_decimal_separator();

// True when text, read up to its first NUL byte, is a decimal number by the
// floating-point grammar (spaces, sign, digits, decimal_separator, exponent)
// and its value does not overflow 80-bit extended precision. Never throws.
bool is_numeric(std::string_view text, std::string_view decimal_separator);

// As above, with the locale's decimal separator.
bool is_numeric(std::string_view text);

} // namespace tomrel32
