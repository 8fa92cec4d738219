// SPDX-License-Identifier: MIT
// Exit hooks and the process end.
#include "platform/pc/process.h"

namespace velmora {

void Process::RunExitHooks() {
  while (!hooks_.empty()) {
    std::function<void()> hook = std::move(hooks_.back());
    hooks_.pop_back();
    hook();
  }
}

void Process::End(int code) {
  RunExitHooks();
  throw ProcessEnd{code};
}

}  // namespace velmora
