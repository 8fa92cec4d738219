// SPDX-License-Identifier: MIT
// The ends the shell owns: quitting with the exit screen, the out-of-memory
// end, Ctrl-Break at a key read; and the colour and cursor rules.
#include <gtest/gtest.h>

#include "shell/logo.h"
#include "shell/screen_frame.h"
#include "shell/shell.h"
#include "support/headless.h"

namespace velmora {
namespace {

struct Rig {
  explicit Rig(int mode, uint8_t startAttr = 0x07)
      : machine(keys, nullptr, mode, Heap::kProgramBudget, startAttr), shell(machine) {
    machine.process.AddExitHook([this] { hookRan = true; });
  }
  int EndCode(auto&& action) {
    try {
      action();
    } catch (const ProcessEnd& end) {
      return end.code;
    }
    return -1;
  }
  HeadlessKeys keys;
  Machine machine;
  Shell shell;
  bool hookRan = false;
};

TEST(ShellEnds, QuitLeavesTheLogoOnAScreenClearedInTheSavedAttribute) {
  // A start cell of blinking light grey on black: the blink bit is dropped.
  Rig rig(kModeColour, 0x87);
  rig.keys.Key(' ');
  OpenScreen(rig.shell);
  EXPECT_EQ(rig.shell.savedTextAttr, 0x07);
  EXPECT_EQ(rig.EndCode([&] { ShutDown(rig.shell); }), 0);
  EXPECT_TRUE(rig.hookRan);
  const TextScreen& s = rig.machine.screen;
  EXPECT_EQ(RowText(s, 0), "");
  for (int r = 0; r < kLogoRows; ++r) EXPECT_EQ(RowText(s, r + 1), LogoRows()[r]);
  EXPECT_EQ(s.At(0, 1).attr, 0x0C);  // logo: light red on the saved black
  EXPECT_EQ(s.At(70, 1).attr, 0x07);
  EXPECT_EQ(RowText(s, 24), "");
  // Cursor shown, below the logo block and the line end.
  const Console& con = rig.machine.console;
  EXPECT_TRUE(con.CursorVisible());
  EXPECT_EQ(con.WhereX(), 1);
  EXPECT_EQ(con.WhereY(), 10);
  EXPECT_EQ(con.TextAttr(), 0x07);
}

TEST(ShellEnds, OutOfMemoryShowsTheBoxWaitsAndEndsWith100) {
  for (int mode : {kModeColour, kModeMono}) {
    Rig rig(mode);
    rig.keys.Key(' ');
    OpenScreen(rig.shell);
    SetCursorVisible(rig.shell, false);
    rig.keys.Key(' ');
    int code = rig.EndCode([&] { OutOfMemoryEnd(rig.shell); });
    EXPECT_EQ(code, 100);
    EXPECT_TRUE(rig.hookRan);
    EXPECT_EQ(rig.keys.Waits(), 2);  // the title screen's key and the box's
    const TextScreen& s = rig.machine.screen;
    for (int r = 0; r < kScreenRows; ++r) EXPECT_EQ(RowText(s, r), "") << r;
    EXPECT_EQ(s.At(40, 15).attr, 0x07);
    EXPECT_TRUE(rig.machine.console.CursorVisible());
    EXPECT_EQ(rig.machine.console.WhereX(), 1);
    EXPECT_EQ(rig.machine.console.WhereY(), 1);
  }
}

TEST(ShellEnds, OutOfMemoryBoxStandsAtColumns20To57Rows14To16) {
  // Seen at the moment the box waits: the screen as the key wait found it.
  struct Probe : KeySource {
    Machine* m = nullptr;
    TextScreen seen;
    void Fetch(std::deque<uint8_t>& codes, bool&, FetchMode mode) override {
      if (mode != FetchMode::kWait) return;
      seen = m->screen;
      codes.push_back(' ');
    }
  } probe;
  Machine machine(probe, nullptr, kModeColour);
  probe.m = &machine;
  Shell shell(machine);
  OpenInnerWindow(machine.console);
  try {
    OutOfMemoryEnd(shell);
  } catch (const ProcessEnd&) {
  }
  const TextScreen& s = probe.seen;
  EXPECT_EQ(s.At(19, 13).ch, 201);
  EXPECT_EQ(s.At(56, 13).ch, 187);
  EXPECT_EQ(s.At(18, 13).ch, ' ');
  EXPECT_EQ(s.At(57, 13).ch, ' ');
  EXPECT_EQ(RowText(s, 14).substr(19), "\xBA Not enough memory to maintain list \xBA");
  EXPECT_EQ(s.At(19, 15).ch, 200);
  EXPECT_EQ(s.At(30, 14).attr, 0x2F);
}

TEST(ShellEnds, CtrlBreakAtAKeyReadWritesCaretCAndEndsWith255) {
  Rig rig(kModeColour);
  rig.keys.Key(' ');
  OpenScreen(rig.shell);
  rig.keys.Break();
  EXPECT_EQ(rig.EndCode([&] { rig.machine.keyboard.ReadKey(); }), 255);
  EXPECT_TRUE(rig.hookRan);
  // "^C" at the cursor (InnerWindow row 20, column 1) in the attribute in force.
  const TextScreen& s = rig.machine.screen;
  EXPECT_EQ(s.At(1, 20).ch, '^');
  EXPECT_EQ(s.At(2, 20).ch, 'C');
  EXPECT_EQ(s.At(1, 20).attr, 0x1F);
  EXPECT_EQ(rig.machine.console.WhereY(), 21);
  // The rest of the screen is as it was.
  EXPECT_EQ(s.At(3, 0).ch, '[');
}

TEST(ShellEnds, CtrlBreakDuringTheTitleScreenWaitEndsWith255) {
  Rig rig(kModeColour);
  rig.keys.Break();
  EXPECT_EQ(rig.EndCode([&] { OpenScreen(rig.shell); }), 255);
  EXPECT_TRUE(rig.hookRan);
}

TEST(ShellRules, MonochromeRuleAndCursorShapes) {
  struct Case {
    int mode;
    uint16_t highlightText, highlightBack, shown;
  };
  for (Case c : {Case{3, 15, 12, kCursorColourShape}, Case{7, 0, 15, kCursorMonoShape},
                 Case{2, 0, 15, kCursorColourShape}, Case{0, 0, 15, kCursorColourShape},
                 Case{1, 15, 12, kCursorColourShape}}) {
    Rig rig(c.mode);
    ApplyMonochromeRule(rig.shell);
    EXPECT_EQ(rig.shell.scheme.HighlightText, c.highlightText) << c.mode;
    EXPECT_EQ(rig.shell.scheme.HighlightBack, c.highlightBack) << c.mode;
    SetCursorVisible(rig.shell, false);
    EXPECT_EQ(rig.machine.console.CursorType(), kCursorHidden);
    EXPECT_FALSE(rig.machine.console.CursorVisible());
    SetCursorVisible(rig.shell, true);
    EXPECT_EQ(rig.machine.console.CursorType(), c.shown) << c.mode;
  }
}

}  // namespace
}  // namespace velmora
