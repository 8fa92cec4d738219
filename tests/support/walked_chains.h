// SPDX-License-Identifier: MIT
// The pick list's buckets chained the plain way: each chain walked from its
// head, and the key of every stored entry computed again at each comparison
// (quadratic). The pick list's tests hold it to this order; the title list
// benchmark times it beside the pick list's own insertion.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "picklist/pick_list.h"

namespace velmora::test {

struct ChainEntry {
  std::string text;
  int32_t value = 0;
  bool operator==(const ChainEntry&) const = default;
};

class WalkedChains {
 public:
  void Add(std::string_view text, int32_t value, EntryOrder order) {
    const bool titleMode = order == EntryOrder::kByTitleKey;
    std::string key = titleMode ? TitleSortKey(text) : std::string(text);
    if (titleMode && key.size() > 128) key.resize(128);
    std::vector<ChainEntry>& chain = buckets_[Bucket(key)];
    auto stored = [&](size_t i) { return titleMode ? TitleSortKey(chain[i].text) : chain[i].text; };
    ChainEntry entry{std::string(text), value};
    if (chain.empty() || key < stored(0)) {
      chain.insert(chain.begin(), entry);
      return;
    }
    for (size_t q = 0;; ++q) {
      if (q + 1 == chain.size() || key <= stored(q + 1)) {
        chain.insert(chain.begin() + static_cast<std::ptrdiff_t>(q + 1), entry);
        return;
      }
    }
  }

  // The buckets one after another: other bucket, then 'A' to 'Z'.
  std::vector<ChainEntry> Chained() const {
    std::vector<ChainEntry> all;
    for (const auto& chain : buckets_) all.insert(all.end(), chain.begin(), chain.end());
    return all;
  }

 protected:
  std::vector<ChainEntry>& Chain(size_t bucket) { return buckets_[bucket]; }

 private:
  static size_t Bucket(std::string_view key) {
    if (key.empty()) return 0;
    char c = key.front();
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return (c >= 'A' && c <= 'Z') ? static_cast<size_t>(c - 'A' + 1) : 0;
  }

  std::array<std::vector<ChainEntry>, kBucketCount> buckets_;
};

}  // namespace velmora::test
