// SPDX-License-Identifier: MIT
// The program's start and ends on the headless front end: the data file set
// (created where missing, never changed), the exit codes and what each end
// leaves on the screen.
#include "app/program.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "shell/logo.h"
#include "support/headless.h"
#include "support/temp_dir.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

const char* const kFileNames[] = {"SHOWS.DAT",    "STARS.DAT", "DESCPT.DAT",   "TITLES.DAT",
                                  "DIRECTOR.DAT", "STARS.IDX", "DIRECTOR.IDX", "TITLES.IDX"};

std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void WriteBytes(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

class ProgramTest : public ::testing::Test {
 protected:
  // ProblemAsUser reads below dir as another user, who must be let through.
  void SetUp() override { fs::permissions(dir, fs::perms::others_exec, fs::perm_options::add); }
  // Title screen key, then Q for the browser.
  int Run(int mode = kModeColour) {
    keys.Key(' ').Key('q');
    machine = std::make_unique<Machine>(keys, nullptr, mode);
    return RunProgram(*machine, dir.string());
  }
  std::map<std::string, std::string> Snapshot() const {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(dir))
      out[e.path().filename()] = ReadBytes(e.path());
    return out;
  }

  test::TempDir temp{"app"};
  fs::path dir = temp.path();
  HeadlessKeys keys;
  std::unique_ptr<Machine> machine;
};

TEST_F(ProgramTest, AnEmptyDirectoryGetsTheEightFilesAndTheProgramQuitsWithZero) {
  EXPECT_EQ(Run(), 0);
  auto files = Snapshot();
  ASSERT_EQ(files.size(), 8u);
  for (const char* name : kFileNames) {
    std::string want = (std::string(name) == "STARS.DAT" || std::string(name) == "TITLES.DAT" ||
                        std::string(name) == "DIRECTOR.DAT")
                           ? std::string(2, '\0')
                           : std::string();
    EXPECT_EQ(files[name], want) << name;
  }
  // The exit screen: the logo below an empty row, on the saved attribute.
  const TextScreen& s = machine->screen;
  EXPECT_EQ(RowText(s, 0), "");
  EXPECT_EQ(RowText(s, 1), LogoRows()[0]);
  EXPECT_EQ(RowText(s, 6), LogoRows()[5]);
  EXPECT_EQ(s.At(0, 1).attr, 0x0C);
  EXPECT_EQ(machine->console.WhereY(), 10);
}

TEST_F(ProgramTest, ExistingFilesStayByteForByteAndOnlyTheMissingOneIsCreated) {
  std::map<std::string, std::string> before;
  for (const char* name : kFileNames) {
    if (std::string(name) == "SHOWS.DAT") continue;
    before[name] = std::string("\x05\x01\x02\x03\x04\x05", 6) + name;
    WriteBytes(dir / name, before[name]);
  }
  EXPECT_EQ(Run(), 0);
  auto after = Snapshot();
  ASSERT_EQ(after.size(), 8u);
  for (const auto& [name, bytes] : before) EXPECT_EQ(after[name], bytes) << name;
  EXPECT_EQ(after["SHOWS.DAT"], "");
}

TEST_F(ProgramTest, LowerCaseFilesAreUsedAndNotCreatedAgain) {
  WriteBytes(dir / "shows.dat", std::string(18, '\0'));
  WriteBytes(dir / "Titles.Dat", std::string("\0\0\x01z", 4));
  EXPECT_EQ(Run(), 0);
  auto files = Snapshot();
  EXPECT_EQ(files.size(), 8u);
  EXPECT_EQ(files.count("SHOWS.DAT"), 0u);
  EXPECT_EQ(files.count("TITLES.DAT"), 0u);
  EXPECT_EQ(files["shows.dat"], std::string(18, '\0'));
}

