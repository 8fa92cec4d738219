// SPDX-License-Identifier: MIT
// The check: a sound catalogue has no findings; each kind of damage gives its
// line naming the file and the record.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>

#include "store/open_catalogue.h"
#include "store/readers.h"
#include "store/records.h"
#include "tool_fixture.h"
#include "tools/encode/text_encoding.h"
#include "tools/reading/catalogue_reading.h"

namespace velmora {
namespace {

// Unlinked titles are removed because the check reports a title without a link. The unlinked
// actors stay, and a sound catalogue has no finding about them. Each call builds the same bytes
// anew, so tests may damage their copy freely.
CatalogueImage SoundImage() {
  CatalogueSpec spec = test::SmallCatalogue();
  spec.unlinkedTitles.clear();
  CatalogueImage image;
  BuildError error;
  EXPECT_TRUE(BuildCatalogue(spec, image, error)) << error.Message();
  return image;
}

// The lines that `look` gives for the image, written to a scratch directory.
std::vector<std::string> Lines(const CatalogueImage& image,
                               std::vector<std::string> (*look)(DataFiles&)) {
  test::TempDir dir;
  test::WriteImage(image, dir.path());
  DataFiles files;
  std::string error;
  EXPECT_TRUE(OpenCatalogueReadOnly(files, dir.path().string(), error)) << error;
  return look(files);
}

std::vector<std::string> Findings(const CatalogueImage& image) {
  return Lines(image, CheckCatalogue);
}
std::vector<std::string> Warnings(const CatalogueImage& image) {
  return Lines(image, CatalogueWarnings);
}

// Unpacks one record, lets the caller change named fields and packs it back into the same bytes.
// The other records stay as they are. showNo must be a record the image already has.
void EditShow(CatalogueImage& image, size_t showNo, const std::function<void(ShowRecord&)>& edit) {
  auto* bytes = reinterpret_cast<uint8_t*>(image.shows.data() + showNo * kShowRecordSize);
  ShowRecord record = UnpackShowRecord(bytes);
  edit(record);
  PackShowRecord(record, bytes);
}

// Overwrites two bytes, low byte first, and does not grow the file, so at + 1 must lie inside it.
// 60000, or 0xEA60, is stored as 60 EA.
void Put16(std::string& file, size_t at, uint16_t v) {
  file[at] = static_cast<char>(v & 0xFF);
  file[at + 1] = static_cast<char>(v >> 8);
}

// The low half comes first, in keeping with Put16. 0xFFFFFFFF gives four FF bytes, which the check
// reads as the signed position -1.
void Put32(std::string& file, size_t at, uint32_t v) {
  Put16(file, at, static_cast<uint16_t>(v));
  Put16(file, at + 2, static_cast<uint16_t>(v >> 16));
}

// The baseline for the tests below: since the undamaged image gives no finding, whatever they find
// comes from the damage they did.
TEST(CatalogueCheck, ASoundCatalogueHasNoFindings) {
  EXPECT_EQ(Findings(SoundImage()), std::vector<std::string>{});
}

TEST(CatalogueCheck, EachDamageIsFoundWithItsFileAndRecord) {
  // SoundImage: shows 0 to 2; STARS.IDX holds show 0's three links, then
  // show 2's two; DESCPT.DAT ends with show 2's one empty record.
  struct Case {
    const char* what;
    std::function<void(CatalogueImage&)> damage;
    std::string finding;
  };
  const CatalogueImage sound = SoundImage();
  const std::string titlesEnd = std::to_string(sound.titles.size());
  const std::string starsEnd = std::to_string(sound.stars.size());
  const Case cases[] = {
      {"partial show", [](auto& im) { im.shows += "abc"; },
       "SHOWS.DAT record 3: partial record of 3 bytes at the end, never read"},
      {"partial link", [](auto& im) { im.starsIndex += "a"; },
       "STARS.IDX record 5: partial record of 1 bytes at the end, never read"},
      {"entry past the end", [](auto& im) { im.titles += "\x10xy"; },
       "TITLES.DAT byte " + titlesEnd + ": entry of length 16 reaches past the end of the file (" +
           std::to_string(sound.titles.size() + 3) + " bytes)"},
      {"description without end",
       [](auto& im) {
         std::string& d = im.descriptions;
         for (size_t i = 0; i < 16; ++i) d[d.size() - 16 + i] = static_cast<char>('a' ^ (i + 1));
       },
       "description of show 2 has no end before the end of the file"},
      {"description past the end",
       [](auto& im) { EditShow(im, 1, [](auto& r) { r.DescStart = 900; }); },
       "SHOWS.DAT record 1: DescStart 900 is past the end of DESCPT.DAT"},
      {"cast link to no show", [](auto& im) { Put16(im.starsIndex, 3 * 6 + 4, 7); },
       "STARS.IDX record 3: links to show 7, which does not exist (3 shows)"},
      {"director link to no show", [](auto& im) { Put16(im.directorIndex, 2, 3); },
       "DIRECTOR.IDX record 0: links to show 3, which does not exist (3 shows)"},
      {"title link to no show", [](auto& im) { Put16(im.titlesIndex, 4, 65535); },
       "TITLES.IDX record 0: links to show 65535, which does not exist (3 shows)"},
      {"cast link to no actor", [](auto& im) { Put32(im.starsIndex, 6, 3); },
       "STARS.IDX record 1: actor at 3 is not an entry of STARS.DAT"},
      {"director link to no director", [](auto& im) { Put16(im.directorIndex, 4, 60000); },
       "DIRECTOR.IDX record 1: director at 60000 is not an entry of DIRECTOR.DAT"},
      {"title link to no title", [](auto& im) { Put32(im.titlesIndex, 6, 0xFFFFFFFF); },
       "TITLES.IDX record 1: title at -1 is not an entry of TITLES.DAT"},
      {"show's title not an entry",
       [](auto& im) { EditShow(im, 0, [](auto& r) { r.TitlePos = 1; }); },
       "SHOWS.DAT record 0: TitlePos 1 is not an entry of TITLES.DAT"},
      {"alternate not an entry",
       [](auto& im) { EditShow(im, 1, [](auto& r) { r.AltTitle2 = 9999; }); },
       "SHOWS.DAT record 1: AltTitle2 9999 is not an entry of TITLES.DAT"},
      {"casts out of order",
       [](auto& im) {
         std::string& x = im.starsIndex;
         std::string first = x.substr(0, 6);
         x.replace(0, 6, x.substr(4 * 6, 6));
         x.replace(4 * 6, 6, first);
       },
       "STARS.IDX record 1: show 0 after show 2: out of show order, so casts are cut short"},
      {"cast start", [](auto& im) { EditShow(im, 2, [](auto& r) { r.CastStart = 4; }); },
       "SHOWS.DAT record 2: CastStart 4 is not the show's first link in STARS.IDX (record 3)"},
      {"show no title opens",
       [](auto& im) {
         // Show 2's only title, the last link, is given to show 0.
         Put16(im.titlesIndex, im.titlesIndex.size() - 2, 0);
       },
       "SHOWS.DAT record 2: no title in TITLES.IDX opens this show"},
      {"show whose one title link names no title",
       [](auto& im) { Put32(im.titlesIndex, im.titlesIndex.size() - 6, 1); },
       "SHOWS.DAT record 2: no title in TITLES.IDX opens this show"},
      {"name code",
       [](auto& im) { im.stars += std::string(1, '\x01') + static_cast<char>(200 ^ 1); },
       "STARS.DAT byte " + starsEnd +
           ": code 200 has no entry in the name dictionary and is dropped"},
  };
  for (const Case& c : cases) {
    CatalogueImage image = SoundImage();
    c.damage(image);
    std::vector<std::string> findings = Findings(image);
    bool found = std::any_of(findings.begin(), findings.end(), [&](const std::string& line) {
      return line.find(c.finding) != std::string::npos;
    });
    std::string all;
    for (const std::string& line : findings) all += "\n  " + line;
    EXPECT_TRUE(found) << c.what << ": wanted \"" << c.finding << "\", got:" << all;
  }
}

// What a build takes with a warning is a warning of the check too, not a
// finding: a catalogue that build wrote is never damaged.
// Bytes that no record can address and no list of the browser can hold are
// one finding, and are not read: behind SHOWS.DAT's 65,536th record, behind
// the records that a description from the last DescStart is followed into,
// behind the title entries that fill the browser's list memory (here
// four million empty titles of a sparse file's zeros, and 1 GB more), and
// behind the index links that the shows reach.
TEST(CatalogueCheck, WhatNothingCanReachIsOneFindingAndIsNotRead) {
  const CatalogueImage image = SoundImage();
  // The list memory that the sound titles leave: each entry takes its text
  // and 9 bytes.
  int64_t room = int64_t{64} << 20;
  for (size_t pos = 2; pos < image.titles.size();
       pos += 1 + static_cast<uint8_t>(image.titles[pos]))
    room -= static_cast<uint8_t>(image.titles[pos]) + 9;
  const int64_t titlesEnd = static_cast<int64_t>(image.titles.size()) + room / 9;
  // The index links the three shows reach: three title links and 255
  // director links each, and a cast of 65535 behind the highest CastStart.
  int32_t highestStart = 0;
  for (size_t s = 0; s < image.shows.size() / kShowRecordSize; ++s)
    highestStart = std::max(
        highestStart,
        UnpackShowRecord(reinterpret_cast<const uint8_t*>(image.shows.data()) + s * kShowRecordSize)
            .CastStart);
  auto beyondLinks = [](const char* file, int64_t end) {
    return std::string(file) + " byte " + std::to_string(end) + ": " +
           std::to_string((int64_t{1} << 30) - end) +
           " bytes past the last position a record can address, not read";
  };
  struct Case {
    const char* file;
    int64_t size;
    std::string finding;
  };
  const Case cases[] = {
      {"SHOWS.DAT", 65537 * 18 + 5,
       "SHOWS.DAT byte 1179648: 23 bytes past the last position a record can address, not read"},
      {"DESCPT.DAT", (65536 + 3000) * 16 + 100,
       "DESCPT.DAT byte 1096576: 100 bytes past the last position a record can address, not "
       "read"},
      {"TITLES.DAT", titlesEnd + 5,
       "TITLES.DAT byte " + std::to_string(titlesEnd) +
           ": 5 bytes past the last position a record can address or the title list can hold, "
           "not read"},
      {"TITLES.DAT", int64_t{1} << 30,
       "TITLES.DAT byte " + std::to_string(titlesEnd) + ": " +
           std::to_string((int64_t{1} << 30) - titlesEnd) +
           " bytes past the last position a record can address or the title list can hold, "
           "not read"},
      {"TITLES.IDX", int64_t{1} << 30, beyondLinks("TITLES.IDX", 3 * 3 * 6)},
      {"DIRECTOR.IDX", int64_t{1} << 30, beyondLinks("DIRECTOR.IDX", 3 * 255 * 4)},
      {"STARS.IDX", int64_t{1} << 30, beyondLinks("STARS.IDX", (highestStart + 65535) * 6)},
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    test::WriteImage(image, dir.path());
    std::filesystem::resize_file(dir / c.file, static_cast<uintmax_t>(c.size));
    DataFiles files;
    std::string error;
    ASSERT_TRUE(OpenCatalogueReadOnly(files, dir.path().string(), error)) << error;
    const std::vector<std::string> lines = CheckCatalogue(files);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), c.finding), 1) << c.file << " " << c.size;
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("bytes past") != l.npos; }),
              1);
    if (std::string(c.file) == "TITLES.DAT") {
      // Every title up to there and nothing behind: the title list just fits.
      const CatalogueSpec dumped = DumpCatalogue(files);
      EXPECT_EQ(static_cast<int64_t>(dumped.unlinkedTitles.size()), room / 9);
      EXPECT_EQ(lines.size(), 1u) << lines.back();
    }
  }
}

