// SPDX-License-Identifier: MIT
// The start of a benchmark program that compares two ways side by side in
// one run: five repetitions, interleaved at random, aggregates only, unless
// the command line says otherwise.
#pragma once

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace velmora {

// False, after the library's message, for an argument it does not know.
inline bool InitializeSideBySide(int argc, char** argv) {
  std::vector<char*> args(argv, argv + argc);
  static std::string repetitions = "--benchmark_repetitions=5";
  static std::string interleave = "--benchmark_enable_random_interleaving=true";
  static std::string aggregates = "--benchmark_report_aggregates_only=true";
  args.insert(args.begin() + 1, {repetitions.data(), interleave.data(), aggregates.data()});
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  return !benchmark::ReportUnrecognizedArguments(count, args.data());
}

}  // namespace velmora
