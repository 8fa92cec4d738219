// SPDX-License-Identifier: MIT
// The browser's list set aside and its column move, on a pick list filled in
// code: what each step of the drill-down and return leaves in the list, the
// browser state and the heap budget.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "browser/browser.h"
#include "support/headless.h"

namespace velmora {
namespace {

class BrowserStateTest : public ::testing::Test {
 protected:
  BrowserStateTest() : machine(keys, nullptr, kModeColour), shell(machine) {}

  // Builds a list of n entries "E000", "E001", ... the way a loader does.
  void Fill(int n, uint16_t perPage) {
    FreeList(list, machine.heap);
    ClearBuckets(list);
    for (int i = 0; i < n; ++i) {
      char text[16];
      std::snprintf(text, sizeof text, "E%03d", i);
      AddEntry(list, machine.heap, shell, text, i, EntryOrder::kByText);
    }
    ChainBuckets(list, shell);
    list.entriesPerPage = perPage;
    CutPages(list);
  }

  HeadlessKeys keys;
  Machine machine;
  Shell shell;
  DataFiles files;
  PickList list;
  ListContext ctx{shell, machine.heap, files, list};
  BrowserState state;
};

TEST_F(BrowserStateTest, ASetAsideListComesBackWithItsPlaceAndPageSize) {
  Fill(130, 110);
  const size_t yearListBytes = machine.heap.Used();
  PickNode* yearHead = list.head;
  state.kind = ListKind::kYears;
  state.page = 2;
  state.row = 20;

  SaveContext(ctx, state);
  EXPECT_EQ(list.head, nullptr);
  EXPECT_EQ(state.savedHead, yearHead);
  EXPECT_TRUE(HasSavedList(state));
  // The drill-down list, cut at 46, beside it.
  state.kind = ListKind::kTitles;
  state.page = state.row = 1;
  Fill(3, 46);
  EXPECT_EQ(machine.heap.Used(), yearListBytes + 3 * (4 + 9));

  ReturnToSavedList(ctx, state);
  EXPECT_EQ(machine.heap.Used(), yearListBytes);
  EXPECT_EQ(state.savedHead, nullptr);
  EXPECT_FALSE(HasSavedList(state));
  EXPECT_EQ(state.kind, ListKind::kYears);
  EXPECT_EQ(state.page, 2);
  EXPECT_EQ(state.row, 20);
  EXPECT_EQ(list.entriesPerPage, 110);
  EXPECT_EQ(list.pageCount, 2);
  EXPECT_EQ(list.lastPageCount, 20);
  EXPECT_EQ(NodeAt(list, 2, 20)->text, "E129");
}

TEST_F(BrowserStateTest, DroppingTheContextReleasesBothListsOrNothing) {
  Fill(50, 46);
  const size_t oneList = machine.heap.Used();
  // Nothing set aside: the list on screen stays.
  DropContext(ctx, state);
  EXPECT_EQ(machine.heap.Used(), oneList);
  EXPECT_NE(list.head, nullptr);

  SaveContext(ctx, state);
  Fill(5, 46);
  DropContext(ctx, state);
  EXPECT_EQ(machine.heap.Used(), 0u);
  EXPECT_EQ(list.head, nullptr);
  EXPECT_EQ(state.savedHead, nullptr);
}

TEST_F(BrowserStateTest, ColumnMovesStayOnThePageAndEndOnEveryPage) {
  constexpr ListKind T = ListKind::kTitles;
  constexpr ListKind Y = ListKind::kYears;
  struct Case {
    int entries;
    uint16_t perPage;
    ListKind kind;
    uint16_t page;
    uint16_t cell;
    int direction;
    uint16_t want;
  } cases[] = {
      {92, 46, T, 1, 5, +1, 28},  // full page
      {92, 46, T, 1, 28, +1, 5},   {92, 46, T, 1, 5, -1, 28},
      {76, 46, T, 2, 10, +1, 10},  // last page of 30: no partner
      {76, 46, T, 2, 25, +1, 2},   {76, 46, T, 2, 2, -1, 25},
      {100, 110, Y, 1, 1, +1, 23},  // 100 years, 22 rows to a column
      {100, 110, Y, 1, 89, +1, 1}, {100, 110, Y, 1, 1, -1, 89},
      {1, 46, T, 1, 1, -1, 1},  // a single entry
      {0, 46, T, 0, 1, -1, 1},  // an empty list: nothing to move to
      {0, 46, T, 0, 1, +1, 1},
  };
  for (const Case& c : cases) {
    Fill(c.entries, c.perPage);
    state.kind = c.kind;
    state.page = c.page;
    EXPECT_EQ(MoveColumn(ctx, state, c.cell, c.direction), c.want)
        << c.entries << " entries, page " << c.page << ", cell " << c.cell << ", " << c.direction;
  }
}

}  // namespace
}  // namespace velmora
