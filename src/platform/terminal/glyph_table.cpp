// SPDX-License-Identifier: MIT
// The glyph forms for the terminal. The locale's character set is reached
// through iconv from UTF-8. Only a conversion into one byte is taken: in a
// multibyte set the line and Greek characters are often drawn two cells wide,
// which would tear the 80-column layout. A byte from 0x80 to 0x9F is taken
// too: iconv gives one only for a set that has a graphic character there
// (KOI8-R's lines and shades, CP1251's bullet), since no glyph of code page
// 437 is a C1 control, and a terminal that works in such a set draws it.
#include "platform/terminal/glyph_table.h"

#include <iconv.h>

#include <cerrno>

#include "platform/text/cp437.h"

namespace velmora {
namespace {

// The VT100 line-drawing letter for each frame and box line of code page 437,
// bytes 0xB3 to 0xDA: j k l m corners, n crossing, q horizontal, x vertical,
// t u v w the tees. Every double or mixed line takes the single line of the
// same shape.
constexpr uint8_t kFirstLine = 0xB3;
// clang-format off
constexpr char kLineLetters[] =
    /* B3-BF */ "xuuukkuxkjjjk"
    /* C0-CF */ "mvwtqnttmlvwtqnv"
    /* D0-DA */ "vwwmmllnnjl";
// clang-format on
constexpr uint8_t kLastLine = kFirstLine + sizeof kLineLetters - 2;

// Never a C0 control or Delete, whatever a set might map there.
bool Printable(unsigned char c) { return c >= 0x20 && c != 0x7F; }

// The glyph in the locale's set as one printable byte, or empty.
std::string InLocale(iconv_t cd, uint8_t byte) {
  std::string utf8;
  AppendUtf8(utf8, Cp437ToUnicode(byte));
  char outBuf[8];
  char* in = utf8.data();
  size_t inLeft = utf8.size();
  char* out = outBuf;
  size_t outLeft = sizeof outBuf;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1) || inLeft != 0) return {};
  // A stateful set may need to go back to its initial shift state.
  if (iconv(cd, nullptr, nullptr, &out, &outLeft) == static_cast<size_t>(-1)) return {};
  const size_t size = sizeof outBuf - outLeft;
  if (size != 1 || !Printable(static_cast<unsigned char>(outBuf[0]))) return {};
  return std::string(1, outBuf[0]);
}

// The terminal's character for a line-drawing letter, or 0.
char AlternateOf(std::string_view acsc, char letter) {
  for (size_t i = 0; i + 1 < acsc.size(); i += 2) {
    const auto c = static_cast<unsigned char>(acsc[i + 1]);
    if (acsc[i] == letter) return c > 0x20 && c < 0x7F ? static_cast<char>(c) : 0;
  }
  return 0;
}

}  // namespace

GlyphTable::GlyphTable(std::string_view codeset, std::string_view acsc) {
  utf8_ = codeset == "UTF-8" || codeset == "utf-8" || codeset == "utf8";
  if (utf8_) {
    for (int b = 0; b < 256; ++b)
      AppendUtf8(forms_[b].bytes, Cp437ToUnicode(static_cast<uint8_t>(b)));
    return;
  }
  const std::string set(codeset);
  iconv_t cd = set.empty() ? reinterpret_cast<iconv_t>(-1) : iconv_open(set.c_str(), "UTF-8");
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<uint8_t>(b);
    GlyphForm& form = forms_[b];
    if (byte >= 0x20 && byte < 0x7F) {
      form.bytes.assign(1, static_cast<char>(byte));
      continue;
    }
    if (cd != reinterpret_cast<iconv_t>(-1)) form.bytes = InLocale(cd, byte);
    if (!form.bytes.empty()) continue;
    if (byte >= kFirstLine && byte <= kLastLine) {
      if (const char c = AlternateOf(acsc, kLineLetters[byte - kFirstLine]); c != 0) {
        form.bytes.assign(1, c);
        form.alternate = true;
        usesAlternate_ = true;
        continue;
      }
    }
    form.bytes.assign(1, Cp437ToAscii(byte));
  }
  if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
}

std::array<uint8_t, 128> GlyphTable::EightBitCodes() const {
  std::array<uint8_t, 128> codes{};
  if (utf8_) return codes;
  for (int b = 0x80; b < 256; ++b) {
    const GlyphForm& form = forms_[b];
    if (form.alternate || form.bytes.size() != 1) continue;
    const auto byte = static_cast<uint8_t>(form.bytes[0]);
    // An ASCII stand-in is no character of the set's upper half.
    if (byte >= 0x80 && codes[byte - 0x80] == 0) codes[byte - 0x80] = static_cast<uint8_t>(b);
  }
  return codes;
}

}  // namespace velmora
