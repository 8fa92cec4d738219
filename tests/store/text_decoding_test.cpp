// SPDX-License-Identifier: MIT
// Decoding of titles, names and descriptions, and the one case-folding rule.
#include "store/text_decoding.h"

#include <gtest/gtest.h>

#include <string>

#include "fixture_files.h"

namespace velmora {
namespace {

using test::Bytes;
using test::DescRecords;
using test::FixtureFiles;

std::string Text(const DescriptionBuffer& buffer) {
  return std::string(reinterpret_cast<const char*>(buffer.data()));
}

std::string Repeat(const std::string& s, size_t times) {
  std::string out;
  for (size_t i = 0; i < times; ++i) out += s;
  return out;
}

TEST(Unscramble, KeyIsTheStoredLengthExceptThat32Takes33) {
  struct Case {
    size_t length;
    int key;
  } cases[] = {{1, 1}, {31, 31}, {32, 33}, {33, 33}, {34, 34}, {255, 255}};
  for (const Case& c : cases) {
    std::string plain = Unscramble(std::string(c.length, '\0'));
    EXPECT_EQ(plain, std::string(c.length, static_cast<char>(c.key))) << "length " << c.length;
    EXPECT_EQ(Unscramble(plain), std::string(c.length, '\0')) << "its own inverse, " << c.length;
  }
  EXPECT_EQ(Unscramble(""), "");
}

TEST(Unscramble, TitleKeepsBytesAbove127AsCharacters) {
  EXPECT_EQ(Unscramble(Bytes({130 ^ 3, 'a' ^ 3, 200 ^ 3})), Bytes({130, 'a', 200}));
}

TEST(DecodeName, ExpandsCodesWithTheKeyOfTheStoredLength) {
  // 137 ^ 3 = 138 "Smith", 134 ^ 3 = 133 ", ", 131 ^ 3 = 128 "John".
  EXPECT_EQ(DecodeName(Bytes({137, 134, 131})), "Smith, John");

  struct Case {
    std::string plain;  // unscrambled bytes
    std::string name;
  } cases[] = {
      {Bytes({128, ' ', 'D', 'o', 'e'}), "John Doe"},
      {Bytes({'A', 194}), "AAnn"},                   // the last code
      {Bytes({195, 'X', 255}), "X"},                 // above the dictionary: dropped
      {Bytes({127, 1, ' '}), Bytes({127, 1, ' '})},  // literals stay
      {std::string(32, 'a'), std::string(32, 'a')},  // key 33 for length 32
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeName(Unscramble(c.plain)), c.name) << c.name;
}

TEST(DecodeName, IsCutAt255Characters) {
  // 30 codes of "Christopher" (11 characters): 330, cut inside a code.
  std::string name = DecodeName(Unscramble(std::string(30, static_cast<char>(172))));
  EXPECT_EQ(name, Repeat("Christopher", 30).substr(0, 255));

  // 254 literals, then "John" of which only "J" fits, then a literal dropped.
  std::string plain = std::string(254, 'A') + Bytes({128, 'B'});
  EXPECT_EQ(DecodeName(Unscramble(plain)), std::string(254, 'A') + "J");
}

TEST(UpperCase, FoldsOnlyTheAsciiLowerCaseLetters) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"abcxyz", "ABCXYZ"},
      {"Az09 !@[`{~", "AZ09 !@[`{~"},  // '`' and '{' border the letters
      {Bytes({130, 160, 225, 0, 'q'}), Bytes({130, 160, 225, 0, 'Q'})},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(UpperCase(c.in), c.out) << c.in;
}

TEST(Dictionaries, CoverExactlyTheirCodes) {
  EXPECT_EQ(NameDictionary(128), "John");
  EXPECT_EQ(NameDictionary(194), "Ann");
  EXPECT_EQ(NameDictionary(127), "");
  EXPECT_EQ(NameDictionary(195), "");
  EXPECT_EQ(WordDictionary(128), "the ");
  EXPECT_EQ(WordDictionary(141), "the");
  EXPECT_EQ(WordDictionary(240), "I ");
  EXPECT_EQ(WordDictionary(241), "");
}

