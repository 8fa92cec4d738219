// SPDX-License-Identifier: MIT
// Mouse reports to key codes.
#include "platform/terminal/mouse_codes.h"

#include "platform/terminal/screen_origin.h"

namespace velmora {

void AppendMouseCodes(const MouseReport& report, int windowColumns, int windowRows,
                      std::deque<uint8_t>& codes, std::deque<ScreenPoint>& clicks) {
  // A window too small shows a notice, not the screen: nothing to point at.
  if (windowColumns < kScreenColumns || windowRows < kScreenRows) return;
  switch (report.action) {
    case MouseReport::Action::kWheelUp: codes.insert(codes.end(), {0, scan::kUp}); return;
    case MouseReport::Action::kWheelDown: codes.insert(codes.end(), {0, scan::kDown}); return;
    case MouseReport::Action::kPress: break;
    default: return;
  }
  if (report.button != 0) return;
  const ScreenOrigin origin = OriginInWindow(windowColumns, windowRows);
  const ScreenPoint cell{report.column - origin.left, report.row - origin.top};
  if (cell.column < 1 || cell.column > kScreenColumns || cell.row < 1 || cell.row > kScreenRows) {
    return;
  }
  codes.insert(codes.end(), {0, scan::kClick});
  clicks.push_back(cell);
}

}  // namespace velmora
