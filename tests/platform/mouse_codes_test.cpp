// SPDX-License-Identifier: MIT
// Mouse reports as the codes the program reads, and the cells of the clicks
// kept in step with those codes by the keyboard.
#include "platform/terminal/mouse_codes.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/pc/machine.h"

namespace velmora {
namespace {

using Action = MouseReport::Action;

// The codes and click cells of one report: "0 1 @3,4".
std::string Codes(const MouseReport& report, int columns, int rows) {
  std::deque<uint8_t> codes;
  std::deque<ScreenPoint> clicks;
  AppendMouseCodes(report, columns, rows, codes, clicks);
  std::string s;
  for (uint8_t c : codes) s += std::to_string(c) + ' ';
  for (const ScreenPoint& p : clicks)
    s += '@' + std::to_string(p.column) + ',' + std::to_string(p.row);
  return s;
}

TEST(MouseCodes, ReportsBecomeKeyCodes) {
  struct Case {
    MouseReport report;
    int columns, rows;
    const char* codes;
  } cases[] = {
      {{Action::kPress, 0, 1, 1}, 80, 25, "0 1 @1,1"},
      {{Action::kPress, 0, 80, 25}, 80, 25, "0 1 @80,25"},
      {{Action::kWheelUp, 3, 40, 10}, 80, 25, "0 72 "},
      {{Action::kWheelDown, 3, 40, 10}, 80, 25, "0 80 "},
      // Only a press of the first button is a click.
      {{Action::kRelease, 0, 5, 5}, 80, 25, ""},
      {{Action::kRelease, 3, 5, 5}, 80, 25, ""},
      {{Action::kMotion, 0, 5, 5}, 80, 25, ""},
      {{Action::kPress, 1, 5, 5}, 80, 25, ""},
      {{Action::kPress, 2, 5, 5}, 80, 25, ""},
      // A larger window: the screen stands centred, its margin is no cell,
      // and the wheel works anywhere.
      {{Action::kPress, 0, 11, 6}, 100, 35, "0 1 @1,1"},
      {{Action::kPress, 0, 90, 30}, 100, 35, "0 1 @80,25"},
      {{Action::kPress, 0, 10, 6}, 100, 35, ""},
      {{Action::kPress, 0, 11, 5}, 100, 35, ""},
      {{Action::kPress, 0, 91, 30}, 100, 35, ""},
      {{Action::kPress, 0, 90, 31}, 100, 35, ""},
      {{Action::kWheelDown, 3, 1, 1}, 100, 35, "0 80 "},
      // Beyond a window's edge, and in a window too small for the screen.
      {{Action::kPress, 0, 81, 1}, 80, 25, ""},
      {{Action::kPress, 0, 0, 0}, 80, 25, ""},
      {{Action::kPress, 0, 5, 5}, 80, 24, ""},
      {{Action::kWheelUp, 3, 5, 5}, 79, 25, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Codes(c.report, c.columns, c.rows), c.codes)
        << static_cast<int>(c.report.action) << " button " << int{c.report.button} << " at "
        << c.report.column << "," << c.report.row << " in " << c.columns << "x" << c.rows;
  }
}

TEST(MouseCodes, EachClickTellsItsOwnCellWhenItsScanCodeIsRead) {
  // Two clicks, a key and a third click come in with one fetch, the way a
  // quick double click and a key reach the terminal front end.
  struct AllAtOnce : KeySource {
    void Fetch(std::deque<uint8_t>& codes, bool&, FetchMode mode) override {
      if (mode != FetchMode::kWait || sent) return;
      sent = true;
      for (int i = 0; i < 3; ++i)
        AppendMouseCodes({Action::kPress, 0, i + 1, i + 2}, 80, 25, codes, cells);
      codes.insert(codes.begin() + 4, 'x');
    }
    void TakeClicks(std::deque<ScreenPoint>& clicks) override {
      clicks.insert(clicks.end(), cells.begin(), cells.end());
      cells.clear();
    }
    bool sent = false;
    std::deque<ScreenPoint> cells;
  } source;
  Machine m(source, nullptr, kModeColour);
  Keyboard& kb = m.keyboard;
  EXPECT_EQ(kb.ReadKey(), 0);
  EXPECT_EQ(kb.ReadKey(), scan::kClick);
  EXPECT_EQ(kb.Click(), (ScreenPoint{1, 2}));
  EXPECT_EQ(kb.ReadKey(), 0);
  EXPECT_EQ(kb.ReadKey(), scan::kClick);
  EXPECT_EQ(kb.Click(), (ScreenPoint{2, 3}));
  EXPECT_EQ(kb.ReadKey(), 'x');
  EXPECT_EQ(kb.Click(), (ScreenPoint{2, 3}));
  EXPECT_EQ(kb.ReadKey(), 0);
  EXPECT_EQ(kb.ReadKey(), scan::kClick);
  EXPECT_EQ(kb.Click(), (ScreenPoint{3, 4}));
  EXPECT_FALSE(kb.KeyPressed());
}

}  // namespace
}  // namespace velmora
