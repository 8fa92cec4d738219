// SPDX-License-Identifier: MIT
// The encoder against the store's decoder: every encoding decodes back.
#include "tools/encode/text_encoding.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "store/records.h"
#include "store/text_decoding.h"
#include "tools/encode/stored_text.h"

namespace velmora {
namespace {

// Each encoder from the tools is checked in two ways: its output is decoded again, mostly by the
// store's own functions, and selected outputs are compared with literal bytes. Names pass through
// CompressName and then Scramble, descriptions through CompressDescription, with
// ScrambleDescription checked apart. The last three tests cover conversion between UTF-8 and code
// page 437 and the escaping of text for a terminal.
TEST(TextEncoding, ScrambleIsUndoneByUnscrambleAtEveryLengthKey) {
  for (size_t length : {0, 1, 31, 32, 33, 127, 255}) {
    std::string text(length, 'x');
    // Bytes stay in 1 to 250, so the text holds no zero byte; at length 255, index 249 gives 250
    // and index 250 starts again at 1.
    for (size_t i = 0; i < length; ++i) text[i] = static_cast<char>(1 + i % 250);
    std::string stored = Scramble(text);
    ASSERT_EQ(stored.size(), length);
    EXPECT_EQ(Unscramble(stored), text) << length;
  }
  // Length 32 takes the key 33, not 32.
  EXPECT_EQ(static_cast<uint8_t>(Scramble(std::string(32, 'A'))[0]), 'A' ^ 33);
}

TEST(TextEncoding, NamesCompressWithTheLongestDictionaryEntry) {
  const TextCompressor compressor;
  // "Smith" 138, ", " 133, "John" 128: stored with the key 3 as 137 134 131.
  EXPECT_EQ(Scramble(compressor.Name("Smith, John")), "\x89\x86\x83");
  // "Christopher" (172) wins over its prefix "Chris" (181).
  EXPECT_EQ(compressor.Name("Lee, Christopher"), "\x94\x85\xAC");
}

// Greedy longest match written the plain way: at each byte, every entry of
// the dictionary is tried and the longest that starts there (of equal ones
// the lowest code) is taken.
std::string PlainGreedy(std::string_view text, std::string_view (*entry)(int), int first,
                        int last) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    int best = -1;
    for (int code = first; code <= last; ++code) {
      const std::string_view e = entry(code);
      if (!e.empty() && text.substr(i).starts_with(e) &&
          (best < 0 || e.size() > entry(best).size()))
        best = code;
    }
    out += best < 0 ? text[i] : static_cast<char>(best);
    i += best < 0 ? 1 : entry(best).size();
  }
  return out;
}

// Texts of whole entries, entries cut short and stray letters run together,
// so that entries overlap, nest and break off at the text's end.
TEST(TextEncoding, CodingTakesTheLongestEntryAsATryOfEveryEntryWould) {
  std::mt19937 rng(28);
  const TextCompressor compressor;
  for (auto [dictionary, first, last, compress] :
       {std::tuple{&NameDictionary, kNameCodeFirst, kNameCodeLast, &TextCompressor::Name},
        std::tuple{&WordDictionary, kWordCodeFirst, kWordCodeLast, &TextCompressor::Description}}) {
    for (int n = 0; n < 300; ++n) {
      std::string text;
      for (int piece = 0; piece < 12; ++piece) {
        const std::string_view e = dictionary(first + static_cast<int>(rng() % (last - first + 1)));
        switch (rng() % 3) {
          case 0: text += e; break;
          case 1: text += e.substr(0, rng() % (e.size() + 1)); break;
          default: text += static_cast<char>(' ' + rng() % 95);
        }
      }
      ASSERT_EQ((compressor.*compress)(text), PlainGreedy(text, dictionary, first, last)) << text;
    }
  }
}

// Whether a description fits is the same whether or not its codes are
// wanted, at the lengths around the reader's buffer (3000 bytes with the
// terminator and padding of the last record).
TEST(TextEncoding, ADescriptionFitsAlikeWithOrWithoutItsCodes) {
  for (size_t n : {2983, 2984, 2985, 2991, 2992, 3000}) {
    const std::string text(n, 'x');
    std::string reason, codes;
    const TextCompressor compressor;
    const bool fits = CanStore(compressor, text, TextKind::kDescription, reason);
    EXPECT_EQ(CanStore(compressor, text, TextKind::kDescription, reason, &codes), fits) << n;
    EXPECT_EQ(fits, n <= 2991) << n;
  }
}

