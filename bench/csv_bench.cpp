// SPDX-License-Identifier: MIT
// The CSV source against the JSON source on the same films: the demo
// catalogue's shows repeated 1, 16 and 64 times, written once as JSON and
// once as CSV. Each side is timed from the source's bytes to the JSON value
// of every film, the point where both hand their films to the same film
// rules: the JSON parse with its film stream, and the CSV table reader. The
// whole JSON read, rules included, is timed beside them, for what the rules
// add to either. Repetitions are interleaved at random; at the end the
// medians are printed side by side with their ratio, and the program fails
// when CSV takes more than 1.5 times the JSON parse at any size.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "side_by_side.h"
#include "tools/csv/csv_table.h"
#include "tools/csv/csv_writer.h"
#include "tools/json/catalogue_json.h"
#include "tools/json/json_source.h"

namespace velmora {
namespace {

constexpr double kGoal = 1.5;
constexpr int64_t kScales[] = {1, 16, 64};

const CatalogueSpec& Demo() {
  static const CatalogueSpec demo = [] {
    std::ifstream in(VELMORA_DEMO_JSON, std::ios::binary);
    const std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    CatalogueSpec spec;
    BuildReport report;
    if (!in || CatalogueFromJson(json, spec, report) != SourceRead::kRead)
      throw std::runtime_error(std::string("cannot read ") + VELMORA_DEMO_JSON);
    return spec;
  }();
  return demo;
}

// The demo's shows `scale` times over, each copy's titles numbered.
struct Sources {
  std::string json, csv;
  size_t films = 0;
};

const Sources& SourcesOf(int64_t scale) {
  static std::map<int64_t, Sources> made;
  auto found = made.find(scale);
  if (found != made.end()) return found->second;
  CatalogueSpec spec;
  for (int64_t copy = 0; copy < scale; ++copy) {
    for (ShowSpec show : Demo().shows) {
      show.title += " " + std::to_string(copy);
      spec.shows.push_back(std::move(show));
    }
  }
  Sources& s = made[scale];
  s.json = CatalogueToJson(spec);
  std::ostringstream csv;
  CsvFilmWriter writer(csv, false);
  for (const ShowSpec& show : spec.shows) writer.Show(show);
  s.csv = csv.str();
  s.films = spec.shows.size();
  return s;
}

void Bytes(benchmark::State& state, size_t bytes, size_t films) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.counters["films"] = static_cast<double>(films);
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}

void BM_JsonFilms(benchmark::State& state) {
  const Sources& s = SourcesOf(state.range(0));
  for (auto _ : state) {
    size_t films = 0;
    FilmStream stream;
    stream.film = [&](nlohmann::json& film, size_t) {
      benchmark::DoNotOptimize(film);
      ++films;
    };
    stream.restart = [] {};
    ParsedSource parsed;
    std::string problem;
    if (!ParseSource(s.json, parsed, problem, &stream) || films != s.films)
      state.SkipWithError("the JSON source was not read");
  }
  Bytes(state, s.json.size(), s.films);
}

void BM_CsvFilms(benchmark::State& state) {
  const Sources& s = SourcesOf(state.range(0));
  for (auto _ : state) {
    size_t films = 0;
    CsvTableReader reader([](const CsvHeader&) {},
                          [&](CsvFilm& film) {
                            benchmark::DoNotOptimize(film.object);
                            ++films;
                          });
    // Fed as the tool reads a file, 64 KiB at a time.
    bool ok = true;
    for (size_t at = 0; ok && at < s.csv.size(); at += 65536)
      ok = reader.Feed(std::string_view(s.csv).substr(at, 65536));
    if (!ok || !reader.Finish() || films != s.films)
      state.SkipWithError("the CSV source was not read");
  }
  Bytes(state, s.csv.size(), s.films);
}

void BM_JsonSourceWithRules(benchmark::State& state) {
  const Sources& s = SourcesOf(state.range(0));
  for (auto _ : state) {
    CatalogueSpec spec;
    BuildReport report;
    if (CatalogueFromJson(s.json, spec, report) != SourceRead::kRead)
      state.SkipWithError("the JSON source was refused");
  }
  Bytes(state, s.json.size(), s.films);
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (int64_t scale : kScales) b->Arg(scale);
  b->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_JsonFilms)->Apply(Sizes);
BENCHMARK(BM_CsvFilms)->Apply(Sizes);
BENCHMARK(BM_JsonSourceWithRules)->Apply(Sizes);

// The medians side by side; false when CSV misses the goal anywhere.
bool Compare(const MedianKeeper& keeper) {
  std::printf("\n%-8s %8s %8s %8s %12s %12s %7s %6s %14s\n", "scale", "films", "JSON MB", "CSV MB",
              "JSON films", "CSV films", "ratio", "goal", "JSON w/ rules");
  bool met = true;
  for (int64_t scale : kScales) {
    const double json = keeper.Median("BM_JsonFilms", {scale});
    const double csv = keeper.Median("BM_CsvFilms", {scale});
    const double rules = keeper.Median("BM_JsonSourceWithRules", {scale});
    if (json <= 0 || csv <= 0) {
      std::printf("%-8lld no timings\n", static_cast<long long>(scale));
      return false;
    }
    const double ratio = csv / json;
    met = met && ratio <= kGoal;
    const Sources& s = SourcesOf(scale);
    std::printf("%-8lld %8zu %8.1f %8.1f %9.1f ms %9.1f ms %7.2f %6.1f %11.1f ms %s\n",
                static_cast<long long>(scale), s.films, static_cast<double>(s.json.size()) / 1e6,
                static_cast<double>(s.csv.size()) / 1e6, json, csv, ratio, kGoal, rules,
                ratio <= kGoal ? "" : "MISSED");
  }
  return met;
}

}  // namespace
}  // namespace velmora

int main(int argc, char** argv) {
  if (!velmora::InitializeSideBySide(argc, argv)) return 2;
  velmora::MedianKeeper keeper;
  benchmark::RunSpecifiedBenchmarks(&keeper);
  benchmark::Shutdown();
  return velmora::Compare(keeper) ? 0 : 1;
}
