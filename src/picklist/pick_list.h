// SPDX-License-Identifier: MIT
// The pick list: the one in-memory list of selectable entries, filled in
// sorted order into 27 initial-letter buckets, chained and cut into pages.
#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "picklist/list_kind.h"
#include "platform/pc/heap.h"
#include "shell/shell.h"
#include "store/capacities.h"
#include "store/records.h"

namespace velmora {

// A node's text, code page 437, 0 to 255 bytes: its length, then the text
// itself in the node's own memory, from `first` on past the node's end (the
// list places each node in a block with room for its text behind it). It
// reads as a string_view.
struct NodeText {
  uint8_t length = 0;
  char first[3] = {};

  std::string_view view() const { return {reinterpret_cast<const char*>(this) + 1, length}; }
  operator std::string_view() const { return view(); }
  size_t size() const { return length; }
  bool empty() const { return length == 0; }
  const char* data() const { return view().data(); }
  std::string_view substr(size_t pos, size_t count = std::string_view::npos) const {
    return view().substr(pos, count);
  }
  friend bool operator==(const NodeText& a, std::string_view b) { return a.view() == b; }
  friend std::ostream& operator<<(std::ostream& out, const NodeText& text);
};

// A node lives where the list placed it, its text behind it, so it is never
// copied.
struct PickNode {
  PickNode() = default;
  PickNode(const PickNode&) = delete;
  PickNode& operator=(const PickNode&) = delete;

  PickNode* next = nullptr;
  int32_t value = 0;
  NodeText text;
};

inline constexpr int kBucketCount = 27;  // the other bucket, then 'A' to 'Z'

// Where the buckets of one chain lie and what their texts begin with, noted
// as ChainBuckets makes the chain: bucket b holds the nodes from first[b]
// (null when it is empty), counted from the head start[b] up to start[b + 1];
// bit b of startsWith[c] is set when a text in bucket b begins with byte c.
struct BucketLayout {
  const PickNode* head = nullptr;  // the chain described; null for none
  std::array<PickNode*, kBucketCount> first{};
  std::array<size_t, kBucketCount + 1> start{};
  std::array<uint32_t, 256> startsWith{};
};

struct PickList {
  // Both out of line, where the index is a complete type.
  PickList();
  PickList(const PickList&) = delete;
  PickList& operator=(const PickList&) = delete;
  ~PickList();

  PickNode* head = nullptr;
  // pageStart[p] is the first node of page p, counted from 1; slot 0 unused.
  // It grows as needed, up to kMaxPages pages.
  std::vector<PickNode*> pageStart;
  uint16_t pageCount = 0;
  uint16_t lastPageCount = 0;
  // Where each bucket's entries begin in the list made by ChainBuckets; until
  // then the entries wait in the index.
  std::array<PickNode*, kBucketCount> buckets{};
  // The layout of the chain at head, kept by ChainBuckets and ReinstallList;
  // when its head is not the list's, nothing is known of the list's buckets.
  BucketLayout layout;
  uint16_t entriesPerPage = PageSizeOf(ListKind::kTitles);

  // The entries waiting to be chained and every node the list has made,
  // chained or detached (pick_list.cpp); made by the first entry added.
  // Destroying the list frees them all.
  struct Index;
  std::unique_ptr<Index> index;
};

// Titles that begin with one of these numbers sort as if the number were
// written out; tried in this order, so the longer prefixes win.
struct TitleKeyEntry {
  std::string_view prefix;
  std::string_view words;
};
inline constexpr std::array<TitleKeyEntry, 9> TitleKeyTable{{
    {"2020", "TWOTHOUSAND AND TWENTY"},
    {"2001", "TWOTHOUSAND AND ONE"},
    {"2010", "TWOTHOUSAND AND TEN"},
    {"12:01", "TWELVE OHONE"},
    {"30", "THIRTY"},
    {"20", "TWENTY"},
    {"19", "NINETEEN"},
    {"7", "SEVEN"},
    {"4", "FOUR"},
}};

// A node's size against the heap budget is its ListEntryCost
// (store/capacities.h).
// Texts and keys are length-prefixed: at most kMaxTextLength characters.
// The new entry's title key is held in 128 characters while it is inserted.
inline constexpr size_t kNewKeyLength = 128;

// What a list load touches: the shell (out-of-memory end), the heap budget
// and the list.
struct ListContext;

// Releases every node reachable from head, giving its size back to the heap;
// the bucket heads and the layout, which pointed into that chain, are cleared
// with it.
void FreeList(PickList& list, Heap& heap);
void ClearBuckets(PickList& list);
std::string TitleSortKey(std::string_view text);

// How AddEntry puts an entry in order: by the title sort key of its text (the
// title lists) or by the text itself (the actor and director lists).
enum class EntryOrder : uint8_t { kByTitleKey, kByText };

// Adds an entry, keeping duplicates; its size is taken from the heap budget.
// When too little is free, or memory runs out, the program ends through
// OutOfMemoryEnd of `shell`.
void AddEntry(PickList& list, Heap& heap, Shell& shell, std::string_view text, int32_t value,
              EntryOrder order);
// Adds the text of a year in text order, unless the list holds it already;
// the budget and the end are those of AddEntry.
void AddYearEntry(PickList& list, Heap& heap, Shell& shell, std::string_view text, int32_t value);
// Makes the nodes of the entries added since the last ClearBuckets, in list
// order, one chain through the buckets. A list is chained once: the entries
// of the next one follow a ClearBuckets (which FreeList does). The layout is
// that of the chain the head starts. When memory runs out the program ends
// through OutOfMemoryEnd of `shell`.
void ChainBuckets(PickList& list, Shell& shell);
void CutPages(PickList& list);

// A list set aside around a drill-down or search: DetachList takes the chained
// list away (head becomes empty, the nodes stay owned by `list` and keep their
// memory); ReinstallList puts a detached head back with the page size it was
// shown with, and the layout noted when it was chained, and cuts its pages
// again. A detached list is released by
// re-installing it and calling FreeList.
PickNode* DetachList(PickList& list);
void ReinstallList(PickList& list, PickNode* head, uint16_t entriesPerPage);

// The most pages a list is cut into; entries behind the last of them stay in
// the list (and are released with it) but are on no page.
inline constexpr size_t kMaxPages = 65535;

// The node in cell `row` (from 1) of page `page` (from 1), or null.
PickNode* NodeAt(const PickList& list, int page, int row);

}  // namespace velmora
