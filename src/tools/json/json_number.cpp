// SPDX-License-Identifier: MIT
// Wholeness of a JSON number from its digits and exponent.
#include "tools/json/json_number.h"

#include <cstdint>

namespace velmora {

bool WholeAsWritten(std::string_view text) {
  size_t i = 0;
  auto digit = [&](size_t at) { return at < text.size() && text[at] >= '0' && text[at] <= '9'; };
  if (i < text.size() && text[i] == '-') ++i;
  // The significant digits with the point taken out: the value is
  // digits x 10^(exponent - fractionDigits).
  std::string_view integer, fraction;
  size_t start = i;
  while (digit(i)) ++i;
  integer = text.substr(start, i - start);
  if (integer.empty()) return false;
  if (i < text.size() && text[i] == '.') {
    start = ++i;
    while (digit(i)) ++i;
    fraction = text.substr(start, i - start);
    if (fraction.empty()) return false;
  }
  int64_t exponent = 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (!digit(i)) return false;
    // Held far beyond any number of digits a text can have, and no further.
    constexpr int64_t kFar = int64_t{1} << 40;
    for (; digit(i); ++i) exponent = exponent < kFar ? exponent * 10 + (text[i] - '0') : kFar;
    if (negative) exponent = -exponent;
  }
  if (i != text.size()) return false;

  // Trailing zeros of the digits raise the exponent; a number of zeros only
  // is 0, whatever its exponent.
  int64_t zeros = 0;  // trailing zeros of integer and fraction together
  const size_t inFraction = fraction.find_last_not_of('0');
  if (inFraction != std::string_view::npos) {
    zeros = static_cast<int64_t>(fraction.size() - 1 - inFraction);
  } else {
    const size_t inInteger = integer.find_last_not_of('0');
    if (inInteger == std::string_view::npos) return true;
    zeros = static_cast<int64_t>(fraction.size() + integer.size() - 1 - inInteger);
  }
  return exponent - static_cast<int64_t>(fraction.size()) + zeros >= 0;
}

}  // namespace velmora
