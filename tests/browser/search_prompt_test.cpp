// SPDX-License-Identifier: MIT
// The search box and its line editor on the headless machine: the box, the
// centred prompt, where the typed text stands, and what the editor keeps.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "browser/browser.h"
#include "shell/screen_frame.h"
#include "support/cp437_text.h"
#include "support/headless.h"

namespace velmora {
namespace {

using test::Cp437;

// Runs the search prompt on a headless machine with the keys queued beforehand, then compares the
// characters and colours of the screen with an expected one. Start builds the machine and copies
// the screen before the box opens; WithBox draws the box on that copy, the test adds the typed
// text, and ExpectScreen compares, so a stray change outside the box fails too. The cursor test
// has its own key source, because the cursor must be read while the editor waits.
constexpr const char* kPrompt = "Enter text to search for:";

class SearchPromptTest : public ::testing::Test {
 protected:
  SearchPromptTest() { Start(kModeColour); }

  void Start(int mode) {
    keys = std::make_unique<HeadlessKeys>();
    machine = std::make_unique<Machine>(*keys, nullptr, mode);
    shell = std::make_unique<Shell>(*machine);
    ctx = std::make_unique<ListContext>(ListContext{*shell, machine->heap, files, list});
    // OpenScreen takes this key; left in the queue it would become the first character of the
    // typed text.
    keys->Key(' ');
    OpenScreen(*shell);
    machine->console.ClrScr();
    base = machine->screen;
  }

  // Text at (col,row) of the inner window.
  static void Put(TextScreen& s, int col, int row, const std::string& bytes, uint8_t attr) {
    // Window columns and rows count from 1 and the window begins one cell in, so the same numbers
    // index the screen from 0.
    for (size_t i = 0; i < bytes.size(); ++i)
      s.Put(col + static_cast<int>(i), row, Cell{static_cast<uint8_t>(bytes[i]), attr});
  }

  // The box at (25,12) of the inner window with the given prompt field.
  TextScreen WithBox(const std::string& field, uint8_t attr) const {
    TextScreen s = base;
    const std::string line = Cp437("═");
    std::string across;
    for (int i = 0; i < 32; ++i) across += line;
    Put(s, 25, 12, Cp437("╔") + across + Cp437("╗"), attr);
    Put(s, 25, 13, Cp437("║") + " " + field + " " + Cp437("║"), attr);
    Put(s, 25, 14, Cp437("║") + std::string(32, ' ') + Cp437("║"), attr);
    Put(s, 25, 15, Cp437("║") + std::string(32, ' ') + Cp437("║"), attr);
    Put(s, 25, 16, Cp437("╚") + across + Cp437("╝"), attr);
    return s;
  }

  void ExpectScreen(const TextScreen& expected) const {
    EXPECT_EQ(ScreenText(machine->screen), ScreenText(expected));
    for (int row = 0; row < kScreenRows; ++row)
      EXPECT_EQ(RowAttrs(machine->screen, row), RowAttrs(expected, row))
          << "screen row " << row + 1;
  }

