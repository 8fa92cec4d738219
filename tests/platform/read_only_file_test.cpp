// SPDX-License-Identifier: MIT
// Reads of a catalogue file on disk: every pattern of reads gives the file's
// bytes, a look-up by position reads only its own bytes, and a file cut short
// while open reads as ending there.
#include "platform/files/read_only_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace velmora {
namespace {

constexpr int64_t kBlock = 64 * 1024;
constexpr int64_t kSize = 3 * kBlock + 1234;

class ReadOnlyFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::mt19937 rng(7);
    bytes_.resize(kSize);
    for (uint8_t& b : bytes_) b = static_cast<uint8_t>(rng());
    std::ofstream(dir_ / "DATA.BIN", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes_.data()), kSize);
    ASSERT_TRUE(file_.Open(dir_.path().string(), "DATA.BIN"));
  }

  // Reads n bytes at pos and checks them against the file's, up to `end`.
  void ExpectRead(int64_t pos, size_t n, int64_t end = kSize) {
    std::vector<uint8_t> out(n + 1, 0xEE);
    const size_t got = file_.ReadAt(pos, out.data(), n);
    const int64_t want =
        pos < 0 || pos >= end ? 0 : std::min<int64_t>(static_cast<int64_t>(n), end - pos);
    ASSERT_EQ(got, static_cast<size_t>(want)) << "at " << pos << ", " << n << " bytes";
    EXPECT_TRUE(
        std::equal(out.begin(), out.begin() + want, bytes_.begin() + std::max<int64_t>(pos, 0)))
        << "at " << pos << ", " << n << " bytes";
    EXPECT_EQ(out[got], 0xEE) << "written past what was read, at " << pos;
  }

  test::TempDir dir_{"read-only-file"};
  std::vector<uint8_t> bytes_;
  ReadOnlyFile file_;
};

// A pass, a look-up far away, a pass again: the block a pass reads and the
// look-ups between must never mix their bytes.
TEST_F(ReadOnlyFileTest, EveryPatternOfReadsGivesTheFileBytes) {
  struct Read {
    int64_t pos;
    size_t n;
  };
  const std::vector<std::vector<Read>> patterns = {
      {{2, 40}, {42, 200}, {242, 1}, {250, 256}},                      // a pass, with a gap
      {{kBlock - 5, 10}, {2 * kBlock - 1, 2}, {kBlock - 1, 3}},        // across block ends
      {{100, 256}, {150000, 256}, {120, 20}, {3 * kBlock, 300}},       // look-ups between
      {{0, static_cast<size_t>(kSize) + 10}, {10, 2 * kBlock}},        // longer than a block
      {{kSize - 3, 16}, {kSize, 1}, {-1, 4}, {kSize + 5, 1}, {5, 0}},  // at and past the ends
  };
  for (const std::vector<Read>& reads : patterns)
    for (const Read& r : reads) ExpectRead(r.pos, r.n);

  // Runs of reads, each from a position anywhere or just behind the last.
  std::mt19937 rng(11);
  int64_t pos = 0;
  for (int i = 0; i < 3000; ++i) {
    if (rng() % 4 == 0) pos = static_cast<int64_t>(rng() % (kSize + 10));
    const size_t n = 1 + rng() % 300;
    ExpectRead(pos, n);
    pos += static_cast<int64_t>(n + rng() % 3 * (rng() % 200));
  }
}

TEST_F(ReadOnlyFileTest, ALookUpByPositionReadsOnlyItsOwnBytes) {
  constexpr int kLookUps = 50;
  for (int i = 0; i < kLookUps; ++i) ExpectRead((i * 7919 * 37) % (kSize - 256), 256);
  EXPECT_LE(file_.Fetched(), kLookUps * 256 + kBlock);

  // A pass reads the file once, in blocks, whatever the sizes of its reads.
  ReadOnlyFile pass;
  ASSERT_TRUE(pass.Open(dir_.path().string(), "DATA.BIN"));
  std::vector<uint8_t> out(256);
  for (int64_t at = 0; at < kSize; at += 17) pass.ReadAt(at, out.data(), 17);
  EXPECT_LE(pass.Fetched(), kSize + 17);
}

// Another program may truncate a catalogue file while it is read: what is
// gone reads as absent, whether a block held it or not.
TEST_F(ReadOnlyFileTest, AFileCutShortWhileOpenReadsAsEndingThere) {
  ExpectRead(10, 100);  // a block from the start is held
  constexpr int64_t kCut = kBlock + 4000;
  ASSERT_EQ(::truncate((dir_ / "DATA.BIN").c_str(), kCut), 0);
  EXPECT_EQ(file_.Size(), kSize) << "the size taken at opening";
  ExpectRead(150000, 256, kCut);
  ExpectRead(kCut - 10, 256, kCut);
  ExpectRead(kCut - 5, 20, kCut);  // on from a look-up that found less
  for (int64_t at = 0; at < kSize; at += 1000) ExpectRead(at, 1000, kCut);
  ExpectRead(5, 2 * kBlock, kCut);
}

}  // namespace
}  // namespace velmora
