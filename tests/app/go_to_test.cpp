// SPDX-License-Identifier: MIT
// The go-to by first letters through the whole program on the headless front
// end: '/' asks for a text, and the highlight moves to the next entry that
// begins with it, on its page drawn as a page change draws it.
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

const std::string kNoEntryBox = " No entry begins with that text ";

// A line of the no-entry box, whose top-left corner is at (25, 13) of the
// inner window, in the middle of where the search's no-match box stands.
std::string BoxLine(const Session& s, int line) {
  return RowText(s.Screen(), 13 + line).substr(25, kNoEntryBox.size() + 2);
}

// Each go-to leaves the very screen that the same place reached with the
// movement keys shows: the page drawn afresh, the highlight on the entry.
TEST(GoTo, MovesTheHighlightToTheNextEntryThatBeginsWithTheText) {
  struct Case {
    const char* what;
    const char* script;
    const char* same;  // keys to the same place
  } cases[] = {
      {"within the page", "/ title Any 010 Enter", "Down*10"},
      {"to another page", "/ title Any 050 Enter", "PgDn Down*4"},
      {"in any case", "/ tItLe Any 050 Enter", "PgDn Down*4"},
      {"wrapping from the end", "PgDn*2 Down*5 / title Any 01 Enter", "Down*10"},
      {"from the last entry", "Up / title Enter", ""},
      {"the next of several", "/ title Any 1 Enter", "PgDn*2 Down*8"},
      {"and the one after", "/ title Any 1 Enter / title Any 1 Enter", "PgDn*2 Down*9"},
      {"repeated past the last", "/ title Any 12 Enter / title Any 12 Enter / title Any 12 Enter",
       "PgDn*2 Down*28"},
      {"the highlighted entry, when no other begins so", "Down*10 / title Any 010 Enter",
       "Down*10"},
      {"a text edited with Backspace", "/ title Any 0599 Bksp Enter", "PgDn Down*13"},
      {"extended keys ignored in the text", "/ title Up Any 050 Left Enter", "PgDn Down*4"},
      {"Esc", "PgDn Down*3 / title Esc", "PgDn Down*3"},
      {"an empty text", "PgDn Down*3 / Enter", "PgDn Down*3"},
      {"a text typed and taken back", "PgDn Down*3 / t Bksp Enter", "PgDn Down*3"},
      {"five-column year list", "y / 195 Enter", "y Down*50"},
      {"five-column year list, again", "y / 195 Enter / 195 Enter", "y Down*51"},
      {"five-column year list, wrapping", "y Up / 19 Enter", "y"},
  };
  for (const Case& c : cases) {
    Session s(Browsing().Path(), c.script);
    Session same(Browsing().Path(), c.same);
    EXPECT_EQ(s.code, -1) << c.what;
    ExpectSameScreen(s, same, c.what);
  }
}

TEST(GoTo, APromptInTheSearchBox) {
  for (int mode : {kModeColour, kModeMono}) {
    Session s(Browsing().Path(), "PgDn / t", mode);
    Session typed(Browsing().Path(), "PgDn s t", mode);
    for (int row = 0; row < 25; ++row) {
      if (row == 13) continue;  // the prompt
      EXPECT_EQ(RowText(s.Screen(), row), RowText(typed.Screen(), row)) << row;
      EXPECT_EQ(RowAttrs(s.Screen(), row), RowAttrs(typed.Screen(), row)) << row;
    }
    EXPECT_EQ(RowText(s.Screen(), 13).substr(25, 34),
              Cp437("║ ") + std::string(12, ' ') + "Go to:" + std::string(12, ' ') + Cp437(" ║"));
    EXPECT_EQ(RowAttrs(s.Screen(), 13), RowAttrs(typed.Screen(), 13));
    EXPECT_TRUE(s.machine->console.CursorVisible());
  }
}

// No entry begins with the text: a box over the page says so and waits for
// a key; then the list is as it was.
TEST(GoTo, NoEntryBeginsWithTheText) {
  struct Case {
    const char* start;
    const char* text;
  } cases[] = {
      {"PgDn Down*3", "zebra"},
      {"PgDn Down*3", "title Any 0500"},  // longer than every title
      {"PgDn Down*3", "Any title"},       // a leading blank counts
      {"y Down*7", "20"},
      {"a PgDn Down*4 Enter Down", "<"},  // the return entry is passed over
      {"s robot Enter Down", "<RET"},
  };
  const std::string across(kNoEntryBox.size(), Cp437("═")[0]);
  for (const Case& c : cases) {
    const std::string what = std::string(c.start) + " / " + c.text;
    for (int mode : {kModeColour, kModeMono}) {
      Session box(Browsing().Path(), what + " Enter", mode);
      EXPECT_EQ(BoxLine(box, 0), Cp437("╔") + across + Cp437("╗")) << what;
      EXPECT_EQ(BoxLine(box, 1), Cp437("║") + kNoEntryBox + Cp437("║")) << what;
      EXPECT_EQ(BoxLine(box, 2), Cp437("╚") + across + Cp437("╝")) << what;
      EXPECT_EQ(box.Screen().At(26, 14).attr, mode == kModeColour ? 0x4F : 0x70) << what;
      // The box stands over the page of the list, its label unchanged.
      Session before(Browsing().Path(), c.start, mode);
      for (int row = 0; row < 25; ++row) {
        if (row >= 13 && row <= 15) continue;
        EXPECT_EQ(RowText(box.Screen(), row), RowText(before.Screen(), row)) << what << ", " << row;
      }

      Session after(Browsing().Path(), what + " Enter Any", mode);
      ExpectSameScreen(after, before, what);
    }
  }
}

