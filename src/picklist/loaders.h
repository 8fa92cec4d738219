// SPDX-License-Identifier: MIT
// The loaders that fill the pick list for each kind of list, drill-down and
// search.
#pragma once

#include <cstdint>
#include <string_view>

#include "picklist/pick_list.h"
#include "platform/pc/heap.h"
#include "shell/shell.h"
#include "store/data_files.h"

namespace velmora {

struct ListContext {
  Shell& shell;
  Heap& heap;
  DataFiles& files;
  PickList& list;
};

void LoadTitleList(ListContext& ctx);
void LoadActorList(ListContext& ctx);
void LoadDirectorList(ListContext& ctx);
void LoadYearList(ListContext& ctx);
void LoadSearchList(ListContext& ctx, std::string_view text);
void LoadShowsOfActor(ListContext& ctx, int32_t value);
void LoadShowsOfDirector(ListContext& ctx, int32_t value);
void LoadShowsOfYear(ListContext& ctx, int32_t value);

}  // namespace velmora
