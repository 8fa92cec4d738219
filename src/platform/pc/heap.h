// SPDX-License-Identifier: MIT
// The heap budget from which the pick list takes its nodes: each block is
// accounted at its exact size against a fixed total, and the free memory can
// be asked for, so running out is a defined, testable event.
#pragma once

#include <cstddef>

namespace velmora {

class Heap {
 public:
  // The program's budget: far more than any catalogue the format can address
  // needs, so that only a failing machine runs out.
  static constexpr size_t kProgramBudget = size_t{64} << 20;

  explicit Heap(size_t budget = kProgramBudget) : budget_(budget) {}

  size_t MemAvail() const { return budget_ - used_; }
  size_t Used() const { return used_; }
  size_t Peak() const { return peak_; }

  // Takes n bytes of the budget; false (and nothing taken) when fewer are free.
  bool Take(size_t n) {
    if (n > MemAvail()) return false;
    used_ += n;
    if (used_ > peak_) peak_ = used_;
    return true;
  }
  // Gives back n bytes taken before. Giving back more than is in use is a
  // fault of the caller (a block released twice), which an assertion stops.
  void Give(size_t n);

 private:
  size_t budget_;
  size_t used_ = 0;
  size_t peak_ = 0;
};

}  // namespace velmora
