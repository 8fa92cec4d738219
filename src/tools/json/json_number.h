// SPDX-License-Identifier: MIT
// Whether a JSON number is whole, decided from its text: a double rounds
// 1956.00000000000000000001 to 1956 and 1e-400 to 0, which are whole, though
// the numbers written are not.
#pragma once

#include <string_view>

namespace velmora {

// True when the number that text writes, in JSON's number syntax
// (-?int(.frac)?([eE][+-]?exp)?), is a whole number however large its
// exponent: 1956, 1956.000, 1.956e3, 19560e-1, 0e-999999, -0.0. False for
// 1956.5, 1e-400, and for text that is not such a number.
bool WholeAsWritten(std::string_view text);

}  // namespace velmora
