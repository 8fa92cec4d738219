// SPDX-License-Identifier: MIT
// Writing a catalogue into a directory: the files the browser reads are the
// ones replaced, the temporaries stay on the target's file system, an
// interruption or a SIGKILL at any step leaves the target as it was or
// wholly new (or a record the next write carries out), and a second write
// into a target under way is refused.
#include "tools/encode/catalogue_writer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>

#include "store/open_catalogue.h"
#include "tool_fixture.h"
#include "tools/encode/catalogue_builder.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

CatalogueImage Image(size_t shows) {
  CatalogueSpec spec = test::SmallCatalogue();
  spec.shows.resize(shows);
  CatalogueImage image;
  BuildError error;
  EXPECT_TRUE(BuildCatalogue(spec, image, error)) << error.Message();
  return image;
}

// The snapshot that dir/cat should show holding image, under the given names.
std::map<std::string, std::string> Expected(const CatalogueImage& image,
                                            const std::vector<std::string>& names) {
  std::map<std::string, std::string> files{{"cat", "<dir>"}};
  const auto bytes = ImageFiles(image);
  for (size_t i = 0; i < names.size(); ++i) files["cat/" + names[i]] = *bytes[i];
  return files;
}

std::vector<std::string> Spelled(std::string (*spell)(const std::string&)) {
  std::vector<std::string> names;
  for (const std::string& n : CatalogueFileNames()) names.push_back(spell(n));
  return names;
}

void WriteNamed(const CatalogueImage& image, const fs::path& dir,
                const std::vector<std::string>& names) {
  fs::create_directories(dir);
  const auto bytes = ImageFiles(image);
  for (size_t i = 0; i < names.size(); ++i) test::WriteBytes(dir / names[i], *bytes[i]);
}

TEST(CatalogueWriter, FilesSpelledInAnotherCaseAreReplacedUnderTheirNames) {
  auto lower = [](const std::string& n) {
    std::string s = n;
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  auto mixed = [](const std::string& n) {
    std::string s = n;
    for (size_t i = 1; i < s.size(); i += 2)
      s[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(s[i])));
    return s;
  };
  const CatalogueImage old = Image(3), fresh = Image(2);
  for (auto spell : {+lower, +mixed}) {
    TempDir dir;
    const std::vector<std::string> names = Spelled(spell);
    WriteNamed(old, dir.path() / "cat", names);
    std::string message;
    ASSERT_TRUE(WriteCatalogue(fresh, dir / "cat", message)) << message;
    EXPECT_EQ(test::Snapshot(dir.path()), Expected(fresh, names)) << names[0];
  }

  // Where the exact name exists beside another spelling, the browser reads the
  // exact one, and only that one is replaced.
  TempDir dir;
  WriteNamed(old, dir.path() / "cat", CatalogueFileNames());
  test::WriteBytes(dir.path() / "cat" / "shows.dat", "other");
  std::string message;
  ASSERT_TRUE(WriteCatalogue(fresh, dir / "cat", message)) << message;
  auto want = Expected(fresh, CatalogueFileNames());
  want["cat/shows.dat"] = "other";
  EXPECT_EQ(test::Snapshot(dir.path()), want);
}

// Lists the hidden entries of a directory.
std::vector<std::string> Hidden(const fs::path& dir) {
  std::vector<std::string> found;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string()[0] == '.') found.push_back(e.path().filename().string());
  return found;
}

// What a reader of the catalogue sees: every entry under dir but the hidden
// ones and what they hold.
std::map<std::string, std::string> Visible(const fs::path& dir) {
  std::map<std::string, std::string> files = test::Snapshot(dir);
  std::erase_if(files, [](const auto& entry) {
    for (const auto& part : fs::path(entry.first))
      if (part.string()[0] == '.') return true;
    return false;
  });
  return files;
}

struct Way {
  const char* name;
  bool exists;      // the target exists before the write
  bool fileByFile;  // the switch is made file by file
};
const Way kWays[] = {
    {"exchange", true, false}, {"file by file", true, true}, {"new", false, false}};

