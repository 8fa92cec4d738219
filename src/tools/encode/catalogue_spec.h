// SPDX-License-Identifier: MIT
// A catalogue as plain records: its shows with their texts in code page 437
// (not yet scrambled or coded), and the entries that belong to no show. What
// a build encodes and a dump reads back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// One show, with its texts in code page 437 (not yet scrambled or coded).
struct ShowSpec {
  std::string title;
  std::vector<std::string> altTitles;  // none, one or two
  // The one title in altTitles is the second alternate (AltTitle2) behind no
  // first one (AltTitle1 none), as a damaged or foreign catalogue may hold.
  bool secondAltTitleOnly = false;
  uint16_t year = 0;
  uint8_t genre = 0;   // index into the genre table; beyond it, shown as "Unknown"
  uint8_t rating = 0;  // index into the rating table; beyond it, shown as "Unknown"
  uint8_t stars = 0;   // tenths of a star
  uint8_t runtime = 0; // minutes, 0 unknown
  std::string director;            // empty: no director link
  // Directors linked to the show after the first: the director list names
  // the show under each, the detail screen shows only the first. Empty
  // unless director is set.
  std::vector<std::string> coDirectors;
  std::vector<std::string> cast;   // in billing order
  std::string description;
};

// A list of texts kept end to end in one buffer: a text costs its bytes
// and one position, so that a list of millions of short texts, as a damaged
// catalogue may hold, takes little more than the texts themselves.
class TextList {
 public:
  TextList() = default;
  TextList(std::initializer_list<std::string_view> texts) {
    for (std::string_view t : texts) push_back(t);
  }
  TextList& operator=(std::initializer_list<std::string_view> texts) {
    clear();
    for (std::string_view t : texts) push_back(t);
    return *this;
  }

  void push_back(std::string_view text) {
    bytes_.append(text);
    ends_.push_back(bytes_.size());
  }
  void assign(size_t n, std::string_view text) {
    clear();
    for (size_t i = 0; i < n; ++i) push_back(text);
  }
  void clear() {
    bytes_.clear();
    ends_.clear();
  }
  size_t size() const { return ends_.size(); }
  bool empty() const { return ends_.empty(); }
  std::string_view operator[](size_t i) const {
    const size_t start = i == 0 ? 0 : ends_[i - 1];
    return std::string_view(bytes_).substr(start, ends_[i] - start);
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
    const_iterator(const TextList* list, size_t i) : list_(list), i_(i) {}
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
    const TextList* list_ = nullptr;
    size_t i_ = 0;
  };
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size()}; }

  friend bool operator==(const TextList& a, const TextList& b) {
    return a.ends_ == b.ends_ && a.bytes_ == b.bytes_;
  }
  friend bool operator==(const TextList& a, const std::vector<std::string>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < b.size(); ++i)
      if (a[i] != b[i]) return false;
    return true;
  }

 private:
  std::string bytes_;
  std::vector<size_t> ends_;
};

struct CatalogueSpec {
  std::vector<ShowSpec> shows;
  // Entries that belong to no show: stored in their files, linked nowhere.
  TextList unlinkedTitles;
  TextList unlinkedActors;
  TextList unlinkedDirectors;
};

}  // namespace velmora
