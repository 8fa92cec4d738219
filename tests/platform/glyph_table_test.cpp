// SPDX-License-Identifier: MIT
// The glyph forms for terminals outside UTF-8: the locale's character set
// first, the alternate character set for lines, ASCII for the rest, and never
// a control character.
#include "platform/terminal/glyph_table.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <array>
#include <string>

#include "platform/text/cp437.h"

namespace velmora {
namespace {

// The VT100 line-drawing pairs most terminals give, and those of a terminal
// whose alternate characters are bytes above ASCII.
constexpr char kVt100Acsc[] = "``aaffggjjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";
constexpr char kHighByteAcsc[] = "j\331k\277l\332m\300q\304x\263";

struct Form {
  uint8_t byte;
  const char* bytes;
  bool alternate;
};

void ExpectForms(const GlyphTable& table, std::initializer_list<Form> forms) {
  for (const Form& f : forms) {
    SCOPED_TRACE(testing::Message() << "byte 0x" << std::hex << int{f.byte});
    EXPECT_EQ(table[f.byte].bytes, f.bytes);
    EXPECT_EQ(table[f.byte].alternate, f.alternate);
  }
}

TEST(GlyphTableTest, Latin1HasTheLettersAndTheTerminalDrawsTheLines) {
  const GlyphTable table("ISO-8859-1", kVt100Acsc);
  EXPECT_FALSE(table.Utf8());
  EXPECT_TRUE(table.UsesAlternate());
  ExpectForms(table, {
                         {'A', "A", false},
                         {0x82, "\xe9", false},  // é
                         {0x9C, "\xa3", false},  // £
                         {0xAB, "\xbd", false},  // ½
                         {0xE1, "\xdf", false},  // ß
                         {0x14, "\xb6", false},  // ¶
                         {0xFF, "\xa0", false},  // no-break space
                         {0x00, " ", false},
                         // Double lines as single ones, corners and tees alike.
                         {0xC9, "l", true},
                         {0xCD, "q", true},
                         {0xBA, "x", true},
                         {0xBC, "j", true},
                         {0xCE, "n", true},
                         {0xB3, "x", true},
                         {0xDA, "l", true},
                         {0xC3, "t", true},
                         // Neither in the set nor a line: the ASCII stand-in.
                         {0xB1, "#", false},
                         {0x01, "?", false},
                         {0xE0, "?", false},
                         {0x7F, "?", false},
                     });
  // Typed in the set, its characters are their code page 437 codes again.
  const std::array<uint8_t, 128> codes = table.EightBitCodes();
  EXPECT_EQ(codes[0xE9 - 0x80], 0x82);
  EXPECT_EQ(codes[0xDF - 0x80], 0xE1);
  EXPECT_EQ(codes[0xA0 - 0x80], 0xFF);
  EXPECT_EQ(codes[0xA4 - 0x80], 0);  // no ¤ in code page 437
  EXPECT_EQ(codes[0x80 - 0x80], 0);  // a control code in ISO-8859-1
}

TEST(GlyphTableTest, WithoutUsableLineDrawingLinesAreAscii) {
  // The C locale's set is ASCII alone.
  for (const char* acsc : {"", kHighByteAcsc, "l"}) {
    SCOPED_TRACE(acsc);
    const GlyphTable table("ANSI_X3.4-1968", acsc);
    EXPECT_FALSE(table.UsesAlternate());
    ExpectForms(table,
                {{0xC9, "+", false}, {0xCD, "=", false}, {0xBA, "|", false}, {0x82, "e", false}});
  }
  // A set the system does not know converts nothing.
  ExpectForms(GlyphTable("NO-SUCH-SET", kVt100Acsc), {{0x82, "e", false}, {0xC4, "q", true}});
}

TEST(GlyphTableTest, TheLocalesOwnLinesComeFirst) {
  // KOI8-R has the double lines above 0xA0 and its single lines, shades and
  // blocks from 0x80 on, graphic characters there; a terminal's line drawing,
  // even one it can use, stands back behind them all, so that single and
  // double lines on a row come from the same set.
  for (const char* acsc : {kVt100Acsc, kHighByteAcsc, ""}) {
    SCOPED_TRACE(acsc);
    const GlyphTable table("KOI8-R", acsc);
    EXPECT_FALSE(table.UsesAlternate());
    ExpectForms(table, {{0xBA, "\xa1", false},
                        {0xCD, "\xa0", false},
                        {0xC4, "\x80", false},
                        {0xB3, "\x81", false},
                        {0xDA, "\x82", false},
                        {0xC5, "\x8a", false},
                        {0xB0, "\x90", false},    // ░
                        {0xDB, "\x8d", false},    // █
                        {0xF8, "\x9c", false},    // °
                        {0xFD, "\x9d", false},    // ²
                        {0xF5, "\x9b", false}});  // ⌡
    // Typed in the set, they are their code page 437 codes again.
    const std::array<uint8_t, 128> codes = table.EightBitCodes();
    EXPECT_EQ(codes[0x90 - 0x80], 0xB0);
    EXPECT_EQ(codes[0x9D - 0x80], 0xFD);
  }
  ExpectForms(GlyphTable("CP1251", kVt100Acsc), {{0x07, "\x95", false}});  // •
}

// Every glyph that the set has, as iconv converts it into one byte, is drawn
// as that byte; for every other glyph the set has no one-byte form.
TEST(GlyphTableTest, EveryGlyphTheSetHasIsDrawnAsItself) {
  for (const char* set : {"KOI8-R", "CP1251", "ISO-8859-1", "ISO-8859-15"}) {
    SCOPED_TRACE(set);
    iconv_t cd = iconv_open(set, "UTF-8");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1)) << "the system's iconv lacks the set";
    const GlyphTable table(set, kVt100Acsc);
    int drawnAsThemselves = 0;
    for (int b = 1; b < 256; ++b) {
      std::string utf8;
      AppendUtf8(utf8, Cp437ToUnicode(static_cast<uint8_t>(b)));
      char out[8];
      char* in = utf8.data();
      size_t inLeft = utf8.size();
      char* to = out;
      size_t outLeft = sizeof out;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
      const bool converted = iconv(cd, &in, &inLeft, &to, &outLeft) != static_cast<size_t>(-1);
      const std::string inSet(out, sizeof out - outLeft);
      if (!converted || inSet.size() != 1 || b == 0x7F) continue;
      ++drawnAsThemselves;
      EXPECT_EQ(table[static_cast<uint8_t>(b)].bytes, inSet) << "byte 0x" << std::hex << b;
      EXPECT_FALSE(table[static_cast<uint8_t>(b)].alternate) << "byte 0x" << std::hex << b;
    }
    iconv_close(cd);
    // Beyond ASCII's 95, each set has at least ten (CP1251 has eleven).
    EXPECT_GE(drawnAsThemselves, 95 + 10);
  }
}

