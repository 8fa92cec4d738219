// Heap budget accounting.
#include "platform/heap.h"

namespace velmora {

bool Heap::Take(size_t n) {
  if (n > MemAvail()) return false;
  used_ += n;
  if (used_ > peak_) peak_ = used_;
  return true;
}

void Heap::Give(size_t n) { used_ = n > used_ ? 0 : used_ - n; }

}  // namespace velmora
