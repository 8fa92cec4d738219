// SPDX-License-Identifier: MIT
// The dump of a catalogue that is not as the builder writes it: it holds what
// the browser would show, and lists what the browser cannot reach as
// belonging to no show.
#include <gtest/gtest.h>
#include <unistd.h>

#include "store/open_catalogue.h"
#include "store/readers.h"
#include "store/records.h"
#include "tool_fixture.h"
#include "tools/encode/text_encoding.h"
#include "tools/reading/catalogue_reading.h"

namespace velmora {
namespace {

CatalogueSpec DumpOf(const CatalogueImage& image) {
  test::TempDir dir;
  test::WriteImage(image, dir.path());
  DataFiles files;
  std::string error;
  EXPECT_TRUE(OpenCatalogueReadOnly(files, dir.path().string(), error)) << error;
  return DumpCatalogue(files);
}

std::string Link(uint32_t pos, uint16_t showNo, int width) {
  std::string link;
  for (int i = 0; i < width - 2; ++i) link += static_cast<char>((pos >> (8 * i)) & 0xFF);
  link += static_cast<char>(showNo & 0xFF);
  link += static_cast<char>(showNo >> 8);
  return link;
}

TEST(CatalogueDump, HoldsWhatTheBrowserShows) {
  CatalogueSpec spec = test::SmallCatalogue();
  CatalogueImage image;
  BuildError error;
  ASSERT_TRUE(BuildCatalogue(spec, image, error));

  // A second director for show 0, after its first: the first is shown, the
  // second is a co-director.
  const auto extra = static_cast<uint32_t>(image.directors.size());
  image.directors += "\x05" + Scramble(TextCompressor().Name("Other"));
  image.directorIndex += Link(extra, 0, kDirectorLinkSize);
  // A second director link placed first in the file wins for show 2; its
  // own director follows.
  image.directorIndex = Link(extra, 2, kDirectorLinkSize) + image.directorIndex;
  // Show 1 loses its first alternate: its second stays its own, as a second
  // alternate behind none.
  auto* show1 = reinterpret_cast<uint8_t*>(image.shows.data() + kShowRecordSize);
  ShowRecord record = UnpackShowRecord(show1);
  record.AltTitle1 = kNoAltTitle;
  PackShowRecord(record, show1);
  // Show 2's second link (record 4) is given to show 1, whose cast scan
  // starts at record 3 and stops at once on show 2's link: Bridges is in no
  // cast the browser shows.
  image.starsIndex.replace(4 * kActorLinkSize + 4, 2, std::string("\x01\x00", 2));

  CatalogueSpec dumped = DumpOf(image);
  ASSERT_EQ(dumped.shows.size(), 3u);
  EXPECT_EQ(dumped.shows[0].director, "Wilcox, Fred M.");
  EXPECT_EQ(dumped.shows[0].coDirectors, std::vector<std::string>{"Other"});
  EXPECT_EQ(dumped.shows[2].director, "Other");
  EXPECT_EQ(dumped.shows[2].coDirectors, std::vector<std::string>{"Neumann, Kurt"});
  EXPECT_EQ(dumped.shows[1].altTitles, std::vector<std::string>{"Second"});
  EXPECT_TRUE(dumped.shows[1].secondAltTitleOnly);
  EXPECT_FALSE(dumped.shows[0].secondAltTitleOnly);
  EXPECT_EQ(dumped.shows[2].cast, std::vector<std::string>{"Nielsen, Leslie"});
  EXPECT_EQ(dumped.shows[1].cast, std::vector<std::string>{});
  EXPECT_EQ(dumped.unlinkedTitles, (std::vector<std::string>{"First", "Lost Title"}));
  EXPECT_EQ(dumped.unlinkedActors, (std::vector<std::string>{"Bridges, Lloyd", "Nobody, John"}));
  EXPECT_EQ(dumped.unlinkedDirectors, std::vector<std::string>{"Nobody, Jane"});
}

TEST(CatalogueDump, ReadsDamagedFilesWithoutFailing) {
  CatalogueImage image;
  BuildError error;
  ASSERT_TRUE(BuildCatalogue(test::SmallCatalogue(), image, error));
  image.shows.resize(image.shows.size() - 5);    // the last show cut short
  image.titles.resize(image.titles.size() - 3);  // so is the last title
  image.descriptions.resize(image.descriptions.size() - 16);
  auto* show0 = reinterpret_cast<uint8_t*>(image.shows.data());
  ShowRecord record = UnpackShowRecord(show0);
  record.TitlePos = 60000;
  record.CastStart = -5;
  record.Genre = 99;
  PackShowRecord(record, show0);

  CatalogueSpec dumped = DumpOf(image);
  ASSERT_EQ(dumped.shows.size(), 2u);
  EXPECT_EQ(dumped.shows[0].title, "");
  EXPECT_EQ(dumped.shows[0].cast, std::vector<std::string>{});
  EXPECT_EQ(dumped.shows[0].genre, 99);
  EXPECT_EQ(dumped.unlinkedTitles.back(), "Lost Ti");
}

// Each show's cast is what the detail screen reads from its CastStart: the
// show's links, passing over those of earlier shows, up to the first link of
// a later one. STARS.IDX here is out of order in every way, in runs long
// and short, with CastStarts anywhere, also outside the file.
TEST(CatalogueDump, CastsAreWhatTheDetailScreenReads) {
  CatalogueSpec spec;
  for (int s = 0; s < 40; ++s) {
    ShowSpec& show = spec.shows.emplace_back();
    show.title = "Film " + std::to_string(s);
    show.cast = {"Doe, Jo"};
  }
  CatalogueImage image;
  BuildError error;
  ASSERT_TRUE(BuildCatalogue(spec, image, error)) << error.Message();
  const auto shows = static_cast<uint16_t>(image.shows.size() / kShowRecordSize);
  const int64_t actor = 2;  // the first entry of STARS.DAT
  uint32_t state = 12345;
  auto next = [&state] { return state = state * 1103515245u + 12345u, state >> 8; };
  image.starsIndex.clear();
  for (int run = 0; run < 60; ++run) {
    const uint16_t showNo = static_cast<uint16_t>(next() % (shows + 1u));
    const uint32_t length = next() % 3 == 0 ? next() % 5000 : next() % 70;
    for (uint32_t i = 0; i < length; ++i) image.starsIndex += Link(actor, showNo, kActorLinkSize);
  }
  const auto links = static_cast<int32_t>(image.starsIndex.size() / kActorLinkSize);
  for (uint16_t s = 0; s < shows; ++s) {
    auto* bytes = reinterpret_cast<uint8_t*>(image.shows.data() + s * kShowRecordSize);
    ShowRecord record = UnpackShowRecord(bytes);
    record.CastStart = s == 0 ? -1 : s == 1 ? links + 1 : static_cast<int32_t>(next() % links);
    PackShowRecord(record, bytes);
  }

  test::TempDir dir;
  test::WriteImage(image, dir.path());
  DataFiles files;
  std::string message;
  ASSERT_TRUE(OpenCatalogueReadOnly(files, dir.path().string(), message)) << message;
  const CatalogueSpec dumped = DumpCatalogue(files);
  ASSERT_EQ(dumped.shows.size(), shows);
  size_t members = 0;
  for (uint16_t s = 0; s < shows; ++s) {
    ShowRecord record;
    ReadShow(files, s, record);
    std::vector<std::string> cast;
    int32_t resume = record.CastStart;
    for (int32_t a = NextCastMember(files, s, resume); a >= 0; a = NextCastMember(files, s, resume))
      cast.push_back(ActorAt(files, a));
    EXPECT_EQ(dumped.shows[s].cast, cast) << "show " << s;
    members += cast.size();
  }
  EXPECT_GT(members, 0u);
}

// Behind what the shows reach, an index is not read: one show reaches 255
// director links and, from its CastStart 0, a cast of 65535. Its
// co-directors are the links of those that name an entry of DIRECTOR.DAT;
// links to any other position list the show under no director.
TEST(CatalogueDump, IndexLinksAreReadAsFarAsTheShowsReach) {
  CatalogueSpec spec;
  ShowSpec& show = spec.shows.emplace_back();
  show.title = "Film";
  show.director = "Roe, Al";
  show.cast = {"Doe, Jo"};
  CatalogueImage sound;
  BuildError error;
  ASSERT_TRUE(BuildCatalogue(spec, sound, error)) << error.Message();
  auto repeat = [](const std::string& link, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += link;
    return out;
  };
  struct Case {
    const char* what;
    std::string CatalogueImage::*file;
    std::string added;
    size_t coDirectors, cast;
  } cases[] = {
      {"links to the header", &CatalogueImage::directorIndex,
       repeat(Link(0, 0, kDirectorLinkSize), 100000), 0, 1},
      {"links to the director", &CatalogueImage::directorIndex,
       repeat(Link(2, 0, kDirectorLinkSize), 1000), 254, 1},
      {"a long cast", &CatalogueImage::starsIndex, repeat(Link(2, 0, kActorLinkSize), 70000), 0,
       65535},
  };
  for (const Case& c : cases) {
    CatalogueImage image = sound;
    image.*c.file += c.added;
    const CatalogueSpec dumped = DumpOf(image);
    ASSERT_EQ(dumped.shows.size(), 1u) << c.what;
    EXPECT_EQ(dumped.shows[0].director, "Roe, Al") << c.what;
    EXPECT_EQ(dumped.shows[0].coDirectors.size(), c.coDirectors) << c.what;
    EXPECT_EQ(dumped.shows[0].cast.size(), c.cast) << c.what;
  }
}

// Another program may truncate STARS.IDX while it is dumped: the casts end
// where the file now ends, each link read once.
TEST(CatalogueDump, EndsTheCastsWhereAnIndexCutShortWhileOpenNowEnds) {
  CatalogueSpec spec;
  for (int s = 0; s < 40; ++s) {
    ShowSpec& show = spec.shows.emplace_back();
    show.title = "Film " + std::to_string(s);
    for (int i = 0; i < 50; ++i) show.cast.push_back("Actor " + std::to_string(s * 50 + i));
  }
  CatalogueImage image;
  BuildError error;
  ASSERT_TRUE(BuildCatalogue(spec, image, error)) << error.Message();
  test::TempDir dir;
  test::WriteImage(image, dir.path());
  DataFiles files;
  std::string message;
  ASSERT_TRUE(OpenCatalogueReadOnly(files, dir.path().string(), message)) << message;
  ASSERT_EQ(::truncate(files.starsIndex.file.Path().c_str(), 500 * kActorLinkSize), 0);
  const CatalogueSpec dumped = DumpCatalogue(files);
  ASSERT_EQ(dumped.shows.size(), spec.shows.size());
  for (size_t s = 0; s < spec.shows.size(); ++s)
    EXPECT_EQ(dumped.shows[s].cast, s < 10 ? spec.shows[s].cast : TextList{}) << "show " << s;
}

}  // namespace
}  // namespace velmora
