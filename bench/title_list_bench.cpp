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
#include "tools/catalogue_builder.h"
#include "tools/catalogue_json.h"

namespace velmora {
namespace {

constexpr int64_t kLimitScale = 0;  // the catalogue at the format's limits

// Words of two to four syllables, the same on every run.
const std::vector<std::string>& Words() {
  static const std::vector<std::string> words = [] {
    static const char* const syllables[] = {"ka", "lo", "mi", "ter", "zan", "or", "vex", "ul",
                                            "rin", "tha", "sto", "gor", "ne", "pha", "qui",
                                            "dro", "as", "bel", "cy", "mon", "tra", "ix"};
    std::mt19937 rng(42);
    std::uniform_int_distribution<size_t> syllable(0, std::size(syllables) - 1);
    std::vector<std::string> out;
    for (int i = 0; i < 600; ++i) {
      std::string word;
      for (int n = 2 + static_cast<int>(rng() % 3); n > 0; --n) word += syllables[syllable(rng)];
      word[0] = static_cast<char>(word[0] - 'a' + 'A');
      out.push_back(word);
    }
    return out;
  }();
  return words;
}

// Titles like a film catalogue's: many begin with "The", some with numbers
// from the key table, some repeat (remakes), a few are long.
std::string MakeTitle(std::mt19937& rng, std::vector<std::string>& made) {
  static const char* const starts[] = {"The ", "", "", "", "2001 ", "19", "20", "3 ", "A ", "7 "};
  if (!made.empty() && rng() % 40 == 0) return made[rng() % made.size()];  // a remake
  const auto& words = Words();
  std::uniform_int_distribution<size_t> word(0, words.size() - 1);
  std::uniform_int_distribution<size_t> start(0, std::size(starts) - 1);
  std::uniform_int_distribution<int> length(1, 4);
  std::string title = starts[start(rng)];
  for (int n = length(rng); n > 0; --n) {
    title += words[word(rng)];
    if (n > 1) title += ' ';
  }
  if (rng() % 50 == 0) title += " - " + std::string(150, 'x');  // past the 128-character key
  title.resize(std::min<size_t>(title.size(), 255));
  made.push_back(title);
  return title;
}

// The number of shows of the demo catalogue, the unit of the sizes.
int64_t DemoShows() {
  static const int64_t shows = [] {
    std::ifstream in(VELMORA_DEMO_JSON, std::ios::binary);
    const std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    CatalogueSpec demo;
    BuildError error;
    if (!in || !CatalogueFromJson(json, demo, error))
      throw std::runtime_error(std::string("cannot read ") + VELMORA_DEMO_JSON);
    return static_cast<int64_t>(demo.shows.size());
  }();
  return shows;
}

// Titles go to shows while the show records can address them, and behind
// them as unlinked titles; the title list reads them all the same.
CatalogueSpec MakeSpec(int64_t scale) {
  std::mt19937 rng(static_cast<unsigned>(scale + 7));
  CatalogueSpec spec;
  std::vector<std::string> made;
  size_t bytes = 2;
  auto add = [&](std::string title) {
    if (bytes + 2 * (title.size() + 1) + 256 >= 65535) {
      spec.unlinkedTitles.push_back(std::move(title));
      return;
    }
    bytes += title.size() + 1;
    ShowSpec show;
    show.title = std::move(title);
    if (rng() % 4 == 0) {
      show.altTitles.push_back(MakeTitle(rng, made));
      bytes += show.altTitles.back().size() + 1;
    }
    show.year = static_cast<uint16_t>(1900 + rng() % 120);
    show.description = "A film.";
    spec.shows.push_back(std::move(show));
  };
  if (scale != kLimitScale) {
    for (int64_t i = 0; i < scale * DemoShows(); ++i) add(MakeTitle(rng, made));
  } else {
    // Short titles up to the 16-bit positions, then long unlinked ones.
    while (bytes < 60000) add(MakeTitle(rng, made).substr(0, 6));
    for (int i = 0; i < 40000; ++i) spec.unlinkedTitles.push_back(MakeTitle(rng, made));
  }
  return spec;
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
