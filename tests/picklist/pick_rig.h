// SPDX-License-Identifier: MIT
// Test helper: a headless machine with its own heap budget, the shell and one
// pick list, with the list read back as (text, value) pairs.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "oracle_pick_list.h"
#include "picklist/pick_list.h"
#include "shell/screen_frame.h"
#include "shell/shell.h"
#include "support/headless.h"

namespace velmora::test {

// Keeps the screen as it stood when the program first waited for a key.
struct ScreenAtWait : KeySource {
  Machine* machine = nullptr;
  TextScreen seen;
  bool waited = false;
  void Fetch(std::deque<uint8_t>& codes, bool&, FetchMode mode) override {
    if (mode != FetchMode::kWait) return;
    if (!waited) seen = machine->screen;
    waited = true;
    codes.push_back(' ');
  }
};

struct PickRig {
  explicit PickRig(size_t budget = Heap::kProgramBudget, int mode = kModeColour)
      : machine(keys, nullptr, mode, budget), shell(machine) {
    keys.machine = &machine;
    if (mode != kModeColour) shell.displayKind = DisplayKind::kMono;
    machine.process.AddExitHook([this] { hookRan = true; });
    OpenInnerWindow(machine.console);  // as between the browser's operations
    UseNormalColours(shell);
  }

  // The exit code of an end inside action, or -1 when it returns.
  int EndCode(auto&& action) {
    try {
      action();
    } catch (const ProcessEnd& end) {
      return end.code;
    }
    return -1;
  }

  void Add(std::string_view text, int32_t value, EntryOrder order = EntryOrder::kByTitleKey) {
    AddEntry(list, machine.heap, shell, text, value, order);
  }

  ScreenAtWait keys;
  Machine machine;
  Shell shell;
  PickList list;
  bool hookRan = false;
};

inline std::vector<ChainEntry> Entries(const PickNode* node) {
  std::vector<ChainEntry> out;
  for (; node != nullptr; node = node->next) out.push_back({std::string(node->text), node->value});
  return out;
}

inline std::vector<std::string> Texts(const PickNode* node) {
  std::vector<std::string> out;
  for (; node != nullptr; node = node->next) out.emplace_back(node->text);
  return out;
}

}  // namespace velmora::test
