// SPDX-License-Identifier: MIT
// The command line: the catalogue directory operand, looked up before the
// program starts, and the refusals with their messages.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using Action = CommandLine::Action;

class CommandLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(root / "catalogue");
    fs::create_directories(root / "-dashed");
    fs::create_directories(root / "--no-mouse");
    std::ofstream(root / "SHOWS.DAT") << "";
    fs::create_directory_symlink(root / "catalogue", root / "linked");
    fs::create_symlink(root / "gone", root / "dangling");
  }
  std::string At(const char* name) const { return (root / name).string(); }

  test::TempDir temp{"cmdline"};
  fs::path root = temp.path();
};

TEST_F(CommandLineTest, TheOperandNamesTheDirectoryToBrowse) {
  struct Case {
    std::vector<std::string> args;
    std::string dir;
    // Rows that leave this out expect the mouse to stay on.
    bool mouse = true;
  };
  // After "--" an argument is an operand even if it looks like an option: {"--", "--no-mouse"}
  // browses the directory of that name with the mouse still on. The directory is expected back as
  // typed, with its trailing slash kept and a link not resolved.
  const Case cases[] = {
      {{}, "."},
      {{"--no-mouse"}, ".", false},
      {{"--no-mouse", At("catalogue")}, At("catalogue"), false},
      {{At("catalogue"), "--no-mouse"}, At("catalogue"), false},
      {{"--", "--no-mouse"}, "--no-mouse"},
      {{At("catalogue")}, At("catalogue")},
      {{At("catalogue") + "/"}, At("catalogue") + "/"},
      {{At("linked")}, At("linked")},
      {{"--", "-dashed"}, "-dashed"},
      {{"--", At("catalogue")}, At("catalogue")},
  };
  // "-dashed" is relative: it is looked up from the current directory.
  fs::path before = fs::current_path();
  // "--no-mouse" is relative too, and both exist only under root.
  fs::current_path(root);
  for (const Case& c : cases) {
    CommandLine line = ReadCommandLine(c.args);
    EXPECT_EQ(line.action, Action::kBrowse) << c.dir << ": " << line.problem;
    EXPECT_EQ(line.dir, c.dir);
    EXPECT_EQ(line.mouse, c.mouse) << c.dir;
  }
  // The current directory belongs to the whole process, and TearDown deletes root, so it must be
  // left before the test ends.
  fs::current_path(before);
}

TEST_F(CommandLineTest, HelpAndVersionStandAlone) {
  EXPECT_EQ(ReadCommandLine({"--help"}).action, Action::kHelp);
  EXPECT_EQ(ReadCommandLine({"-h"}).action, Action::kHelp);
  EXPECT_EQ(ReadCommandLine({"--version"}).action, Action::kVersion);
  const std::string usage = VelmoraUsage();
  EXPECT_NE(usage.find("usage: velmora [--no-mouse] [--] [DIR]\n"), std::string::npos);
  // Where a user who sees an empty catalogue finds one.
  EXPECT_NE(usage.find("velmora " VELMORA_DEMO_DIR "\n"), std::string::npos) << usage;
  // A terminal of 80 columns shows every line whole.
  std::size_t start = 0;
  for (std::size_t end; (end = usage.find('\n', start)) != std::string::npos; start = end + 1)
    EXPECT_LE(end - start, 80u) << usage.substr(start, end - start);
  // The keys a list user reaches for, beside the ones the help line shows.
  for (const char* key : {"Home", "End", "Esc", "Backspace", "F1", "?", "n and N", "/"})
    EXPECT_NE(usage.find(key), std::string::npos) << key;
}

TEST_F(CommandLineTest, AnOperandThatIsNoDirectoryIsOneLineWithoutTheUsage) {
  struct Case {
    std::string dir;
    std::string problem;
  };
  const Case cases[] = {
      {At("missing"), "cannot browse '" + At("missing") + "': no such directory"},
      {At("SHOWS.DAT"), "cannot browse '" + At("SHOWS.DAT") + "': not a directory"},
      {At("SHOWS.DAT") + "/x", "cannot browse '" + At("SHOWS.DAT") + "/x': no such directory"},
      {At("dangling"), "cannot browse '" + At("dangling") + "': no such directory"},
      {"", "cannot browse '': no such directory"},
      // A control character in the name would break the line or reach the
      // terminal as a command, a bidirectional control reorder the line, a
      // byte that is not UTF-8 start a sequence of a terminal's own.
      {At("bad\nname\x1b[2J"),
       "cannot browse '" + At("bad<U+000A>name<U+001B>[2J") + "': no such directory"},
      {At("abc\u202Edef\u2066"),
       "cannot browse '" + At("abc<U+202E>def<U+2066>") + "': no such directory"},
      {At("x\x9B"
          "1m\xC2\x9B"),
       "cannot browse '" + At("x<0x9B>1m<U+009B>") + "': no such directory"},
  };
  for (const Case& c : cases) {
    CommandLine line = ReadCommandLine({c.dir});
    EXPECT_EQ(line.action, Action::kRefuse) << c.dir;
    EXPECT_EQ(line.problem, c.problem);
    EXPECT_FALSE(line.pointToHelp) << c.dir;
  }
  EXPECT_FALSE(fs::exists(root / "missing"));  // looked up, never made
}

TEST_F(CommandLineTest, UnknownOptionsAndExtraOperandsPointToTheHelp) {
  struct Case {
    std::vector<std::string> args;
    std::string problem;
  };
  const Case cases[] = {
      {{"-x"}, "unexpected argument '-x'"},
      {{"-h", "extra"}, "unexpected argument '-h'"},
      {{"-"}, "unexpected argument '-'"},
      {{"--help", "extra"}, "unexpected argument '--help'"},
      {{At("catalogue"), "--version"}, "unexpected argument '--version'"},
      {{At("catalogue"), At("linked")}, "unexpected argument '" + At("linked") + "'"},
      {{At("missing"), At("catalogue")}, "unexpected argument '" + At("catalogue") + "'"},
  };
  for (const Case& c : cases) {
    CommandLine line = ReadCommandLine(c.args);
    EXPECT_EQ(line.action, Action::kRefuse);
    EXPECT_EQ(line.problem, c.problem);
    EXPECT_TRUE(line.pointToHelp);
  }
}

}  // namespace
}  // namespace velmora
