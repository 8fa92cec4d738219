// SPDX-License-Identifier: MIT
// The search of the decoded descriptions for a text, ignoring ASCII case.
#include "store/description_search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture_files.h"
#include "store/readers.h"
#include "store/text_decoding.h"

namespace velmora {
namespace {

using test::Bytes;
using test::DescRecords;
using test::FileMap;
using test::FixtureFiles;
using test::ShowWithDescription;

// A catalogue whose show s has the description descriptions[s] (decoded
// bytes, word codes from 128 on, without the 0), each in its own records.
FileMap Catalogue(const std::vector<std::string>& descriptions) {
  FileMap files;
  for (const std::string& d : descriptions) {
    files["SHOWS.DAT"] +=
        ShowWithDescription(static_cast<uint16_t>(files["DESCPT.DAT"].size() / kDescRecordSize));
    files["DESCPT.DAT"] += DescRecords(d + '\0', '.');
  }
  return files;
}

// Every show found, as the browser's search asks: one search, from show 0
// and then from each show after the last one found.
std::vector<int32_t> SearchAll(DataFiles& files, const std::string& pattern) {
  const DescriptionSearch search(pattern);
  std::vector<int32_t> found;
  for (int32_t s = search.FindFrom(files, 0); s >= 0; s = search.FindFrom(files, s + 1))
    found.push_back(s);
  return found;
}

TEST(SearchDescriptions, FindsTheSmallestMatchingShowFromStart) {
  std::vector<std::string> ten(10, "nothing here");
  ten[3] = "an alien lands";
  ten[8] = Bytes({'t', 'w', 'o', ' ', 131, 's'});  // "two aliens"
  FixtureFiles f(Catalogue(ten));
  struct Case {
    int32_t start, result;
  } cases[] = {
      {0, 3}, {3, 3}, {4, 8}, {8, 8}, {9, -1}, {10, -1}, {11, -1}, {-1, -1}, {-2147483647 - 1, -1}};
  for (const Case& c : cases)
    EXPECT_EQ(SearchDescriptions(f.files, "ALIEN", c.start), c.result) << "start " << c.start;
  EXPECT_EQ(SearchAll(f.files, "alien"), (std::vector<int32_t>{3, 8}));
  // Searches for two patterns, taken in turns, keep to their own pattern.
  const DescriptionSearch alien("alien");
  const DescriptionSearch lands("LANDS");
  EXPECT_EQ(alien.FindFrom(f.files, 0), 3);
  EXPECT_EQ(lands.FindFrom(f.files, 0), 3);
  EXPECT_EQ(alien.FindFrom(f.files, 4), 8);
  EXPECT_EQ(lands.FindFrom(f.files, 4), -1);
}

TEST(SearchDescriptions, ComparesTheDecodedTextIgnoringAsciiCase) {
  // "An alien spaceship", with "alien" and "space" stored as word codes.
  FixtureFiles f(Catalogue({Bytes({'A', 'n', ' ', 131, ' ', 132, 's', 'h', 'i', 'p'})}));
  struct Case {
    const char* pattern;
    bool found;
  } cases[] = {
      {"ALIEN", true},  // inside a dictionary word, in capitals
      {"alien", true},
      {"aLiEn sPa", true},  // across two words
      {"N SPACES", true},   // across a word and literals
      {"An alien", true},   // at the start
      {"ship", true},       // ending at the last character
      {"SHIPS", false},     // one character more than the text has
      {"An alien spaceship", true},
      {"An alien spaceship.", false},
      {" AN", false},  // a leading space needs a space in the text
      {" ALIEN", true},
      {"ALIENS", false},
      {"", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SearchDescriptions(f.files, c.pattern, 0), c.found ? 0 : -1) << c.pattern;
}

TEST(SearchDescriptions, PatternsThatOverlapThemselves) {
  const char ee = static_cast<char>(217);  // "ee"
  struct Case {
    std::string description;
    const char* pattern;
    bool found;
  } cases[] = {
      {"abababac", "ababac", true},
      {"aab", "AB", true},
      {"abaabaab", "abaaba", true},
      {"abaabbaaba", "abaaba", false},
      {std::string("e") + ee, "EEE", true},    // the word continues a literal
      {std::string(1, ee) + ee, "eee", true},  // two words
      {std::string("t") + ee + "x", "EEX", true},
      {std::string("t") + ee + "x", "TEEE", false},
  };
  for (const Case& c : cases) {
    FixtureFiles f(Catalogue({"other text", c.description}));
    EXPECT_EQ(SearchDescriptions(f.files, c.pattern, 0), c.found ? 1 : -1) << c.pattern;
  }
}

TEST(SearchDescriptions, MatchesOnlyWithinOneShowsText) {
  FileMap files = Catalogue({"", "abc", "def"});
  // A show whose description starts outside DESCPT.DAT has an empty one.
  files["SHOWS.DAT"] += ShowWithDescription(999);
  // Behind the 0 of this record lies "xyz", which is not part of the text.
  files["SHOWS.DAT"] += ShowWithDescription(static_cast<uint16_t>(files["DESCPT.DAT"].size() / 16));
  files["DESCPT.DAT"] += DescRecords(std::string("ab") + '\0' + "xyz");
  FixtureFiles f(files);
  for (const char* pattern : {"CD", "cdef", "XYZ", "BX", "."})
    EXPECT_EQ(SearchDescriptions(f.files, pattern, 0), -1) << pattern;
  EXPECT_EQ(SearchAll(f.files, "ab"), (std::vector<int32_t>{1, 4}));
}

TEST(SearchDescriptions, SearchesTheTextOfADescriptionCutAtTheBuffer) {
  const char scientist = static_cast<char>(157);
  FixtureFiles f(Catalogue({std::string(400, scientist) + "needle"}));
  EXPECT_EQ(SearchDescriptions(f.files, "needle", 0), -1) << "past the 2999 bytes kept";
  EXPECT_EQ(SearchDescriptions(f.files, "tistscien", 0), 0);
}

// A catalogue large enough that its files are read in many pieces: the
// search must find exactly the shows that a plain search of ReadDescription's
// texts finds.
TEST(SearchDescriptions, AgreesWithAPlainSearchOverALargeCatalogue) {
  uint32_t seed = 12345;
  auto random = [&seed](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  std::vector<std::string> descriptions;
  for (int s = 0; s < 5000; ++s) {
    std::string d;
    for (uint32_t i = 0, n = random(40); i < n; ++i)
      d.push_back(static_cast<char>(random(3) == 0 ? 128 + random(113) : 'a' + random(6)));
    descriptions.push_back(d);
  }
  FixtureFiles f(Catalogue(descriptions));
  ASSERT_GT(f.files.shows.file.Size(), 65536);
  for (const char* pattern : {"abc", "THE", "eddie", "e a", "Z"}) {
    std::vector<int32_t> expected;
    DescriptionBuffer buffer;
    for (int32_t s = 0; s < 5000; ++s) {
      ShowRecord record;
      ReadShow(f.files, static_cast<uint16_t>(s), record);
      ReadDescription(f.files, record.DescStart, buffer);
      if (UpperCase(reinterpret_cast<const char*>(buffer.data())).find(UpperCase(pattern)) !=
          std::string::npos)
        expected.push_back(s);
    }
    EXPECT_EQ(SearchAll(f.files, pattern), expected) << pattern;
  }
}

}  // namespace
}  // namespace velmora
