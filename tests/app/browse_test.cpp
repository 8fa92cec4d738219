// SPDX-License-Identifier: MIT
// The browser through the whole program on the headless front end: paging,
// column moves, list switches, drill-down and return, the show screen, the
// search flows and the ends, on catalogues made in code.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/browse_session.h"
#include "app/catalogue_fixture.h"
#include "shell/logo.h"
#include "support/cp437_text.h"

namespace velmora {
namespace {

using test::Browsing;
using test::CatalogueDir;
using test::Cp437;
using test::Session;

std::string Pad(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

// A row of the two-column layout on screen: frame, cell at window column 2,
// cell at window column 40, frame.
std::string TwoColumnRow(const std::string& left, const std::string& right) {
  return Cp437("║") + " " + Pad(left, 36) + "  " + Pad(right, 36) + "   " + Cp437("║");
}

const std::string kTopRow =
    Cp437("╔══[Velmora v1.0]══════════════════════════════════════════════════════════════╗");
const std::string kTitleBottomRow =
    Cp437("╚═[Title]══════[Title, Actor, Director, Year, Synopsis, Quit, ENTER to select]═╝");

TEST(Browse, FirstTitlePageIsTheWholeScreenWithTheFirstCellHighlighted) {
  std::vector<std::string> want = {kTopRow};
  for (int r = 0; r < 23; ++r)
    want.push_back(TwoColumnRow(test::Numbered("Title", r), test::Numbered("Title", r + 23)));
  want.push_back(kTitleBottomRow);

  for (int mode : {kModeColour, kModeMono}) {
    Session s(Browsing().Path(), "", mode);
    ASSERT_EQ(s.code, -1);
    for (int y = 0; y < 25; ++y) EXPECT_EQ(RowText(s.Screen(), y), want[y]) << "row " << y;
    const uint8_t lit = mode == kModeColour ? 0x4F : 0x70;
    const uint8_t frame = mode == kModeColour ? 0x1A : 0x1F;
    EXPECT_EQ(s.Screen().At(2, 1).attr, lit);  // first and last column of cell 1
    EXPECT_EQ(s.Screen().At(37, 1).attr, lit);
    EXPECT_EQ(s.Screen().At(38, 1).attr, 0x1F);   // the gap between the columns
    EXPECT_EQ(s.Screen().At(40, 1).attr, 0x1F);   // cell 24
    EXPECT_EQ(s.Screen().At(2, 24).attr, frame);  // the label
    EXPECT_EQ(s.Highlighted(), "Title 000");
  }
}

// Title list: pages of 46, 46 and 30 entries, 23 rows to a column.
TEST(Browse, MovingThroughTheTitleList) {
  struct Case {
    const char* script;
    const char* firstCell;  // identifies the page
    const char* highlighted;
  } cases[] = {
      {"Up", "Title 092", "Title 121"},                  // cell 1 of page 1: last entry
      {"PgDn*2 Up", "Title 046", "Title 091"},           // cell 1 of page 3: cell 46 of page 2
      {"Up Down", "Title 000", "Title 000"},             // Down on the last entry
      {"Down*45 Down", "Title 046", "Title 046"},        // Down off a full page
      {"PgDn*3", "Title 000", "Title 000"},              // PgDn wraps
      {"PgUp", "Title 092", "Title 092"},                // PgUp wraps
      {"PgDn Down*3 PgDn", "Title 092", "Title 092"},    // a page key selects cell 1
      {"Down*4 Right", "Title 000", "Title 027"},        // full page: 5 to 28
      {"Down*4 Right*2", "Title 000", "Title 004"},      // and back
      {"Down*4 Left", "Title 000", "Title 027"},         // 5 to 28 leftwards
      {"PgUp Down*9 Right", "Title 092", "Title 101"},   // page of 30: 10 has no partner
      {"PgUp Down*24 Right", "Title 092", "Title 093"},  // 25 to 2
      {"PgUp Down Left", "Title 092", "Title 116"},      // 2 to 25
      {"F2 Ins Nul P", "Title 000", "Title 000"},        // keys without a meaning
      {"PgDn Down t", "Title 000", "Title 000"},         // T reads the title list again
      {"PgDn Down T", "Title 000", "Title 000"},
  };
  for (const Case& c : cases) {
    Session s(Browsing().Path(), c.script);
    EXPECT_EQ(s.code, -1) << c.script;
    EXPECT_EQ(s.Cell(2, 1), c.firstCell) << c.script;
    EXPECT_EQ(s.Highlighted(), c.highlighted) << c.script;
    EXPECT_EQ(s.Label(10), Cp437("[Title]═══")) << c.script;
  }
  // T reads the list again, behind its loading box.
  EXPECT_EQ(Session(Browsing().Path(), "PgDn Down").Shown("Reading Title List"), 1);
  EXPECT_EQ(Session(Browsing().Path(), "PgDn Down t").Shown("Reading Title List"), 2);
}

// Year list: 100 years on one page of five columns of 22 rows.
TEST(Browse, MovingThroughTheYearList) {
  struct Case {
    const char* script;
    const char* highlighted;
  } cases[] = {
      {"y", "1900"},      {"Y Right", "1922"}, {"y Right*4", "1988"},      {"y Right*5", "1900"},
      {"y Left", "1988"}, {"y Up", "1999"},    {"y Down*99 Down", "1900"}, {"y PgDn", "1900"},
  };
  for (const Case& c : cases) {
    Session s(Browsing().Path(), c.script);
    EXPECT_EQ(s.Highlighted(), c.highlighted) << c.script;
    EXPECT_EQ(s.Cell(12, 1, 6), "1922") << c.script;
    EXPECT_EQ(s.Cell(42, 12, 6), "1999") << c.script;
    EXPECT_EQ(s.Label(10), Cp437("[Year]════")) << c.script;
  }
}

TEST(Browse, YearDrillDownIsTwoColumnsAndItsReturnBringsBackFive) {
  Session down(Browsing().Path(), "y Down*3 Enter");
  EXPECT_EQ(RowText(down.Screen(), 1), TwoColumnRow("<RETURN TO YEAR LIST>", ""));
  EXPECT_EQ(RowText(down.Screen(), 2), TwoColumnRow("Title 003", ""));
  EXPECT_EQ(RowText(down.Screen(), 3), TwoColumnRow("Title 103", ""));
  EXPECT_EQ(RowText(down.Screen(), 4), TwoColumnRow("", ""));
  EXPECT_EQ(down.Highlighted(), "<RETURN TO YEAR LIST>");
  EXPECT_EQ(down.Label(10), Cp437("[Title]═══"));

  Session back(Browsing().Path(), "y Down*3 Enter Enter");
  Session before(Browsing().Path(), "y Down*3");
  EXPECT_EQ(ScreenText(back.Screen()), ScreenText(before.Screen()));
  EXPECT_EQ(back.Highlighted(), "1903");
  // 110 to a page again: Down runs on through all 100 years.
  Session onward(Browsing().Path(), "y Down*3 Enter Enter Down*96");
  EXPECT_EQ(onward.Highlighted(), "1999");
}

TEST(Browse, ActorDrillDownReturnsToTheSamePageAndCell) {
  Session down(Browsing().Path(), "a PgDn Down*4 Enter");
  EXPECT_EQ(down.Cell(2, 1), "<RETURN TO ACTOR LIST>");
  EXPECT_EQ(down.Cell(2, 2), "Title 100");
  EXPECT_EQ(down.Cell(2, 3), "Title 101");
  EXPECT_EQ(down.Cell(2, 4), "");

  Session back(Browsing().Path(), "a PgDn Down*4 Enter Enter");
  EXPECT_EQ(back.Cell(2, 1), "Actor 046");
  EXPECT_EQ(back.Highlighted(), "Actor 050");
  EXPECT_EQ(back.Label(10), Cp437("[Actors]══"));
  Session before(Browsing().Path(), "a PgDn Down*4");
  EXPECT_EQ(ScreenText(back.Screen()), ScreenText(before.Screen()));
  // The actor list came back from memory: it was read once.
  EXPECT_EQ(back.Shown("Reading Actor List"), 1);
}

// A list switch from a drill-down or a result list lets go of the list set
// aside: a search afterwards starts from, and leads back to, the new list.
TEST(Browse, ListSwitchLetsGoOfTheListSetAside) {
  struct Case {
    const char* script;
    const char* same;  // the screen it must leave
  } cases[] = {
      {"a Enter t s robot Enter Enter", "t"},
      {"y Enter a s zebra Enter Any", "a"},
      {"s robot Enter d PgDn s robot Enter Enter", "d PgDn"},
      {"d Enter Y s Esc", "d Y"},
  };
  for (const Case& c : cases) {
    Session s(Browsing().Path(), c.script);
    Session same(Browsing().Path(), c.same);
    EXPECT_EQ(ScreenText(s.Screen()), ScreenText(same.Screen())) << c.script;
    EXPECT_EQ(s.Highlighted(), same.Highlighted()) << c.script;
  }
}

// Whatever list was on screen before, the bottom border shows the label of
// the list on screen, filled out with the border's line, and nothing of an
// earlier label: the same border as when that list is the first one shown.
TEST(Browse, TheLabelLeavesNoTailOfAnEarlierOne) {
  struct Case {
    const char* script;
    const char* label;  // screen row 25 from column 3
    const char* fresh;  // the same list, with no other label before it
  } cases[] = {
      {"d t", "[Title]════", ""},
      {"d a", "[Actors]═══", "a"},
      {"s robot Enter y", "[Year]═════", "y"},
      {"d Enter", "[Title]════", ""},  // a drill-down from the director list
      {"d Down Enter Esc", "[Directors]", "d"},
      {"s robot Enter Enter", "[Title]════", ""},  // back from the results
  };
  for (const Case& c : cases) {
    Session s(Browsing().Path(), c.script);
    EXPECT_EQ(s.Label(), Cp437(c.label)) << c.script;
    EXPECT_EQ(RowText(s.Screen(), 24), RowText(Session(Browsing().Path(), c.fresh).Screen(), 24))
        << c.script;
  }
}

TEST(Browse, DirectorDrillDownAndReturn) {
  Session down(Browsing().Path(), "d Down Enter");
  EXPECT_EQ(down.Cell(2, 1), "<RETURN TO DIRECTOR LIST>");
  EXPECT_EQ(down.Cell(2, 2), "Title 001");
  EXPECT_EQ(down.Cell(40, 1), "Title 067");  // 41 titles and the return entry
  Session back(Browsing().Path(), "d Down Enter PgDn Enter");
  EXPECT_EQ(back.Highlighted(), "Director B");
  EXPECT_EQ(back.Label(), "[Directors]");
}

TEST(Browse, EnterOnATitleShowsItsShowAndThenThePageAgain) {
  Session view(Browsing().Path(), "Down*2 Enter");
  EXPECT_EQ(view.Cell(1, 1, 60), " Title    : Title 002");
  Session back(Browsing().Path(), "Down*2 Enter Any");
  Session before(Browsing().Path(), "Down*2");
  EXPECT_EQ(ScreenText(back.Screen()), ScreenText(before.Screen()));
  // From a drill-down list too; the return entry is still there afterwards.
  Session drilled(Browsing().Path(), "a Enter Down Enter");
  EXPECT_EQ(drilled.Cell(1, 1, 60), " Title    : Title 000");
  Session again(Browsing().Path(), "a Enter Down Enter Any Up Enter");
  EXPECT_EQ(again.Highlighted(), "Actor 000");
}

TEST(Browse, SearchFindsTitlesAndLeadsBackToTheListItStartedFrom) {
  // Any case of the text finds the same shows.
  for (const char* text : {"robot", "ROBOT", "rObOt"}) {
    Session s(Browsing().Path(), std::string("PgDn Down s ") + text + " Enter");
    EXPECT_EQ(s.Label(), Cp437("[Synopsis]═")) << text;
    EXPECT_EQ(s.Cell(2, 1), "<RETURN TO PREVIOUS LIST>") << text;
    EXPECT_EQ(s.Cell(2, 2), "Title 003") << text;
    EXPECT_EQ(s.Cell(2, 3), "Title 077") << text;
    EXPECT_EQ(s.Cell(2, 4), "") << text;
    EXPECT_EQ(s.Highlighted(), "<RETURN TO PREVIOUS LIST>") << text;
  }
  struct Case {
    const char* name;
    const char* before;  // the list the search starts from
    const char* after;   // keys from there to the results' return entry, and Enter
    const char* start;   // the list that comes back: the same screen as this
  } cases[] = {
      {"from the title list", "PgDn Down", "s robot Enter Enter", "PgDn Down"},
      {"from the year list", "y Down*2", "s robot Enter Enter", "y Down*2"},
      {"from a drill-down", "a Down Enter", "s robot Enter Enter", "a Down"},
      {"twice in a row", "PgDn Down", "s robot Enter s plain Enter Enter", "PgDn Down"},
      {"from a drill-down, twice", "a Down Enter", "s robot Enter S plain Enter Enter", "a Down"},
  };
  for (const Case& c : cases) {
    Session s(Browsing().Path(), std::string(c.before) + " " + c.after);
    Session start(Browsing().Path(), c.start);
    EXPECT_EQ(ScreenText(s.Screen()), ScreenText(start.Screen())) << c.name;
  }
  // The search from the year list shows its results in two columns.
  Session years(Browsing().Path(), "y Down*2 s robot Enter");
  EXPECT_EQ(RowText(years.Screen(), 2), TwoColumnRow("Title 003", ""));
  // The second search's results: 120 "plain" shows and the return entry.
  Session second(Browsing().Path(), "s robot Enter s plain Enter Up");
  EXPECT_EQ(second.Cell(2, 1), "Title 093");
  EXPECT_EQ(second.Highlighted(), "Title 121");
  // 46 shows found: the return entry fills the first page, one title is left
  // for the second.
  Session full(Browsing().Path(), "s alien Enter PgDn");
  EXPECT_EQ(full.Label(), Cp437("[Synopsis]═"));
  EXPECT_EQ(full.Cell(2, 1), "Title 096");
  EXPECT_EQ(full.Cell(2, 2), "");
}

TEST(Browse, SearchWithoutResultPutsTheListBack) {
  struct Case {
    const char* start;
    const char* back;  // the list that comes back: from a drill-down, the list it came from
  } cases[] = {
      {"y Down*2", "y Down*2"},
      {"a PgDn Down", "a PgDn Down"},
      {"d Down Enter Down", "d Down"},
      {"s robot Enter Down", "T"},
  };
  for (const Case& c : cases) {
    Session back(Browsing().Path(), c.back);
    // No match: the box over the page of the list, then that page again.
    Session box(Browsing().Path(), std::string(c.start) + " s zebra Enter");
    EXPECT_EQ(RowText(box.Screen(), 14).substr(22, 40), " No matching text found in descriptions ")
        << c.start;
    EXPECT_EQ(box.Screen().At(22, 14).attr, 0x4F) << c.start;
    EXPECT_EQ(box.Label(10), back.Label(10)) << c.start;
    for (const char* rest :
         {" s zebra Enter Any", " s rob Esc", " s robot Bksp*5 Esc", " s Enter"}) {
      Session s(Browsing().Path(), std::string(c.start) + rest);
      EXPECT_EQ(ScreenText(s.Screen()), ScreenText(back.Screen())) << c.start << rest;
    }
  }
  // Nothing stays set aside: Enter now drills down from the director list.
  Session again(Browsing().Path(), "d Down Enter Down s zebra Enter Any Enter");
  EXPECT_EQ(again.Cell(2, 1), "<RETURN TO DIRECTOR LIST>");
  EXPECT_EQ(again.Cell(2, 2), "Title 001");
}

// A title that sorts ahead of the return entry makes a drill-down list whose
// first entry is no return entry; the search from it still starts from the
// actor list.
TEST(Browse, SearchFromADrillDownThatDoesNotStartWithItsReturnEntry) {
  CatalogueSpec spec;
  ShowSpec worlds;
  worlds.title = "3 Worlds";
  worlds.cast = {"Actor X"};
  worlds.description = "robot";
  ShowSpec zeta = worlds;
  zeta.title = "Zeta";
  spec.shows = {worlds, zeta};
  CatalogueDir dir(spec);

  Session down(dir.Path(), "a Enter");
  EXPECT_EQ(down.Cell(2, 1), "3 Worlds");
  EXPECT_EQ(down.Cell(2, 2), "<RETURN TO ACTOR LIST>");
  Session results(dir.Path(), "a Enter s robot Enter");
  EXPECT_EQ(results.Cell(2, 1), "3 Worlds");
  EXPECT_EQ(results.Cell(2, 2), "<RETURN TO PREVIOUS LIST>");
  Session back(dir.Path(), "a Enter s robot Enter Down Enter");
  EXPECT_EQ(back.Highlighted(), "Actor X");
  EXPECT_EQ(back.Label(10), Cp437("[Actors]══"));
}

// A title of its own that begins with '<' sorts ahead of the return entry of
// a drill-down or result list; Enter on it opens its show in every list, and
// the return entry behind it still leads back.
TEST(Browse, ATitleOfItsOwnThatBeginsWithLessThanOpensItsShow) {
  CatalogueSpec spec;
  ShowSpec angle;
  angle.title = "<Angle>";
  angle.cast = {"Actor X"};
  angle.director = "Director X";
  angle.year = 1960;
  angle.description = "robot";
  ShowSpec zeta = angle;
  zeta.title = "Zeta";
  spec.shows = {angle, zeta};
  CatalogueDir dir(spec);

  struct Case {
    const char* list;  // keys that bring up the list with "<Angle>" in cell 1
    const char* returnEntry;
    const char* back;  // the label after Enter on the return entry
  } cases[] = {
      {"", nullptr, nullptr},
      {"a Enter", "<RETURN TO ACTOR LIST>", "[Actors]"},
      {"d Enter", "<RETURN TO DIRECTOR LIST>", "[Directors]"},
      {"y Enter", "<RETURN TO YEAR LIST>", "[Year]"},
      {"s robot Enter", "<RETURN TO PREVIOUS LIST>", "[Title]"},
  };
  for (const Case& c : cases) {
    const std::string list = c.list;
    Session s(dir.Path(), list + " Enter");
    EXPECT_EQ(s.Cell(1, 1, 60), " Title    : <Angle>") << c.list;
    Session back(dir.Path(), list + " Enter Any");
    EXPECT_EQ(back.Highlighted(), "<Angle>") << c.list;
    if (c.returnEntry == nullptr) continue;
    EXPECT_EQ(back.Cell(2, 2), c.returnEntry) << c.list;
    Session returned(dir.Path(), list + " Enter Any Down Enter");
    EXPECT_EQ(returned.Label(std::string_view(c.back).size()), c.back) << c.list;
  }
}

TEST(Browse, EmptyListsIgnoreMovesAndEnterButSwitchSearchAndQuit) {
  CatalogueDir empty;
  Session s(empty.Path(), "Down Up PgDn PgUp Left Right Enter");
  EXPECT_EQ(s.code, -1);
  EXPECT_EQ(s.Highlighted(), "");
  for (int y = 1; y <= 23; ++y) EXPECT_EQ(RowText(s.Screen(), y), TwoColumnRow("", "")) << y;
  EXPECT_EQ(s.Label(10), Cp437("[Title]═══"));

  Session box(empty.Path(), "a Down Enter d Up y Right s xyz Enter");
  EXPECT_EQ(RowText(box.Screen(), 14).substr(22, 40), " No matching text found in descriptions ");
  Session quit(empty.Path(), "a Down Enter d Up y Right s xyz Enter Any Down q");
  EXPECT_EQ(quit.code, 0);
  EXPECT_EQ(RowText(quit.Screen(), 1), LogoRows()[0]);
}

// Shows without a cast: the actor list is empty, and a search from it comes
// back to it.
TEST(Browse, SearchFromAnEmptyListReturnsToIt) {
  CatalogueSpec spec;
  ShowSpec show;
  show.title = "Alpha";
  show.description = "robot";
  spec.shows = {show};
  CatalogueDir dir(spec);

  Session results(dir.Path(), "a s robot Enter");
  EXPECT_EQ(results.Cell(2, 1), "<RETURN TO PREVIOUS LIST>");
  EXPECT_EQ(results.Cell(2, 2), "Alpha");
  for (const char* script : {"a s robot Enter Enter", "a s robot Enter s robot Enter Enter",
                             "a s robot Enter s zebra Enter Any Enter"}) {
    Session back(dir.Path(), script);
    EXPECT_EQ(back.Label(10), Cp437("[Actors]══")) << script;
    EXPECT_EQ(back.Cell(2, 1), "") << script;
    EXPECT_EQ(back.Highlighted(), "") << script;
  }
}

TEST(Browse, EveryEndLeavesTheCatalogueAsItWas) {
  CatalogueDir dir(test::BrowsingCatalogue());
  const auto before = dir.Snapshot();
  ASSERT_EQ(before.size(), 8u);

  Session quit(dir.Path(), "a PgDn Enter Down Enter Any s robot Enter q");
  EXPECT_EQ(quit.code, 0);
  EXPECT_EQ(RowText(quit.Screen(), 1), LogoRows()[0]);
  EXPECT_EQ(quit.machine->console.CursorVisible(), true);

  // Ctrl-Break with a list set aside.
  Session broken(dir.Path(), "y Enter Break");
  EXPECT_EQ(broken.code, 255);
  EXPECT_EQ(broken.Label(10), Cp437("[Title]═══"));

  // Out of memory while a search list is built beside the title list it set
  // aside: the title list alone fits.
  Session full(dir.Path(), "s plain Enter Any", kModeColour, 3000);
  EXPECT_EQ(full.code, 100);
  Session fits(dir.Path(), "s robot Enter", kModeColour, 3000);
  EXPECT_EQ(fits.code, -1);

  EXPECT_EQ(dir.Snapshot(), before);
}

// A Ctrl-C while an index is scanned ends the program there, as one at a
// key wait does, not once the scan is over: the drill-down or the show's
// screen it was scanning for never comes up.
TEST(Browse, ACtrlCEndsTheProgramInTheMiddleOfAScanOrALoad) {
  const struct {
    const char* script;
    const char* notShown;
  } cases[] = {
      {"d Down Enter BreakAtWork", "<RETURN TO DIRECTOR LIST>"},
      {"a Enter BreakAtWork", "<RETURN TO ACTOR LIST>"},
      {"Enter BreakAtWork", " Title    :"},
  };
  for (const auto& c : cases) {
    Session broken(Browsing().Path(), c.script);
    EXPECT_EQ(broken.code, 255) << c.script;
    EXPECT_TRUE(broken.keys.Empty()) << c.script;
    EXPECT_EQ(ScreenText(broken.Screen()).find(c.notShown), std::string::npos) << c.script;
    EXPECT_NE(ScreenText(broken.Screen()).find("^C"), std::string::npos) << c.script;
  }
  // And in the middle of a long list load: 5,000 titles more, of which the
  // first page never comes up again once the actor list has replaced it.
  CatalogueSpec many = test::BrowsingCatalogue();
  for (int i = 0; i < 5000; ++i) many.unlinkedTitles.push_back(test::Numbered("Extra", i));
  CatalogueDir dir(many);
  Session loading(dir.Path(), "a t BreakAtWork");
  EXPECT_EQ(loading.code, 255);
  EXPECT_EQ(ScreenText(loading.Screen()).find("Extra 000"), std::string::npos);
}

}  // namespace
}  // namespace velmora