// Drill-down and result lists: the return entry is never gone to, and the
// go-to walks on past it and wraps over it.
TEST(GoTo, PassesOverTheReturnEntry) {
  struct Case {
    const char* what;
    const char* script;
    const char* same;
  } cases[] = {
      {"actor drill-down", "a PgDn Down*4 Enter / title Enter", "a PgDn Down*4 Enter Down"},
      {"actor drill-down, again", "a PgDn Down*4 Enter / title Enter / t Enter",
       "a PgDn Down*4 Enter Down*2"},
      {"actor drill-down, wrapping", "a PgDn Down*4 Enter Down*2 / TITLE Enter",
       "a PgDn Down*4 Enter Down"},
      {"year drill-down", "y Down*3 Enter Down*2 / t Enter", "y Down*3 Enter Down"},
      {"search results", "s robot Enter / title Any 0 Enter", "s robot Enter Down"},
      {"search results, wrapping", "s robot Enter Down*2 / title Enter", "s robot Enter Down"},
  };
  for (const Case& c : cases) {
    Session s(Browsing().Path(), c.script);
    Session same(Browsing().Path(), c.same);
    ExpectSameScreen(s, same, c.what);
  }
  // The return entry still leads back afterwards.
  Session back(Browsing().Path(), "a PgDn Down*4 Enter / title Enter Up Enter");
  Session before(Browsing().Path(), "a PgDn Down*4");
  ExpectSameScreen(back, before, "return after a go-to");
}

// A title of its own that begins with '<' is gone to like any other, in a
// drill-down list too, where it stands before the return entry.
TEST(GoTo, ATitleOfItsOwnThatBeginsWithLessThan) {
  CatalogueSpec spec;
  ShowSpec angle;
  angle.title = "<Angle>";
  angle.cast = {"Actor X"};
  ShowSpec zeta = angle;
  zeta.title = "Zeta";
  spec.shows = {angle, zeta};
  CatalogueDir dir(spec);

  Session drilled(dir.Path(), "a Enter");
  EXPECT_EQ(drilled.Cell(2, 2), "<RETURN TO ACTOR LIST>");
  for (const char* script : {"a Enter Down*2 / < Enter", "a Enter Down / < Enter"}) {
    Session s(dir.Path(), script);
    ExpectSameScreen(s, drilled, script);
  }
  Session zetaHighlighted(dir.Path(), "a Enter / z Enter");
  EXPECT_EQ(zetaHighlighted.Highlighted(), "Zeta");
  Session titles(dir.Path(), "Down / <a Enter");
  EXPECT_EQ(titles.Highlighted(), "<Angle>");
}

// A typed letter with both cases in code page 437 finds its other case too;
// an accented letter is not its plain one.
TEST(GoTo, AccentedLettersInEitherCase) {
  CatalogueSpec spec;
  for (const char* title : {"A Boy and His Dog", "Eagle", "Éclair", "Ñandú", "ñu", "Über", "Ärger",
                            "Östen", "Ålder", "Æon", "Ça va", "Zeta"}) {
    ShowSpec show;
    show.title = Cp437(title);
    show.cast = {"Actor X"};
    spec.shows.push_back(show);
  }
  CatalogueDir dir(spec);
  const struct {
    const char* typed;
    const char* found;
  } cases[] = {
      {"ña", "Ñandú"}, {"ÑA", "Ñandú"}, {"Ñu", "ñu"},  {"éc", "Éclair"},
      {"é", "Éclair"}, {"e", "Eagle"},  {"ü", "Über"}, {"ä", "Ärger"},
      {"ö", "Östen"},  {"å", "Ålder"},  {"æ", "Æon"},  {"ç", "Ça va"},
  };
  for (const auto& c : cases) {
    Session s(dir.Path(), "/ " + Cp437(c.typed) + " Enter");
    EXPECT_EQ(s.Highlighted(), Cp437(c.found)) << c.typed;
  }
  // A letter whose other case code page 437 lacks finds only itself.
  Session none(dir.Path(), "/ " + Cp437("á") + " Enter");
  EXPECT_NE(ScreenText(none.Screen()).find(kNoEntryBox), std::string::npos);
}