TEST(GlyphTableTest, Utf8GivesEveryGlyph) {
  const GlyphTable table("UTF-8", kVt100Acsc);
  EXPECT_TRUE(table.Utf8());
  EXPECT_FALSE(table.UsesAlternate());
  ExpectForms(table, {{0xC9, "\u2554", false}, {0x82, "\u00e9", false}, {0x01, "\u263a", false}});
}

TEST(GlyphTableTest, NoFormIsAControlCharacterOrWiderThanOneCell) {
  for (const char* set : {"ISO-8859-1", "ISO-8859-15", "ISO-8859-5", "KOI8-R", "CP1251", "CP1252",
                          "ANSI_X3.4-1968", "EUC-JP", "GB18030", "BIG5"}) {
    for (const char* acsc : {kVt100Acsc, kHighByteAcsc, ""}) {
      const GlyphTable table(set, acsc);
      for (int b = 0; b < 256; ++b) {
        const std::string& bytes = table[static_cast<uint8_t>(b)].bytes;
        ASSERT_EQ(bytes.size(), 1u) << set << " byte " << b;
        const auto c = static_cast<unsigned char>(bytes[0]);
        EXPECT_TRUE(c >= 0x20 && c != 0x7F) << set << " byte " << b << " as " << int{c};
        // A byte from 0x80 to 0x9F only where the set has a graphic
        // character there: ISO-8859's C1 controls never.
        if (c >= 0x80 && c < 0xA0) {
          EXPECT_TRUE(std::string(set) == "KOI8-R" || std::string(set) == "CP1251" ||
                      std::string(set) == "CP1252")
              << set << " byte " << b << " as " << int{c};
        }
      }
    }
  }
}

}  // namespace
}  // namespace velmora
