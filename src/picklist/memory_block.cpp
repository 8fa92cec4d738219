// SPDX-License-Identifier: MIT
// Memory blocks: small ones from the allocator, large ones mapped apart.
#include "picklist/memory_block.h"

#include <sys/mman.h>

#include <new>
#include <utility>

namespace velmora {

namespace {

// From this size on a block is mapped: the allocator would keep a freed
// block of it for later use, still counted in the resident memory.
constexpr size_t kMapFrom = size_t{256} << 10;

}  // namespace

MemoryBlock::MemoryBlock(size_t size) : size_(size) {
  if (size < kMapFrom) {
    data_ = static_cast<std::byte*>(::operator new(size));
    return;
  }
  void* mapped = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  data_ = static_cast<std::byte*>(mapped);
  mapped_ = true;
}

MemoryBlock::MemoryBlock(MemoryBlock&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      mapped_(std::exchange(other.mapped_, false)) {}

MemoryBlock& MemoryBlock::operator=(MemoryBlock&& other) noexcept {
  if (this != &other) {
    Release();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    mapped_ = std::exchange(other.mapped_, false);
  }
  return *this;
}

MemoryBlock::~MemoryBlock() { Release(); }

void MemoryBlock::Release() noexcept {
  if (data_ == nullptr) return;
  if (mapped_)
    munmap(data_, size_);
  else
    ::operator delete(data_);
  data_ = nullptr;
  size_ = 0;
}

}  // namespace velmora
