// SPDX-License-Identifier: MIT
// Test oracle: the pick list's insertion rules written the plain way. Each
// bucket is a chain walked from its head, and the key of every stored entry
// is computed again at each comparison. The pick list must chain its entries
// in exactly this order.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "picklist/pick_list.h"

namespace velmora::test {

struct OracleEntry {
  std::string text;
  int32_t value = 0;
  bool operator==(const OracleEntry&) const = default;
};

class OracleList {
 public:
  void Add(std::string_view text, int32_t value, EntryOrder order) {
    const bool titleMode = order == EntryOrder::kByTitleKey;
    std::string key = titleMode ? TitleSortKey(text) : std::string(text);
    if (titleMode && key.size() > 128) key.resize(128);
    std::vector<OracleEntry>& chain = buckets_[Bucket(key)];
    auto stored = [&](size_t i) {
      return titleMode ? TitleSortKey(chain[i].text) : chain[i].text;
    };
    OracleEntry entry{std::string(text), value};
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

  void AddYear(std::string_view text, int32_t value) {
    std::vector<OracleEntry>& chain = buckets_[0];
    OracleEntry entry{std::string(text), value};
    if (chain.empty() || entry.text < chain[0].text) {
      chain.insert(chain.begin(), entry);
      return;
    }
    if (entry.text == chain[0].text) return;
    for (size_t q = 0;; ++q) {
      if (q + 1 == chain.size()) {
        chain.push_back(entry);
        return;
      }
      if (entry.text > chain[q + 1].text) continue;
      if (entry.text == chain[q + 1].text) return;
      chain.insert(chain.begin() + static_cast<std::ptrdiff_t>(q + 1), entry);
      return;
    }
  }

  // The buckets one after another: other bucket, then 'A' to 'Z'.
  std::vector<OracleEntry> Chained() const {
    std::vector<OracleEntry> all;
    for (const auto& chain : buckets_) all.insert(all.end(), chain.begin(), chain.end());
    return all;
  }

 private:
  static size_t Bucket(std::string_view key) {
    if (key.empty()) return 0;
    char c = key.front();
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return (c >= 'A' && c <= 'Z') ? static_cast<size_t>(c - 'A' + 1) : 0;
  }

  std::array<std::vector<OracleEntry>, kBucketCount> buckets_;
};

}  // namespace velmora::test
