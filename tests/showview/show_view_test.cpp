// SPDX-License-Identifier: MIT
// The show detail screen, compared whole (characters and attributes) on the
// headless machine, from catalogues built in code.
#include "showview/show_view.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "shell/screen_frame.h"
#include "store/records.h"
#include "store/show_tables.h"
#include "support/headless.h"
#include "support/temp_dir.h"
#include "tools/encode/catalogue_builder.h"
#include "tools/encode/catalogue_writer.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

constexpr int kInnerWidth = 78;
constexpr int kInnerHeight = 23;

// The year line: "Rating: " always stands in column 62.
std::string YearLine(const std::string& year, const std::string& genre, const std::string& rating) {
  std::string line = " Year     : " + year + "               Type  : " + genre;
  line.resize(61, ' ');
  return line + "Rating: " + rating;
}

// A show with nothing but a title: every line of its screen is known.
ShowSpec PlainShow() {
  ShowSpec s;
  s.title = "X";
  s.year = 1950;
  return s;
}

// The screen lines of PlainShow, row 1 of the inner window first.
std::vector<std::string> PlainLines() {
  return {
      " Title    : X",
      "",
      YearLine("1950", "Science Fiction", "EMPTY"),
      " Runtime  : ? minutes          Stars : 0.0 out of four",
      " Director : ",
      " Cast     : ",
      "",
      " Description:",
      " ",
  };
}

// The framed screen after OpenScreen, a catalogue in a temporary directory,
// and the show view drawn from it.
class ShowViewTest : public ::testing::Test {
 protected:
  ShowViewTest() : machine(keys, nullptr, kModeColour), shell(machine) {
    keys.Key(' ');
    OpenScreen(shell);
    machine.console.ClrScr();
    base = machine.screen;
  }
  ~ShowViewTest() override { Close(); }

  // Closes and removes the catalogue, so that a table case can open the next.
  void Close() {
    if (opened) CloseDataFiles(files);
    opened = false;
    fs::remove_all(dir);
  }

  // Builds the catalogue, lets patch change its bytes, and opens it.
  void Open(const std::vector<ShowSpec>& shows,
            const std::function<void(CatalogueImage&)>& patch = {}) {
    CatalogueSpec spec;
    spec.shows = shows;
    spec.unlinkedTitles = {"Nobody's Film"};
    BuildError error;
    ASSERT_TRUE(BuildCatalogue(spec, image, error)) << error.Message();
    if (patch) patch(image);
    std::string message;
    ASSERT_TRUE(WriteCatalogue(image, dir.string(), message)) << message;
    OpenDataFiles(files, machine.process, dir.string());
    opened = true;
  }

  ShowRecord Record(int show) const {
    return UnpackShowRecord(
        reinterpret_cast<const uint8_t*>(image.shows.data() + show * kShowRecordSize));
  }
  static void PatchRecord(CatalogueImage& img, int show,
                          const std::function<void(ShowRecord&)>& f) {
    auto* bytes = reinterpret_cast<uint8_t*>(img.shows.data() + show * kShowRecordSize);
    ShowRecord r = UnpackShowRecord(bytes);
    f(r);
    PackShowRecord(r, bytes);
  }

  // Opens the view of show 0 by its main title, with a key to end the wait.
  void View(int show = 0) {
    keys.Key(' ');
    OpenShowView(shell, files, Record(show).TitlePos);
  }

  // The whole screen: the frame as OpenScreen left it, the inner window
  // holding lines, every inner cell in the normal colours.
  void ExpectScreen(const std::vector<std::string>& lines) const {
    TextScreen expected = base;
    for (size_t r = 0; r < lines.size() && r < kInnerHeight; ++r) {
      ASSERT_LE(lines[r].size(), static_cast<size_t>(kInnerWidth)) << "line " << r + 1;
      for (size_t c = 0; c < lines[r].size(); ++c)
        expected.Put(static_cast<int>(c) + 1, static_cast<int>(r) + 1,
                     Cell{static_cast<uint8_t>(lines[r][c]), 0x1F});
    }
    EXPECT_EQ(ScreenText(machine.screen), ScreenText(expected));
    for (int row = 0; row < kScreenRows; ++row)
      EXPECT_EQ(RowAttrs(machine.screen, row), RowAttrs(expected, row)) << "screen row " << row + 1;
  }

  HeadlessKeys keys;
  Machine machine;
  Shell shell;
  TextScreen base;
  test::TempDir temp{"showview"};
  fs::path dir = temp.path() / "catalogue";
  CatalogueImage image;
  DataFiles files;
  bool opened = false;
};

