// SPDX-License-Identifier: MIT
// The start of a benchmark program that compares two ways side by side in
// one run: five repetitions, interleaved at random, aggregates only, unless
// the command line says otherwise.
#pragma once

#include <benchmark/benchmark.h>

#include <cctype>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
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

// Prints the runs as the console does and keeps the median time of each
// benchmark and its arguments ("BM_GoTo/3/1/iterations:20" is BM_GoTo with
// 3 and 1), in the benchmark's unit; 0 for one it has not seen.
class MedianKeeper : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median" &&
          !run.error_occurred)
        medians_[KeyOf(run.benchmark_name())] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  double Median(const std::string& family, const std::vector<int64_t>& args) const {
    const auto found = medians_.find({family, args});
    return found == medians_.end() ? 0 : found->second;
  }

 private:
  using Key = std::pair<std::string, std::vector<int64_t>>;
  // The family, then each argument up to the first part that is none.
  static Key KeyOf(const std::string& name) {
    Key key;
    size_t from = name.find('/');
    key.first = name.substr(0, from);
    while (from != std::string::npos && from + 1 < name.size() &&
           std::isdigit(static_cast<unsigned char>(name[from + 1]))) {
      const size_t end = name.find('/', from + 1);
      key.second.push_back(std::stoll(name.substr(from + 1, end - from - 1)));
      from = end;
    }
    return key;
  }
  std::map<Key, double> medians_;
};

}  // namespace velmora
