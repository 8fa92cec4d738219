// SPDX-License-Identifier: MIT
// A block of raw memory for the pick list's entries and nodes: a large block
// is mapped on its own, so that releasing it gives its pages back to the
// system at once instead of leaving them in the allocator's free lists.
#pragma once

#include <cstddef>

namespace velmora {

class MemoryBlock {
 public:
  MemoryBlock() = default;
  // At least `size` bytes, aligned for any node; throws bad_alloc when the
  // memory cannot be had.
  explicit MemoryBlock(size_t size);
  MemoryBlock(MemoryBlock&& other) noexcept;
  MemoryBlock& operator=(MemoryBlock&& other) noexcept;
  MemoryBlock(const MemoryBlock&) = delete;
  MemoryBlock& operator=(const MemoryBlock&) = delete;
  ~MemoryBlock();

  std::byte* data() const { return data_; }
  size_t size() const { return size_; }

 private:
  void Release() noexcept;

  std::byte* data_ = nullptr;
  size_t size_ = 0;
  bool mapped_ = false;
};

}  // namespace velmora
