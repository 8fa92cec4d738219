// SPDX-License-Identifier: MIT
// Writing a catalogue into a directory: the files the browser reads are the
// ones replaced, the temporaries stay on the target's file system, and an
// interruption leaves the target as it was or wholly new, with nothing else.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

#include "tool_fixture.h"
#include "tools/catalogue_builder.h"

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

TEST(CatalogueWriter, TemporariesLiveOnTheTargetsOwnFileSystem) {
  // An existing target may be a mount point: the temporaries go inside it. A
  // new one appears in its parent: they go beside it.
  for (bool exists : {true, false}) {
    TempDir dir;
    const fs::path target = dir.path() / "cat";
    if (exists) WriteNamed(Image(3), target, CatalogueFileNames());
    std::vector<std::string> inTarget, inParent;
    std::string message;
    ASSERT_TRUE(WriteCatalogue(Image(2), target.string(), message, [&](int step) {
      if (step != 0) return;
      inParent = Hidden(dir.path());
      if (exists) inTarget = Hidden(target);
    })) << message;
    EXPECT_EQ(inTarget.size(), exists ? 1u : 0u) << exists;
    EXPECT_EQ(inParent.size(), exists ? 0u : 1u) << exists;
    EXPECT_EQ(Hidden(dir.path()).size() + Hidden(target).size(), 0u) << "all removed";
  }
}

// The names and sizes of a snapshot's files, for messages.
std::string Sizes(const std::map<std::string, std::string>& files) {
  std::string out;
  for (const auto& [name, bytes] : files) out += "\n  " + name + " " + std::to_string(bytes.size());
  return out;
}

TEST(CatalogueWriter, AnInterruptedWriteLeavesTheTargetAsItWasOrWhollyNew) {
  // The "fast" style forks at the statement, so the child writes into this
  // test's directory.
  GTEST_FLAG_SET(death_test_style, "fast");
  const CatalogueImage old = Image(3), fresh = Image(2);
  const int lastStep = 2 * static_cast<int>(CatalogueFileNames().size()) - 1;
  struct Case {
    bool exists;
    int step;  // the signal comes after this step
  };
  const Case cases[] = {{true, 0}, {true, 7}, {true, 8}, {true, 12}, {true, lastStep},
                        {false, 0}, {false, 7}};
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    for (const Case& c : cases) {
      TempDir dir;
      // A new target's missing parents are made for the write, and go with it.
      const fs::path target = c.exists ? dir.path() / "cat" : dir.path() / "new" / "cat";
      if (c.exists) WriteNamed(old, target, CatalogueFileNames());
      const auto before = test::Snapshot(dir.path());
      EXPECT_EXIT(
          {
            std::string message;
            WriteCatalogue(fresh, target.string(), message, [&](int step) {
              if (step == c.step) std::raise(sig);
            });
            std::_Exit(0);
          },
          ::testing::KilledBySignal(sig), "")
          << "signal " << sig << " after step " << c.step;
      // Files moved in before the signal are not taken back: the rest follow.
      const bool whollyNew = c.step >= static_cast<int>(CatalogueFileNames().size());
      const auto after = test::Snapshot(dir.path());
      EXPECT_TRUE(after == (whollyNew ? Expected(fresh, CatalogueFileNames()) : before))
          << "signal " << sig << " after step " << c.step << ":" << Sizes(after);
    }
  }
}

// A signal the program was told to ignore (nohup, a background job of a
// shell without job control) is no interruption.
TEST(CatalogueWriter, AnIgnoredSignalDoesNotStopTheWrite) {
  GTEST_FLAG_SET(death_test_style, "fast");
  const CatalogueImage old = Image(3), fresh = Image(2);
  for (int step : {0, 8}) {
    TempDir dir;
    const fs::path target = dir.path() / "cat";
    WriteNamed(old, target, CatalogueFileNames());
    EXPECT_EXIT(
        {
          std::signal(SIGHUP, SIG_IGN);
          std::string message;
          const bool written = WriteCatalogue(fresh, target.string(), message, [&](int s) {
            if (s == step) std::raise(SIGHUP);
          });
          std::_Exit(written ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "")
        << "after step " << step;
    EXPECT_EQ(test::Snapshot(dir.path()), Expected(fresh, CatalogueFileNames())) << step;
  }
}

}  // namespace
}  // namespace velmora
