// SPDX-License-Identifier: MIT
// The detail screen of one show, with the genre and rating names.
#pragma once

#include <cstdint>
#include <string_view>

#include "shell/shell.h"
#include "store/data_files.h"

namespace velmora {

// The name of a genre or rating index; "Unknown" outside its table.
std::string_view GenreName(int genre);
std::string_view RatingName(int rating);

void WriteLabelledTitle(Shell& shell, std::string_view label, std::string_view title);
void OpenShowView(Shell& shell, DataFiles& files, int32_t titlePos);

}  // namespace velmora
