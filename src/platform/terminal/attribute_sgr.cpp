// SPDX-License-Identifier: MIT
// PC attributes to SGR: PC colour numbers have blue in bit 0 and red in bit
// 2, ANSI colour numbers the other way round, so those bits swap.
#include "platform/terminal/attribute_sgr.h"

namespace velmora {
namespace {

char AnsiDigit(int pcColour) {
  return static_cast<char>('0' + ((pcColour & 2) | ((pcColour & 1) << 2) | ((pcColour & 4) >> 2)));
}

}  // namespace

void AppendAttributeSgr(std::string& out, uint8_t attr, ColourDepth depth) {
  const int fg = attr & 0x0F;
  const int bg = (attr >> 4) & 0x07;
  out += "\x1b[0";
  if (attr & 0x80) out += ";5";
  if ((attr & 0x7F) != 0x07) {
    if (depth == ColourDepth::kNone) {
      // As a monochrome display shows it: a light background under a dark
      // foreground in reverse video, a bright foreground in bold.
      if (fg & 8) out += ";1";
      if (bg == 7 && fg < 8) out += ";7";
    } else {
      if (!(fg & 8))
        out += ";3";
      else if (depth == ColourDepth::kSixteen)
        out += ";9";
      else
        out += ";1;3";
      out += AnsiDigit(fg & 7);
      if (bg != 0) {
        out += ";4";
        out += AnsiDigit(bg);
      }
    }
  }
  out += 'm';
}

}  // namespace velmora
