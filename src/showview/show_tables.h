// SPDX-License-Identifier: MIT
// The names behind the genre and rating indexes of a show record.
#pragma once

#include <array>
#include <string_view>

namespace velmora {

inline constexpr std::array<std::string_view, 18> GenreTable = {
    "Science Fiction", "Fantasy", "Adventure", "Thriller", "Horror",  "Drama",
    "Suspense",        "Comedy",  "Mystery",   "Adult",    "Musical", "Western",
    "Romance",         "Monster", "Giant Monster", "Spy",  "Action",  "Documentary",
};

inline constexpr std::array<std::string_view, 12> RatingTable = {
    "EMPTY", "Unknown", "G",  "PG",  "PG-13", "R",
    "NC-17", "X",       "NR", "TVM", "MFC",   "DTV",
};

}  // namespace velmora
