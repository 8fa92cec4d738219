// SPDX-License-Identifier: MIT
// The dump of a catalogue that is not as the builder writes it: it holds what
// the browser would show, and lists what the browser cannot reach as
// belonging to no show.
#include <gtest/gtest.h>

#include "store/open_catalogue.h"
#include "store/records.h"
#include "tools/catalogue_reading.h"
#include "tools/text_encoding.h"
#include "tool_fixture.h"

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
  image.directors += "\x05" + Scramble(CompressName("Other"));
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

}  // namespace
}  // namespace velmora