TEST_F(ShowViewTest, FullDetailScreen) {
  ShowSpec s;
  s.title = "The Day the Earth Froze";
  s.altTitles = {"Frozen Earth", "Earth on Ice"};
  s.year = 1956;
  s.genre = 14;
  s.rating = 3;
  s.runtime = 95;
  s.stars = 35;
  s.director = "Rex Holloway";
  s.cast = {"Ann Lee", "Bob Ray", "Cy Dunn"};
  s.description = "A cold wind falls on the town.";
  Open({PlainShow(), s});
  View(1);
  ExpectScreen({
      " Title    : The Day the Earth Froze",
      " Alt-Title: Frozen Earth",
      " Alt-Title: Earth on Ice",
      "",
      YearLine("1956", "Giant Monster", "PG"),
      " Runtime  : 95 minutes         Stars : 3.5 out of four",
      " Director : Rex Holloway",
      " Cast     : Ann Lee                        Bob Ray",
      "            Cy Dunn",
      "",
      " Description:",
      " A cold wind falls on the town.",
  });
  // The cursor is on the line after the description, the colours are the normal ones.
  EXPECT_EQ(machine.console.WhereX(), 1);
  EXPECT_EQ(machine.console.WhereY(), 13);
  EXPECT_EQ(machine.console.TextAttr(), 0x1F);
}

TEST_F(ShowViewTest, RuntimeStarsRatingAndGenreLines) {
  struct Case {
    uint8_t runtime, stars, rating, genre;
    std::string yearLine;
    const char* runtimeLine;
  };
  const Case cases[] = {
      {0, 0, 0, 0, YearLine("1950", "Science Fiction", "EMPTY"),
       " Runtime  : ? minutes          Stars : 0.0 out of four"},
      {5, 40, 1, 17, YearLine("1950", "Documentary", "Unknown"),
       " Runtime  : 5 minutes          Stars : 4.0 out of four"},
      {95, 35, 11, 5, YearLine("1950", "Drama", "DTV"),
       " Runtime  : 95 minutes         Stars : 3.5 out of four"},
      {120, 7, 6, 14, YearLine("1950", "Giant Monster", "NC-17"),
       " Runtime  : 120 minutes        Stars : 0.7 out of four"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "runtime " << int(c.runtime) << " stars " << int(c.stars));
    ShowSpec s = PlainShow();
    s.runtime = c.runtime;
    s.stars = c.stars;
    s.rating = c.rating;
    s.genre = c.genre;
    Open({s});
    View();
    std::vector<std::string> lines = PlainLines();
    lines[2] = c.yearLine;
    lines[3] = c.runtimeLine;
    ExpectScreen(lines);
    Close();
  }
}

// A damaged record may index past either table; the name shown is "Unknown".
TEST_F(ShowViewTest, GenreAndRatingOutsideTheirTables) {
  Open({PlainShow()}, [](CatalogueImage& img) {
    PatchRecord(img, 0, [](ShowRecord& r) {
      r.Genre = 18;
      r.Rating = 255;
    });
  });
  View();
  std::vector<std::string> lines = PlainLines();
  lines[2] = YearLine("1950", "Unknown", "Unknown");
  ExpectScreen(lines);
}

TEST_F(ShowViewTest, LongTitlesAreBrokenOnce) {
  const std::string t64 = std::string(30, 'a') + " " + std::string(33, 'b');
  const std::string t80 = std::string(59, 'c') + " " + std::string(20, 'd');
  const std::string noBlank(70, 'e');
  const std::string t200 = std::string(10, 'f') + " " + std::string(189, 'g');
  struct Case {
    std::string title;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {t64, {" Title    : " + t64}},
      {t80, {" Title    : " + std::string(59, 'c') + " ", "            " + std::string(20, 'd')}},
      // No blank among the first 64: broken after the 64th character.
      {noBlank, {" Title    : " + std::string(64, 'e'), "            eeeeee"}},
      // The rest wraps at the window's edge like any text.
      {t200,
       {" Title    : ffffffffff ", "            " + std::string(66, 'g'), std::string(78, 'g'),
        std::string(45, 'g')}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title.size());
    ShowSpec s = PlainShow();
    s.title = c.title;
    Open({s});
    View();
    std::vector<std::string> lines = c.lines;
    std::vector<std::string> rest = PlainLines();
    lines.insert(lines.end(), rest.begin() + 1, rest.end());
    ExpectScreen(lines);
    Close();
  }
}

TEST_F(ShowViewTest, SecondAltTitleWithoutAFirstIsNotShown) {
  ShowSpec s = PlainShow();
  s.altTitles = {"First", "Second"};
  Open({s}, [](CatalogueImage& img) {
    PatchRecord(img, 0, [](ShowRecord& r) { r.AltTitle1 = kNoAltTitle; });
  });
  View();
  ExpectScreen(PlainLines());
}

TEST_F(ShowViewTest, AltTitleLeadsToTheSameShow) {
  ShowSpec s = PlainShow();
  s.altTitles = {"Other Name"};
  Open({s});
  keys.Key(' ');
  OpenShowView(shell, files, Record(0).AltTitle1);
  std::vector<std::string> lines = PlainLines();
  lines.insert(lines.begin() + 1, " Alt-Title: Other Name");
  ExpectScreen(lines);
}

