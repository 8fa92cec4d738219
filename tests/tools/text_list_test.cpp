// SPDX-License-Identifier: MIT
// The list of texts end to end: every text comes back whole, however far
// its positions run past what the low bits of a position hold.
#include "tools/encode/text_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora {
namespace {

// With 8-bit low positions the high bits change every 256 bytes: texts
// that end just before, at and after a change, that span several changes,
// and empty texts at one, each come back as pushed.
TEST(TextList, TextsComeBackWholeAcrossChangesOfTheHighBits) {
  const std::vector<std::string> texts = {std::string(255, 'a'),  "", "b", std::string(300, 'c'),
                                          std::string(1000, 'd'), "", "",  "ee",
                                          std::string(253, 'f'),  "g"};
  BasicTextList<uint8_t> small;
  TextList wide;
  for (const std::string& t : texts) {
    small.push_back(t);
    wide.push_back(t);
  }
  EXPECT_TRUE(small == texts);
  EXPECT_TRUE(wide == texts);
  ASSERT_EQ(small.size(), texts.size());
  for (size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(small[i], texts[i]) << i;
}

TEST(TextList, AssignmentMayTakeTheListsOwnTexts) {
  TextList list = {"one", "two", "three"};
  list = {list[2], "four", list[0]};
  EXPECT_TRUE(list == (std::vector<std::string>{"three", "four", "one"}));
}

}  // namespace
}  // namespace velmora
