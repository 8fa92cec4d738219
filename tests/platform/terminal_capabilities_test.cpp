// SPDX-License-Identifier: MIT
// Padding marks taken out of capability strings, and nothing else, with no
// terminal description set up (the front end's tests run with one).
#include "platform/terminal/terminal_capabilities.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(TerminalCapabilitiesTest, PaddingIsTakenOutAndEverythingElseKept) {
  struct Case {
    const char* capability;
    const char* sent;
  } const cases[] = {
      {"\x1b[H\x1b[J$<50>", "\x1b[H\x1b[J"},
      {"\x1b[m\x0f$<2>", "\x1b[m\x0f"},
      {"$<5>\x1b(0$<2*/>x$<1.5*>", "\x1b(0x"},
      {"$<10/>", ""},
      // No delay: the text as it stands.
      {"cost $5", "cost $5"},
      {"$<x>", "$<x>"},
      {"$<5", "$<5"},
  };
  for (const Case& c : cases) {
    std::string out = "kept:";
    AppendCapability(out, c.capability);
    EXPECT_EQ(out, std::string("kept:") + c.sent)
        << testing::PrintToString(std::string(c.capability));
  }
  std::string out;
  AppendCursorAddress(out, "\x1b[%i%p1%d;%p2%dH$<5>", 2, 9);
  EXPECT_EQ(out, "\x1b[3;10H");
  AppendCursorAddress(out, "", 2, 9);
  EXPECT_EQ(out, "\x1b[3;10H");
}

}  // namespace
}  // namespace velmora