TEST_F(ShowViewTest, CastTwoToALine) {
  const std::string longName(33, 'n');
  struct Case {
    std::vector<std::string> cast;
    std::vector<std::string> castLines;
  };
  const Case cases[] = {
      {{"Ann"}, {" Cast     : Ann"}},
      {{"Ann", "Bob"}, {" Cast     : Ann                            Bob"}},
      {{"Ann", "Bob", "Cy", "Di"},
       {" Cast     : Ann                            Bob",
        "            Cy                             Di"}},
      // A name of 31 characters or more gets no padding.
      {{longName, "Bob"}, {" Cast     : " + longName + "Bob"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cast.size());
    ShowSpec s = PlainShow();
    s.cast = c.cast;
    Open({s});
    View();
    std::vector<std::string> lines = PlainLines();
    lines.erase(lines.begin() + 5);
    lines.insert(lines.begin() + 5, c.castLines.begin(), c.castLines.end());
    ExpectScreen(lines);
    Close();
  }
}

TEST_F(ShowViewTest, DescriptionWordWrap) {
  const std::string a70(70, 'a');
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"a word reaching column 78 moves whole",
       a70 + " bbbbbbbbbb",
       {" " + a70 + " ", " bbbbbbbbbb"}},
      {"a blank that would start a line is overwritten",
       std::string(75, 'a') + "  c",
       {" " + std::string(75, 'a') + " ", " c"}},
      {"a word filling the line is broken at its end",
       std::string(80, 'z'),
       {" " + std::string(76, 'z'), " zzzz"}},
      // The moved part is written again; what follows counts as a new word.
      {"a long word started mid-line moves in parts",
       "ab " + std::string(80, 'z'),
       {" ab", " " + std::string(73, 'z'), " zzzzzzz"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ShowSpec s = PlainShow();
    s.description = c.text;
    Open({s});
    View();
    std::vector<std::string> lines = PlainLines();
    lines.pop_back();
    lines.insert(lines.end(), c.lines.begin(), c.lines.end());
    ExpectScreen(lines);
    Close();
  }
}

// Keys typed while the screen was drawn end the wait and are all discarded,
// an extended key included.
TEST_F(ShowViewTest, WaitDiscardsKeysTypedAhead) {
  Open({PlainShow()});
  keys.Ahead(std::string("ab\0H", 4));
  keys.Key('z');
  OpenShowView(shell, files, Record(0).TitlePos);
  EXPECT_EQ(machine.keyboard.ReadKey(), 'z');
}

// A title with no link, or with a link to a show SHOWS.DAT does not hold:
// the window is cleared and no key is awaited.
TEST_F(ShowViewTest, TitleWithoutAShowReturnsAtOnce) {
  Open({PlainShow()}, [](CatalogueImage& img) {
    // The main title's link names show 7; the catalogue holds only show 0.
    img.titlesIndex[4] = 7;
  });
  // The title of the unlinked entry follows the show's title in TITLES.DAT.
  const int32_t unlinked = Record(0).TitlePos + 2;
  for (int32_t pos :
       {static_cast<int32_t>(Record(0).TitlePos), unlinked, int32_t{-1}, int32_t{60000}}) {
    SCOPED_TRACE(pos);
    machine.console.Write("stale");
    keys.Key('k');
    OpenShowView(shell, files, pos);
    ExpectScreen({});
    EXPECT_EQ(machine.keyboard.ReadKey(), 'k');
  }
}

// Files of random bytes: the screen is drawn or skipped, never a crash, an
// overrun (under the sanitizers) or a second key wait.
TEST_F(ShowViewTest, DamagedFilesAreSafe) {
  std::mt19937 random(20261222);
  for (int round = 0; round < 30; ++round) {
    SCOPED_TRACE(round);
    fs::create_directories(dir);
    for (const std::string& name : CatalogueFileNames()) {
      std::string bytes(random() % 400, '\0');
      for (char& b : bytes) b = static_cast<char>(random());
      // Links to title position 2 and to the first few shows, so that most
      // rounds find a show and read its damaged record and texts.
      if (name == "TITLES.IDX" || name == "STARS.IDX")
        for (size_t i = 0; i + 6 <= bytes.size(); i += 6) {
          if (name == "TITLES.IDX") bytes.replace(i, 4, std::string("\2\0\0\0", 4));
          bytes[i + 4] = static_cast<char>(random() % 4);
          bytes[i + 5] = 0;
        }
      std::ofstream(dir / name, std::ios::binary) << bytes;
    }
    OpenDataFiles(files, machine.process, dir.string());
    opened = true;
    for (int32_t pos : {2, static_cast<int32_t>(random() % 400), -5}) {
      keys.Key(' ');
      OpenShowView(shell, files, pos);
      if (!keys.Empty()) machine.keyboard.ReadKey();  // no show: the key was left
      EXPECT_TRUE(keys.Empty());
    }
    Close();
  }
}

TEST(ShowTables, NamesAndUnknownOutside) {
  EXPECT_EQ(GenreName(0), "Science Fiction");
  EXPECT_EQ(GenreName(17), "Documentary");
  EXPECT_EQ(RatingName(0), "EMPTY");
  EXPECT_EQ(RatingName(11), "DTV");
  for (int outside : {-1, 18, 255}) EXPECT_EQ(GenreName(outside), "Unknown") << outside;
  for (int outside : {-1, 12, 255}) EXPECT_EQ(RatingName(outside), "Unknown") << outside;
}

}  // namespace
}  // namespace velmora
