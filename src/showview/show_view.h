// SPDX-License-Identifier: MIT
// The detail screen of one show.
#pragma once

#include <cstdint>
#include <string_view>

#include "shell/shell.h"
#include "store/data_files.h"

namespace velmora {

void WriteLabelledTitle(Shell& shell, std::string_view label, std::string_view title);
void OpenShowView(Shell& shell, DataFiles& files, int32_t titlePos);

}  // namespace velmora