TEST(TextEncoding, NamesAndDescriptionsDecodeToWhatWasEncoded) {
  const TextCompressor compressor;
  for (const char* name :
       {"", "Smith, John", "Annabel", "von Sydow, Max", "tony", "x,", "Jim Jim"}) {
    std::string stored = Scramble(compressor.Name(name));
    EXPECT_EQ(DecodeName(stored), name);
  }
  for (const char* text : {"the there their the", "The end of the end.", "I come, I see",
                           "scientists want to save the planet"}) {
    std::string codes = compressor.Description(text);
    std::string decoded;
    for (char c : codes) {
      auto code = static_cast<uint8_t>(c);
      decoded += code < kWordCodeFirst ? std::string(1, c) : std::string(WordDictionary(code));
    }
    EXPECT_EQ(decoded, text);
    EXPECT_LT(codes.size(), std::string_view(text).size()) << text;
  }
}

TEST(TextEncoding, DescriptionScrambleUsesThePositionInTheRecord) {
  // XOR with zero leaves the key itself, so the stored bytes show the key sequence: 1 at index 0,
  // 16 at index 15, 1 again at index 16.
  std::string codes(32, '\0');
  std::string stored = ScrambleDescription(codes);
  for (size_t i = 0; i < stored.size(); ++i)
    EXPECT_EQ(static_cast<uint8_t>(stored[i]), i % 16 + 1) << i;
}

TEST(TextEncoding, Utf8ConvertsToCodePage437AndBack) {
  struct Case {
    const char* utf8;
    const char* cp437;
  };
  const Case cases[] = {
      {"plain", "plain"},
      {"M\xC3\xA9li\xC3\xA8s", "M\x82li\x8As"},  // é è
      {"\xE2\x98\xBA", "\x01"},                  // ☺, the glyph of byte 1
      {"\xCE\xB1\xC3\x9F", "\xE0\xE1"},          // α ß
      {"", ""},
  };
  for (const Case& c : cases) {
    std::string out, reason;
    ASSERT_TRUE(Utf8ToCp437(c.utf8, out, reason)) << c.utf8 << ": " << reason;
    EXPECT_EQ(out, c.cp437);
    EXPECT_EQ(Cp437ToUtf8(out), c.utf8);
  }
}

TEST(TextEncoding, Utf8WithoutACodePage437FormIsRefused) {
  struct Case {
    const char* utf8;
    const char* reason;
  };
  // Byte positions in the reasons count from 1: the lone C3 after "cut " is byte 5.
  const Case cases[] = {
      {"price \xE2\x82\xAC", "character U+20AC has no code page 437 form"},
      {"tab\there", "character U+0009 has no code page 437 form"},
      {"cut \xC3", "malformed UTF-8 at byte 5"},
      {"\xC0\xAF", "malformed UTF-8 at byte 1"},      // overlong '/'
      {"\xED\xA0\x80", "malformed UTF-8 at byte 1"},  // a surrogate
      {"\xF0\x9F\x9A\x80", "character U+1F680 has no code page 437 form"},
  };
  for (const Case& c : cases) {
    std::string out, reason;
    EXPECT_FALSE(Utf8ToCp437(c.utf8, out, reason)) << c.utf8;
    EXPECT_EQ(reason, c.reason);
  }
}

TEST(TextEncoding, PrintableUtf8LeavesNothingATerminalWouldActOn) {
  struct Case {
    const char* text;
    const char* printable;
  };
  const Case cases[] = {
      {"plain, M\xC3\xA9li\xC3\xA8s \xE2\x98\xBA", "plain, M\xC3\xA9li\xC3\xA8s \xE2\x98\xBA"},
      {"a\x1B[2Jb\x7F", "a<U+001B>[2Jb<U+007F>"},
      {"\xC2\x9B"
       "31m \xC2\xA0",
       "<U+009B>31m \xC2\xA0"},  // C1 CSI; no-break space stays
      {"\x9B"
       "31m \xFF \xC3",
       "<0x9B>31m <0xFF> <0xC3>"},  // bytes that are not UTF-8
      // Bidirectional controls, which reorder the line, at both ends of
      // their ranges; the characters beside them stay.
      {"abc\u202Edef\u202A\u2066\u2069\u2065\u202F",
       "abc<U+202E>def<U+202A><U+2066><U+2069>\u2065\u202F"},
      {"\u200E\u200F\u061C\u200D\u061B", "<U+200E><U+200F><U+061C>\u200D\u061B"},
  };
  for (const Case& c : cases) EXPECT_EQ(PrintableUtf8(c.text), c.printable) << c.printable;
}

}  // namespace
}  // namespace velmora
