// SPDX-License-Identifier: MIT
// The heap budget's one fault of a caller: giving back more than is in use.
#include "platform/pc/heap.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(HeapDeathTest, GivingBackMoreThanIsInUseIsAFault) {
  Heap heap(100);
  ASSERT_TRUE(heap.Take(10));
  heap.Give(10);
  // A second release of the same block: an assertion stops a build that has
  // them; without them the use stays at 0 and the budget whole.
  EXPECT_DEBUG_DEATH(heap.Give(10), "released twice");
  EXPECT_EQ(heap.Used(), 0u);
  EXPECT_EQ(heap.MemAvail(), 100u);
}

}  // namespace
}  // namespace velmora