TEST_F(ProgramTest, ReadOnlyFilesAndDirectoryAreReadAndLeftAlone) {
  for (const char* name : kFileNames) {
    WriteBytes(dir / name, std::string(name).find(".DAT") != std::string::npos &&
                                   std::string(name) != "SHOWS.DAT" &&
                                   std::string(name) != "DESCPT.DAT"
                               ? std::string(2, '\0')
                               : std::string());
    fs::permissions(dir / name, fs::perms::owner_read | fs::perms::group_read);
  }
  fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
  auto before = Snapshot();
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(ProgramTest, AFifoInPlaceOfADataFileIsLeftUnopenedAndNotWaitedOn) {
  ASSERT_EQ(::mkfifo((dir / "SHOWS.DAT").c_str(), 0644), 0);
  ::alarm(10);  // an open that waits for a writer ends the test run instead of hanging it
  EXPECT_EQ(Run(), 0);
  ::alarm(0);
  EXPECT_TRUE(fs::is_fifo(dir / "SHOWS.DAT"));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 8);
}

// How many of the process's open files are in dir.
int OpenFilesIn(const fs::path& dir) {
  int n = 0;
  for (const auto& e : fs::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    if (fs::read_symlink(e.path(), ec).parent_path() == dir) ++n;
  }
  return n;
}

TEST_F(ProgramTest, OutOfMemoryEndsWith100AndTheExitHookHasClosedTheFiles) {
  WriteBytes(dir / "TITLES.DAT", std::string("\0\0\x01z", 4));
  // No heap for even one entry of the title list the browser starts with.
  keys.Key(' ').Key(' ');
  machine = std::make_unique<Machine>(keys, nullptr, kModeColour, 0);
  // An exit hook from before the start runs after the data files' own.
  int openAtEarlierHook = -1;
  machine->process.AddExitHook([&] { openAtEarlierHook = OpenFilesIn(fs::canonical(dir)); });
  EXPECT_EQ(RunProgram(*machine, dir.string()), 100);
  EXPECT_TRUE(keys.Empty());                    // the title screen's key and the box's
  EXPECT_EQ(RowText(machine->screen, 15), "");  // the box is cleared away
  EXPECT_EQ(openAtEarlierHook, 0);
}

TEST_F(ProgramTest, CtrlBreakAtTheTitleScreenEndsWith255AndKeepsTheScreen) {
  keys.Break();
  machine = std::make_unique<Machine>(keys, nullptr, kModeColour);
  EXPECT_EQ(RunProgram(*machine, dir.string()), 255);
  const TextScreen& s = machine->screen;
  EXPECT_EQ(s.At(3, 0).ch, '[');   // the frame is still there
  EXPECT_EQ(s.At(1, 20).ch, '^');  // "^C" below the prompt, in the InnerWindow
  EXPECT_EQ(s.At(2, 20).ch, 'C');
}

TEST_F(ProgramTest, MonochromeStartDrawsTheFrameInWhite) {
  keys.Break();
  machine = std::make_unique<Machine>(keys, nullptr, kModeMono);
  EXPECT_EQ(RunProgram(*machine, dir.string()), 255);
  EXPECT_EQ(machine->screen.At(0, 0).attr, 0x1F);
  EXPECT_EQ(machine->console.CursorType(), kCursorHidden);
}

