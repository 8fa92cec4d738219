// SPDX-License-Identifier: MIT
// Where the 80 x 25 screen stands in a terminal window: centred in a larger
// window, at the top-left corner of one that is just large enough.
#pragma once

#include <algorithm>

#include "platform/pc/text_screen.h"

namespace velmora {

struct ScreenOrigin {
  int left;  // window columns left of the screen's first column
  int top;   // window rows above the screen's first row
};

inline ScreenOrigin OriginInWindow(int windowColumns, int windowRows) {
  return {std::max(0, (windowColumns - kScreenColumns) / 2),
          std::max(0, (windowRows - kScreenRows) / 2)};
}

}  // namespace velmora
