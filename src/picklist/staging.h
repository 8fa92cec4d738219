// SPDX-License-Identifier: MIT
// Where the pick list's entries wait until their list is chained: each
// bucket's entries in the order they came, packed in chunks of memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string_view>
#include <vector>

#include "picklist/memory_block.h"

namespace velmora::pick_detail {

// An entry waiting in its bucket: value (4 bytes), text length, flags, text.
constexpr size_t kStagedHeader = 6;
constexpr uint8_t kBehindFront = 1;  // right behind its run's front, else in front of it

struct Staged {
  const std::byte* at;
  int32_t Value() const {
    int32_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
  }
  std::string_view Text() const {
    return {reinterpret_cast<const char*>(at) + kStagedHeader, static_cast<uint8_t>(at[4])};
  }
  bool BehindFront() const { return (static_cast<uint8_t>(at[5]) & kBehindFront) != 0; }
};

// A bucket's entries in the order they came, in chunks that grow to 1 MB;
// an entry is named by its chunk and its place in it, which orders entries as
// they came.
class Staging {
 public:
  uint32_t Append(std::string_view text, int32_t value, uint8_t flags) {
    const size_t size = kStagedHeader + text.size();
    if (chunks_.empty() || used_.back() + size > chunks_.back().size()) NewChunk();
    std::byte* at = chunks_.back().data() + used_.back();
    std::memcpy(at, &value, sizeof value);
    at[4] = static_cast<std::byte>(text.size());
    at[5] = static_cast<std::byte>(flags);
    std::memcpy(at + kStagedHeader, text.data(), text.size());
    const auto ref = static_cast<uint32_t>((chunks_.size() - 1) << kChunkBits | used_.back());
    used_.back() += size;
    ++count_;
    return ref;
  }
  Staged At(uint32_t ref) const {
    return {chunks_[ref >> kChunkBits].data() + (ref & ((1u << kChunkBits) - 1))};
  }
  // Asks for an entry's bytes ahead of their use: the sorted order reads the
  // entries out of the order they lie in.
  void Prefetch(uint32_t ref) const { __builtin_prefetch(At(ref).at); }
  // Calls visit(ref, entry) for each entry, in the order they came.
  template <typename Visit>
  void ForEach(Visit visit) const {
    for (size_t c = 0; c < chunks_.size(); ++c) {
      for (size_t at = 0; at < used_[c];) {
        const Staged e{chunks_[c].data() + at};
        visit(static_cast<uint32_t>(c << kChunkBits | at), e);
        at += kStagedHeader + e.Text().size();
      }
    }
  }
  size_t Count() const { return count_; }
  void Clear() {
    chunks_.clear();
    used_.clear();
    count_ = 0;
  }

 private:
  static constexpr unsigned kChunkBits = 20;
  void NewChunk() {
    if (chunks_.size() >> (32 - kChunkBits) != 0) throw std::bad_alloc();
    // 4 KB at first, doubling up to the largest.
    const size_t size =
        chunks_.size() >= 8 ? size_t{1} << kChunkBits : size_t{4096} << chunks_.size();
    chunks_.emplace_back(size);
    used_.push_back(0);
  }

  std::vector<MemoryBlock> chunks_;
  std::vector<size_t> used_;
  size_t count_ = 0;
};

}  // namespace velmora::pick_detail