  std::unique_ptr<HeadlessKeys> keys;
  std::unique_ptr<Machine> machine;
  std::unique_ptr<Shell> shell;
  DataFiles files;
  PickList list;
  std::unique_ptr<ListContext> ctx;
  TextScreen base;
};

TEST_F(SearchPromptTest, EditingKeys) {
  const std::string thirty = "abcdefghijklmnopqrstuvwxyz0123";
  struct Case {
    const char* what;
    std::string typed;  // one key at a time; "\x01" stands for an extended Up arrow
    std::string text;   // what the editor hands back
    std::string shown;  // the input line as last written
    // 41 less half the length, rounded down: seven characters start at 41 - 3 = 38, thirty at 41 -
    // 15 = 26, just inside the border.
    int column;         // where it starts in the inner window
  };
  // The literal with the Up arrow is split after \x01 because a hex escape takes in the hex digits
  // that follow, so \x01b would be one character.
  const Case cases[] = {
      {"one character", "a\r", "a", "a", 41},
      {"two characters", "ab\r", "ab", "ab", 40},
      {"thirty characters fill columns 26 to 55", thirty + "\r", thirty, thirty, 26},
      {"the 31st character is ignored", thirty + "!\r", thirty, thirty, 26},
      {"backspace on an empty text", "\b\r", "", "", 41},
      {"backspace removes the last character", "abc\b\r", "ab", "ab", 40},
      {"code 127 is a character", "x\x7f\r", "x\x7f", "x\x7f", 40},
      {"control codes are ignored", std::string("\x02y\x1f\t\r"), "y", "y", 41},
      // The codes above 127: accented letters, Greek, signs, lines and the
      // no-break space, each the code page 437 code it was typed as.
      {"every code above 127 is a character", std::string("\x82\xa5\x9c\xe0\xc8\xff\x80\r"),
       "\x82\xa5\x9c\xe0\xc8\xff\x80", "\x82\xa5\x9c\xe0\xc8\xff\x80", 38},
      {"an extended key is ignored whole",
       "a\x01"
       "b\r",
       "ab", "ab", 40},
      {"Esc drops the text", "abc\x1b", "", "abc", 40},
      {"Esc at once", "\x1b", "", "", 41},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start(kModeColour);
    for (char k : c.typed) {
      if (k == '\x01')
        keys->Extended(scan::kUp);
      else
        keys->Key(static_cast<uint8_t>(k));
    }
    std::string text = "left over";
    PromptSearchText(*ctx, kPrompt, text);
    EXPECT_EQ(text, c.text);

    TextScreen expected = WithBox("   Enter text to search for:  ", 0x4F);
    Put(expected, c.column, 14, c.shown, 0x4F);
    // Only Enter announces the search; after Esc the typed line stays on the screen, though the
    // text handed back is empty.
    if (c.typed.back() == '\r') Put(expected, 35, 15, "Searching...", 0x4F);
    ExpectScreen(expected);
    EXPECT_FALSE(machine->console.CursorVisible());
    EXPECT_EQ(machine->console.TextAttr(), 0x1F);
    EXPECT_TRUE(keys->Empty());
  }
}

// The cursor shows while the text is typed and stands behind it.
TEST_F(SearchPromptTest, CursorStandsBehindTheText) {
  struct Probe : KeySource {
    Console* con = nullptr;
    std::string keys = "ab\r";
    std::vector<std::pair<int, bool>> seen;
    void Fetch(std::deque<uint8_t>& codes, bool&, FetchMode mode) override {
      // Only a waiting fetch gets a key and is noted. The keys must end with one that ends the
      // editing, since front() needs a character left.
      if (mode != FetchMode::kWait) return;
      seen.emplace_back(con->WhereX(), con->CursorVisible());
      codes.push_back(static_cast<uint8_t>(keys.front()));
      keys.erase(0, 1);
    }
  } probe;
  Machine m(probe, nullptr, kModeColour);
  Shell s(m);
  OpenInnerWindow(m.console);
  // The console exists only once the machine is built from the probe, so con is set here, before
  // the first waiting fetch reads it.
  probe.con = &m.console;
  ListContext c{s, m.heap, files, list};
  std::string text;
  PromptSearchText(c, kPrompt, text);
  // One entry for each wait: 41 for the empty text, 42 after "a". With "ab" the start moves left
  // to 40, so the cursor behind it is at 42 again.
  const std::vector<std::pair<int, bool>> expected = {{41, true}, {42, true}, {42, true}};
  EXPECT_EQ(probe.seen, expected);
}

TEST_F(SearchPromptTest, PromptCentredInThirtyColumns) {
  struct Case {
    std::string prompt;
    std::string field;
  };
  // An odd spare column goes to the left: 25 characters leave 5, split into 3 and 2. A prompt
  // longer than the field is cut to 30.
  const Case cases[] = {
      {kPrompt, "   Enter text to search for:  "},
      {"", std::string(30, ' ')},
      {std::string(26, 'p'), "  " + std::string(26, 'p') + "  "},
      {std::string(40, 'q'), std::string(30, 'q')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prompt);
    Start(kModeColour);
    // Esc ends the prompt at once, so the input line stays empty and no "Searching..." is written.
    keys->Key(27);
    std::string text;
    PromptSearchText(*ctx, c.prompt, text);
    ExpectScreen(WithBox(c.field, 0x4F));
  }
}

TEST_F(SearchPromptTest, MonochromeBox) {
  Start(kModeMono);
  keys->Keys("z\r");
  std::string text;
  PromptSearchText(*ctx, kPrompt, text);
  TextScreen expected = WithBox("   Enter text to search for:  ", 0x70);
  Put(expected, 41, 14, "z", 0x70);
  Put(expected, 35, 15, "Searching...", 0x70);
  ExpectScreen(expected);
  EXPECT_EQ(machine->console.TextAttr(), 0x1F);
}

}  // namespace
}  // namespace velmora
