// SPDX-License-Identifier: MIT
// What the screen writer composes, read back from its output: where the
// screen stands in the window, what the end leaves, where the cursor goes,
// and how the alternate character set is switched.
#include "platform/terminal/screen_writer.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace velmora {
namespace {

// A terminal description with padding on the strings, as slow terminals have.
TerminalCapabilities PaddedCaps() {
  TerminalCapabilities caps;
  caps.cup = "\x1b[%i%p1%d;%p2%dH$<5>";
  caps.clear = "\x1b[H\x1b[J$<50>";
  caps.sgr0 = "\x1b[m$<2>";
  caps.civis = "\x1b[?25l";
  caps.cnorm = "\x1b[?25h";
  caps.enacs = "\x1b)0";
  caps.smacs = "\x0e$<2>";
  caps.rmacs = "\x0f";
  caps.acsc = "jjkkllmmnnqqttuuvvwwxx";
  return caps;
}

struct Position {
  int row, col;  // as the terminal counts, from 1
};

std::vector<Position> CursorAddresses(const std::string& out) {
  std::vector<Position> found;
  static const std::regex cup("\x1b\\[([0-9]+);([0-9]+)H");
  for (auto it = std::sregex_iterator(out.begin(), out.end(), cup); it != std::sregex_iterator();
       ++it)
    found.push_back({std::stoi((*it)[1]), std::stoi((*it)[2])});
  return found;
}

class ScreenWriterTest : public ::testing::Test {
 protected:
  explicit ScreenWriterTest(const char* codeset = "UTF-8")
      : writer(PaddedCaps(), GlyphTable(codeset, PaddedCaps().acsc), ColourDepth::kSixteen) {}

  std::string Frame(int columns, int rows) {
    std::string out;
    writer.Frame(out, screen, con, columns, rows);
    EXPECT_EQ(out.find("$<"), std::string::npos);
    return out;
  }
  std::string Final(int columns, int rows) {
    std::string out;
    writer.Final(out, screen, con, columns, rows);
    EXPECT_EQ(out.find("$<"), std::string::npos);
    return out;
  }
  // Every cell drawn lies inside the screen at (left, top) of the window.
  static void ExpectAllInside(const std::string& out, int left, int top) {
    for (const Position& p : CursorAddresses(out)) {
      EXPECT_GE(p.col, left + 1);
      EXPECT_LE(p.col, left + kScreenColumns);
      EXPECT_GE(p.row, top + 1);
      EXPECT_LE(p.row, top + kScreenRows);
    }
  }

