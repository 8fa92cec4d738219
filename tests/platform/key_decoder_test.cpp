// SPDX-License-Identifier: MIT
// Key decoding from terminal bytes: the codes the program expects, with the
// short wait that tells a lone Esc from the start of a sequence.
#include "platform/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmora {
namespace {

// Bytes are written as string_view literals (the sv suffix) throughout: a
// NUL byte then reaches the decoder, where a char pointer would end the bytes
// before it.
using namespace std::string_view_literals;

// A mouse report as "press0@5,3", "release3@1,1", "up@10,2".
std::string ShowMouse(const MouseReport& m) {
  std::string s;
  switch (m.action) {
    case MouseReport::Action::kPress: s = "press" + std::to_string(m.button); break;
    case MouseReport::Action::kRelease: s = "release" + std::to_string(m.button); break;
    case MouseReport::Action::kMotion: s = "motion" + std::to_string(m.button); break;
    case MouseReport::Action::kWheelUp: s = "up"; break;
    case MouseReport::Action::kWheelDown: s = "down"; break;
  }
  return s + "@" + std::to_string(m.column) + "," + std::to_string(m.row);
}

// Keys shown as the program receives them: "27", "0:72", "^C", "^Z", "^L", and
// mouse reports as ShowMouse gives them.
std::string Show(const std::vector<DecodedKey>& keys) {
  std::string s;
  for (const DecodedKey& k : keys) {
    if (!s.empty()) s += ' ';
    switch (k.kind) {
      case DecodedKey::Kind::kCode: s += std::to_string(k.code); break;
      case DecodedKey::Kind::kExtended: s += "0:" + std::to_string(k.code); break;
      case DecodedKey::Kind::kBreak: s += "^C"; break;
      case DecodedKey::Kind::kSuspend: s += "^Z"; break;
      case DecodedKey::Kind::kRepaint: s += "^L"; break;
      case DecodedKey::Kind::kMouse: s += ShowMouse(k.mouse); break;
    }
  }
  return s;
}

// Feeds the chunks one after another, each arriving without a pause, and
// lets the wait pass at the end.
std::string Decode(KeyDecoder& d, const std::vector<std::string_view>& chunks,
                   bool timeoutAtEnd = true) {
  std::vector<DecodedKey> keys;
  for (std::string_view c : chunks) d.Feed(c, keys);
  if (timeoutAtEnd) d.TimeoutElapsed(keys);
  return Show(keys);
}

struct Case {
  std::string_view bytes;
  const char* keys;
};

TEST(KeyDecoderTest, SequencesAndSingleBytes) {
  // clang-format off
  const Case cases[] = {
      {"\r"sv, "13"}, {"\n"sv, "13"}, {"\t"sv, "9"}, {"\x7f"sv, "8"}, {"\b"sv, "8"},
      {"a"sv, "97"}, {"~"sv, "126"}, {" "sv, "32"}, {"\x03"sv, "^C"}, {"\x1a"sv, "^Z"},
      {"\x0c"sv, "^L"},
      // Control bytes that are no key of the program, NUL among them: a NUL
      // passed on would begin an extended key, here Up (0:72) of the H.
      {"\x01\x02\x00"sv, ""}, {"\x00H"sv, "72"},
      // CSI and SS3 arrows, Home and End.
      {"\x1b[A"sv, "0:72"}, {"\x1b[B"sv, "0:80"}, {"\x1b[C"sv, "0:77"}, {"\x1b[D"sv, "0:75"},
      {"\x1bOA"sv, "0:72"}, {"\x1bOB"sv, "0:80"}, {"\x1bOC"sv, "0:77"}, {"\x1bOD"sv, "0:75"},
      {"\x1b[H"sv, "0:71"}, {"\x1b[F"sv, "0:79"}, {"\x1bOH"sv, "0:71"}, {"\x1bOF"sv, "0:79"},
      {"\x1b[1~"sv, "0:71"}, {"\x1b[7~"sv, "0:71"}, {"\x1b[4~"sv, "0:79"}, {"\x1b[8~"sv, "0:79"},
      {"\x1b[2~"sv, "0:82"}, {"\x1b[3~"sv, "0:83"}, {"\x1b[5~"sv, "0:73"}, {"\x1b[6~"sv, "0:81"},
      // Modifiers do not change the key.
      {"\x1b[1;5A"sv, "0:72"}, {"\x1b[5;2~"sv, "0:73"},
      // F1 to F10 in the xterm, vt220 and Linux console forms.
      {"\x1bOP"sv, "0:59"}, {"\x1bOS"sv, "0:62"}, {"\x1b[11~"sv, "0:59"}, {"\x1b[15~"sv, "0:63"},
      {"\x1b[17~"sv, "0:64"}, {"\x1b[21~"sv, "0:68"}, {"\x1b[[A"sv, "0:59"}, {"\x1b[[E"sv, "0:63"},
      // Unknown sequences vanish whole, never leaking their tail as typed keys.
      {"\x1b[24~"sv, ""}, {"\x1b[99~x"sv, "120"}, {"\x1b[?1;2c"sv, ""}, {"\x1bOz"sv, ""},
      // Esc then a letter is Esc and the letter, not one Alt key.
      {"\x1bq"sv, "27 113"}, {"\x1b\x1b"sv, "27 27"}, {"\x1b\x1b[A"sv, "27 0:72"},
      // Code page 437 characters typed in UTF-8: é, ü, ░; one it lacks (€) is ignored.
      {"\xc3\xa9"sv, "130"}, {"\xc3\xbc"sv, "129"}, {"\xe2\x96\x91"sv, "176"}, {"\xe2\x82\xac"sv, ""},
      // A glyph of the control range is no key; bad UTF-8 is dropped.
      {"\xe2\x98\xba"sv, ""}, {"\x80z"sv, "122"}, {"\xc3z"sv, "122"},
      // Typed fast: everything in one read.
      {"ab\x1b[Bc\r"sv, "97 98 0:80 99 13"},
  };
  // clang-format on
  for (const Case& c : cases) {
    KeyDecoder d;
    EXPECT_EQ(Decode(d, {c.bytes}), c.keys)
        << "bytes: " << testing::PrintToString(std::string(c.bytes));
  }
}

TEST(KeyDecoderTest, LoneEscWaitsForTheTimeout) {
  KeyDecoder d;
  std::vector<DecodedKey> keys;
  d.Feed("\x1b"sv, keys);
  EXPECT_TRUE(keys.empty());
  EXPECT_TRUE(d.Pending());
  d.TimeoutElapsed(keys);
  EXPECT_EQ(Show(keys), "27");
  EXPECT_FALSE(d.Pending());
}

TEST(KeyDecoderTest, SequencesSplitAcrossReads) {
  const std::vector<std::vector<std::string_view>> splits = {
      {"\x1b"sv, "[A"sv}, {"\x1b["sv, "A"sv},  {"\x1b"sv, "["sv, "1"sv, "5"sv, "~"sv},
      {"\x1bO"sv, "P"sv}, {"\x1b[["sv, "A"sv},
  };
  const char* expected[] = {"0:72", "0:72", "0:63", "0:59", "0:59"};
  for (size_t i = 0; i < splits.size(); ++i) {
    KeyDecoder d;
    EXPECT_EQ(Decode(d, splits[i], false), expected[i]) << i;
    EXPECT_FALSE(d.Pending()) << i;
  }
  // A UTF-8 character split between reads.
  KeyDecoder d;
  EXPECT_EQ(Decode(d, {"\xc3"sv, "\xa9"sv}, false), "130");
}

TEST(KeyDecoderTest, CutOffSequenceIsDroppedAtTheTimeout) {
  for (std::string_view cut : {"\x1b["sv, "\x1b[1;"sv, "\x1bO"sv, "\x1b[["sv, "\xe2\x96"sv}) {
    KeyDecoder d;
    EXPECT_EQ(Decode(d, {cut}), "") << testing::PrintToString(std::string(cut));
    EXPECT_FALSE(d.Pending());
  }
}

TEST(KeyDecoderTest, RunawaySequenceEnds) {
  KeyDecoder d;
  EXPECT_EQ(Decode(d, {"\x1b[" + std::string(100, '1'), std::string(100, ';'), "xy"}, false),
            "121");
  // A control byte inside a sequence ends it and is decoded itself.
  KeyDecoder e;
  EXPECT_EQ(Decode(e, {"\x1b[1\r"sv}, false), "13");
  // NUL too, which is no key.
  KeyDecoder f;
  EXPECT_EQ(Decode(f, {"\x1b[1\x00x"sv}, false), "120");
}

TEST(KeyDecoderTest, TerminalDescriptionSequences) {
  KeyDecoder d;
  // A sequence of a form the built-in rules do not know, and one that
  // overrides them.
  d.AddSequence("\x1b[Z"sv, {DecodedKey::Kind::kExtended, 83});
  d.AddSequence("\x1bx1"sv, {DecodedKey::Kind::kExtended, 68});
  EXPECT_EQ(Decode(d, {"\x1b[Z"sv}), "0:83");
  // Longer than Esc + letter: waits for the rest, split or whole.
  EXPECT_EQ(Decode(d, {"\x1bx"sv, "1"sv}, false), "0:68");
  // Only its start arrived: Esc, then the letter.
  EXPECT_EQ(Decode(d, {"\x1bx"sv}), "27 120");
}

TEST(KeyDecoderTest, MouseReports) {
  // clang-format off
  const Case cases[] = {
      // SGR form: press and release of each button, the wheel, motion.
      {"\x1b[<0;5;3M"sv, "press0@5,3"}, {"\x1b[<0;5;3m"sv, "release0@5,3"},
      {"\x1b[<1;80;25M"sv, "press1@80,25"}, {"\x1b[<2;1;1M"sv, "press2@1,1"},
      {"\x1b[<64;10;2M"sv, "up@10,2"}, {"\x1b[<65;10;2M"sv, "down@10,2"},
      {"\x1b[<32;7;7M"sv, "motion0@7,7"}, {"\x1b[<35;7;7M"sv, "motion3@7,7"},
      // Shift, Alt and Ctrl change nothing; positions beyond 223 are fine.
      {"\x1b[<4;5;3M"sv, "press0@5,3"}, {"\x1b[<24;5;3M"sv, "press0@5,3"},
      {"\x1b[<80;1;1M"sv, "up@1,1"}, {"\x1b[<0;300;1000M"sv, "press0@300,1000"},
      // Reports of no use vanish whole: a wheel's release, the sideways
      // wheel, the extra buttons.
      {"\x1b[<64;10;2m"sv, ""}, {"\x1b[<66;10;2M"sv, ""}, {"\x1b[<67;1;1M"sv, ""},
      {"\x1b[<128;1;1M"sv, ""},
      // Malformed: too few or too many numbers, empty ones, other bytes, a
      // final other than M or m. Gone whole, the keys behind them kept.
      {"\x1b[<0;5Mx"sv, "120"}, {"\x1b[<0;5;3;4Mx"sv, "120"}, {"\x1b[<;5;3Mx"sv, "120"},
      {"\x1b[<0;;3Mx"sv, "120"}, {"\x1b[<0;5;Mx"sv, "120"}, {"\x1b[<Mx"sv, "120"},
      {"\x1b[<0:5;3Mx"sv, "120"}, {"\x1b[<0;5;3 Mx"sv, "120"}, {"\x1b[<0;5;3Ax"sv, "120"},
      {"\x1b[<0;5<;3Mx"sv, "120"},
      // A control byte inside a report ends it and is decoded itself.
      {"\x1b[<0;5\r"sv, "13"},
      // Huge numbers stay huge without overflowing.
      {"\x1b[<0;99999999999;3M"sv, "press0@999999,3"},
      // The older form: Esc [ M and three bytes, each value + 32.
      {"\x1b[M %#"sv, "press0@5,3"}, {"\x1b[M#%#"sv, "release3@5,3"}, {"\x1b[M`!!"sv, "up@1,1"},
      {"\x1b[Ma!!"sv, "down@1,1"}, {"\x1b[M@!!"sv, "motion0@1,1"}, {"\x1b[M \xff\xff"sv, "press0@223,223"},
      // A byte below 32 is no part of it, NUL included.
      {"\x1b[M %\rx"sv, "13 120"}, {"\x1b[M %\x00x"sv, "120"},
      // Reports and keys in one read.
      {"a\x1b[<0;5;3M\x1b[<0;5;3mb\x1b[B"sv, "97 press0@5,3 release0@5,3 98 0:80"},
  };
  // clang-format on
  for (const Case& c : cases) {
    KeyDecoder d;
    EXPECT_EQ(Decode(d, {c.bytes}), c.keys)
        << "bytes: " << testing::PrintToString(std::string(c.bytes));
  }
}

TEST(KeyDecoderTest, MouseReportSplitAcrossReads) {
  const std::string report = "\x1b[<0;12;34M";
  for (size_t cut = 1; cut < report.size(); ++cut) {
    KeyDecoder d;
    EXPECT_EQ(Decode(d, {report.substr(0, cut), report.substr(cut)}, false), "press0@12,34") << cut;
    EXPECT_FALSE(d.Pending()) << cut;
  }
  const std::string old = "\x1b[M %#";
  for (size_t cut = 1; cut < old.size(); ++cut) {
    KeyDecoder d;
    EXPECT_EQ(Decode(d, {old.substr(0, cut), old.substr(cut)}, false), "press0@5,3") << cut;
  }
}

TEST(KeyDecoderTest, TheRestOfAMouseReportCutByTheWaitIsNoKeys) {
  // However the short wait cuts a report, what comes after it is skipped,
  // and the keys behind it are read.
  // Cut from behind Esc [ on (the SGR form), from behind Esc [ M on (the older).
  const std::pair<std::string, size_t> reports[] = {{"\x1b[<0;12;34M", 2}, {"\x1b[M %#", 3}};
  for (const auto& [report, firstCut] : reports) {
    for (size_t cut = firstCut; cut < report.size(); ++cut) {
      KeyDecoder d;
      std::vector<DecodedKey> keys;
      d.Feed(report.substr(0, cut), keys);
      d.TimeoutElapsed(keys);
      d.Feed(report.substr(cut) + "x", keys);
      EXPECT_EQ(Show(keys), "120") << testing::PrintToString(report) << " cut at " << cut;
    }
  }
  // Keys after a cut Esc [ that no report follows are not lost.
  KeyDecoder d;
  std::vector<DecodedKey> keys;
  d.Feed("\x1b["sv, keys);
  d.TimeoutElapsed(keys);
  d.Feed("ab"sv, keys);
  EXPECT_EQ(Show(keys), "97 98");
  // Nor a key that ends a cut report's digits.
  KeyDecoder e;
  keys.clear();
  e.Feed("\x1b[<0;1"sv, keys);
  e.TimeoutElapsed(keys);
  e.Feed("2\r"sv, keys);
  EXPECT_EQ(Show(keys), "13");
}

TEST(KeyDecoderTest, WithoutUtf8HighBytesAreTheirCodesOrIgnored) {
  KeyDecoder d(false);
  EXPECT_EQ(Decode(d, {"\xc3\xa9z"sv}), "122");
  std::array<uint8_t, 128> codes{};
  codes[0xE9 - 0x80] = 0x82;
  d.SetEightBitCodes(codes);
  EXPECT_EQ(Decode(d, {"\xe9\xa4z"sv}), "130 122");
}

// In a multibyte set other than UTF-8 a character is one key however many
// bytes it takes, its trail bytes (often ASCII letters, digits or '\') none:
// its code page 437 code, or nothing where code page 437 lacks it.
TEST(KeyDecoderTest, MultibyteSetsGiveOneKeyACharacter) {
  struct {
    const char* set;
    std::string_view bytes;
    const char* keys;
  } const cases[] = {
      // 丵 and 丄 end in 'Q' and 'A'; Ü and Ñ are four bytes with digits.
      {"GB18030", "\x81\x51"sv, ""},
      {"GB18030", "\x81\x41"sv, ""},
      {"GB18030", "\x81\x30\x89\x35"sv, "154"},
      {"GB18030",
       "a\x81\x30\x88\x35"
       "b"sv,
       "97 165 98"},
      {"GB18030", "\xa8\xa6\xa6\xc1\xa1\xe3"sv, "130 224 248"},  // é α °
      {"EUC-JP", "\x8f\xb0\xae"sv, ""},                          // 丵, three bytes
      {"EUC-JP", "\x8f\xab\xb1\xa1\xf2q"sv, "130 156 113"},      // é £ q
      {"SHIFT_JIS", "\x83\xbf\x81\x8b"sv, "224 248"},            // α °
      // α °, and a full-width £ code page 437 lacks: trails \ X G.
      {"BIG5", "\xa3\x5c\xa2\x58\xa2\x47"sv, "224 248"},
      // A byte that begins no character is dropped alone.
      {"GB18030",
       "\xff"
       "z"sv,
       "122"},
      {"EUC-JP", "\xa1z"sv, "122"},
      // A NUL is no trail byte: the byte before it goes alone, and the NUL
      // is no key.
      {"GB18030", "\x81\x00z"sv, "122"},
      // Esc and the keys' sequences as in every set.
      {"GB18030", "\x81\x51\x1b[A\r"sv, "0:72 13"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.set) + " " + testing::PrintToString(std::string(c.bytes)));
    std::shared_ptr<const MultibyteCharset> set = MultibyteCharset::Open(c.set);
    ASSERT_NE(set, nullptr) << "the system's iconv lacks the set";
    KeyDecoder d(false);
    d.SetMultibyteSet(set);
    EXPECT_EQ(Decode(d, {c.bytes}), c.keys);
    // Byte by byte, each read on its own, the same.
    KeyDecoder split(false);
    split.SetMultibyteSet(set);
    std::vector<std::string_view> bytes;
    for (size_t i = 0; i < c.bytes.size(); ++i) bytes.push_back(c.bytes.substr(i, 1));
    EXPECT_EQ(Decode(split, bytes, false), c.keys);
    EXPECT_FALSE(split.Pending());
  }
}

TEST(KeyDecoderTest, AMultibyteCharacterCutOffByTheWaitIsNoKey) {
  KeyDecoder d(false);
  d.SetMultibyteSet(MultibyteCharset::Open("GB18030"));
  std::vector<DecodedKey> keys;
  d.Feed("\x81\x30"sv, keys);
  EXPECT_TRUE(d.Pending());
  d.TimeoutElapsed(keys);
  EXPECT_FALSE(d.Pending());
  d.Feed("q"sv, keys);
  EXPECT_EQ(Show(keys), "113");
}

TEST(KeyDecoderTest, OnlyMultibyteSetsAreReadThroughTheirDecoder) {
  EXPECT_EQ(MultibyteCharset::Open("ISO-8859-1"), nullptr);
  EXPECT_EQ(MultibyteCharset::Open("KOI8-R"), nullptr);
  EXPECT_EQ(MultibyteCharset::Open("NO-SUCH-SET"), nullptr);
  EXPECT_EQ(MultibyteCharset::Open(""), nullptr);
}

}  // namespace
}  // namespace velmora