TEST(CatalogueCheck, WhatTheBrowserShowsBadlyIsAWarningNotAFinding) {
  struct Case {
    const char* what;
    std::function<void(CatalogueImage&)> change;
    std::string warning;
  };
  const CatalogueImage sound = SoundImage();
  const std::string titlesEnd = std::to_string(sound.titles.size());
  const std::string starsEnd = std::to_string(sound.stars.size());
  const Case cases[] = {
      {"second alternate alone",
       [](auto& im) { EditShow(im, 1, [](auto& r) { r.AltTitle1 = kNoAltTitle; }); },
       "warning: SHOWS.DAT record 1: AltTitle2 without an AltTitle1: the title is listed in "
       "search results and year drill-downs, though the detail screen does not show it"},
      {"title without link", [](auto& im) { im.titles += "\x04" + Scramble("Lost"); },
       "warning: TITLES.DAT byte " + titlesEnd +
           ": title \"Lost\" has no link in TITLES.IDX: listed, but opens nothing"},
      {"year 0", [](auto& im) { EditShow(im, 1, [](auto& r) { r.Year = 0; }); },
       "warning: SHOWS.DAT record 1: year 0, which the year list shows as 0"},
      {"genre", [](auto& im) { EditShow(im, 2, [](auto& r) { r.Genre = 18; }); },
       "warning: SHOWS.DAT record 2: genre 18 is beyond the genre table (0 to 17) and shown as "
       "\"Unknown\""},
      {"rating", [](auto& im) { EditShow(im, 0, [](auto& r) { r.Rating = 200; }); },
       "warning: SHOWS.DAT record 0: rating 200 is beyond the rating table (0 to 11) and shown as "
       "\"Unknown\""},
      {"stars", [](auto& im) { EditShow(im, 0, [](auto& r) { r.Stars = 41; }); },
       "warning: SHOWS.DAT record 0: 4.1 stars, above the top of the scale of four"},
      {"empty name", [](auto& im) { im.stars += std::string(1, '\0'); },
       "warning: STARS.DAT byte " + starsEnd + ": empty name, listed as a blank line"},
  };
  EXPECT_EQ(Warnings(sound), std::vector<std::string>{});
  for (const Case& c : cases) {
    CatalogueImage image = sound;
    c.change(image);
    EXPECT_EQ(Findings(image), std::vector<std::string>{}) << c.what;
    EXPECT_EQ(Warnings(image), std::vector<std::string>{c.warning}) << c.what;
  }
}