// CatalogueProblem as an ordinary user sees it, whom a mode of 000 keeps out:
// in a child process that, run as root, first takes the ids of the user
// nobody. Empty optional where no such user can be taken.
std::optional<std::string> ProblemAsUser(const fs::path& dir) {
  int out[2];
  if (::pipe(out) != 0) return std::nullopt;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(out[0]);
    if (::geteuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
      ::_exit(3);
    const std::string problem = CatalogueProblem(dir.string());
    const bool written =
        ::write(out[1], problem.data(), problem.size()) == static_cast<ssize_t>(problem.size());
    ::_exit(written ? 0 : 4);
  }
  ::close(out[1]);
  std::string problem;
  char buf[512];
  for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;)
    problem.append(buf, static_cast<size_t>(n));
  ::close(out[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return problem;
}

// A catalogue that is there but cannot be read is named with the reason, and
// so is a FIFO, directory or device in place of a file; a missing file and a
// read-only one are no reason (the first is created where it can be).
TEST_F(ProgramTest, AnUnreadableCatalogueIsNamedWithTheReason) {
  using P = fs::perms;
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> make;
    std::string part;  // what the message names, below the case's directory; "-" for nothing
    const char* reason;
  };
  const auto all = [](const fs::path& d, P mode) {
    for (const char* name : kFileNames) WriteBytes(d / name, "");
    for (const char* name : kFileNames) fs::permissions(d / name, mode);
  };
  const Case cases[] = {
      {"a file of mode 000",
       [&](const fs::path& d) {
         all(d, P::owner_read | P::others_read);
         fs::permissions(d / "STARS.IDX", P::none);
       },
       "/STARS.IDX", "Permission denied"},
      {"a file in lower case",
       [](const fs::path& d) {
         WriteBytes(d / "titles.dat", "");
         fs::permissions(d / "titles.dat", P::none);
       },
       "/titles.dat", "Permission denied"},
      {"a dangling link",
       [](const fs::path& d) { fs::create_symlink(d / "gone", d / "SHOWS.DAT"); }, "/SHOWS.DAT",
       "No such file or directory"},
      {"a directory of mode 000", [](const fs::path& d) { fs::permissions(d, P::none); }, "",
       "Permission denied"},
      {"a directory that cannot be listed",
       [](const fs::path& d) {
         fs::permissions(d, P::owner_all | P::others_exec | P::others_write);
       },
       "", "Permission denied"},
      {"a directory that cannot be searched",
       [](const fs::path& d) { fs::permissions(d, P::owner_all | P::others_read); }, "",
       "Permission denied"},
      {"an empty directory", [](const fs::path&) {}, "-", ""},
      {"a read-only empty directory",
       [](const fs::path& d) {
         fs::permissions(d, P::owner_read | P::owner_exec | P::others_read | P::others_exec);
       },
       "-", ""},
      {"read-only files", [&](const fs::path& d) { all(d, P::owner_read | P::others_read); }, "-",
       ""},
      // Refused as the catalogue tool refuses them, and a FIFO without
      // waiting for a writer.
      {"a fifo", [](const fs::path& d) { ::mkfifo((d / "SHOWS.DAT").c_str(), 0644); }, "/SHOWS.DAT",
       "not a regular file"},
      {"a directory", [](const fs::path& d) { fs::create_directory(d / "stars.idx"); },
       "/stars.idx", "not a regular file"},
      {"a link to a device",
       [](const fs::path& d) { fs::create_symlink("/dev/null", d / "DESCPT.DAT"); }, "/DESCPT.DAT",
       "not a regular file"},
  };
  int n = 0;
  for (const Case& c : cases) {
    const fs::path d = dir / ("case-" + std::to_string(n++));
    fs::create_directories(d);
    fs::permissions(d, P::owner_all | P::others_read | P::others_exec);
    c.make(d);
    const std::optional<std::string> problem = ProblemAsUser(d);
    fs::permissions(d, P::owner_all, fs::perm_options::add);
    if (!problem) GTEST_SKIP() << "no ordinary user to read as";
    if (c.part == "-") {
      EXPECT_EQ(*problem, "") << c.what;
    } else {
      EXPECT_EQ(*problem, "cannot read '" + d.string() + c.part + "': " + c.reason) << c.what;
    }
  }
  // A name is shown with its control characters escaped, on one line.
  const fs::path odd = dir / "odd\nname";
  fs::create_directories(odd);
  fs::permissions(odd, P::none);
  const std::optional<std::string> problem = ProblemAsUser(odd);
  ASSERT_TRUE(problem);
  EXPECT_EQ(*problem,
            "cannot read '" + (dir / "odd<U+000A>name").string() + "': Permission denied");
}

}  // namespace
}  // namespace velmora
