// SPDX-License-Identifier: MIT
// Opening the eight files while a build exchanges another directory into the
// catalogue's place: every set opened comes whole from one of the two.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "platform/pc/process.h"
#include "store/data_files.h"
#include "store/open_catalogue.h"
#include "support/temp_dir.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

constexpr std::array<const char*, 8> kNames = {"SHOWS.DAT",    "STARS.DAT",    "DESCPT.DAT",
                                               "TITLES.DAT",   "DIRECTOR.DAT", "STARS.IDX",
                                               "DIRECTOR.IDX", "TITLES.IDX"};

// The first byte of each file: 'A' or 'B' for the set it came from.
std::string SetsOf(DataFiles& files) {
  std::string sets;
  for (DataFile* f :
       {&files.shows, &files.stars, &files.descriptions, &files.titles, &files.directors,
        &files.starsIndex, &files.directorIndex, &files.titlesIndex}) {
    uint8_t byte = '?';
    f->file.ReadAt(0, &byte, 1);
    sets += static_cast<char>(byte);
  }
  return sets;
}

bool OneSet(const std::string& sets) {
  return sets == std::string(8, 'A') || sets == std::string(8, 'B');
}

class OpenSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char set : {'A', 'B'}) {
      const fs::path dir = root_.path() / std::string(1, set);
      fs::create_directories(dir);
      for (const char* name : kNames) std::ofstream(dir / name, std::ios::binary) << set << set;
    }
    if (::syscall(SYS_renameat2, AT_FDCWD, Catalogue().c_str(), AT_FDCWD, Other().c_str(),
                  RENAME_EXCHANGE) != 0)
      GTEST_SKIP() << "this file system cannot exchange directories";
  }

  std::string Catalogue() const { return root_ / "A"; }
  std::string Other() const { return root_ / "B"; }

  // Opens the set at Catalogue() `times` times with open while the two
  // directories change places as fast as they can, and counts the mixed sets.
  int MixedWhileExchanging(int times, const std::function<std::string()>& open) {
    std::atomic<bool> done{false};
    std::thread exchanger([&] {
      while (!done)
        ::syscall(SYS_renameat2, AT_FDCWD, Catalogue().c_str(), AT_FDCWD, Other().c_str(),
                  RENAME_EXCHANGE);
    });
    int mixed = 0;
    for (int i = 0; i < times; ++i)
      if (!OneSet(open())) ++mixed;
    done = true;
    exchanger.join();
    return mixed;
  }

  test::TempDir root_{"open-set"};
};

TEST_F(OpenSetTest, TheBrowsersSetComesFromOneDirectory) {
  const int mixed = MixedWhileExchanging(3000, [&] {
    Process process;
    DataFiles files;
    OpenDataFiles(files, process, Catalogue());
    std::string sets = SetsOf(files);
    CloseDataFiles(files);
    return sets;
  });
  EXPECT_EQ(mixed, 0);
}

TEST_F(OpenSetTest, TheToolsSetComesFromOneDirectory) {
  const int mixed = MixedWhileExchanging(3000, [&] {
    DataFiles files;
    std::string error;
    if (!OpenCatalogueReadOnly(files, Catalogue(), error)) return error;
    std::string sets = SetsOf(files);
    CloseDataFiles(files);
    return sets;
  });
  EXPECT_EQ(mixed, 0);
}

}  // namespace
}  // namespace velmora
