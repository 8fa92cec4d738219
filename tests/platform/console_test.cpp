// SPDX-License-Identifier: MIT
// The console's window semantics, which the screens are written against.
#include "platform/pc/console.h"

#include <gtest/gtest.h>

#include "support/headless.h"

namespace velmora {
namespace {

class ConsoleTest : public ::testing::Test {
 protected:
  TextScreen screen;
  Console con{screen, kModeColour, 0x07};
};

TEST_F(ConsoleTest, PositionsAreRelativeToTheWindow) {
  con.Window(2, 2, 79, 24);
  EXPECT_EQ(con.WhereX(), 1);
  EXPECT_EQ(con.WhereY(), 1);
  con.GotoXY(3, 4);
  con.Write('x');
  EXPECT_EQ(screen.At(3, 4).ch, 'x');  // screen column 4, row 5, counted from 0 as 3, 4
  EXPECT_EQ(con.WhereX(), 4);
  // Outside the window: ignored.
  con.GotoXY(79, 1);
  EXPECT_EQ(con.WhereX(), 4);
  EXPECT_EQ(con.WhereY(), 4);
}

TEST_F(ConsoleTest, WriteWrapsAtTheRightEdgeAndScrollsBelowTheBottom) {
  con.Window(10, 5, 14, 6);  // 5 columns, 2 rows
  con.Write("abcdefghijk");
  // "abcde" scrolled away; "fghij" moved up; "k" on the bottom row.
  EXPECT_EQ(RowText(screen, 4).substr(9), "fghij");
  EXPECT_EQ(RowText(screen, 5).substr(9), "k");
  EXPECT_EQ(con.WhereX(), 2);
  EXPECT_EQ(con.WhereY(), 2);
  // Nothing outside the window moved.
  EXPECT_EQ(RowText(screen, 3), "");
  EXPECT_EQ(screen.At(8, 4).ch, ' ');
  EXPECT_EQ(screen.At(14, 4).ch, ' ');
}

TEST_F(ConsoleTest, WritingTheLastCellOfTheScreenScrollsIt) {
  con.GotoXY(1, 1);
  con.Write('t');
  con.GotoXY(80, 25);
  con.Write('z');
  EXPECT_EQ(screen.At(0, 0).ch, ' ');  // the top row scrolled away
  EXPECT_EQ(screen.At(79, 23).ch, 'z');
  EXPECT_EQ(con.WhereY(), 25);
}

TEST_F(ConsoleTest, PutScreenCharStoresOnlyTheCharacter) {
  con.TextBackground(1);
  con.TextColor(10);
  con.ClrScr();
  con.GotoXY(5, 5);
  con.SetTextAttr(0x4F);
  con.PutScreenChar(24, 79, 188);
  EXPECT_EQ(screen.At(79, 24).ch, 188);
  EXPECT_EQ(screen.At(79, 24).attr, 0x1A);
  EXPECT_EQ(screen.At(0, 0).ch, ' ');  // no scroll
  EXPECT_EQ(con.WhereX(), 5);
}

TEST_F(ConsoleTest, LineEndAndBackspace) {
  con.Window(2, 2, 79, 24);
  con.Write("ab");
  con.Backspace();
  EXPECT_EQ(con.WhereX(), 2);
  EXPECT_EQ(screen.At(2, 1).ch, 'b');  // not erased
  con.Backspace();
  con.Backspace();  // never past the window's edge
  EXPECT_EQ(con.WhereX(), 1);
  con.WriteLn();
  EXPECT_EQ(con.WhereX(), 1);
  EXPECT_EQ(con.WhereY(), 2);
  con.GotoXY(1, 23);
  con.WriteLn();  // at the bottom: the window scrolls
  EXPECT_EQ(con.WhereY(), 23);
  EXPECT_EQ(screen.At(1, 1).ch, ' ');
}

TEST_F(ConsoleTest, ControlBytesAreStoredAsGlyphs) {
  con.Write(std::string_view("\x08\x0A\x0D\x07", 4));
  EXPECT_EQ(con.WhereX(), 5);
  EXPECT_EQ(screen.At(0, 0).ch, 8);
  EXPECT_EQ(screen.At(1, 0).ch, 10);
}

TEST_F(ConsoleTest, ClearFillsOnlyTheWindowInTheAttributeInForce) {
  con.Write("x");
  con.Window(2, 2, 4, 3);
  con.TextBackground(1);
  con.TextColor(15);
  con.Write("yy");
  con.ClrScr();
  EXPECT_EQ(screen.At(0, 0).ch, 'x');
  EXPECT_EQ(screen.At(1, 1), (Cell{' ', 0x1F}));
  EXPECT_EQ(screen.At(3, 2), (Cell{' ', 0x1F}));
  EXPECT_EQ(screen.At(4, 1).attr, 0x07);
  EXPECT_EQ(con.WhereX(), 1);
}

TEST_F(ConsoleTest, TheFocusHoldsUntilTheCursorMovesOrTheWindowChanges) {
  con.Window(2, 2, 79, 24);
  con.GotoXY(3, 4);
  con.Write("entry");
  con.MarkFocus(3, 4);
  // The cursor stays after the text; the focus is the marked cell.
  EXPECT_EQ(con.CursorColumn(), 8);
  EXPECT_EQ(con.FocusColumn(), 3);
  EXPECT_EQ(con.FocusRow(), 4);
  // Any write or move of the cursor gives the focus back to it, even one
  // that leaves the cursor where it stood.
  con.Write('x');
  EXPECT_EQ(con.FocusColumn(), 9);
  con.MarkFocus(3, 4);
  con.GotoXY(9, 4);
  EXPECT_EQ(con.FocusColumn(), 9);
  con.MarkFocus(3, 4);
  con.Backspace();
  EXPECT_EQ(con.FocusColumn(), 8);
  // So do a clear and a new window.
  con.MarkFocus(3, 4);
  con.ClrScr();
  EXPECT_EQ(con.FocusColumn(), 1);
  con.MarkFocus(3, 4);
  con.Window(2, 2, 79, 24);
  EXPECT_EQ(con.FocusRow(), 1);
  // A cell outside the window is no focus.
  con.MarkFocus(79, 1);
  EXPECT_EQ(con.FocusColumn(), 1);
}

TEST(ConsoleAttributes, ColourChangesKeepTheOtherHalf) {
  TextScreen screen;
  // The blink bit of the attribute under the cursor at start is dropped.
  Console con(screen, kModeColour, 0x87);
  EXPECT_EQ(con.TextAttr(), 0x07);
  struct Case {
    uint8_t before;
    bool foreground;
    int colour;
    uint8_t after;
  };
  const Case cases[] = {
      {0x1F, true, 10, 0x1A},   // foreground only
      {0x9F, true, 15, 0x1F},   // setting the foreground clears blink
      {0x1F, false, 12, 0x4F},  // background keeps three bits: 12 shows as 4
      {0x1F, false, 15, 0x7F}, {0x9F, false, 2, 0xAF},  // setting the background keeps blink
  };
  for (const Case& c : cases) {
    con.SetTextAttr(c.before);
    if (c.foreground)
      con.TextColor(c.colour);
    else
      con.TextBackground(c.colour);
    EXPECT_EQ(con.TextAttr(), c.after) << int(c.before) << " " << c.colour;
  }
}

TEST(ConsoleModes, GraphicsModesBecomeColourText) {
  TextScreen screen;
  EXPECT_EQ(Console(screen, 7, 0).Mode(), 7);
  EXPECT_EQ(Console(screen, 2, 0).Mode(), 2);
  EXPECT_EQ(Console(screen, 19, 0).Mode(), 3);
  EXPECT_EQ(Console(screen, 7, 0).CursorType(), kCursorMonoShape);
}

}  // namespace
}  // namespace velmora