// A link finds an entry wherever it starts: within the first 16 MB of a text
// file and behind them, where a position is not an entry however close it
// lies to one.
TEST(CatalogueCheck, LinksFindTheirEntriesAnywhereInTheFile) {
  CatalogueImage image = SoundImage();
  const auto early = static_cast<uint32_t>(image.stars.size() + 256 * 1000);
  const std::string filler = "\xFF" + Scramble(std::string(255, 'a'));
  while (image.stars.size() < (size_t{17} << 20)) image.stars += filler;
  const auto last = static_cast<uint32_t>(image.stars.size());
  image.stars += "\x03" + Scramble("Doe");
  // Show 2 holds the last links of STARS.IDX: these follow them in order.
  auto link = [](uint32_t actor) {
    std::string bytes(6, '\0');
    for (int i = 0; i < 4; ++i) bytes[static_cast<size_t>(i)] = static_cast<char>(actor >> (8 * i));
    bytes[4] = 2;
    return bytes;
  };
  for (uint32_t actor : {last, last - 256, last + 1, last - 1, early, early + 1, uint32_t{3}})
    image.starsIndex += link(actor);
  const std::vector<std::string> findings = Findings(image);
  std::vector<std::string> missing;
  for (const std::string& line : findings)
    if (line.find("is not an entry") != line.npos) missing.push_back(line);
  auto notEntry = [](int record, uint32_t at) {
    return "STARS.IDX record " + std::to_string(record) + ": actor at " + std::to_string(at) +
           " is not an entry of STARS.DAT";
  };
  const int first = static_cast<int>(SoundImage().starsIndex.size() / 6);
  EXPECT_EQ(missing,
            (std::vector<std::string>{notEntry(first + 2, last + 1), notEntry(first + 3, last - 1),
                                      notEntry(first + 5, early + 1), notEntry(first + 6, 3)}));
}

