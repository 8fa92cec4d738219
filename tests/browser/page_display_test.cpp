// SPDX-License-Identifier: MIT
// A page of the pick list, its highlight bar and the list label, compared as
// whole screens (characters and attributes) on the headless machine.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "browser/browser.h"
#include "shell/screen_frame.h"
#include "support/cp437_text.h"
#include "support/headless.h"

namespace velmora {
namespace {

using test::Cp437;

constexpr uint8_t kNormal = 0x1F;  // white on blue

struct Colours {
  int mode;
  uint8_t highlight;
  uint8_t label;
};
constexpr Colours kColour{kModeColour, 0x4F, 0x1A};
constexpr Colours kMono{kModeMono, 0x70, 0x1F};

// The framed screen with its inner window cleared, and a list to draw.
class PageDisplayTest : public ::testing::Test {
 protected:
  PageDisplayTest() { Start(kColour); }

  void Start(const Colours& c) {
    colours = c;
    keys = std::make_unique<HeadlessKeys>();
    machine = std::make_unique<Machine>(*keys, nullptr, c.mode);
    shell = std::make_unique<Shell>(*machine);
    list = std::make_unique<PickList>();
    ctx = std::make_unique<ListContext>(ListContext{*shell, machine->heap, files, *list});
    ApplyMonochromeRule(*shell);
    keys->Key(' ');
    OpenScreen(*shell);
    machine->console.ClrScr();
    base = machine->screen;
  }

  // Entries in the order given, which is their sorted order.
  void Fill(const std::vector<std::string>& texts, uint16_t perPage, bool years = false) {
    int32_t value = 0;
    for (const std::string& t : texts) {
      if (years)
        AddYearEntry(*list, machine->heap, *shell, t, value++);
      else
        AddEntry(*list, machine->heap, *shell, t, value++, EntryOrder::kByText);
    }
    ChainBuckets(*list, *shell);
    list->entriesPerPage = perPage;
    CutPages(*list);
  }

  // The frame around a blank inner window.
  TextScreen Expected() const { return base; }
  // Text at (col,row) of the inner window.
  static void Put(TextScreen& s, int col, int row, const std::string& text, uint8_t attr) {
    for (size_t i = 0; i < text.size(); ++i)
      s.Put(col + static_cast<int>(i), row, Cell{static_cast<uint8_t>(text[i]), attr});
  }
  static void Label(TextScreen& s, const std::string& utf8, uint8_t attr) {
    const std::string bytes = Cp437(utf8);
    for (size_t i = 0; i < bytes.size(); ++i)
      s.Put(2 + static_cast<int>(i), kScreenRows - 1, Cell{static_cast<uint8_t>(bytes[i]), attr});
  }

  void ExpectScreen(const TextScreen& expected) const {
    EXPECT_EQ(ScreenText(machine->screen), ScreenText(expected));
    for (int row = 0; row < kScreenRows; ++row)
      EXPECT_EQ(RowAttrs(machine->screen, row), RowAttrs(expected, row))
          << "screen row " << row + 1;
  }
  // The state every display operation hands back.
  void ExpectInnerWindowHome() const {
    const Console& con = machine->console;
    EXPECT_EQ(con.WindowLeft(), 2);
    EXPECT_EQ(con.WindowTop(), 2);
    EXPECT_EQ(con.WindowRight(), 79);
    EXPECT_EQ(con.WindowBottom(), 24);
    EXPECT_EQ(con.WhereX(), 1);
    EXPECT_EQ(con.WhereY(), 1);
    EXPECT_EQ(con.TextAttr(), kNormal);
  }