class ReadDescriptionTest : public ::testing::Test {
 protected:
  // Reads the description at record of a DESCPT.DAT with the given bytes and
  // gives its text; `pos` receives the file position behind the last record.
  std::string Read(const std::string& descpt, uint16_t record, int64_t* pos = nullptr) {
    FixtureFiles f({{"DESCPT.DAT", descpt}});
    buffer.fill(0xEE);
    ReadDescription(f.files, record, buffer);
    if (pos) *pos = f.files.descriptions.pos;
    return Text(buffer);
  }
  DescriptionBuffer buffer;
};

TEST_F(ReadDescriptionTest, RecordOutsideTheFileGivesTheEmptyDescription) {
  std::string two = DescRecords("abc") + DescRecords("def");
  for (uint16_t record : {uint16_t{2}, uint16_t{3}, uint16_t{65535}}) {
    int64_t pos = -7;
    EXPECT_EQ(Read(two, record, &pos), "") << record;
    EXPECT_EQ(pos, 0) << "nothing is read";
  }
  EXPECT_EQ(Read("", 0), "");
}

TEST_F(ReadDescriptionTest, ExpandsWordCodesAndReadsUpToTheRecordWithThe0) {
  struct Case {
    std::string descpt;
    uint16_t record;
    std::string text;
    int64_t pos;
  } cases[] = {
      {DescRecords(Bytes({'A', 'n', ' ', 131, ' ', 132, 's', 'h', 'i', 'p', 0})), 0,
       "An alien spaceship", 16},
      // the 0 in the third record: exactly three records read
      {DescRecords(std::string(40, 'x') + '\0') + DescRecords("next"), 0, std::string(40, 'x'), 48},
      // starts at the given record
      {DescRecords("first") + DescRecords(Bytes({128, 205, 0})), 1, "the men", 32},
      // 16 at position 16 decodes to 0
      {DescRecords(std::string(15, 'y') + '\0') + DescRecords("more"), 0, std::string(15, 'y'), 16},
      // codes above the dictionary are dropped
      {DescRecords(Bytes({'a', 241, 255, 'b', 0})), 0, "ab", 16},
  };
  for (const Case& c : cases) {
    int64_t pos = 0;
    EXPECT_EQ(Read(c.descpt, c.record, &pos), c.text);
    EXPECT_EQ(pos, c.pos) << c.text;
  }
}

TEST_F(ReadDescriptionTest, ARecordStartingWith1IsEmptyButDecodedToItsEnd) {
  int64_t pos = 0;
  std::string descpt = DescRecords(std::string(1, '\0') + "bcdefghijklmnop") + DescRecords("q");
  ASSERT_EQ(descpt[0], 1);
  EXPECT_EQ(Read(descpt, 0, &pos), "");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.data()) + 1, 15), "bcdefghijklmnop");
  EXPECT_NE(buffer[16], 'q') << "no further record is read";
  EXPECT_EQ(pos, 16);
}

TEST_F(ReadDescriptionTest, MissingTerminatorEndsAtTheLastWholeRecord) {
  int64_t pos = 0;
  std::string descpt = DescRecords("abcdefghijklmnopqrstuvwxyzABCDEF") + "partial";
  EXPECT_EQ(Read(descpt, 0, &pos), "abcdefghijklmnopqrstuvwxyzABCDEF");
  EXPECT_EQ(pos, 32);
}

TEST_F(ReadDescriptionTest, NeverWritesPastTheBuffer) {
  const char scientist = static_cast<char>(157);  // 9 characters a code, 144 a record

  // No 0 before the buffer is full: cut to 2999 bytes, nothing more read.
  int64_t pos = 0;
  EXPECT_EQ(Read(DescRecords(std::string(16 * 300, scientist)), 0, &pos),
            Repeat("scientist", 334).substr(0, 2999));
  EXPECT_EQ(buffer[2999], 0);
  EXPECT_EQ(pos, 21 * 16) << "the record that filled the buffer is the last read";

  // The 0 fits, the rest of its record does not: the tail is cut.
  std::string last = std::string(13, scientist) + 'x' + '\0' + scientist;
  std::string text = Read(DescRecords(std::string(16 * 20, scientist) + last), 0);
  EXPECT_EQ(text, Repeat("scientist", 333) + "x");
  EXPECT_EQ(text.size(), 2998u);
  EXPECT_EQ(buffer[2999], 's');
}

}  // namespace
}  // namespace velmora
