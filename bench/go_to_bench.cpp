// SPDX-License-Identifier: MIT
// The go-to's search on a generated title list of 2 million entries, the
// walk through the buckets that can hold a match beside the walk through the
// whole list (the same list with its layout forgotten), case by case. Each
// case's bucket walk has the goal of half a 60 Hz frame: in the frame the
// key also reaches the program and the page is drawn afresh (about 3 ms
// each at the real limits, scripts/bench-responsiveness.sh).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "browser/browser.h"
#include "side_by_side.h"
#include "support/headless.h"
#include "title_catalogue.h"

namespace velmora {
namespace {

constexpr size_t kEntries = 2'000'000;
constexpr double kGoalMs = 16.7 / 2;

// The list, made once: titles as the title benchmarks make them, in a heap
// budget that holds them all.
struct Titles {
  Titles() : machine(keys, nullptr, kModeColour, size_t{1} << 30), shell(machine) {
    std::mt19937 rng(2027);
    std::vector<std::string> made;
    for (size_t i = 0; i < kEntries; ++i) {
      AddEntry(list, machine.heap, shell, bench::MakeTitle(rng, made), static_cast<int32_t>(i),
               EntryOrder::kByTitleKey);
      if (made.size() > 4096) made.erase(made.begin(), made.begin() + 2048);
    }
    ChainBuckets(list, shell);
    list.entriesPerPage = PageSizeOf(ListKind::kTitles);
    CutPages(list);
  }
  HeadlessKeys keys;
  Machine machine;
  Shell shell;
  PickList list;
};

Titles& List() {
  static Titles titles;
  return titles;
}

// The text of the last entry of bucket b (a letter's) that begins with its
// letter, in either case, or with any byte when `anyStart`.
std::string LastOfBucket(const PickList& list, size_t b, bool anyStart = false) {
  std::string last;
  const PickNode* node = list.layout.first[b];
  for (size_t i = list.layout.start[b]; i < list.layout.start[b + 1]; ++i, node = node->next) {
    const char c = node->text.empty() ? '\0' : node->text.view().front();
    if (anyStart || (c & ~0x20) == static_cast<char>('A' + b - 1)) last = node->text;
  }
  return last;
}

// The largest letter bucket.
size_t LargestBucket(const PickList& list) {
  size_t largest = 1;
  for (size_t b = 1; b < kBucketCount; ++b) {
    const auto size = [&](size_t k) { return list.layout.start[k + 1] - list.layout.start[k]; };
    if (size(b) > size(largest)) largest = b;
  }
  return largest;
}

struct Case {
  const char* what;
  std::string text;
  int direction;
};

// The cases, each from the first entry of the list.
const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = [] {
    const PickList& list = List().list;
    const std::string lastPage(NodeAt(list, list.pageCount, 1)->text);
    const size_t largest = LargestBucket(list);
    return std::vector<Case>{
        {"n to the last page", lastPage, +1},
        {"N to the last page", lastPage, -1},
        {"n to the largest bucket's end", LastOfBucket(list, largest), +1},
        {"n to its end, any first byte", LastOfBucket(list, largest, true).substr(0, 8), +1},
        {"N in the largest bucket", LastOfBucket(list, largest), -1},
        {"n, no entry in its bucket", "Zzzzz", +1},
        {"n, a first byte no text has", "#", +1},
    };
  }();
  return cases;
}

// Writes over more memory than the caches hold, so that each go-to finds
// the list in memory alone, as after a while on other pages.
void EvictCaches() {
  static std::vector<uint64_t> other((size_t{256} << 20) / sizeof(uint64_t));
  for (size_t i = 0; i < other.size(); i += 8) other[i] += i;
  benchmark::ClobberMemory();
}

// range(0): the case; range(1): 1 for the whole list, 0 for the buckets.
void BM_GoTo(benchmark::State& state) {
  PickList& list = List().list;
  const Case& c = Cases()[static_cast<size_t>(state.range(0))];
  const BucketLayout layout = list.layout;
  if (state.range(1) == 1) list.layout.head = nullptr;  // forgotten: the whole list is walked
  for (auto _ : state) {
    state.PauseTiming();
    EvictCaches();
    state.ResumeTiming();
    uint16_t page = 1;
    uint16_t row = 1;
    benchmark::DoNotOptimize(FindEntryFrom(list, c.text, page, row, c.direction));
    benchmark::DoNotOptimize(page);
  }
  list.layout = layout;
}

void AllCases(benchmark::internal::Benchmark* b) {
  for (int64_t c = 0; c < static_cast<int64_t>(Cases().size()); ++c)
    for (int64_t whole : {0, 1}) b->Args({c, whole});
  b->Unit(benchmark::kMillisecond)->Iterations(20);
}
BENCHMARK(BM_GoTo)->Apply(AllCases);

// Both walks give the same entry in every case.
bool SameEntries() {
  PickList& list = List().list;
  bool same = true;
  for (const Case& c : Cases()) {
    uint16_t page = 1, row = 1, wholePage = 1, wholeRow = 1;
    const bool found = FindEntryFrom(list, c.text, page, row, c.direction);
    const BucketLayout layout = list.layout;
    list.layout.head = nullptr;
    const bool wholeFound = FindEntryFrom(list, c.text, wholePage, wholeRow, c.direction);
    list.layout = layout;
    if (found != wholeFound || page != wholePage || row != wholeRow) {
      std::printf("%s: the walks differ\n", c.what);
      same = false;
    }
    if (found)
      std::printf("%s: '%s' on page %u\n", c.what, c.text.c_str(), page);
    else
      std::printf("%s: '%s' on no page\n", c.what, c.text.c_str());
  }
  return same;
}

// The medians side by side; false when a case misses the goal.
bool Compare(const MedianKeeper& keeper) {
  std::printf("\ngo-to on %zu titles (%u pages), from the first entry, medians:\n", kEntries,
              List().list.pageCount);
  const PickList& list = List().list;
  const size_t largest = LargestBucket(list);
  std::printf("the largest bucket, %c: %zu entries\n", static_cast<char>('A' + largest - 1),
              list.layout.start[largest + 1] - list.layout.start[largest]);
  std::printf("%-32s %12s %12s %8s %8s\n", "case", "whole list", "buckets", "speedup", "goal");
  bool met = true;
  for (size_t c = 0; c < Cases().size(); ++c) {
    const double whole = keeper.Median("BM_GoTo", {static_cast<int64_t>(c), 1});
    const double buckets = keeper.Median("BM_GoTo", {static_cast<int64_t>(c), 0});
    if (whole <= 0 || buckets <= 0) {
      std::printf("%-32s no timings\n", Cases()[c].what);
      return false;
    }
    met = met && buckets <= kGoalMs;
    std::printf("%-32s %9.3f ms %9.3f ms %7.1fx %5.2f ms %s\n", Cases()[c].what, whole, buckets,
                whole / buckets, kGoalMs, buckets <= kGoalMs ? "" : "MISSED");
  }
  return met;
}

}  // namespace
}  // namespace velmora

int main(int argc, char** argv) {
  if (!velmora::InitializeSideBySide(argc, argv)) return 2;
  if (!velmora::SameEntries()) return 1;
  velmora::MedianKeeper keeper;
  benchmark::RunSpecifiedBenchmarks(&keeper);
  benchmark::Shutdown();
  return velmora::Compare(keeper) ? 0 : 1;
}
