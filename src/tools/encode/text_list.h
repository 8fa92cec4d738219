// SPDX-License-Identifier: MIT
// A list of texts kept end to end in one buffer.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmora {

// A text costs its bytes and four bytes of position, so that a list of
// millions of short texts (a cast of one-letter names, a damaged
// catalogue's list) takes little more than the texts themselves. The
// positions keep only their low bits (those of Low); the rare element at
// which the higher bits change is noted with them, so that no length is out
// of reach.
template <typename Low>
class BasicTextList {
  static constexpr int kLowBits = 8 * sizeof(Low);

 public:
  BasicTextList() = default;
  BasicTextList(std::initializer_list<std::string_view> texts) { *this = texts; }
  // The texts may be views into this list.
  BasicTextList& operator=(std::initializer_list<std::string_view> texts) {
    BasicTextList list;
    for (std::string_view t : texts) list.push_back(t);
    return *this = std::move(list);
  }
  BasicTextList& operator=(const std::vector<std::string>& texts) {
    BasicTextList list;
    for (std::string_view t : texts) list.push_back(t);
    return *this = std::move(list);
  }

  void push_back(std::string_view text) {
    bytes_.append(text);
    const uint64_t end = bytes_.size();
    if (end >> kLowBits != high_) {
      high_ = end >> kLowBits;
      highFrom_.emplace_back(ends_.size(), high_);
    }
    ends_.push_back(static_cast<Low>(end));
  }
  void assign(size_t n, std::string_view text) {
    clear();
    for (size_t i = 0; i < n; ++i) push_back(text);
  }
  void clear() {
    bytes_.clear();
    ends_.clear();
    highFrom_.clear();
    high_ = 0;
  }
  size_t size() const { return ends_.size(); }
  bool empty() const { return ends_.empty(); }
  std::string_view operator[](size_t i) const {
    const size_t start = i == 0 ? 0 : End(i - 1);
    return std::string_view(bytes_).substr(start, End(i) - start);
  }
  std::string_view back() const { return (*this)[size() - 1]; }

  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = std::string_view;
    using difference_type = std::ptrdiff_t;
    using pointer = const std::string_view*;
    using reference = std::string_view;
    const_iterator() = default;
    const_iterator(const BasicTextList* list, size_t i) : list_(list), i_(i) {}
    std::string_view operator*() const { return (*list_)[i_]; }
    const_iterator& operator++() {
      ++i_;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator before = *this;
      ++i_;
      return before;
    }
    bool operator==(const const_iterator& other) const { return i_ == other.i_; }

   private:
    const BasicTextList* list_ = nullptr;
    size_t i_ = 0;
  };
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size()}; }

  friend bool operator==(const BasicTextList& a, const BasicTextList& b) {
    return a.ends_ == b.ends_ && a.highFrom_ == b.highFrom_ && a.bytes_ == b.bytes_;
  }
  friend bool operator==(const BasicTextList& a, const std::vector<std::string>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }

 private:
  // Where element i ends, its higher bits from the last change at or before it.
  size_t End(size_t i) const {
    auto after = std::upper_bound(highFrom_.begin(), highFrom_.end(), i,
                                  [](size_t n, const auto& from) { return n < from.first; });
    const uint64_t high = after == highFrom_.begin() ? 0 : std::prev(after)->second;
    return static_cast<size_t>(high << kLowBits | ends_[i]);
  }

  std::string bytes_;
  std::vector<Low> ends_;
  std::vector<std::pair<size_t, uint64_t>> highFrom_;  // (first element, its high bits)
  uint64_t high_ = 0;
};

using TextList = BasicTextList<uint32_t>;

// Distinct texts, each numbered from 0 in the order it first came, and
// found again through an open hash table: a few bytes a text beside the
// text itself.
class TextSet {
 public:
  // The text's number, and whether it is new.
  std::pair<size_t, bool> Insert(std::string_view text) {
    if (2 * (texts_.size() + 1) > slots_.size()) Grow();
    const size_t slot = SlotOf(text);
    if (slots_[slot] != 0) return {slots_[slot] - 1, false};
    texts_.push_back(text);
    slots_[slot] = texts_.size();
    return {texts_.size() - 1, true};
  }
  size_t size() const { return texts_.size(); }
  std::string_view operator[](size_t n) const { return texts_[n]; }

 private:
  // The slot that holds the text, or the empty one where it would go.
  size_t SlotOf(std::string_view text) const {
    const size_t mask = slots_.size() - 1;
    size_t slot = std::hash<std::string_view>{}(text)&mask;
    while (slots_[slot] != 0 && texts_[slots_[slot] - 1] != text) slot = (slot + 1) & mask;
    return slot;
  }
  void Grow() {
    slots_.assign(std::max<size_t>(16, 2 * slots_.size()), 0);
    for (size_t n = 0; n < texts_.size(); ++n) slots_[SlotOf(texts_[n])] = n + 1;
  }

  TextList texts_;
  std::vector<size_t> slots_;  // a power of two of them, at most half used: 1 + a number, or 0
};

}  // namespace velmora
