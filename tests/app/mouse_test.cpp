// SPDX-License-Identifier: MIT
// The mouse through the whole program on the headless front end: clicks on
// entries, on the words of the help line, and as key presses at the key
// waits; none of them types anything at the search prompt.
#include <gtest/gtest.h>

#include <string>

#include "app/browse_session.h"
#include "app/catalogue_fixture.h"
#include "support/cp437_text.h"

namespace velmora {
namespace {

using test::Browsing;
using test::Cp437;
using test::Session;

// Screen positions from 1: the two-column cells start at columns 3 and 41 of
// rows 2 to 24 and are 36 columns wide; the year cells at 3, 13, 23, 33, 43,
// 6 wide. Title list pages: 46, 46, 30 entries.
TEST(Mouse, AClickMovesTheHighlightToTheEntryUnderIt) {
  struct Case {
    const char* script;
    const char* highlighted;
  } cases[] = {
      {"Click@41,2", "Title 023"},          // second column, first row
      {"Click@76,24", "Title 045"},         // the last column of the last cell
      {"Down Click@38,2", "Title 000"},     // the last column of cell 1
      {"Down Click@39,2", "Title 001"},     // between the columns: nothing
      {"Down Click@2,2", "Title 001"},      // left of the first column
      {"Down Click@77,2", "Title 001"},     // right of the second
      {"Down Click@3,1", "Title 001"},      // the frame
      {"PgDn*2 Click@3,20", "Title 110"},   // short last page: cell 19
      {"PgDn*2 Click@41,15", "Title 092"},  // a cell without an entry
      {"y Click@13,2", "1922"},             // year layout: cell 23
      {"y Click@19,2", "1900"},             // beside a year cell
      {"y Click@43,23", "1900"},            // below the 22 rows of years
  };
  for (const Case& c : cases) {
    Session s(Browsing().Path(), c.script);
    EXPECT_EQ(s.code, -1) << c.script;
    EXPECT_EQ(s.Highlighted(), c.highlighted) << c.script;
  }
}

TEST(Mouse, AClickOnTheHighlightedEntryIsEnter) {
  // On a title: its show screen, and a click there is the key that ends it.
  Session show(Browsing().Path(), "Click@41,2 Click@50,2");
  EXPECT_NE(RowText(show.Screen(), 1).find("Title    : Title 023"), std::string::npos);
  Session back(Browsing().Path(), "Click@41,2 Click@50,2 Click@40,12");
  EXPECT_EQ(back.Highlighted(), "Title 023");
  // On a year: its drill-down, and on the return entry the year list again.
  Session down(Browsing().Path(), "y Click@13,2 Click@13,2");
  EXPECT_EQ(down.Label(10), Cp437("[Title]═══"));
  EXPECT_NE(ScreenText(down.Screen()).find("<RETURN TO YEAR LIST>"), std::string::npos);
  Session up(Browsing().Path(), "y Click@13,2 Click@13,2 Click@3,2");
  EXPECT_EQ(up.Label(10), Cp437("[Year]════"));
  EXPECT_EQ(up.Highlighted(), "1922");
}

TEST(Mouse, TheWordsOfTheHelpLineAreTheirKeys) {
  struct Case {
    const char* script;
    const char* label;
    const char* highlighted;
  } cases[] = {
      {"Click@26,25", "[Actors]══", "Actor 000"},
      {"Click@31,25", "[Directors]", "Director A"},
      {"Click@44,25", "[Year]════", "1900"},
      {"a Click@17,25", "[Title]═══", "Title 000"},
      {"Click@22,25 Click@70,25 Click@16,25", "[Title]═══", "Title 000"},  // ", " "to select" "["
      {"y Down Click@63,25", "[Title]═══", "<RETURN TO YEAR LIST>"},       // ENTER on 1901
  };
  for (const Case& c : cases) {
    Session s(Browsing().Path(), c.script);
    const std::string label = Cp437(c.label);
    EXPECT_EQ(s.Label(label.size()), label) << c.script;
    EXPECT_EQ(s.Highlighted(), c.highlighted) << c.script;
  }
  Session search(Browsing().Path(), "Click@50,25");
  EXPECT_NE(ScreenText(search.Screen()).find("Enter text to search for:"), std::string::npos);
  Session quit(Browsing().Path(), "Click@58,25");
  EXPECT_EQ(quit.code, 0);
}

TEST(Mouse, AtTheSearchPromptAClickTypesNothing) {
  Session s(Browsing().Path(), "s Click@30,10 Click@50,25 r Click@40,15 o");
  EXPECT_EQ(s.code, -1);
  // The input line, screen row 15 from column 27: "ro" centred on column 42.
  EXPECT_EQ(s.Cell(26, 14, 14), "");
  EXPECT_EQ(s.Cell(40, 14, 16), "ro");
}

TEST(Mouse, AClickEndsAMessageBoxWait) {
  Session s(Browsing().Path(), "Down s zebra Enter Click@40,12");
  EXPECT_EQ(s.code, -1);
  EXPECT_EQ(ScreenText(s.Screen()).find("No matching text"), std::string::npos);
  EXPECT_EQ(s.Highlighted(), "Title 001");
}

}  // namespace
}  // namespace velmora