TEST(CatalogueWriter, TemporariesLiveOnTheTargetsOwnFileSystem) {
  // A new target appears in its parent, and so does the exchanged one: the
  // temporaries go beside it. File by file (a mount point among the reasons)
  // they go inside.
  for (const Way& way : kWays) {
    TempDir dir;
    const fs::path target = dir.path() / "cat";
    if (way.exists) WriteNamed(Image(3), target, CatalogueFileNames());
    std::vector<std::string> inTarget, inParent;
    std::string message;
    WriteOptions options;
    options.fileByFile = way.fileByFile;
    options.afterStep = [&](WriteStage stage, int file) {
      if (stage != WriteStage::kFileWritten || file != 0) return;
      inParent = Hidden(dir.path());
      if (way.exists) inTarget = Hidden(target);
    };
    ASSERT_TRUE(WriteCatalogue(Image(2), target.string(), message, options)) << message;
    EXPECT_EQ(inTarget.size(), way.fileByFile ? 1u : 0u) << way.name;
    EXPECT_EQ(inParent.size(), way.fileByFile ? 0u : 1u) << way.name;
    EXPECT_EQ(Hidden(dir.path()).size() + Hidden(target).size(), 0u) << "all removed";
  }
}

// The names and sizes of a snapshot's files, for messages.
std::string Sizes(const std::map<std::string, std::string>& files) {
  std::string out;
  for (const auto& [name, bytes] : files) out += "\n  " + name + " " + std::to_string(bytes.size());
  return out;
}

struct Step {
  WriteStage stage;
  int file;
};

// Every step of a write in the given way, in order.
std::vector<Step> Steps(const Way& way) {
  TempDir dir;
  const fs::path target = dir.path() / "cat";
  if (way.exists) WriteNamed(Image(3), target, CatalogueFileNames());
  std::vector<Step> steps;
  WriteOptions options;
  options.fileByFile = way.fileByFile;
  options.afterStep = [&](WriteStage stage, int file) { steps.push_back({stage, file}); };
  std::string message;
  EXPECT_TRUE(WriteCatalogue(Image(2), target.string(), message, options)) << message;
  return steps;
}

// The step from which on the target is new (or, file by file, is finished
// as new by the next write).
bool Decisive(WriteStage stage) {
  return stage == WriteStage::kExchanged || stage == WriteStage::kRecordCommitted ||
         stage == WriteStage::kRenamed;
}

TEST(CatalogueWriter, AnInterruptedWriteLeavesTheTargetAsItWasOrWhollyNew) {
  // The "fast" style forks at the statement, so the child writes into this
  // test's directory.
  GTEST_FLAG_SET(death_test_style, "fast");
  const CatalogueImage old = Image(3), fresh = Image(2);
  for (const Way& way : kWays) {
    bool decided = false;
    for (const Step& step : Steps(way)) {
      decided = decided || Decisive(step.stage);
      for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        TempDir dir;
        // A new target's missing parents are made for the write, and go with it.
        const fs::path target = way.exists ? dir.path() / "cat" : dir.path() / "new" / "cat";
        if (way.exists) WriteNamed(old, target, CatalogueFileNames());
        const auto before = test::Snapshot(dir.path());
        WriteOptions options;
        options.fileByFile = way.fileByFile;
        options.afterStep = [&](WriteStage stage, int file) {
          if (stage == step.stage && file == step.file) std::raise(sig);
        };
        EXPECT_EXIT(
            {
              std::string message;
              WriteCatalogue(fresh, target.string(), message, options);
              std::_Exit(0);
            },
            ::testing::KilledBySignal(sig), "")
            << way.name << ": signal " << sig << " after step " << static_cast<int>(step.stage);
        // Once the switch has begun, it is finished.
        const auto after = test::Snapshot(decided ? target.parent_path() : dir.path());
        const auto want = decided ? Expected(fresh, CatalogueFileNames()) : before;
        EXPECT_TRUE(after == want) << way.name << ": signal " << sig << " after step "
                                   << static_cast<int>(step.stage) << ":" << Sizes(after);
      }
    }
  }
}