// An empty name is one that the readers decode to nothing: no characters,
// or only codes the name dictionary lacks, also in an entry cut by the end
// of the file; one dictionary code or one character is a name.
TEST(CatalogueCheck, EmptyNamesAreTheOnesTheReadersDecodeToNothing) {
  CatalogueImage image = SoundImage();
  const size_t first = image.stars.size();
  // Codes 196: read with the key of the 3 bytes there, they would be 194.
  const std::string cut = Scramble(std::string("\xC4\xC4\xC4\x41\x42"));
  for (const std::string& plain :
       {std::string(), std::string("\xC8\xFF"), std::string("\xC8\x82"), std::string("a")})
    image.stars += static_cast<char>(plain.size()) + Scramble(plain);
  image.stars += "\x05" + cut.substr(0, 3);
  test::TempDir dir;
  test::WriteImage(image, dir.path());
  DataFiles files;
  std::string error;
  ASSERT_TRUE(OpenCatalogueReadOnly(files, dir.path().string(), error)) << error;
  std::vector<std::string> wanted;
  RewindActors(files);
  for (TextItem t = ReadNextActor(files); t.pos >= 0; t = ReadNextActor(files))
    if (t.text.empty())
      wanted.push_back("warning: STARS.DAT byte " + std::to_string(t.pos) +
                       ": empty name, listed as a blank line");
  const std::vector<std::string> emptyAt = {
      "warning: STARS.DAT byte " + std::to_string(first) + ": empty name, listed as a blank line",
      "warning: STARS.DAT byte " + std::to_string(first + 1) +
          ": empty name, listed as a blank line",
      "warning: STARS.DAT byte " + std::to_string(first + 9) +
          ": empty name, listed as a blank line"};
  EXPECT_EQ(wanted, emptyAt);
  EXPECT_EQ(CatalogueWarnings(files), emptyAt);
}

