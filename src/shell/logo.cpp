// SPDX-License-Identifier: MIT
// The logo artwork.
#include "shell/logo.h"

#include "platform/text/cp437.h"

namespace velmora {
namespace {

// Drawn with ─ │ ┌ ┐ └ ┘ ├ ┤ ┬ ┴ and blanks only; converted to code page 437
// once, on first use.
constexpr const char32_t* kArtwork[kLogoRows] = {
    U"┬     ┬  ┌─────  ┬       ┌──┬──┐  ┌─────┐  ┌─────┐  ┌─────┐",
    U"│     │  │       │       │  │  │  │     │  │     │  │     │",
    U"└┐   ┌┘  ├────   │       │  │  │  │     │  ├─┬───┘  ├─────┤",
    U" └┐ ┌┘   │       │       │  │  │  │     │  │ └┐     │     │",
    U"  │ │    │       │       │  │  │  │     │  │  └┐    │     │",
    U"  └─┘    └─────  └─────  ┴  ┴  ┴  └─────┘  ┴   └─   ┴     ┴",
};

}  // namespace

const std::array<std::string, kLogoRows>& LogoRows() {
  static const std::array<std::string, kLogoRows> rows = [] {
    std::array<std::string, kLogoRows> out;
    for (int r = 0; r < kLogoRows; ++r)
      for (const char32_t* p = kArtwork[r]; *p != 0; ++p)
        out[r] += static_cast<char>(UnicodeToCp437(*p));
    return out;
  }();
  return rows;
}

}  // namespace velmora