// A SIGKILL (or a power cut) at any step: a reader sees the old catalogue
// or the new one, or, while a file-by-file switch is cut short, its record,
// which the next write carries out before anything else; and the write
// after that leaves nothing hidden behind.
TEST(CatalogueWriter, AWriteKilledAtAnyStepIsFinishedOrUndoneByTheNext) {
  GTEST_FLAG_SET(death_test_style, "fast");
  const CatalogueImage old = Image(3), fresh = Image(2), third = Image(1);
  for (const Way& way : kWays) {
    bool decided = false;
    int moved = 0;  // file by file: how many files are in place
    for (const Step& step : Steps(way)) {
      decided = decided || Decisive(step.stage);
      if (step.stage == WriteStage::kFileMoved) moved = step.file + 1;
      TempDir dir;
      const fs::path target = dir.path() / "cat";
      if (way.exists) WriteNamed(old, target, CatalogueFileNames());
      test::WriteBytes(dir.path() / "NOTES", "beside");
      const auto before = Visible(dir.path());
      const std::string where = std::string(way.name) + " after step " +
                                std::to_string(static_cast<int>(step.stage)) + "/" +
                                std::to_string(step.file);
      auto killAt = [](Step at) {
        WriteOptions options;
        options.afterStep = [at](WriteStage stage, int file) {
          if (stage == at.stage && file == at.file) std::raise(SIGKILL);
        };
        return options;
      };
      WriteOptions options = killAt(step);
      options.fileByFile = way.fileByFile;
      EXPECT_EXIT(
          {
            std::string message;
            WriteCatalogue(fresh, target.string(), message, options);
            std::_Exit(0);
          },
          ::testing::KilledBySignal(SIGKILL), "")
          << where;

      auto want = decided ? Expected(fresh, CatalogueFileNames()) : before;
      want["NOTES"] = "beside";
      const bool recorded = CatalogueSwitchInterrupted(target.string());
      EXPECT_EQ(recorded, decided && way.fileByFile && step.stage != WriteStage::kRecordRemoved)
          << where;
      if (!recorded) {
        EXPECT_EQ(Visible(dir.path()), want) << where << Sizes(Visible(dir.path()));
      } else {
        // The files moved so far are new, the others old.
        auto mixed = Expected(old, CatalogueFileNames());
        const auto bytes = ImageFiles(fresh);
        for (int i = 0; i < moved; ++i)
          mixed["cat/" + CatalogueFileNames()[static_cast<size_t>(i)]] =
              *bytes[static_cast<size_t>(i)];
        mixed["NOTES"] = "beside";
        EXPECT_EQ(Visible(dir.path()), mixed) << where;
      }

      // The next write finishes the switch and clears what the killed one
      // left before it writes a file: killed at its first step, it leaves
      // the new catalogue (or the old one) and only its own hidden directory.
      const Step first = Steps(Way{way.name, true, way.fileByFile}).front();
      WriteOptions next = killAt(first);
      next.fileByFile = way.fileByFile;
      if (fs::exists(target)) {
        EXPECT_EXIT(
            {
              std::string message;
              WriteCatalogue(third, target.string(), message, next);
              std::_Exit(0);
            },
            ::testing::KilledBySignal(SIGKILL), "")
            << where;
        EXPECT_EQ(Visible(dir.path()), want) << where;
        EXPECT_FALSE(CatalogueSwitchInterrupted(target.string())) << where;
        EXPECT_EQ(Hidden(dir.path()).size() + Hidden(target).size(), 1u) << where;
      }
      std::string message;
      ASSERT_TRUE(WriteCatalogue(third, target.string(), message)) << where << ": " << message;
      auto last = Expected(third, CatalogueFileNames());
      last["NOTES"] = "beside";
      EXPECT_EQ(test::Snapshot(dir.path()), last) << where << Sizes(test::Snapshot(dir.path()));
    }
  }
}

