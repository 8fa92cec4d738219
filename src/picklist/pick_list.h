// The pick list: the one in-memory list of selectable entries, filled in
// sorted order into 27 initial-letter buckets, chained and cut into pages.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/heap.h"
#include "shell/shell.h"

namespace velmora {

struct PickNode {
  PickNode* next = nullptr;
  int32_t value = 0;
  std::string text;  // code page 437, 0 to 255 bytes
};

inline constexpr int kBucketCount = 27;  // the other bucket, then 'A' to 'Z'

struct PickList {
  PickList() = default;
  PickList(const PickList&) = delete;
  PickList& operator=(const PickList&) = delete;
  ~PickList();

  PickNode* head = nullptr;
  // pageStart[p] is the first node of page p, counted from 1; slot 0 unused.
  // It grows as needed, so no list is cut off after a fixed number of pages.
  std::vector<PickNode*> pageStart;
  uint16_t pageCount = 0;
  uint16_t lastPageCount = 0;
  std::array<PickNode*, kBucketCount> buckets{};
  uint16_t entriesPerPage = 46;

  // Implementation detail of the fast sorted insertion (see add_entry.cpp).
  struct Index;
  Index* index = nullptr;
};

// What a list load touches: the shell (out-of-memory end), the heap budget
// and the list.
struct ListContext;

void FreeList(PickList& list, Heap& heap);
void ClearBuckets(PickList& list);
std::string TitleSortKey(std::string_view text);
void AddEntry(PickList& list, Heap& heap, Shell& shell, std::string_view text, int32_t value,
              bool titleMode);
void AddYearEntry(PickList& list, Heap& heap, Shell& shell, std::string_view text, int32_t value);
void ChainBuckets(PickList& list);
void CutPages(PickList& list);

// The node in cell `row` (from 1) of page `page` (from 1), or null.
PickNode* NodeAt(const PickList& list, int page, int row);

}  // namespace velmora
