// SPDX-License-Identifier: MIT
// Heap budget accounting.
#include "platform/heap.h"

namespace velmora {

void Heap::Give(size_t n) { used_ = n > used_ ? 0 : used_ - n; }

}  // namespace velmora