// A write under way, stopped in a child process after its first file, holds
// an existing target: a second write into it is refused, and changes
// nothing; killed, the first leaves hidden directories that the next write
// removes. Into a target that does not exist yet, writes do not hold each
// other up: the second makes the target, and the first, let go on, finds it
// there and replaces it whole.
TEST(CatalogueWriter, ASecondWriteIntoTheSameTargetIsRefused) {
  const CatalogueImage old = Image(3), fresh = Image(2), other = Image(1);
  for (const Way& way : kWays) {
    TempDir dir;
    const fs::path target = dir.path() / "cat";
    if (way.exists) WriteNamed(old, target, CatalogueFileNames());
    int ready[2], resume[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(resume), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      WriteOptions options;
      options.fileByFile = way.fileByFile;
      bool stopped = false;
      options.afterStep = [&](WriteStage stage, int file) {
        if (stopped || stage != WriteStage::kFileWritten || file != 0) return;
        stopped = true;
        char c = 'x';
        if (::write(ready[1], &c, 1) != 1 || ::read(resume[0], &c, 1) != 1) std::_Exit(2);
      };
      std::string message;
      std::_Exit(WriteCatalogue(fresh, target.string(), message, options) ? 0 : 1);
    }
    ::close(ready[1]);
    ::close(resume[0]);
    char c = 'x';
    ASSERT_EQ(::read(ready[0], &c, 1), 1) << way.name;
    ::close(ready[0]);
    const auto before = test::Snapshot(dir.path());
    std::string message;
    int status = 0;
    if (!way.exists) {
      ASSERT_TRUE(WriteCatalogue(other, target.string(), message)) << message;
      EXPECT_EQ(Visible(dir.path()), Expected(other, CatalogueFileNames()));
      ASSERT_EQ(::write(resume[1], &c, 1), 1);
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
      EXPECT_EQ(test::Snapshot(dir.path()), Expected(fresh, CatalogueFileNames()));
      ::close(resume[1]);
      continue;
    }
    EXPECT_FALSE(WriteCatalogue(other, target.string(), message)) << way.name;
    EXPECT_EQ(message, "another build is writing into " + target.string() +
                           "; try again when it has finished")
        << way.name;
    EXPECT_EQ(test::Snapshot(dir.path()), before) << way.name;

    ::kill(child, SIGKILL);
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::close(resume[1]);
    EXPECT_EQ(Hidden(way.fileByFile ? target : dir.path()).size(), 1u) << way.name;
    ASSERT_TRUE(WriteCatalogue(other, target.string(), message)) << way.name << ": " << message;
    EXPECT_EQ(test::Snapshot(dir.path()), Expected(other, CatalogueFileNames())) << way.name;
  }
}