  Colours colours = kColour;
  std::unique_ptr<HeadlessKeys> keys;
  std::unique_ptr<Machine> machine;
  std::unique_ptr<Shell> shell;
  DataFiles files;
  std::unique_ptr<PickList> list;
  std::unique_ptr<ListContext> ctx;
  TextScreen base;
};

std::vector<std::string> Numbered(const char* format, int first, int count) {
  std::vector<std::string> out;
  char buf[32];
  for (int i = first; i < first + count; ++i) {
    std::snprintf(buf, sizeof buf, format, i);
    out.emplace_back(buf);
  }
  return out;
}

// Cells are numbered column by column: 23 rows in two columns 38 apart, the
// last page holding only what is left.
TEST_F(PageDisplayTest, TwoColumnPages) {
  const std::vector<std::string> texts = Numbered("Entry %02d", 1, 50);
  Fill(texts, 46);

  RedrawPage(*ctx, ListKind::kTitles, 1);
  TextScreen page1 = Expected();
  for (int n = 1; n <= 23; ++n) Put(page1, 2, n, texts[n - 1], kNormal);         // cells 1-23
  for (int n = 24; n <= 46; ++n) Put(page1, 40, n - 23, texts[n - 1], kNormal);  // cells 24-46
  Label(page1, "[Title]═══", colours.label);
  ExpectScreen(page1);
  ExpectInnerWindowHome();

  // Cells 5 to 46 of the last page stay blank.
  RedrawPage(*ctx, ListKind::kTitles, 2);
  TextScreen page2 = Expected();
  for (int n = 47; n <= 50; ++n) Put(page2, 2, n - 46, texts[n - 1], kNormal);
  Label(page2, "[Title]═══", colours.label);
  ExpectScreen(page2);
  ExpectInnerWindowHome();
}

// Five columns 10 apart with 22 rows: cell 22 at (2,22), 23 at (12,1), 110 at (42,22).
TEST_F(PageDisplayTest, YearPages) {
  const std::vector<std::string> years = Numbered("%d", 1900, 115);
  Fill(years, 110, true);

  RedrawPage(*ctx, ListKind::kYears, 1);
  TextScreen page1 = Expected();
  for (int n = 1; n <= 110; ++n)
    Put(page1, 2 + ((n - 1) / 22) * 10, 1 + (n - 1) % 22, years[n - 1], kNormal);
  Label(page1, "[Year]════", colours.label);
  ExpectScreen(page1);
  // Cells 22, 23 and 110, read back from the screen at their inner positions.
  EXPECT_EQ(RowText(machine->screen, 22).substr(2, 4), "1921");
  EXPECT_EQ(RowText(machine->screen, 1).substr(12, 4), "1922");
  EXPECT_EQ(RowText(machine->screen, 22).substr(42, 4), "2009");

  RedrawPage(*ctx, ListKind::kYears, 2);
  TextScreen page2 = Expected();
  for (int n = 111; n <= 115; ++n) Put(page2, 2, n - 110, years[n - 1], kNormal);
  Label(page2, "[Year]════", colours.label);
  ExpectScreen(page2);
}

// A text wider than the 36 columns of its cell keeps 31 characters and gets
// "..."; the cell always covers 36 columns, which the highlight shows.
TEST_F(PageDisplayTest, LongTextsAreCutToTheirCell) {
  struct Case {
    std::string text;
    std::string shown;
  };
  const std::string t36 = "A" + std::string(35, 'b');
  const std::string t37 = "A" + std::string(36, 'c');
  const Case cases[] = {
      {"Short", "Short" + std::string(31, ' ')},
      {t36, t36},
      {t37, "A" + std::string(30, 'c') + "...  "},
      {"A" + std::string(254, 'd'), "A" + std::string(30, 'd') + "...  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.size());
    Start(kColour);
    Fill({c.text}, 46);
    RedrawPage(*ctx, ListKind::kTitles, 1);
    DrawHighlightedCell(*ctx, ListKind::kTitles, 1, 1);
    TextScreen expected = Expected();
    Put(expected, 2, 1, c.shown, colours.highlight);
    Label(expected, "[Title]═══", colours.label);
    ExpectScreen(expected);
    EXPECT_EQ(machine->console.TextAttr(), kNormal);
  }
}

TEST_F(PageDisplayTest, HighlightDrawnAndUndrawn) {
  for (const Colours& c : {kColour, kMono}) {
    SCOPED_TRACE(c.mode);
    Start(c);
    const std::vector<std::string> texts = Numbered("Entry %02d", 1, 30);
    Fill(texts, 46);
    RedrawPage(*ctx, ListKind::kActors, 1);
    TextScreen page = Expected();
    for (int n = 1; n <= 23; ++n) Put(page, 2, n, texts[n - 1], kNormal);
    for (int n = 24; n <= 30; ++n) Put(page, 40, n - 23, texts[n - 1], kNormal);
    Label(page, "[Actors]══", c.label);

    DrawHighlightedCell(*ctx, ListKind::kActors, 1, 24);
    TextScreen lit = page;
    Put(lit, 40, 1, texts[23] + std::string(28, ' '), c.highlight);
    ExpectScreen(lit);
    EXPECT_EQ(machine->console.TextAttr(), kNormal);

    DrawCell(*ctx, ListKind::kActors, 1, 24);
    ExpectScreen(page);

    // A cell past the end of the list draws nothing, lit or not.
    DrawHighlightedCell(*ctx, ListKind::kActors, 1, 31);
    DrawHighlightedCell(*ctx, ListKind::kActors, 1, 46);
    ExpectScreen(page);
    EXPECT_EQ(machine->console.TextAttr(), kNormal);
  }
}

// Whoever follows the screen by the terminal's cursor is shown the start of
// the highlighted entry; the cursor itself stays after the cell, where a
// break writes its ^C.
TEST_F(PageDisplayTest, TheFocusIsTheFirstCellOfTheHighlightedEntry) {
  struct Case {
    ListKind kind;
    uint16_t cell;
    int x, y, width;  // the cell in the inner window
  };
  for (const Case& c :
       {Case{ListKind::kActors, 24, 40, 1, 36}, Case{ListKind::kTitles, 5, 2, 5, 36},
        Case{ListKind::kYears, 23, 12, 1, 6}}) {
    SCOPED_TRACE(static_cast<char>(c.kind));
    Start(kColour);
    const bool years = c.kind == ListKind::kYears;
    Fill(Numbered(years ? "%d" : "Entry %02d", 1, 30), years ? 110 : 46, years);
    RedrawPage(*ctx, c.kind, 1);
    DrawHighlightedCell(*ctx, c.kind, 1, c.cell);
    const Console& con = machine->console;
    EXPECT_EQ(con.FocusColumn(), c.x);  // inner window column x is screen column x + 1
    EXPECT_EQ(con.FocusRow(), c.y);
    EXPECT_EQ(con.WhereX(), c.x + c.width);
    EXPECT_EQ(con.WhereY(), c.y);
    // Drawn plain again, the cell is no longer the focus.
    DrawCell(*ctx, c.kind, 1, c.cell);
    EXPECT_EQ(con.FocusColumn(), con.CursorColumn());
  }
}

TEST_F(PageDisplayTest, EmptyListDrawsOnlyTheLabel) {
  Fill({}, 46);
  machine->console.Write("stale");
  RedrawPage(*ctx, ListKind::kSearch, 1);
  TextScreen expected = Expected();
  Label(expected, "[Synopsis]═", colours.label);
  ExpectScreen(expected);
  ExpectInnerWindowHome();
}

// Every label covers the cells of the longest one, the rest in the border's
// line: a shorter label leaves no tail of a longer one before it.
TEST_F(PageDisplayTest, LabelsOverEarlierLabels) {
  struct Case {
    std::string kinds;
    std::string border;  // screen row 25 from column 3
  };
  const Case cases[] = {
      {"DT", "[Title]════"}, {"ST", "[Title]════"},  {"TD", "[Directors]"}, {"DA", "[Actors]═══"},
      {"SY", "[Year]═════"}, {"DT?", "[Title]════"},  // a kind without a label writes nothing
      {"t", "══════════"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kinds);
    Start(kColour);
    // Each letter is the value of its kind; '?' and 't' are none.
    for (char letter : c.kinds) DrawListLabel(*ctx, static_cast<ListKind>(letter));
    TextScreen expected = Expected();
    Label(expected, c.border, colours.label);
    EXPECT_EQ(RowText(machine->screen, kScreenRows - 1).substr(2, Cp437(c.border).size()),
              Cp437(c.border));
    ExpectScreen(expected);
    ExpectInnerWindowHome();
  }
}

}  // namespace
}  // namespace velmora
