// SPDX-License-Identifier: MIT
// Test oracle: the pick list's insertion rules written the plain way, on the
// plainly walked chains. The pick list must chain its entries in exactly
// this order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "support/walked_chains.h"

namespace velmora::test {

class OracleList : public WalkedChains {
 public:
  void AddYear(std::string_view text, int32_t value) {
    std::vector<ChainEntry>& chain = Chain(0);
    ChainEntry entry{std::string(text), value};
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
};

}  // namespace velmora::test