// The exchanged directory takes the target's other entries (the same files,
// by hard links), its permissions, and its place behind a symbolic link.
// A directory inside the target cannot be linked: the switch is then made
// file by file, and the directory stays.
TEST(CatalogueWriter, TheTargetKeepsItsOtherEntriesPermissionsAndLinks) {
  TempDir dir;
  const fs::path real = dir.path() / "real";
  WriteNamed(Image(3), real, CatalogueFileNames());
  test::WriteBytes(real / "NOTES.TXT", "kept");
  fs::create_symlink("NOTES.TXT", real / "notes");
  fs::create_directory_symlink("real", dir.path() / "cat");
  ASSERT_EQ(::chmod(real.c_str(), 0750), 0);
  struct stat notes {};
  ASSERT_EQ(::stat((real / "NOTES.TXT").c_str(), &notes), 0);

  std::vector<WriteStage> stages;
  WriteOptions options;
  options.afterStep = [&](WriteStage stage, int) { stages.push_back(stage); };
  std::string message;
  ASSERT_TRUE(WriteCatalogue(Image(2), dir / "cat", message, options)) << message;
  EXPECT_NE(std::find(stages.begin(), stages.end(), WriteStage::kExchanged), stages.end());
  EXPECT_TRUE(fs::is_symlink(dir.path() / "cat"));
  auto want = Expected(Image(2), CatalogueFileNames());
  want.erase("cat");
  std::map<std::string, std::string> got;
  for (const auto& [name, bytes] : test::Snapshot(real)) got["cat/" + name] = bytes;
  want["cat/NOTES.TXT"] = "kept";
  EXPECT_EQ(got, want);  // (the snapshot names the link "notes" by what it points to)
  struct stat after {};
  ASSERT_EQ(::stat((real / "NOTES.TXT").c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, notes.st_ino) << "the same file, not a copy";
  EXPECT_EQ(fs::read_symlink(real / "notes"), "NOTES.TXT");
  ASSERT_EQ(::stat(real.c_str(), &after), 0);
  EXPECT_EQ(after.st_mode & 07777, 0750u);

  fs::create_directory(real / "old");
  test::WriteBytes(real / "old" / "a", "a");
  stages.clear();
  ASSERT_TRUE(WriteCatalogue(Image(1), dir / "cat", message, options)) << message;
  EXPECT_EQ(std::find(stages.begin(), stages.end(), WriteStage::kExchanged), stages.end());
  EXPECT_NE(std::find(stages.begin(), stages.end(), WriteStage::kRecordCommitted), stages.end());
  EXPECT_EQ(test::ReadBytes(real / "old" / "a"), "a");
  EXPECT_EQ(test::ReadBytes(real / "SHOWS.DAT"), Image(1).shows);
  EXPECT_EQ(Hidden(real).size() + Hidden(dir.path()).size(), 0u);
}

// A record of a switch that this program did not write is not guessed at:
// the write is refused, saying what to do, and nothing changes.
TEST(CatalogueWriter, ARecordThatCannotBeReadStopsTheWrite) {
  for (const std::string& record :
       {std::string("garbage\n"), std::string("velmora switch 1\nforward\ntemp ../x\nend\n")}) {
    TempDir dir;
    const fs::path target = dir.path() / "cat";
    WriteNamed(Image(3), target, CatalogueFileNames());
    test::WriteBytes(target / ".velmora-switch", record);
    const auto before = test::Snapshot(dir.path());
    std::string message;
    EXPECT_FALSE(WriteCatalogue(Image(2), target.string(), message));
    EXPECT_EQ(message, (target / ".velmora-switch").string() +
                           ": not a record of a switch that this program wrote; the catalogue "
                           "may mix two builds: remove that file and build again");
    EXPECT_EQ(test::Snapshot(dir.path()), before);
    EXPECT_TRUE(CatalogueSwitchInterrupted(target.string()));
  }
}

// A signal the program was told to ignore (nohup, a background job of a
// shell without job control) is no interruption.
TEST(CatalogueWriter, AnIgnoredSignalDoesNotStopTheWrite) {
  GTEST_FLAG_SET(death_test_style, "fast");
  const CatalogueImage old = Image(3), fresh = Image(2);
  for (WriteStage step : {WriteStage::kFileWritten, WriteStage::kExchanged}) {
    TempDir dir;
    const fs::path target = dir.path() / "cat";
    WriteNamed(old, target, CatalogueFileNames());
    EXPECT_EXIT(
        {
          std::signal(SIGHUP, SIG_IGN);
          std::string message;
          WriteOptions options;
          options.afterStep = [&](WriteStage stage, int) {
            if (stage == step) std::raise(SIGHUP);
          };
          const bool written = WriteCatalogue(fresh, target.string(), message, options);
          std::_Exit(written ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "")
        << "after step " << static_cast<int>(step);
    EXPECT_EQ(test::Snapshot(dir.path()), Expected(fresh, CatalogueFileNames()))
        << static_cast<int>(step);
  }
}

// DIR is resolved as the readers resolve it, through the file system: with
// A/lnk a link to ../B/x, "A/lnk/.." is B, and a write for it replaces the
// catalogue that a reader opens for the same argument, never A's. A ".."
// beyond a missing directory leads nowhere yet, and is refused.
TEST(CatalogueWriter, DirIsTheDirectoryTheReadersOpen) {
  struct Case {
    std::string given;
    std::string written;  // relative to the test's directory; empty: refused
  } const cases[] = {
      {"A/lnk/..", "B"},         {"A/lnk/../", "B"},
      {"A/lnk/../new", "B/new"}, {"A/lnk/../x/../new/deeper", "B/new/deeper"},
      {"A/gone/../new", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    TempDir dir;
    WriteNamed(Image(3), dir.path() / "A", CatalogueFileNames());
    fs::create_directories(dir.path() / "B" / "x");
    fs::create_directory_symlink("../B/x", dir.path() / "A" / "lnk");
    const auto beforeA = test::Snapshot(dir.path() / "A");
    const std::string given = (dir.path() / c.given).string();
    std::string message;
    const bool written = WriteCatalogue(Image(2), given, message);
    EXPECT_EQ(test::Snapshot(dir.path() / "A"), beforeA) << "A changed";
    if (c.written.empty()) {
      EXPECT_FALSE(written);
      EXPECT_NE(message.find(given), std::string::npos) << message;
      EXPECT_FALSE(fs::exists(dir.path() / "A" / "gone"));
      continue;
    }
    ASSERT_TRUE(written) << message;
    std::map<std::string, std::string> got;
    for (const auto& [name, bytes] : test::Snapshot(dir.path() / c.written))
      if (name.find('/') == std::string::npos && fs::is_regular_file(dir.path() / c.written / name))
        got["cat/" + name] = bytes;
    auto want = Expected(Image(2), CatalogueFileNames());
    want.erase("cat");
    EXPECT_EQ(got, want);
    DataFiles files;
    std::string error;
    ASSERT_TRUE(OpenCatalogueReadOnly(files, given, error)) << error;
    EXPECT_EQ(files.shows.file.Size(), 2 * 18) << "the reader opens what was written";
    CloseDataFiles(files);
  }
}

}  // namespace
}  // namespace velmora