  TextScreen screen{0x1F};
  Console con{screen, kModeColour, 0x1F};
  ScreenWriter writer;
};

TEST_F(ScreenWriterTest, ALargerWindowHasTheScreenCentredAndKeepsItCentredOnResize) {
  con.SetCursorType(kCursorHidden);
  struct Case {
    int columns, rows, left, top;
  };
  for (const Case& c :
       {Case{100, 31, 10, 3}, Case{121, 50, 20, 12}, Case{80, 25, 0, 0}, Case{81, 26, 0, 0}}) {
    SCOPED_TRACE(testing::Message() << c.columns << " x " << c.rows);
    writer.Invalidate();
    const std::string out = Frame(c.columns, c.rows);
    // The whole window cleared in the terminal's own colours first: the
    // margin keeps them, the screen is drawn over the rest.
    EXPECT_EQ(out.rfind("\x1b[m\x1b[H\x1b[J", 0), 0u);
    // The first cell where the screen's corner stands: straight after the
    // clear where that is the window's corner too.
    const size_t first = out.find("\x1b[0;97;44m");
    ASSERT_NE(first, std::string::npos);
    const std::vector<Position> before = CursorAddresses(out.substr(0, first));
    if (c.left == 0 && c.top == 0) {
      EXPECT_TRUE(before.empty());
    } else {
      ASSERT_EQ(before.size(), 1u);
      EXPECT_EQ(before[0].row, c.top + 1);
      EXPECT_EQ(before[0].col, c.left + 1);
    }
    ExpectAllInside(out, c.left, c.top);
  }
}

TEST_F(ScreenWriterTest, TheEndLeavesTheScreenWhereItStandsWithThePromptBelow) {
  con.SetCursorType(kCursorHidden);
  Frame(100, 31);  // the screen at column 11, row 4 of the window
  // The exit screen: cleared, a block written from the top, the cursor at
  // the start of the empty row below it.
  con.SetTextAttr(0x07);
  con.ClrScr();
  con.WriteLn();
  con.WriteLn("logo");
  con.WriteLn();
  std::string out = Final(100, 31);
  EXPECT_EQ(out.find("\x1b[H\x1b[J"), std::string::npos);  // nothing cleared
  EXPECT_NE(out.find("\x1b[5;11H"), std::string::npos);    // "logo" where the screen stands
  // The prompt on the empty row below the block, at the window's left edge.
  EXPECT_NE(out.find("\x1b[m\x1b[7;1H\x1b[?25h"), std::string::npos);
  EXPECT_EQ(out.substr(out.size() - 6), "\x1b[?25h");

  // A break: the last row holds the bottom border, the cursor is high up;
  // the prompt goes below the screen.
  screen.Put(0, kScreenRows - 1, {'#', 0x1A});
  con.GotoXY(1, 2);
  out = Final(100, 31);
  EXPECT_NE(out.find("\x1b[28;1H\r\n"), std::string::npos);
}

TEST_F(ScreenWriterTest, TheHiddenCursorStandsOnTheFocus) {
  con.SetCursorType(kCursorHidden);
  Frame(100, 31);
  con.GotoXY(5, 3);
  con.Write("Entry");
  con.MarkFocus(5, 3);
  std::string out = Frame(100, 31);
  // Drawn, then the cursor back on the entry's first cell, hidden all along.
  EXPECT_EQ(out.substr(out.size() - 7), "\x1b[6;15H");
  EXPECT_EQ(out.find("\x1b[?25h"), std::string::npos);
  // Nothing changed, the cursor where it stands: nothing to send.
  EXPECT_EQ(Frame(100, 31), "");
  // The console cursor moved: the terminal's follows it.
  con.GotoXY(20, 10);
  EXPECT_EQ(Frame(100, 31), "\x1b[13;30H");
  // Shown, it stands where the console's cursor is too.
  con.SetCursorType(kCursorColourShape);
  EXPECT_EQ(Frame(100, 31), "\x1b[?25h");
}

class ScreenWriterEightBitTest : public ScreenWriterTest {
 protected:
  ScreenWriterEightBitTest() : ScreenWriterTest("ISO-8859-1") {}
};

TEST_F(ScreenWriterEightBitTest, LinesGoThroughTheAlternateSetWhichIsLeftOffAfterEachFrame) {
  con.SetCursorType(kCursorHidden);
  Frame(80, 25);
  con.GotoXY(1, 1);
  con.Write("\xc9\xcd\xbb-Caf\x82-\xc4");
  std::string out = Frame(80, 25);
  EXPECT_NE(out.find("\x0elqk\x0f-Caf\xe9-\x0eq\x0f"), std::string::npos);
  // A full frame enables the set and starts from the normal one.
  writer.Invalidate();
  out = Frame(80, 25);
  EXPECT_EQ(out.rfind("\x1b[m\x1b)0\x0f\x1b[H\x1b[J", 0), 0u);
  EXPECT_GT(out.rfind('\x0f'), out.rfind('\x0e'));
  // What a window too small leaves: the terminal's own strings, the normal
  // set among them, without their padding.
  EXPECT_EQ(writer.ResetSequence(), "\x1b[m\x0f\x1b[?25h\r\n");
}

// A crash's reset takes the cursor to the start of the screen's bottom row
// before its line end, wherever the screen stands in the window; with no
// screen in the window (before a frame, the notice of a window too small,
// given back at a suspension) the cursor stays where it is.
TEST_F(ScreenWriterEightBitTest, ACrashLeavesTheCursorBelowTheScreen) {
  EXPECT_EQ(writer.CrashReset(), "\x1b[m\x0f\x1b[?25h\r\n");
  Frame(80, 25);
  EXPECT_EQ(writer.CrashReset(), "\x1b[m\x0f\x1b[?25h\x1b[25;1H\r\n");
  writer.Invalidate();
  Frame(100, 40);  // the screen from window row 8 on
  EXPECT_EQ(writer.CrashReset(), "\x1b[m\x0f\x1b[?25h\x1b[32;1H\r\n");
  writer.Invalidate();
  Frame(60, 20);
  EXPECT_EQ(writer.CrashReset(), "\x1b[m\x0f\x1b[?25h\r\n");
  writer.Invalidate();
  Frame(80, 25);
  std::string out;
  writer.Release(out);
  EXPECT_EQ(writer.CrashReset(), "\x1b[m\x0f\x1b[?25h\r\n");
}

}  // namespace
}  // namespace velmora
