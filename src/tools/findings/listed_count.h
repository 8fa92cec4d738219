// SPDX-License-Identifier: MIT
// The count behind the tool's messages of one kind: the first so many are
// listed, the rest only counted, and a last line says how many more there
// were.
#pragma once

#include <cstdint>

namespace velmora {

class ListedCount {
 public:
  explicit ListedCount(uint64_t listed) : listed_(listed) {}

  // Counts one more; true while it is among the first that are listed.
  bool Count() { return ++count_ <= listed_; }
  // Counts those of another count of the same kind, behind these.
  void Add(const ListedCount& other) { count_ += other.count_; }

  uint64_t Total() const { return count_; }
  // How many were counted and not listed: what the last line tells.
  uint64_t Unlisted() const { return count_ > listed_ ? count_ - listed_ : 0; }

 private:
  uint64_t listed_;
  uint64_t count_ = 0;
};

}  // namespace velmora
