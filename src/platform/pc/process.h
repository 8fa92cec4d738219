// SPDX-License-Identifier: MIT
// The process's ends: exit hooks that run at every end, newest first, and the
// end itself, which unwinds to the program's entry with its exit code.
#pragma once

#include <functional>
#include <vector>

namespace velmora {

// Thrown by Process::End once the exit hooks have run; the program's entry
// catches it and returns the code. Nothing else may catch it.
struct ProcessEnd {
  int code;
};

class Process {
 public:
  void AddExitHook(std::function<void()> hook) { hooks_.push_back(std::move(hook)); }

  // Runs every exit hook, the last registered first (each at most once, also
  // when a hook itself ends the process), then ends with the code.
  [[noreturn]] void End(int code);

  // Runs the hooks that have not run yet; for ends that do not unwind
  // (a fatal signal) and for the entry's own clean-up.
  void RunExitHooks();

 private:
  std::vector<std::function<void()>> hooks_;
};

}  // namespace velmora
