// SPDX-License-Identifier: MIT
// Home and End, Esc and Backspace as the way back, and the key help, through
// the whole program on the headless front end.
#include <gtest/gtest.h>

#include <string>

#include "app/browse_session.h"
#include "app/catalogue_fixture.h"
#include "support/cp437_text.h"

namespace velmora {
namespace {

using test::Browsing;
using test::CatalogueDir;
using test::Cp437;
using test::ExpectSameScreen;
using test::Session;

struct SameAs {
  const char* script;
  const char* same;  // other keys to the very same screen
};

void ExpectSameScreens(std::initializer_list<SameAs> cases, const std::string& dir) {
  for (const SameAs& c : cases) {
    Session s(dir, c.script);
    Session same(dir, c.same);
    EXPECT_EQ(s.code, -1) << c.script;
    ExpectSameScreen(s, same, c.script);
  }
}

// Up from the first entry and Down from the last redraw the page they reach;
// Home and End leave the same screen.
TEST(ListKeys, HomeAndEndGoToTheFirstAndTheLastEntry) {
  ExpectSameScreens(
      {
          {"End", "Up"},
          {"PgDn Down*3 End", "Up"},
          {"PgDn*2 Down*29 End", "Up"},  // already on the last entry
          {"PgDn Down*3 Home", "Up Down"},
          {"Down*7 Home", "Up Down"},  // on the same page
          {"Home", "Up Down"},
          {"y Down*30 End", "y Up"},  // five columns, one page
          {"y End Home", "y Up Down"},
          {"a PgDn Down*4 Enter End", "a PgDn Down*4 Enter Up"},  // a drill-down
          {"s robot Enter End Home", "s robot Enter Up Down"},    // search results
      },
      Browsing().Path());
  // The last page is drawn afresh, over the page that was there.
  Session end(Browsing().Path(), "PgDn Down*3 End");
  EXPECT_EQ(end.Cell(2, 1), "Title 092");
  EXPECT_EQ(end.Cell(2, 2 + 29), "");
  EXPECT_EQ(end.Highlighted(), "Title 121");

  CatalogueDir empty;
  ExpectSameScreens({{"Home", ""}, {"End", ""}, {"a End Home", "a"}}, empty.Path());
}

// In a drill-down or a result list, Esc and Backspace are Enter on the return
// entry; in the four main lists they do nothing.
TEST(ListKeys, EscAndBackspaceGoBackFromADrillDownOrASearch) {
  ExpectSameScreens(
      {
          {"a PgDn Down*4 Enter Esc", "a PgDn Down*4"},
          {"a PgDn Down*4 Enter Down*2 Bksp", "a PgDn Down*4"},
          {"d Down*2 Enter PgDn Down Esc", "d Down*2"},
          {"y Down*30 Enter Bksp", "y Down*30"},
          {"PgDn Down*2 s robot Enter Down Esc", "PgDn Down*2"},
          {"y Down*3 s robot Enter Bksp", "y Down*3"},
          // Esc at the go-to prompt cancels only the prompt.
          {"a PgDn Down*4 Enter / title Esc", "a PgDn Down*4 Enter"},
          {"a PgDn Down*4 Enter / title Esc Esc", "a PgDn Down*4"},
          // Back once: the main list has nothing to go back to.
          {"a PgDn Down*4 Enter Esc Esc Bksp", "a PgDn Down*4"},
          {"PgDn Down*3 Esc Bksp", "PgDn Down*3"},
          {"a Down*3 Esc", "a Down*3"},
          {"d Down Bksp", "d Down"},
          {"y Down*12 Esc", "y Down*12"},
      },
      Browsing().Path());
  // The files are not read again for the list that comes back.
  EXPECT_EQ(Session(Browsing().Path(), "a PgDn Down*4 Enter Esc").Shown("Reading Actor List"), 1);

  CatalogueDir empty;
  ExpectSameScreens({{"Esc Bksp", ""}, {"s x Enter Any Esc", ""}}, empty.Path());
}

// The help box: inside the frame, in the message box colours, naming every
// key; any key or click closes it and the page is back with its highlight.
TEST(ListKeys, TheHelpBoxNamesEveryKeyAndLeavesThePageAsItWas) {
  for (int mode : {kModeColour, kModeMono}) {
    for (const char* script : {"PgDn Down*3 F1", "PgDn Down*3 ?"}) {
      const std::string what = std::string(script) + (mode == kModeMono ? ", mono" : "");
      Session help(Browsing().Path(), script, mode);
      Session page(Browsing().Path(), "PgDn Down*3", mode);
      // The frame stands as it was, with the list's label.
      for (int row : {0, 24}) {
        EXPECT_EQ(RowText(help.Screen(), row), RowText(page.Screen(), row)) << what;
        EXPECT_EQ(RowAttrs(help.Screen(), row), RowAttrs(page.Screen(), row)) << what;
      }
      // One box: its corners, and every cell between them in the box colours.
      const std::string text = ScreenText(help.Screen());
      int top = -1, bottom = -1, left = -1, right = -1;
      for (int row = 1; row < 24; ++row) {
        const std::string line = RowText(help.Screen(), row);
        if (size_t at = line.find(Cp437("╔")); at != std::string::npos) top = row, left = int(at);
        if (size_t at = line.find(Cp437("╝")); at != std::string::npos)
          bottom = row, right = int(at);
      }
      ASSERT_GT(top, 0) << what;
      ASSERT_GT(bottom, top + 1) << what;
      EXPECT_GE(left, 1) << what;
      EXPECT_LE(right, 78) << what;
      const uint8_t boxAttr = mode == kModeColour ? 0x4F : 0x70;
      for (int row = top; row <= bottom; ++row)
        for (int col = left; col <= right; ++col)
          EXPECT_EQ(help.Screen().At(col, row).attr, boxAttr)
              << what << " at " << col << "," << row;
      EXPECT_EQ(help.Screen().At(right, top).ch, static_cast<uint8_t>(Cp437("╗")[0])) << what;
      EXPECT_EQ(help.Screen().At(left, bottom).ch, static_cast<uint8_t>(Cp437("╚")[0])) << what;
      for (const char* key :
           {"Up",        "Down",  "Left",    "Right",       "PgUp",          "PgDn",  "Home",
            "End",       "Enter", "T A D Y", " S ",         " / ",           "n N",   "Esc",
            "Backspace", "F1 ?",  " Q ",     "At a prompt", "Detail screen", "Mouse", "Ctrl-L",
            "Ctrl-Z",    "Ctrl-C"})
        EXPECT_NE(text.find(key), std::string::npos) << what << ": " << key;
    }
  }
  ExpectSameScreens(
      {
          {"PgDn Down*3 F1 Any", "PgDn Down*3"},
          {"PgDn Down*3 ? Enter", "PgDn Down*3"},  // the key is only taken
          {"PgDn Down*3 F1 Esc", "PgDn Down*3"},
          {"PgDn Down*3 ? Click@40,12", "PgDn Down*3"},  // a click on an entry too
          {"PgDn Down*3 F1 Down", "PgDn Down*3"},
          {"PgDn Down*3 F1 Any Down", "PgDn Down*4"},  // then keys act again
          {"y Down*30 ? Any", "y Down*30"},
          {"a PgDn Down*4 Enter Down F1 Any Esc", "a PgDn Down*4"},
          {"s robot Enter Down ? q", "s robot Enter Down"},  // not even Q
      },
      Browsing().Path());

  CatalogueDir empty;
  ExpectSameScreens({{"F1 Any", ""}, {"a ? Any", "a"}}, empty.Path());
  Session emptyHelp(empty.Path(), "?");
  EXPECT_NE(ScreenText(emptyHelp.Screen()).find("Backspace"), std::string::npos);
}

}  // namespace
}  // namespace velmora
