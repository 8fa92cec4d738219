// SPDX-License-Identifier: MIT
// Genre and rating names, with a safe answer for an index a damaged record may hold.
#include "store/show_tables.h"

namespace velmora {

namespace {

template <std::size_t N>
std::string_view NameIn(const std::array<std::string_view, N>& table, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= N) return "Unknown";
  return table[static_cast<std::size_t>(index)];
}

}  // namespace

std::string_view GenreName(int genre) { return NameIn(GenreTable, genre); }
std::string_view RatingName(int rating) { return NameIn(RatingTable, rating); }

}  // namespace velmora
