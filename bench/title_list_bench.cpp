// SPDX-License-Identifier: MIT
// Loading the title list of generated catalogues, beside the sequential pass
// that decodes the same titles without inserting them, and beside the
// insertion of those titles without their reading. Sizes: 1, 4 and 16
// times as many shows as the demo catalogue has, and one at the format's
// limits (TITLES.DAT filled up to the show records' 16-bit positions, and
// unlinked titles behind).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "picklist/loaders.h"
#include "picklist/oracle_pick_list.h"
#include "platform/headless.h"
#include "shell/screen_frame.h"
#include "store/readers.h"
#include "title_catalogue.h"
#include "tools/catalogue_builder.h"
#include "tools/catalogue_json.h"

namespace velmora {
namespace {

constexpr int64_t kLimitScale = bench::kTitleLimitScale;

// The number of shows of the demo catalogue, the unit of the sizes.
int64_t DemoShows() {
  static const int64_t shows = [] {
    std::ifstream in(VELMORA_DEMO_JSON, std::ios::binary);
    const std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    CatalogueSpec demo;
    BuildReport report;
    if (!in || CatalogueFromJson(json, demo, report) != SourceRead::kRead)
      throw std::runtime_error(std::string("cannot read ") + VELMORA_DEMO_JSON);
    return static_cast<int64_t>(demo.shows.size());
  }();
  return shows;
}

CatalogueSpec MakeSpec(int64_t scale) {
  return bench::MakeTitleSpec(scale, scale == kLimitScale ? 0 : DemoShows());
}

// One written catalogue per size, opened once, with a machine to load into.
struct Setup {
  explicit Setup(int64_t scale)
      : machine(keys, nullptr, kModeColour), shell(machine) {
    dir = std::filesystem::temp_directory_path() /
          ("velmora-bench-" + std::to_string(::getpid()) + "-" + std::to_string(scale));
    CatalogueImage image;
    BuildError error;
    if (!BuildCatalogue(MakeSpec(scale), image, error)) throw std::runtime_error(error.Message());
    std::string message;
    if (!WriteCatalogue(image, dir.string(), message)) throw std::runtime_error(message);
    OpenDataFiles(files, process, dir.string());
    OpenInnerWindow(machine.console);
    RewindTitles(files);
    for (TextItem item = ReadNextTitle(files); item.pos != -1; item = ReadNextTitle(files)) {
      read.push_back({readBytes.size(), item.text.size(), item.pos});
      readBytes += item.text;
    }
    titles = static_cast<int64_t>(read.size());
  }
  ~Setup() {
    CloseDataFiles(files);
    std::filesystem::remove_all(dir);
  }

  HeadlessKeys keys;
  Machine machine;
  Shell shell;
  Process process;
  DataFiles files;
  PickList list;
  std::filesystem::path dir;
  // The titles as the pass gives them, kept in one piece so that they leave
  // the heap as it was for the other benchmarks.
  struct ReadTitle {
    size_t at;
    size_t length;
    int32_t pos;
  };
  std::string readBytes;
  std::vector<ReadTitle> read;
  int64_t titles = 0;

  std::string_view TextOf(const ReadTitle& t) const {
    return std::string_view(readBytes).substr(t.at, t.length);
  }
};

Setup& SetupFor(int64_t scale) {
  static std::map<int64_t, std::unique_ptr<Setup>> setups;
  auto& s = setups[scale];
  if (!s) s = std::make_unique<Setup>(scale);
  return *s;
}

// The same counters for every benchmark, so that their runs can be reported
// side by side.
void ReportTitles(benchmark::State& state, const Setup& s) {
  state.SetComplexityN(s.titles);
  state.counters["titles"] = static_cast<double>(s.titles);
  state.counters["titles/s"] =
      benchmark::Counter(static_cast<double>(s.titles), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_TitleList(benchmark::State& state) {
  Setup& s = SetupFor(state.range(0));
  ListContext ctx{s.shell, s.machine.heap, s.files, s.list};
  for (auto _ : state) {
    LoadTitleList(ctx);
    benchmark::DoNotOptimize(s.list.head);
  }
  ReportTitles(state, s);
}

void BM_SequentialPass(benchmark::State& state) {
  Setup& s = SetupFor(state.range(0));
  for (auto _ : state) {
    RewindTitles(s.files);
    for (TextItem item = ReadNextTitle(s.files); item.pos != -1; item = ReadNextTitle(s.files))
      benchmark::DoNotOptimize(item.text.data());
  }
  ReportTitles(state, s);
}

// The load without its reading: the titles, read beforehand, are inserted as
// the loader inserts them, and the list is chained and cut; what the list's
// sort costs beside the pass.
void BM_Insertion(benchmark::State& state) {
  Setup& s = SetupFor(state.range(0));
  for (auto _ : state) {
    FreeList(s.list, s.machine.heap);
    ClearBuckets(s.list);
    for (const Setup::ReadTitle& t : s.read)
      AddEntry(s.list, s.machine.heap, s.shell, s.TextOf(t), t.pos, true);
    ChainBuckets(s.list);
    s.list.entriesPerPage = 46;
    CutPages(s.list);
    benchmark::DoNotOptimize(s.list.head);
  }
  ReportTitles(state, s);
}

// The plain walk of each bucket's chain in place of the insertion, for
// comparison (quadratic).
void BM_WalkInsertion(benchmark::State& state) {
  Setup& s = SetupFor(state.range(0));
  for (auto _ : state) {
    test::OracleList walk;
    for (const Setup::ReadTitle& t : s.read) walk.Add(s.TextOf(t), t.pos, true);
    benchmark::DoNotOptimize(walk);
  }
  ReportTitles(state, s);
}

BENCHMARK(BM_TitleList)->Arg(1)->Arg(4)->Arg(16)->Arg(kLimitScale)->Complexity();
BENCHMARK(BM_SequentialPass)->Arg(1)->Arg(4)->Arg(16)->Arg(kLimitScale)->Complexity();
BENCHMARK(BM_Insertion)->Arg(1)->Arg(4)->Arg(16)->Arg(kLimitScale)->Complexity();
BENCHMARK(BM_WalkInsertion)->Arg(1)->Arg(4)->Arg(16)->Complexity();

}  // namespace
}  // namespace velmora

BENCHMARK_MAIN();
