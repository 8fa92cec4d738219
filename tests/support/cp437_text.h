// SPDX-License-Identifier: MIT
// Test helper: expected screen text written in UTF-8 (box lines as ═ ║ ╔ …)
// turned into the code page 437 bytes the screen holds.
#pragma once

#include <string>
#include <string_view>

#include "platform/text/cp437.h"

namespace velmora::test {

inline std::string Cp437(std::string_view utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    auto b = static_cast<unsigned char>(utf8[i]);
    char32_t cp;
    int n;
    if (b < 0x80) {
      cp = b;
      n = 1;
    } else if ((b >> 5) == 6) {
      cp = b & 0x1F;
      n = 2;
    } else if ((b >> 4) == 14) {
      cp = b & 0x0F;
      n = 3;
    } else {
      cp = b & 0x07;
      n = 4;
    }
    for (int k = 1; k < n && i + k < utf8.size(); ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    i += n;
    int byte = UnicodeToCp437(cp);
    out += static_cast<char>(byte < 0 ? '?' : byte);
  }
  return out;
}

}  // namespace velmora::test
