// SPDX-License-Identifier: MIT
// The program's logo: six rows in the single-line box characters of code
// page 437, shown on the title screen and again on the exit screen.
#pragma once

#include <array>
#include <string>

namespace velmora {

inline constexpr int kLogoRows = 6;

// The rows as code page 437 bytes, each at most 69 characters.
const std::array<std::string, kLogoRows>& LogoRows();

}  // namespace velmora
