// SPDX-License-Identifier: MIT
// Loading the title list of generated catalogues, several of each size
// taken in turn, beside the sequential pass that decodes the same titles
// without inserting them, and beside the insertion of those titles without
// their reading. Sizes: 1, 4 and 16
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
#include "shell/screen_frame.h"
#include "store/readers.h"
#include "support/headless.h"
#include "support/walked_chains.h"
#include "title_catalogue.h"
#include "tools/encode/catalogue_builder.h"
#include "tools/encode/catalogue_writer.h"
#include "tools/json/catalogue_json.h"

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

CatalogueSpec MakeSpec(int64_t scale, unsigned variant) {
  return bench::MakeTitleSpec(scale, scale == kLimitScale ? 0 : DemoShows(), variant);
}

// Each size is measured over several catalogues of that size, taken in turn,
// so that no run can learn one catalogue's order of comparisons and branches.
constexpr unsigned kCataloguesPerSize = 8;

// One written catalogue, opened once, with its titles as the pass gives them.
struct Catalogue {
  Catalogue(int64_t scale, unsigned variant, Process& process) {
    dir = std::filesystem::temp_directory_path() /
          ("velmora-bench-" + std::to_string(::getpid()) + "-" + std::to_string(scale) + "-" +
           std::to_string(variant));
    CatalogueImage image;
    BuildError error;
    if (!BuildCatalogue(MakeSpec(scale, variant), image, error))
      throw std::runtime_error(error.Message());
    std::string message;
    if (!WriteCatalogue(image, dir.string(), message)) throw std::runtime_error(message);
    OpenDataFiles(files, process, dir.string());
    RewindTitles(files);
    for (TextItem item = ReadNextTitle(files); item.pos != -1; item = ReadNextTitle(files)) {
      read.push_back({readBytes.size(), item.text.size(), item.pos});
      readBytes += item.text;
    }
  }
  ~Catalogue() {
    CloseDataFiles(files);
    std::filesystem::remove_all(dir);
  }
  Catalogue(const Catalogue&) = delete;
  Catalogue& operator=(const Catalogue&) = delete;

  std::filesystem::path dir;
  DataFiles files;
  // The titles kept in one piece, so that they leave the heap as it was for
  // the other benchmarks.
  struct ReadTitle {
    size_t at;
    size_t length;
    int32_t pos;
  };
  std::string readBytes;
  std::vector<ReadTitle> read;

  std::string_view TextOf(const ReadTitle& t) const {
    return std::string_view(readBytes).substr(t.at, t.length);
  }
};

// The catalogues of one size, with a machine to load into.
struct Setup {
  explicit Setup(int64_t scale) : machine(keys, nullptr, kModeColour), shell(machine) {
    OpenInnerWindow(machine.console);
    size_t total = 0;
    for (unsigned variant = 0; variant < kCataloguesPerSize; ++variant) {
      catalogues.push_back(std::make_unique<Catalogue>(scale, variant, process));
      total += catalogues.back()->read.size();
    }
    titles = static_cast<int64_t>(total / kCataloguesPerSize);
  }

  // The next catalogue in turn.
  Catalogue& Next() { return *catalogues[next++ % catalogues.size()]; }

  HeadlessKeys keys;
  Machine machine;
  Shell shell;
  Process process;
  PickList list;
  std::vector<std::unique_ptr<Catalogue>> catalogues;
  size_t next = 0;
  int64_t titles = 0;  // the mean over the catalogues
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
  state.counters["titles/s"] = benchmark::Counter(static_cast<double>(s.titles),
                                                  benchmark::Counter::kIsIterationInvariantRate);
}

void BM_TitleList(benchmark::State& state) {
  Setup& s = SetupFor(state.range(0));
  for (auto _ : state) {
    ListContext ctx{s.shell, s.machine.heap, s.Next().files, s.list};
    LoadTitleList(ctx);
    benchmark::DoNotOptimize(s.list.head);
  }
  ReportTitles(state, s);
}

void BM_SequentialPass(benchmark::State& state) {
  Setup& s = SetupFor(state.range(0));
  for (auto _ : state) {
    DataFiles& files = s.Next().files;
    RewindTitles(files);
    for (TextItem item = ReadNextTitle(files); item.pos != -1; item = ReadNextTitle(files))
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
    const Catalogue& c = s.Next();
    FreeList(s.list, s.machine.heap);
    ClearBuckets(s.list);
    for (const Catalogue::ReadTitle& t : c.read)
      AddEntry(s.list, s.machine.heap, s.shell, c.TextOf(t), t.pos, EntryOrder::kByTitleKey);
    ChainBuckets(s.list, s.shell);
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
    const Catalogue& c = s.Next();
    test::WalkedChains walk;
    for (const Catalogue::ReadTitle& t : c.read)
      walk.Add(c.TextOf(t), t.pos, EntryOrder::kByTitleKey);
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
