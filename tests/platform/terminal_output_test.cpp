// SPDX-License-Identifier: MIT
// What the front end sends on the common terminals and in an 8-bit locale,
// on a pseudo-terminal: no padding mark of any terminal description reaches
// it, and the locale's own characters do.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <string>

#include "platform/pty_harness.h"
#include "platform/terminal/terminal_front_end.h"

namespace velmora {
namespace {

using testing_pty::OnFrontEnd;
using testing_pty::OnPty;
using testing_pty::PtyRun;

// Every TERM of the table draws without a "$<" padding mark reaching the
// terminal: a whole screen with frame lines, a change, the cursor shown and
// hidden, and the end, in a UTF-8 locale and in the C locale (which draws
// lines through the alternate character set, whose switches carry padding on
// some terminals).
class PaddingTest : public ::testing::TestWithParam<const char*> {};

TEST_P(PaddingTest, NoPaddingMarkReachesTheTerminal) {
  const std::string term = GetParam();
  for (const char* locale : {"C.UTF-8", "C"}) {
    PtyRun run = OnPty(
        [locale] {
          setenv("LC_ALL", locale, 1);
          return OnFrontEnd([](TerminalFrontEnd& fe, Machine& m) {
            m.console.SetCursorType(kCursorHidden);
            for (int row = 1; row <= kScreenRows; ++row) {
              m.console.GotoXY(1, row);
              m.console.Write(row == 1 ? 0xC9 : row == kScreenRows ? 0xC8 : 0xBA);
              m.console.Write(row == 3 ? "Caf\x82 \x9c\xab" : "text");
            }
            fe.Present();
            m.console.GotoXY(5, 5);
            m.console.Write("\xcd\xcd changed");
            m.console.SetCursorType(kCursorColourShape);
            fe.Present();
            m.console.SetCursorType(kCursorHidden);
            fe.Present();
            return std::string("done ");
          });
        },
        {}, kScreenRows, term);
    if (run.report.find("is unknown") != std::string::npos) {
      GTEST_SKIP() << "no terminfo entry for TERM=" << term << " on this system";
    }
    ASSERT_EQ(run.report, "done same") << term << ' ' << locale;
    EXPECT_EQ(run.output.find("$<"), std::string::npos) << term << ' ' << locale;
    // Nor padding as NUL bytes.
    EXPECT_EQ(run.output.find('\0'), std::string::npos) << term << ' ' << locale;
    EXPECT_NE(run.output.find("changed"), std::string::npos) << term << ' ' << locale;
  }
}

INSTANTIATE_TEST_SUITE_P(Terminals, PaddingTest,
                         ::testing::Values("vt100", "vt102", "vt220", "linux", "screen", "tmux",
                                           "xterm", "xterm-256color", "ansi", "rxvt"),
                         [](const auto& param) {
                           std::string name = param.param;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

// The locale's own character set, as the front end finds it: an ISO-8859-1
// locale made in a folder of the test's own (the system's locales are left
// alone), where é, £ and ½ go out as their Latin-1 bytes and the frame lines
// through the terminal's alternate character set, and an é typed comes in as
// the program's code for it.
TEST(TerminalFrontEndTest, AnEightBitLocaleGetsItsOwnCharacters) {
  const test::TempDir dir("locales");
  const std::string make =
      "localedef -i en_US -f ISO-8859-1 '" + (dir / "en_US.ISO-8859-1") + "' >/dev/null 2>&1";
  if (std::system(make.c_str()) != 0)
    GTEST_SKIP() << "localedef cannot make an ISO-8859-1 locale here";
  PtyRun run = OnPty(
      [&dir] {
        setenv("LOCPATH", dir.path().c_str(), 1);
        setenv("LC_ALL", "en_US.ISO-8859-1", 1);
        return OnFrontEnd([](TerminalFrontEnd& fe, Machine& m) {
          m.console.Write("\xc9\xcd[Caf\x82 \x9c\xab]\xcd\xbb");
          std::deque<uint8_t> codes;
          bool pressed = false;
          while (codes.empty() || codes.back() != 'x') fe.Fetch(codes, pressed, FetchMode::kWait);
          std::string r;
          for (uint8_t c : codes) r += std::to_string(c) + ' ';
          return r;
        });
      },
      // é typed in the set, then ¤, which code page 437 lacks.
      {{"[Caf", "\xe9\xa4x"}}, kScreenRows, "xterm");
  ASSERT_EQ(run.report, "130 120 same");
  EXPECT_NE(run.output.find("\x1b(0lq\x1b(B[Caf\xe9 \xa3\xbd]\x1b(0qk\x1b(B"), std::string::npos)
      << testing::PrintToString(run.output.substr(0, 120));
}

// In KOI8-R the set's own lines, shades and signs are drawn as themselves,
// single lines beside double ones alike, also where the terminal's line
// drawing is of no use (TERM=ansi); typed in the set they are their codes.
TEST(TerminalFrontEndTest, KOI8RDrawsItsOwnLinesAndShades) {
  const test::TempDir dir("locales");
  if (!testing_pty::MakeLocale(dir, "ru_RU.KOI8-R", "ru_RU", "KOI8-R"))
    GTEST_SKIP() << "localedef cannot make a KOI8-R locale here";
  for (const char* term : {"ansi", "xterm"}) {
    SCOPED_TRACE(term);
    PtyRun run = OnPty(
        [&dir] {
          setenv("LOCPATH", dir.path().c_str(), 1);
          setenv("LC_ALL", "ru_RU.KOI8-R", 1);
          return OnFrontEnd([](TerminalFrontEnd& fe, Machine& m) {
            m.console.Write("\xda\xc4\xc2\xcd\xbf[\xb0\xb1\xb2\xdb\xf8\xfd]");  // ┌─┬═┐[░▒▓█°²]
            std::deque<uint8_t> codes;
            bool pressed = false;
            while (codes.empty() || codes.back() != 'x') fe.Fetch(codes, pressed, FetchMode::kWait);
            std::string r;
            for (uint8_t c : codes) r += std::to_string(c) + ' ';
            return r;
          });
        },
        // ° and ▒ typed in the set.
        {{"\x9d]", "\x9c\x91x"}}, kScreenRows, term);
    EXPECT_EQ(run.report, "248 177 120 same");
    EXPECT_NE(run.output.find("\x82\x80\x88\xa0\x83[\x90\x91\x92\x8d\x9c\x9d]"), std::string::npos)
        << testing::PrintToString(run.output.substr(0, 160));
  }
}

}  // namespace
}  // namespace velmora
