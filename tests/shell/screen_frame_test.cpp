// SPDX-License-Identifier: MIT
// The frame, the title screen, message boxes and the key wait, cell by cell.
#include "shell/screen_frame.h"

#include <gtest/gtest.h>

#include <string>

#include "shell/logo.h"
#include "support/cp437_text.h"
#include "support/headless.h"

namespace velmora {
namespace {

using test::Cp437;

struct Rig {
  explicit Rig(int mode) : machine(keys, nullptr, mode), shell(machine) {}
  HeadlessKeys keys;
  Machine machine;
  Shell shell;
  const TextScreen& screen() const { return machine.screen; }
};

std::string Repeat(std::string_view s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// The framed title screen as text: every row, 80 columns.
std::string ExpectedTitleScreen() {
  std::string rows;
  rows += Cp437("╔══[Velmora v1.0]" + Repeat("═", 62) + "╗") + "\n";
  for (int y = 2; y <= 24; ++y) {
    std::string inner(78, ' ');
    if (y >= 3 && y <= 8) {
      const std::string& logo = LogoRows()[y - 3];
      inner.replace(0, logo.size(), logo);
    }
    if (y == 20) inner.replace(25, 23, "HIT ANY KEY TO CONTINUE");
    rows += Cp437("║") + inner + Cp437("║") + "\n";
  }
  rows += Cp437("╚" + Repeat("═", 14) +
                "[Title, Actor, Director, Year, Synopsis, Quit, ENTER to select]═╝") +
          "\n";
  return rows;
}

TEST(OpenScreen, DrawsTheFrameAndTitleScreen) {
  struct Case {
    int mode;
    DisplayKind kind;
  };
  // The 40- and 80-column colour modes show colours; the black-and-white
  // modes and the monochrome adapter's mode do not.
  constexpr DisplayKind kColour = DisplayKind::kColour;
  constexpr DisplayKind kMono = DisplayKind::kMono;
  for (Case c : {Case{kModeColour, kColour}, Case{kModeMono, kMono}, Case{2, kMono},
                 Case{1, kColour}, Case{0, kMono}}) {
    const int mode = c.mode;
    Rig rig(mode);
    rig.keys.Key('x');
    OpenScreen(rig.shell);
    EXPECT_EQ(ScreenText(rig.screen()), ExpectedTitleScreen()) << "mode " << mode;
    EXPECT_EQ(rig.shell.displayKind, c.kind) << "mode " << mode;
    // The InnerWindow is in force with its cursor below the prompt.
    EXPECT_EQ(rig.machine.console.WindowLeft(), 2);
    EXPECT_EQ(rig.machine.console.WindowBottom(), 24);
    EXPECT_EQ(rig.machine.console.WhereY(), 20);
  }
}

TEST(OpenScreen, ColoursOfFrameLogoPromptAndHelpLine) {
  struct Case {
    int mode;
    uint8_t frame;
  };
  for (Case c : {Case{kModeColour, 0x1A}, Case{kModeMono, 0x1F}}) {
    Rig rig(c.mode);
    rig.keys.Key('x');
    OpenScreen(rig.shell);
    const TextScreen& s = rig.screen();
    EXPECT_EQ(s.At(0, 0).attr, c.frame);
    EXPECT_EQ(s.At(79, 0).attr, c.frame);
    EXPECT_EQ(s.At(3, 0).attr, c.frame);  // "[" of the title
    // The bottom-right corner was stored, not written, and keeps the frame colours.
    EXPECT_EQ(s.At(79, 24), (Cell{188, c.frame}));
    EXPECT_EQ(s.At(78, 24), (Cell{205, c.frame}));
    EXPECT_EQ(s.At(1, 2).attr, 0x1C);    // logo
    EXPECT_EQ(s.At(26, 19).attr, 0x1F);  // prompt
    // Help line: the hot letters in 4 on blue, the rest in the frame colour.
    const std::string help = "[Title, Actor, Director, Year, Synopsis, Quit, ENTER to select]";
    std::string hot(help.size(), '.');
    for (const char* word : {"Title", "Actor", "Director", "Year", "Synopsis", "Quit"})
      hot[help.find(word)] = '*';
    hot.replace(help.find("ENTER"), 5, "*****");
    for (size_t i = 0; i < help.size(); ++i) {
      uint8_t want = hot[i] == '*' ? 0x14 : c.frame;
      EXPECT_EQ(s.At(15 + static_cast<int>(i), 24).attr, want) << "help column " << 16 + i;
    }
  }
}

TEST(WriteHelpLine, TildeColoursOnlyTheNextCharacter) {
  Rig rig(kModeColour);
  Console& con = rig.machine.console;
  con.SetTextAttr(0x1A);
  WriteHelpLine(rig.shell, "a~~bc~");
  const TextScreen& s = rig.screen();
  EXPECT_EQ(RowText(s, 0), "abc");
  EXPECT_EQ(s.At(0, 0).attr, 0x1A);
  EXPECT_EQ(s.At(1, 0).attr, 0x14);
  EXPECT_EQ(s.At(2, 0).attr, 0x1A);
  EXPECT_EQ(con.TextAttr(), 0x14);  // a trailing '~' leaves the hot colour in force
}

TEST(WaitKeyAndFlush, DiscardsEverythingTypedAheadWholeExtendedKeysIncluded) {
  Rig rig(kModeColour);
  rig.keys.Ahead(std::string("ab\0H", 4)).Key('z');
  WaitKeyAndFlush(rig.shell);
  EXPECT_FALSE(rig.machine.keyboard.KeyPressed());
  EXPECT_EQ(rig.machine.keyboard.ReadKey(), 'z');
}

TEST(WaitKeyAndFlush, AnArrowAtTheTitleScreenLeavesNoScanCode) {
  Rig rig(kModeColour);
  rig.keys.Extended(scan::kDown).Key('q');
  OpenScreen(rig.shell);
  EXPECT_EQ(rig.machine.keyboard.ReadKey(), 'q');
}

TEST(WaitKeyAndFlush, AClickAtTheTitleScreenIsAKeyPress) {
  Rig rig(kModeColour);
  rig.keys.Click(40, 10).Key('q');
  OpenScreen(rig.shell);
  EXPECT_EQ(rig.machine.keyboard.ReadKey(), 'q');
}

TEST(HelpLineKeyAt, EachWordOfTheHelpLineIsItsKey) {
  // Under the help line as shown from column 16, the key of each column;
  // '.' for none, 'E' for Enter.
  const std::string shown = "[Title, Actor, Director, Year, Synopsis, Quit, ENTER to select]";
  const std::string keys = ".TTTTT..AAAAA..DDDDDDDD..YYYY..SSSSSSSS..QQQQ..EEEEE...........";
  ASSERT_EQ(shown.size(), keys.size());
  for (int column = 1; column <= kScreenColumns; ++column) {
    const int i = column - 16;
    const char want = i >= 0 && i < static_cast<int>(keys.size()) ? keys[i] : '.';
    const uint8_t key = HelpLineKeyAt(column, kScreenRows);
    const char got = key == 0 ? '.' : key == 13 ? 'E' : static_cast<char>(key);
    EXPECT_EQ(got, want) << "column " << column;
    EXPECT_EQ(HelpLineKeyAt(column, kScreenRows - 1), 0) << "column " << column;
  }
}

TEST(MessageBox, DrawsThreeLinesInTheBoxColours) {
  struct Case {
    DisplayKind kind;
    bool memory;
    uint8_t attr;
  };
  constexpr DisplayKind kColour = DisplayKind::kColour;
  constexpr DisplayKind kMono = DisplayKind::kMono;
  for (Case c : {Case{kColour, false, 0x4F}, Case{kColour, true, 0x2F}, Case{kMono, false, 0x70},
                 Case{kMono, true, 0x70}}) {
    Rig rig(c.kind == kColour ? kModeColour : kModeMono);
    rig.shell.displayKind = c.kind;
    OpenInnerWindow(rig.machine.console);
    UseNormalColours(rig.shell);
    int back = c.memory ? rig.shell.MemoryBack() : rig.shell.MessageBack();
    MessageBox(rig.shell, 25, 20, "  Reading Title List  ", back, BoxStays::kWhileWorking);
    const TextScreen& s = rig.screen();
    EXPECT_EQ(RowText(s, 20).substr(25), Cp437("╔" + Repeat("═", 22) + "╗"));
    EXPECT_EQ(RowText(s, 21).substr(25), Cp437("║  Reading Title List  ║"));
    EXPECT_EQ(RowText(s, 22).substr(25), Cp437("╚" + Repeat("═", 22) + "╝"));
    EXPECT_EQ(RowText(s, 22).size(), 49u);  // screen columns 26 to 49
    for (int col = 25; col < 49; ++col) EXPECT_EQ(s.At(col, 21).attr, c.attr);
    // Without a wait the box colours stay in force for the caller.
    EXPECT_EQ(rig.machine.console.TextAttr(), c.attr);
  }
}

TEST(MessageBox, WithWaitReturnsAfterAKeyInTheNormalColours) {
  Rig rig(kModeColour);
  OpenInnerWindow(rig.machine.console);
  rig.keys.Ahead("xy");
  MessageBox(rig.shell, 21, 13, " No matching text found in descriptions ", rig.shell.MessageBack(),
             BoxStays::kUntilKey);
  EXPECT_EQ(rig.keys.Waits(), 1);
  EXPECT_TRUE(rig.keys.Empty());
  EXPECT_FALSE(rig.machine.keyboard.KeyPressed());
  EXPECT_EQ(rig.machine.console.TextAttr(), 0x1F);
  EXPECT_EQ(rig.screen().At(21, 14).ch, 186);  // screen column 22, row 15
  EXPECT_EQ(rig.screen().At(62, 15).ch, 188);  // screen column 63, row 16
}

}  // namespace
}  // namespace velmora
