// SPDX-License-Identifier: MIT
// PC attributes as the terminal is told to draw them.
#include "platform/terminal/attribute_sgr.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

std::string Sgr(uint8_t attr, ColourDepth depth) {
  std::string s;
  AppendAttributeSgr(s, attr, depth);
  return s;
}

TEST(AttributeSgrTest, ColoursAndTheirStandIns) {
  struct {
    uint8_t attr;
    const char* sixteen;
    const char* eight;
    const char* mono;
  } const cases[] = {
      // Light grey on black is the terminal's own colours, in every depth.
      {0x07, "\x1b[0m", "\x1b[0m", "\x1b[0m"},
      {0x87, "\x1b[0;5m", "\x1b[0;5m", "\x1b[0;5m"},
      // Red and blue swap; background 0 is the terminal's background.
      {0x04, "\x1b[0;31m", "\x1b[0;31m", "\x1b[0m"},
      {0x01, "\x1b[0;34m", "\x1b[0;34m", "\x1b[0m"},
      {0x06, "\x1b[0;33m", "\x1b[0;33m", "\x1b[0m"},
      {0x03, "\x1b[0;36m", "\x1b[0;36m", "\x1b[0m"},
      // Frame, logo, normal text: bright on blue.
      {0x1A, "\x1b[0;92;44m", "\x1b[0;1;32;44m", "\x1b[0;1m"},
      {0x1C, "\x1b[0;91;44m", "\x1b[0;1;31;44m", "\x1b[0;1m"},
      {0x1F, "\x1b[0;97;44m", "\x1b[0;1;37;44m", "\x1b[0;1m"},
      // Highlight and boxes: reverse video on a monochrome display.
      {0x4F, "\x1b[0;97;41m", "\x1b[0;1;37;41m", "\x1b[0;1m"},
      {0x70, "\x1b[0;30;47m", "\x1b[0;30;47m", "\x1b[0;7m"},
      {0x2F, "\x1b[0;97;42m", "\x1b[0;1;37;42m", "\x1b[0;1m"},
      // Light grey on blue is not the default pair.
      {0x17, "\x1b[0;37;44m", "\x1b[0;37;44m", "\x1b[0m"},
      {0x08, "\x1b[0;90m", "\x1b[0;1;30m", "\x1b[0;1m"},
      {0x9E, "\x1b[0;5;93;44m", "\x1b[0;5;1;33;44m", "\x1b[0;5;1m"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Sgr(c.attr, ColourDepth::kSixteen), c.sixteen) << std::hex << int{c.attr};
    EXPECT_EQ(Sgr(c.attr, ColourDepth::kEight), c.eight) << std::hex << int{c.attr};
    EXPECT_EQ(Sgr(c.attr, ColourDepth::kNone), c.mono) << std::hex << int{c.attr};
  }
}

}  // namespace
}  // namespace velmora
