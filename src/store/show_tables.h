// SPDX-License-Identifier: MIT
// The names behind the genre and rating indexes of a show record (its Genre
// and Rating bytes, see records.h).
#pragma once

#include <array>
#include <string_view>

namespace velmora {

inline constexpr std::array<std::string_view, 18> GenreTable = {
    "Science Fiction", "Fantasy", "Adventure",     "Thriller", "Horror",  "Drama",
    "Suspense",        "Comedy",  "Mystery",       "Adult",    "Musical", "Western",
    "Romance",         "Monster", "Giant Monster", "Spy",      "Action",  "Documentary",
};

inline constexpr std::array<std::string_view, 12> RatingTable = {
    "EMPTY", "Unknown", "G", "PG", "PG-13", "R", "NC-17", "X", "NR", "TVM", "MFC", "DTV",
};

// The name of a genre or rating index; "Unknown" outside its table.
std::string_view GenreName(int genre);
std::string_view RatingName(int rating);

}  // namespace velmora
