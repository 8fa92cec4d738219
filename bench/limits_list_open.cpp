// SPDX-License-Identifier: MIT
// The first open of one main list in a fresh process, for
// scripts/bench-limits.sh: opens the catalogue in DIR, loads the list as the
// browser does, and prints the microseconds of the load, the entries, the
// bytes the heap budget counts, and the peak resident memory before and after
// the load (in KB; the before is the process's base).
//
//   limits_list_open DIR titles|actors|directors
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <string_view>

#include "picklist/loaders.h"
#include "platform/pc/machine.h"
#include "shell/screen_frame.h"
#include "store/data_files.h"
#include "support/headless.h"

namespace {

long PeakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

using Loader = void (*)(velmora::ListContext&);

Loader LoaderFor(std::string_view name) {
  if (name == "titles") return velmora::LoadTitleList;
  if (name == "actors") return velmora::LoadActorList;
  if (name == "directors") return velmora::LoadDirectorList;
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  const Loader load = argc == 3 ? LoaderFor(argv[2]) : nullptr;
  if (load == nullptr) {
    std::fprintf(stderr, "usage: limits_list_open DIR titles|actors|directors\n");
    return 2;
  }
  velmora::HeadlessKeys keys;
  velmora::Machine machine(keys, nullptr, velmora::kModeColour);
  velmora::Shell shell(machine);
  velmora::OpenInnerWindow(machine.console);
  velmora::DataFiles files;
  velmora::OpenDataFiles(files, machine.process, argv[1]);
  velmora::PickList list;
  velmora::ListContext ctx{shell, machine.heap, files, list};
  const long base = PeakKilobytes();
  const auto start = std::chrono::steady_clock::now();
  load(ctx);
  const auto took = std::chrono::steady_clock::now() - start;
  size_t entries = 0;
  for (const velmora::PickNode* n = list.head; n != nullptr; n = n->next) ++entries;
  std::printf(
      "%lld %zu %zu %ld %ld\n",
      static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(took).count()),
      entries, machine.heap.Used(), base, PeakKilobytes());
  return 0;
}
