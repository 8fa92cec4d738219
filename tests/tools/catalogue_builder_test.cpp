// SPDX-License-Identifier: MIT
// Building catalogues: what goes in comes out through the store's readers,
// what the format cannot carry is refused, and a refused or failed write
// leaves the directory as it was.
#include "tools/encode/catalogue_builder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "store/open_catalogue.h"
#include "store/readers.h"
#include "store/text_decoding.h"
#include "tool_fixture.h"
#include "tools/encode/catalogue_writer.h"
#include "tools/reading/catalogue_reading.h"

namespace velmora {
namespace {

using test::TempDir;

// Opens the directory through the store's read-only path and returns what it holds as a spec, so
// it can be compared with the spec that was built. It checks with EXPECT rather than ASSERT
// because an ASSERT can only stand in a function returning void. A failed open is therefore
// reported, but the dump still runs.
CatalogueSpec Dumped(const std::string& dir) {
  DataFiles files;
  std::string error;
  EXPECT_TRUE(OpenCatalogueReadOnly(files, dir, error)) << error;
  return DumpCatalogue(files);
}

// Compares field by field, so that a mismatch names the show and the field. The size check must
// come first, since the loop indexes got.shows by the size of want.shows. Its ASSERT leaves only
// this function; the calling test goes on.
void ExpectSameCatalogue(const CatalogueSpec& got, const CatalogueSpec& want) {
  ASSERT_EQ(got.shows.size(), want.shows.size());
  for (size_t i = 0; i < want.shows.size(); ++i) {
    const ShowSpec& g = got.shows[i];
    const ShowSpec& w = want.shows[i];
    SCOPED_TRACE("show " + std::to_string(i));
    EXPECT_EQ(g.title, w.title);
    EXPECT_EQ(g.altTitles, w.altTitles);
    EXPECT_EQ(g.year, w.year);
    EXPECT_EQ(g.genre, w.genre);
    EXPECT_EQ(g.rating, w.rating);
    EXPECT_EQ(g.stars, w.stars);
    EXPECT_EQ(g.runtime, w.runtime);
    EXPECT_EQ(g.director, w.director);
    EXPECT_EQ(g.cast, w.cast);
    EXPECT_EQ(g.description, w.description);
  }
  EXPECT_EQ(got.unlinkedTitles, want.unlinkedTitles);
  EXPECT_EQ(got.unlinkedActors, want.unlinkedActors);
  EXPECT_EQ(got.unlinkedDirectors, want.unlinkedDirectors);
}

TEST(CatalogueBuilder, WhatIsBuiltReadsBackThroughTheStore) {
  CatalogueSpec spec = test::SmallCatalogue();
  // Descriptions whose terminator falls at the end of a record, at the
  // start of the next one, and after two whole records.
  spec.shows[1].description = std::string(15, 'x');
  // 33 characters and the 0 take 34 bytes: two full records of 16 and a third that holds the last
  // 'z', the 0 and padding.
  spec.shows[2].description = std::string(16, 'y') + std::string(17, 'z');
  CatalogueImage image;
  BuildError error;
  ASSERT_TRUE(BuildCatalogue(spec, image, error)) << error.Message();
  TempDir dir;
  std::string message;
  ASSERT_TRUE(WriteCatalogue(image, dir / "cat", message)) << message;
  ExpectSameCatalogue(Dumped(dir / "cat"), spec);

  // The last record is padded, so that the next description can start at a record number rather
  // than at a byte.
  EXPECT_EQ(image.descriptions.size() % kDescRecordSize, 0u);
  // Two zero bytes head the file, so the first entry lies at byte 2. The byte positions worked out
  // in the tests below count from there.
  EXPECT_EQ(image.titles.substr(0, 2), std::string(2, '\0'));
  // A name shared by two casts is stored once.
  DataFiles files;
  ASSERT_TRUE(OpenCatalogueReadOnly(files, dir / "cat", message));
  // ReadNextActor goes on from where the last read stopped, so the reading position is set to the
  // first entry before the loop. A negative pos marks the end of the file.
  RewindActors(files);
  int nielsen = 0;
  for (TextItem a = ReadNextActor(files); a.pos >= 0; a = ReadNextActor(files))
    nielsen += a.text == "Nielsen, Leslie";
  EXPECT_EQ(nielsen, 1);
  ShowRecord record;
  ReadShow(files, 1, record);
  // A show without a cast still gets a CastStart: the index at which its links would begin.
  EXPECT_EQ(record.CastStart, 3);  // behind show 0's three links, though show 1 has none
}

// Five of the eight files are empty, since records and links need no header. Only the three files
// of length-prefixed texts start with two zero bytes.
TEST(CatalogueBuilder, AnEmptyCatalogueHasOnlyTheTextFilesHeaders) {
  CatalogueImage image;
  BuildError error;
  ASSERT_TRUE(BuildCatalogue(CatalogueSpec{}, image, error));
  // ImageFiles and CatalogueFileNames must list the files in the same order, because the index
  // pairs each content with its name.
  for (size_t i = 0; i < CatalogueFileNames().size(); ++i) {
    const std::string& name = CatalogueFileNames()[i];
    bool text = name == "TITLES.DAT" || name == "STARS.DAT" || name == "DIRECTOR.DAT";
    EXPECT_EQ(*ImageFiles(image)[i], text ? std::string(2, '\0') : std::string()) << name;
  }
}

// Each field of an image is written to its file by name and read back into
// the DataFiles member of that name: a file of its own length each, so that
// two files swapped anywhere on the way show.
TEST(CatalogueBuilder, EachFileGoesFromItsImageFieldToItsMemberByName) {
  struct Way {
    std::string CatalogueImage::*field;
    DataFile DataFiles::*member;
    const char* name;
  };
  const Way ways[] = {
      {&CatalogueImage::shows, &DataFiles::shows, "SHOWS.DAT"},
      {&CatalogueImage::stars, &DataFiles::stars, "STARS.DAT"},
      {&CatalogueImage::descriptions, &DataFiles::descriptions, "DESCPT.DAT"},
      {&CatalogueImage::titles, &DataFiles::titles, "TITLES.DAT"},
      {&CatalogueImage::directors, &DataFiles::directors, "DIRECTOR.DAT"},
      {&CatalogueImage::starsIndex, &DataFiles::starsIndex, "STARS.IDX"},
      {&CatalogueImage::directorIndex, &DataFiles::directorIndex, "DIRECTOR.IDX"},
      {&CatalogueImage::titlesIndex, &DataFiles::titlesIndex, "TITLES.IDX"},
  };
  CatalogueImage image;
  for (size_t i = 0; i < std::size(ways); ++i) image.*ways[i].field = std::string(100 + i, 'x');
  TempDir dir;
  test::WriteImage(image, dir.path());
  DataFiles files;
  std::string error;
  ASSERT_TRUE(OpenCatalogueReadOnly(files, dir.path().string(), error)) << error;
  for (const Way& way : ways) {
    EXPECT_EQ(test::ReadBytes(dir.path() / way.name), image.*way.field) << way.name;
    EXPECT_EQ((files.*way.member).file.Size(), static_cast<int64_t>((image.*way.field).size()))
        << way.name;
  }
}

// A catalogue of n shows, each with the given title and description.
CatalogueSpec Repeated(size_t n, const std::string& title, const std::string& description) {
  // The shows are equal copies, which the tests then change one by one. Equal titles are still
  // stored once per show, which is what lets the tests below fill TITLES.DAT by count alone.
  CatalogueSpec spec;
  ShowSpec show;
  show.title = title;
  show.year = 2000;
  show.description = description;
  spec.shows.assign(n, show);
  return spec;
}

// Directors with distinct names of 255 bytes that the name dictionary cannot
// shorten: each entry takes 256 bytes of DIRECTOR.DAT.
CatalogueSpec LongDirectors(size_t n) {
  CatalogueSpec spec = Repeated(n, "t", "");
  for (size_t i = 0; i < n; ++i) {
    std::string number = std::to_string(i);
    // The number is padded to three digits, so each name has 3 + 252 = 255 bytes. This holds for n
    // up to 1000; with a fourth digit the unsigned subtraction would wrap around.
    spec.shows[i].director = std::string(3 - number.size(), '0') + number + std::string(252, 'q');
  }
  return spec;
}

TEST(CatalogueBuilder, TakesEverythingUpToTheLimits) {
  // 255 titles of 255 bytes and two alternates of 3 end at byte 65290; one
  // of 244 more puts the next main title at 65535, which a main title may use.
  CatalogueSpec spec = Repeated(257, std::string(255, 'T'), "");
  spec.shows[255].title = std::string(244, 'u');
  spec.shows[256].title = "last";
  spec.shows[0].description = std::string(2991, 'q');  // with its 0: 187 whole records
  spec.shows[0].altTitles = {"one", "two"};
  spec.shows[0].stars = 255;
  spec.shows[0].year = 65535;
  spec.shows[0].runtime = 255;
  spec.shows[0].cast = {std::string(255, 'q')};
  // The most links a show's directors and cast may have: the readers follow
  // no more.
  spec.shows[1].director = "d";
  for (int d = 1; d < 255; ++d) spec.shows[1].coDirectors.push_back("d" + std::to_string(d));
  spec.shows[2].cast.assign(65535, "c");
  CatalogueSpec directors = LongDirectors(256);  // the last one at byte 65282
  CatalogueImage image;
  BuildError error;
  ASSERT_TRUE(BuildCatalogue(directors, image, error)) << error.Message();
  ASSERT_TRUE(BuildCatalogue(spec, image, error)) << error.Message();
  TempDir dir;
  test::WriteImage(image, dir.path());
  CatalogueSpec back = Dumped(dir.path().string());
  ExpectSameCatalogue(back, spec);

  // A title list that just fits the browser's list memory is written whole,
  // and dump reads it whole.
  CatalogueSpec fullList;
  fullList.unlinkedTitles.assign(254200, std::string(255, 'x'));
  ASSERT_TRUE(BuildCatalogue(fullList, image, error)) << error.Message();
  TempDir full;
  test::WriteImage(image, full.path());
  EXPECT_EQ(Dumped(full.path().string()).unlinkedTitles.size(), 254200u);
}

TEST(CatalogueBuilder, RefusesWhatTheFormatCannotCarry) {
  struct Case {
    const char* what;
    CatalogueSpec spec;
    std::string message;
  };
  auto with = [](auto change) {
    CatalogueSpec spec = test::SmallCatalogue();
    change(spec);
    return spec;
  };
  // 256 titles of 255 bytes fill TITLES.DAT up to byte 65538.
  CatalogueSpec farTitle = Repeated(257, std::string(255, 'T'), "");
  farTitle.shows[256].title = "late";
  CatalogueSpec farAlt = Repeated(256, std::string(255, 'T'), "");
  farAlt.shows[255].title = std::string(252, 'u');
  farAlt.shows[255].altTitles = {"alt"};  // would lie at 65535, the none value
  // Descriptions of 2991 codes take 187 records each: the 352nd would start
  // at record 65637.
  CatalogueSpec farDescription = Repeated(352, "t", std::string(2991, 'q'));

  std::vector<Case> cases;
  cases.push_back({"title", with([](auto& s) { s.shows[1].title = std::string(256, 'x'); }),
                   "film 2 \"" + std::string(60, 'x') +
                       "...\": field \"title\": text of 256 bytes, at most 255 fit"});
  cases.push_back({"cast code", with([](auto& s) {
                     s.shows[0].cast = {"Pidgeon, Walter", "Francis, Anne", "Nielsen, L\x82slie"};
                   }),
                   "film 1 \"Forbidden Planet\": field \"cast\", entry 3: character \"\xC3\xA9\" "
                   "(130) at 11: names "
                   "and descriptions hold only codes 1 to 127"});
  cases.push_back(
      {"director code", with([](auto& s) { s.shows[2].director = "Neumann\x7F\x80"; }),
       "film 3 \"Rocketship\": field \"director\": character \"\xC3\x87\" (128) at 9: names and "
       "descriptions hold only codes 1 to 127"});
  cases.push_back(
      {"description code",
       with([](auto& s) { s.shows[0].description = std::string("ok") + '\xFF'; }),
       "film 1 \"Forbidden Planet\": field \"description\": character \"\xC2\xA0\" (255) at 3: "
       "names and descriptions hold only codes 1 to 127"});
  cases.push_back(
      {"three alternates", with([](auto& s) { s.shows[1].altTitles.push_back("Third"); }),
       "film 2 \"Th\xC3\xA9me\": field \"altTitles\": 3 alternate titles, at most 2 fit"});
  cases.push_back({"unlinked actor", with([](auto& s) { s.unlinkedActors.push_back("\x90"); }),
                   "field \"unlinkedActors\", entry 2: character \"\xC3\x89\" (144) at 1: names "
                   "and descriptions "
                   "hold only codes 1 to 127"});
  cases.push_back({"description over the buffer",
                   with([](auto& s) { s.shows[0].description = std::string(2992, 'q'); }),
                   "film 1 \"Forbidden Planet\": field \"description\": decodes to 3008 bytes "
                   "with its terminator and padding, the reader's buffer holds 3000"});
  cases.push_back({"title beyond 16 bits", farTitle,
                   "film 257 \"late\": field \"title\": stored at byte 65538 of TITLES.DAT, "
                   "beyond the show record's 16-bit positions"});
  cases.push_back(
      {"alternate at 65535", farAlt,
       "film 256 \"" + std::string(60, 'u') +
           "...\": field \"altTitles\", entry 1: stored at byte 65535 of TITLES.DAT, beyond "
           "the show record's 16-bit positions"});
  cases.push_back({"director beyond 16 bits", LongDirectors(257),
                   "film 257 \"t\": field \"director\": stored at byte 65538 of DIRECTOR.DAT, "
                   "beyond the director links' 16-bit positions"});
  cases.push_back({"description beyond 16 bits", farDescription,
                   "film 352 \"t\": field \"description\": starts at record 65637 of "
                   "DESCPT.DAT, beyond the show record's 16-bit DescStart"});
  cases.push_back({"too many directors", with([](auto& s) {
                     s.shows[0].director = "d";
                     s.shows[0].coDirectors.assign(255, "e");
                   }),
                   "film 1 \"Forbidden Planet\": field \"coDirectors\": 256 directors, at most "
                   "255 fit"});
  cases.push_back({"too large a cast", with([](auto& s) { s.shows[2].cast.assign(65536, "c"); }),
                   "film 3 \"Rocketship\": field \"cast\": 65536 names, at most 65535 fit"});
  cases.push_back({"too many shows", Repeated(65537, "", ""),
                   "field \"shows\": 65537 films, at most 65536 fit"});
  // The browser's list of titles holds 64 MB, each entry its length and 9
  // bytes: 254,200 titles of 255 characters fit, one more does not.
  CatalogueSpec longList;
  longList.unlinkedTitles.assign(254201, std::string(255, 'x'));
  cases.push_back({"title list beyond the browser's memory", longList,
                   "the title list would take 67109064 bytes, more than the browser's 64 MB for "
                   "a list (each entry its length and 9 bytes)"});
  for (const Case& c : cases) {
    CatalogueImage image;
    image.shows = "untouched";
    BuildError error;
    EXPECT_FALSE(BuildCatalogue(c.spec, image, error)) << c.what;
    EXPECT_EQ(error.Message(), c.message) << c.what;
    EXPECT_EQ(image.shows, "untouched") << c.what;
  }
}

// The first write creates the directory and the second replaces the files in it. The catalogues
// differ by one show, so old content left in a file would be noticed.
TEST(CatalogueBuilder, WritingReplacesTheFilesAndLeavesNothingElse) {
  TempDir dir;
  const std::string target = dir / "cat";
  CatalogueImage first, second;
  BuildError error;
  ASSERT_TRUE(BuildCatalogue(test::SmallCatalogue(), first, error));
  CatalogueSpec other = test::SmallCatalogue();
  other.shows.pop_back();
  ASSERT_TRUE(BuildCatalogue(other, second, error));
  std::string message;
  ASSERT_TRUE(WriteCatalogue(first, target, message)) << message;
  test::WriteBytes(dir.path() / "cat" / "NOTES.TXT", "kept");
  // The trailing slash must name the same directory as before.
  ASSERT_TRUE(WriteCatalogue(second, target + "/", message)) << message;

  // The snapshot covers the whole temporary directory, so a working file or directory left beside
  // the target would raise the count too.
  auto files = test::Snapshot(dir.path());
  EXPECT_EQ(files.size(), 10u);  // the directory, its eight files and NOTES.TXT
  EXPECT_EQ(files["cat/NOTES.TXT"], "kept");
  EXPECT_EQ(files["cat/SHOWS.DAT"], second.shows);
  EXPECT_EQ(files["cat/TITLES.IDX"], second.titlesIndex);
  struct stat st {};
  // Group read access also depends on the umask of the test run; one that masks it, such as 077,
  // makes this check fail.
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_NE(st.st_mode & S_IRGRP, 0u) << "the new directory keeps the usual permissions";
}

TEST(CatalogueBuilder, AFailedWriteLeavesTheDirectoryAsItWas) {
  TempDir dir;
  const std::string target = dir / "cat";
  CatalogueImage old, fresh;
  BuildError error;
  ASSERT_TRUE(BuildCatalogue(test::SmallCatalogue(), old, error));
  fresh = old;
  // One more zeroed record makes SHOWS.DAT differ from the old one. Without a difference, a file
  // that was replaced and not put back would go unnoticed.
  fresh.shows += std::string(kShowRecordSize, '\0');
  std::string message;
  ASSERT_TRUE(WriteCatalogue(old, target, message));
  // A directory in place of TITLES.IDX stops the move of the last file.
  std::filesystem::remove(dir.path() / "cat" / "TITLES.IDX");
  std::filesystem::create_directory(dir.path() / "cat" / "TITLES.IDX");
  // Taken after the directory was put in place of TITLES.IDX, because that is the state the failed
  // write has to restore.
  auto before = test::Snapshot(dir.path());
  // The other files can already have been moved when TITLES.IDX fails, so the old ones must come
  // back for the snapshots to agree.
  EXPECT_FALSE(WriteCatalogue(fresh, target, message));
  EXPECT_NE(message.find("TITLES.IDX"), std::string::npos) << message;
  EXPECT_EQ(test::Snapshot(dir.path()), before);

  // A file where the directory should be.
  test::WriteBytes(dir.path() / "plain", "x");
  before = test::Snapshot(dir.path());
  EXPECT_FALSE(WriteCatalogue(fresh, dir / "plain", message));
  // The slash joins the path before the plus appends the text, so this is the full path followed
  // by the message.
  EXPECT_EQ(message, dir / "plain" + ": not a directory");
  EXPECT_EQ(test::Snapshot(dir.path()), before);
}

}  // namespace
}  // namespace velmora
