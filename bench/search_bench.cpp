// SPDX-License-Identifier: MIT
// The work of `velmora-catalogue search DIR TEXT` without the process around
// it: the text as a build stores it, the catalogue opened, every show whose
// description holds the text found and its title made, the catalogue closed.
// Run by scripts/bench-search.sh on its catalogue, so that the search is
// timed apart from the start of a process (its shared libraries above all).
//
//   search_bench DIR TEXT [benchmark flags]
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "store/description_search.h"
#include "store/open_catalogue.h"
#include "store/readers.h"
#include "tools/encode/text_encoding.h"
#include "tools/json/text_conversion.h"

namespace velmora {
namespace {

// The titles the tool would print, one a line.
std::string SearchOnce(const std::string& dir, const std::string& text) {
  ConvertedText pattern;
  std::string reason;
  if (!ConvertText(text, TextKind::kDescription, Unheld::kRefused, pattern, reason)) return reason;
  DataFiles files;
  if (!OpenCatalogueReadOnly(files, dir, reason)) return reason;
  std::string out;
  const DescriptionSearch search(pattern.stored);
  for (int32_t s = search.FindFrom(files, 0); s >= 0; s = search.FindFrom(files, s + 1)) {
    ShowRecord record;
    ReadShow(files, static_cast<uint16_t>(s), record);
    out += Cp437ToUtf8(TitleAt(files, record.TitlePos));
    out += '\n';
  }
  CloseDataFiles(files);
  return out;
}

}  // namespace
}  // namespace velmora

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: search_bench DIR TEXT [benchmark flags]\n");
    return 2;
  }
  const std::string dir = argv[1], text = argv[2];
  benchmark::RegisterBenchmark("BM_Search", [dir, text](benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(velmora::SearchOnce(dir, text));
  })->Unit(benchmark::kMicrosecond);
  argv[2] = argv[0];
  int rest = argc - 2;
  benchmark::Initialize(&rest, argv + 2);
  if (benchmark::ReportUnrecognizedArguments(rest, argv + 2)) return 2;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
