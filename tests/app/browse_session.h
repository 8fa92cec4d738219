// SPDX-License-Identifier: MIT
// A whole program run on the headless front end, driven by a key script such
// as "a PgDn Down*4 Enter", and the screen it leaves.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/program.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/machine.h"
#include "support/headless.h"

namespace velmora::test {

// Words of the script, separated by blanks: Down Up PgDn PgUp Left Right Home
// End F1 F2 Ins (extended keys), Enter Esc Bksp, Nul (a lone 0), Break (Ctrl-Break),
// BreakAtWork (Ctrl-Break pressed while the program works, see HeadlessKeys),
// Any (a blank, for a key wait), Click@C,R (a mouse click on screen column C,
// row R, from 1); any other word is typed one character at a time. "*n"
// after a word repeats it n times.
inline void AddScript(HeadlessKeys& keys, std::string_view script) {
  std::istringstream in{std::string(script)};
  std::string word;
  while (in >> word) {
    int times = 1;
    if (auto star = word.find('*'); star != std::string::npos && star > 0) {
      times = std::stoi(word.substr(star + 1));
      word.resize(star);
    }
    for (int t = 0; t < times; ++t) {
      if (word == "Down")
        keys.Extended(scan::kDown);
      else if (word == "Up")
        keys.Extended(scan::kUp);
      else if (word == "PgDn")
        keys.Extended(scan::kPgDn);
      else if (word == "PgUp")
        keys.Extended(scan::kPgUp);
      else if (word == "Left")
        keys.Extended(scan::kLeft);
      else if (word == "Right")
        keys.Extended(scan::kRight);
      else if (word == "Home")
        keys.Extended(scan::kHome);
      else if (word == "End")
        keys.Extended(scan::kEnd);
      else if (word == "F1")
        keys.Extended(scan::kF1);
      else if (word == "F2")
        keys.Extended(scan::kF1 + 1);
      else if (word == "Ins")
        keys.Extended(scan::kIns);
      else if (word == "Enter")
        keys.Key(13);
      else if (word == "Esc")
        keys.Key(27);
      else if (word == "Bksp")
        keys.Key(8);
      else if (word == "Break")
        keys.Break();
      else if (word == "BreakAtWork")
        keys.BreakWhileWorking();
      else if (word == "Any")
        keys.Key(' ');
      else if (word == "Nul")
        keys.Key(0);
      else if (word.rfind("Click@", 0) == 0) {
        const size_t comma = word.find(',');
        keys.Click(std::stoi(word.substr(6, comma - 6)), std::stoi(word.substr(comma + 1)));
      } else
        keys.Keys(word);
    }
  }
}

// Keeps the screen of every moment the program shows it without waiting
// for a key, as it does under a box that stays up while work goes on.
struct FrameRecorder : Display {
  void Present() override { frames.push_back(ScreenText(*screen)); }
  const TextScreen* screen = nullptr;
  std::vector<std::string> frames;
};

struct Session {
  // The title screen's key comes first; the script follows. When the script
  // runs out while the program waits for a key, the run stops there and
  // code stays -1, so the screen shows the program's state at that point.
  Session(const std::string& dir, std::string_view script, int mode = kModeColour,
          size_t heapBudget = Heap::kProgramBudget) {
    keys.Key(' ');
    AddScript(keys, script);
    machine = std::make_unique<Machine>(keys, &recorder, mode, heapBudget);
    recorder.screen = &machine->screen;
    try {
      code = RunProgram(*machine, dir);
    } catch (const KeyScriptExhausted&) {
      code = -1;
    }
  }

  const TextScreen& Screen() const { return machine->screen; }

  // The text of the inner window cell of `width` columns at window column
  // col and row (both from 1), trailing blanks removed.
  std::string Cell(int col, int row, int width = 36) const {
    std::string out;
    for (int x = 0; x < width; ++x) out += static_cast<char>(Screen().At(col + x, row).ch);
    return out.erase(out.find_last_not_of(' ') + 1);
  }
  // The texts of the cells drawn in the highlight attribute, '|' between
  // runs: exactly one is expected.
  std::string Highlighted() const {
    const uint8_t attr = machine->console.Mode() == kModeMono ? 0x70 : 0x4F;
    std::string out;
    for (int y = 1; y <= 23; ++y) {
      bool inRun = false;
      std::string run;
      for (int x = 1; x <= 78; ++x) {
        bool lit = Screen().At(x, y).attr == attr;
        if (lit) run += static_cast<char>(Screen().At(x, y).ch);
        if (inRun && !lit) {
          out += (out.empty() ? "" : "|") + run.erase(run.find_last_not_of(' ') + 1);
          run.clear();
        }
        inRun = lit;
      }
      if (inRun) out += (out.empty() ? "" : "|") + run.erase(run.find_last_not_of(' ') + 1);
    }
    return out;
  }
  // How many of the recorded screens show the text.
  int Shown(std::string_view text) const {
    return static_cast<int>(
        std::count_if(recorder.frames.begin(), recorder.frames.end(),
                      [&](const std::string& f) { return f.find(text) != std::string::npos; }));
  }
  // Bottom border from column 3: where the list label stands.
  std::string Label(size_t length = 11) const { return RowText(Screen(), 24).substr(2, length); }

  HeadlessKeys keys;
  FrameRecorder recorder;
  std::unique_ptr<Machine> machine;
  int code = -1;
};

// Every character and attribute of the two sessions' screens.
inline void ExpectSameScreen(const Session& got, const Session& want, const std::string& what) {
  EXPECT_EQ(ScreenText(got.Screen()), ScreenText(want.Screen())) << what;
  for (int row = 0; row < 25; ++row)
    EXPECT_EQ(RowAttrs(got.Screen(), row), RowAttrs(want.Screen(), row)) << what << ", row " << row;
}

}  // namespace velmora::test