// The build and the check hold one set of rules: each case, on either side
// of its limit, gives a warning from both or from neither. An empty title or
// name is listed as a blank line; a film without a director has no entry.
TEST(CatalogueCheck, BuildAndCheckWarnOfTheSameCodes) {
  struct Case {
    const char* what;
    std::function<void(ShowSpec&)> change;
    bool warned;
  };
  const Case cases[] = {
      {"last genre", [](auto& s) { s.genre = 17; }, false},
      {"genre beyond", [](auto& s) { s.genre = 18; }, true},
      {"last rating", [](auto& s) { s.rating = 11; }, false},
      {"rating beyond", [](auto& s) { s.rating = 255; }, true},
      {"4.0 stars", [](auto& s) { s.stars = 40; }, false},
      {"4.1 stars", [](auto& s) { s.stars = 41; }, true},
      {"year 1", [](auto& s) { s.year = 1; }, false},
      {"year 0", [](auto& s) { s.year = 0; }, true},
      {"second alternate alone", [](auto& s) { s.secondAltTitleOnly = true; }, true},
      {"two alternates",
       [](auto& s) {
         s.altTitles = {"A", "B"};
       },
       false},
      {"empty title", [](auto& s) { s.title.clear(); }, true},
      {"empty alternate", [](auto& s) { s.altTitles = {""}; }, true},
      {"empty name",
       [](auto& s) {
         s.cast = {"Pidgeon, Walter", ""};
       },
       true},
      {"no director", [](auto& s) { s.director.clear(); }, false},
      {"empty description", [](auto& s) { s.description.clear(); }, false},
  };
  for (const Case& c : cases) {
    CatalogueSpec spec = test::SmallCatalogue();
    spec.unlinkedTitles.clear();
    c.change(spec.shows[0]);
    CatalogueImage image;
    BuildReport report;
    ASSERT_TRUE(BuildCatalogue(spec, image, report)) << c.what;
    EXPECT_EQ(report.Warnings(), c.warned ? 1u : 0u) << c.what;
    EXPECT_EQ(Warnings(image).size(), c.warned ? 1u : 0u) << c.what;
  }
}

TEST(CatalogueCheck, ManyWarningsOfOneKindEndInACount) {
  CatalogueSpec spec = test::SmallCatalogue();
  spec.unlinkedTitles.assign(25, "");
  CatalogueImage image;
  BuildError error;
  ASSERT_TRUE(BuildCatalogue(spec, image, error)) << error.Message();
  const std::vector<std::string> lines = Warnings(image);
  // Each empty title is also one without a link: two kinds, each cut at 20.
  ASSERT_EQ(lines.size(), 42u);
  EXPECT_EQ(lines[0], "warning: TITLES.DAT byte " + std::to_string(image.titles.size() - 25) +
                          ": empty title, listed as a blank line");
  EXPECT_EQ(lines[40], "warning: TITLES.DAT: and 5 more empty titles");
  EXPECT_EQ(lines[41], "warning: TITLES.DAT: and 5 more titles without a link");
}

TEST(CatalogueCheck, AnEntryCutByTheEndOfItsFileIsNamedByItsPosition) {
  CatalogueImage image = SoundImage();
  const size_t at = image.directors.size();
  image.directors +=
      "\x05"
      "ab";
  std::vector<std::string> findings = Findings(image);
  ASSERT_EQ(findings.size(), 1u);
  EXPECT_EQ(findings[0], "DIRECTOR.DAT byte " + std::to_string(at) +
                             ": entry of length 5 reaches past the end of the file (" +
                             std::to_string(at + 3) + " bytes)");
}

