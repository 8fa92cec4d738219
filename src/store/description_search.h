// SPDX-License-Identifier: MIT
// The search of all descriptions for a text, ignoring ASCII case.
#pragma once

#include <cstdint>
#include <string_view>

#include "store/data_files.h"

namespace velmora {

// The smallest ShowNo s with start <= s < number of shows whose description
// contains the pattern, or -1.
int32_t SearchDescriptions(DataFiles& files, std::string_view pattern, int32_t start);

}  // namespace velmora
