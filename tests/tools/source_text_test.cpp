// SPDX-License-Identifier: MIT
// Reading a source's text: whole, or refused at its first NUL byte or once
// it is larger than any catalogue's source, without reading on.
#include "tools/encode/source_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tool_fixture.h"

namespace velmora {
namespace {

struct Case {
  std::string bytes;
  uint64_t largest;
  SourceFault fault;
  std::string text;     // what was read
  std::string problem;  // its start
};

TEST(SourceText, AFileIsReadWholeOrRefusedAtItsFirstNulOrBySize) {
  const Case cases[] = {
      {"{\"shows\": []}\n", 14, SourceFault::kNone, "{\"shows\": []}\n", ""},
      {"", 0, SourceFault::kNone, "", ""},
      {std::string(1, '\0') + "{}", 100, SourceFault::kNul, "", "line 1, column 1: a NUL byte"},
      {"{\n  \"\xC3\xA9\"" + std::string(1, '\0') + "}", 100, SourceFault::kNul,
       "{\n  \"\xC3\xA9\"", "line 2, column 6: a NUL byte, which no source holds"},
      // A NUL far into the file, past the first block read.
      {std::string(200000, ' ') + '\0', 1000000, SourceFault::kNul, std::string(200000, ' '),
       "line 1, column 200001: "},
      // By its size, before anything of it is read.
      {"{\"shows\": []}\n", 13, SourceFault::kTooLarge, "", "14 bytes, larger than any"},
  };
  test::TempDir dir;
  for (const Case& c : cases) {
    test::WriteBytes(dir / "source", c.bytes);
    std::string text = "left", problem;
    EXPECT_EQ(ReadSourceText(dir / "source", text, problem, c.largest), c.fault) << c.bytes;
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(problem.substr(0, c.problem.size()), c.problem) << problem;
  }
  std::string text, problem;
  EXPECT_EQ(ReadSourceText(dir / "none", text, problem), SourceFault::kUnreadable);
  EXPECT_EQ(problem, "No such file or directory");
}

// A source that has no size until it ends is read only as far as it may go.
TEST(SourceText, AStreamIsReadNoFurtherThanTheLargestSource) {
  for (const char* command : {"yes ' ' | head -c 10000000", "cat /dev/zero"}) {
    std::FILE* pipe = ::popen(command, "r");
    ASSERT_NE(pipe, nullptr);
    std::string text, problem;
    const SourceFault fault =
        ReadSourceText("/dev/fd/" + std::to_string(fileno(pipe)), text, problem, 100000);
    ::pclose(pipe);
    if (std::string(command).starts_with("yes")) {
      EXPECT_EQ(fault, SourceFault::kTooLarge);
      EXPECT_EQ(problem.substr(0, 50), "more than 100000 bytes, larger than any catalogue'");
    } else {
      EXPECT_EQ(fault, SourceFault::kNul);
    }
    EXPECT_LE(text.size(), 100000u);
  }
}

}  // namespace
}  // namespace velmora