// Appends a description decoded from `decoded` (whole records of codes) and
// makes it show 2's.
void GiveShowTwo(CatalogueImage& image, const std::string& decoded) {
  const auto start = static_cast<uint16_t>(image.descriptions.size() / kDescRecordSize);
  for (size_t i = 0; i < decoded.size(); ++i)
    image.descriptions +=
        static_cast<char>(decoded[i] ^ static_cast<char>(i % kDescRecordSize + 1));
  EditShow(image, 2, [&](ShowRecord& r) { r.DescStart = start; });
}

TEST(CatalogueCheck, ADescriptionIsFollowedOnlyAsFarAsTheReaderGoes) {
  // 'a' is one byte of text; 250 has no word and adds nothing.
  const std::string aRecord(kDescRecordSize, 'a');
  auto records = [](const std::string& r, size_t n) {
    std::string out;
    for (size_t i = 0; i < n; ++i) out += r;
    return out;
  };
  struct Case {
    const char* what;
    std::string decoded;
    std::string finding;  // empty: none about the description
  };
  const std::string cut =
      "description of show 2 does not end within the 3000-byte buffer it is "
      "read into, and is cut";
  const Case cases[] = {
      {"no end, longer than the buffer", records(aRecord, 400), cut},
      {"its end far behind the buffer", records(aRecord, 400) + std::string(16, '\0'), cut},
      {"2999 bytes and the end", records(aRecord, 187) + std::string(7, 'a') + std::string(9, '\0'),
       ""},
      {"3000 bytes and the end", records(aRecord, 187) + std::string(8, 'a') + std::string(8, '\0'),
       "description of show 2 decodes to 3000 bytes, more than the 3000-byte buffer holds, and is "
       "cut"},
      {"codes without words only",
       records(std::string(kDescRecordSize, static_cast<char>(250)), 3500),
       "description of show 2 has no end within 3000 records, and is not followed further"},
  };
  for (const Case& c : cases) {
    CatalogueImage image = SoundImage();
    GiveShowTwo(image, c.decoded);
    std::vector<std::string> findings = Findings(image);
    std::vector<std::string> about;
    for (const std::string& line : findings)
      if (line.find("description of show 2") != std::string::npos &&
          line.find("no entry in the word dictionary") == std::string::npos)
        about.push_back(line.substr(line.find(": ") + 2));
    EXPECT_EQ(about,
              c.finding.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.finding})
        << c.what;
  }
}

TEST(CatalogueCheck, FindingsOfOneKindInOneFileStopAtABoundAndAreCounted) {
  // Fifty more cast links, each to no actor and to no show: two kinds of
  // fifty findings about STARS.IDX, records 5 to 54.
  CatalogueImage image = SoundImage();
  for (int i = 0; i < 50; ++i) image.starsIndex += std::string("\x03\0\0\0\x09\0", 6);
  // And one kind about another file, under the bound.
  EditShow(image, 0, [](ShowRecord& r) { r.DescStart = 900; });

  test::TempDir dir;
  test::WriteImage(image, dir.path());
  DataFiles files;
  std::string error;
  ASSERT_TRUE(OpenCatalogueReadOnly(files, dir.path().string(), error)) << error;
  std::ostringstream out;
  EXPECT_EQ(CheckCatalogue(files, ReachOf(files), out), 101u)
      << "every finding counts, written or not";

  std::vector<std::string> lines;
  std::istringstream in(out.str());
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  auto count = [&](const std::string& text) {
    return std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
      return line.find(text) != std::string::npos;
    });
  };
  EXPECT_EQ(count(": actor at 3 is not an entry of STARS.DAT"), 20);
  EXPECT_EQ(count(": links to show 9, which does not exist"), 20);
  EXPECT_EQ(count("STARS.IDX record 24: "), 2) << "the last shown of each kind";
  EXPECT_EQ(count("STARS.IDX record 25: "), 0);
  EXPECT_EQ(count("STARS.IDX: 30 more findings like the one at record 24 (actor at 3 is not an "
                  "entry of STARS.DAT), not listed"),
            1);
  EXPECT_EQ(count("STARS.IDX: 30 more findings like the one at record 24 (links to show 9, which "
                  "does not exist (3 shows)), not listed"),
            1);
  EXPECT_EQ(count("SHOWS.DAT record 0: DescStart 900"), 1);
  EXPECT_EQ(lines.size(), 43u) << out.str();
}

}  // namespace
}  // namespace velmora