// Typed accents reach the description search as the codes they are: it looks
// for "Méliès", which a description (ASCII alone) cannot hold, not for what
// is left of it without them.
TEST(GoTo, TheSearchKeepsTypedAccents) {
  CatalogueSpec spec;
  ShowSpec show;
  show.title = "Plain";
  show.description = "Un film de Mlis.";
  spec.shows.push_back(show);
  CatalogueDir dir(spec);
  Session accented(dir.Path(), "s " + Cp437("Méliès") + " Enter");
  EXPECT_NE(ScreenText(accented.Screen()).find("No matching text found"), std::string::npos);
  Session plain(dir.Path(), "s Mlis Enter");
  EXPECT_NE(ScreenText(plain.Screen()).find("<RETURN TO PREVIOUS LIST>"), std::string::npos);
  EXPECT_NE(ScreenText(plain.Screen()).find("Plain"), std::string::npos);
}

TEST(GoTo, AnEmptyListAsksForNothing) {
  CatalogueDir empty;
  Session start(empty.Path(), "");
  Session actors(empty.Path(), "a");
  for (const char* script : {"/", "/ x Enter", "a /"}) {
    Session s(empty.Path(), script);
    EXPECT_EQ(s.code, -1) << script;
    EXPECT_EQ(ScreenText(s.Screen()).find("Go to:"), std::string::npos) << script;
    EXPECT_FALSE(s.machine->console.CursorVisible()) << script;
    ExpectSameScreen(s, script[0] == 'a' ? actors : start, script);
  }
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// n and N: the go-to again with the last text, to the next and the previous
// entry that begins with it, by the go-to's own rules.
TEST(GoTo, NAndShiftNRepeatTheLastGoTo) {
  struct Case {
    const char* what;
    const char* script;
    const char* same;
  } cases[] = {
      {"n: the next", "/ title Any 1 Enter n", "PgDn*2 Down*9"},
      {"n twice", "/ title Any 1 Enter n n", "PgDn*2 Down*10"},
      {"n across a page", "/ title Any 04 Enter n*6", "PgDn Down*0"},
      {"n wrapping past the end", "/ title Any 12 Enter n n", "PgDn*2 Down*28"},
      {"N: the previous, wrapping to the end", "/ title Any 1 Enter N", "PgDn*2 Down*29"},
      {"N then N", "/ title Any 12 Enter N N", "PgDn*2 Down*28"},
      {"N back over a page", "/ title Any 05 Enter N", "PgDn Down*13"},
      {"n after N", "/ title Any 05 Enter N n", "PgDn Down*4"},
      {"the highlighted entry, when no other begins so", "/ title Any 010 Enter N n", "Down*10"},
      {"N in the year list", "y / 195 Enter N", "y Down*59"},
      {"n in the year list", "y / 195 Enter n*10", "y Down*50"},
      {"the return entry passed over", "a PgDn Down*4 Enter / title Enter N",
       "a PgDn Down*4 Enter Down*2"},
      {"the return entry passed over, forwards", "a PgDn Down*4 Enter / title Enter n n",
       "a PgDn Down*4 Enter Down*1"},
      {"search results", "s robot Enter / title Enter N", "s robot Enter Down*2"},
      // The last text is kept across list switches, drill-downs and returns.
      {"kept across a switch", "/ title Any 05 Enter a t n", "PgDn Down*4"},
      {"kept after a text no entry begins with", "/ actor Enter Any a n", "a Down"},
      {"kept in a drill-down", "a / actor Any 05 Enter t a PgDn Down*4 Enter Esc n",
       "a PgDn Down*5"},
      // Esc and an empty text leave it as it was.
      {"kept after Esc", "/ title Any 05 Enter / x Esc n", "PgDn Down*5"},
      {"kept after an empty text", "/ title Any 05 Enter / Enter N", "PgDn Down*13"},
      // Before any go-to they do nothing.
      {"n before any go-to", "PgDn Down*3 n", "PgDn Down*3"},
      {"N before any go-to", "PgDn Down*3 N", "PgDn Down*3"},
      {"n after a cancelled first go-to", "PgDn Down*3 / title Esc n N", "PgDn Down*3"},
  };
  for (const Case& c : cases) {
    Session s(Browsing().Path(), c.script);
    Session same(Browsing().Path(), c.same);
    EXPECT_EQ(s.code, -1) << c.what;
    ExpectSameScreen(s, same, c.what);
  }
}

// No entry of the list on screen begins with the last text: the no-entry box,
// and after a key the list as it was.
TEST(GoTo, NWithNoEntryShowsTheNoEntryBox) {
  for (const char* key : {"n", "N"}) {
    const std::string script = std::string("/ title Enter y Down*7 ") + key;
    Session box(Browsing().Path(), script);
    EXPECT_EQ(BoxLine(box, 1), Cp437("║") + kNoEntryBox + Cp437("║")) << key;
    Session after(Browsing().Path(), script + " Any");
    Session before(Browsing().Path(), "y Down*7");
    ExpectSameScreen(after, before, key);
  }
}

}  // namespace
}  // namespace velmora
