// SPDX-License-Identifier: MIT
// Heap budget accounting.
#include "platform/pc/heap.h"

#include <algorithm>
#include <cassert>

namespace velmora {

void Heap::Give(size_t n) {
  assert(n <= used_ && "more given back than taken: a block released twice");
  // Without assertions the use stops at 0 rather than wrap round.
  used_ -= std::min(n, used_);
}

}  // namespace velmora
