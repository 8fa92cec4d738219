// SPDX-License-Identifier: MIT
// What the format holds and the browser shows badly: the one set of rules
// behind the warnings of a build and of a check, which each say where in
// their own way (the build names the film and its field, the check the file
// and the record or byte).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "store/show_tables.h"

namespace velmora {

// Tenths of a star: the detail screen's scale has four.
inline constexpr unsigned kMostStarsShown = 40;

// A genre or rating beyond its table is shown as "Unknown".
inline bool GenreBeyondTable(unsigned genre) { return genre >= GenreTable.size(); }
inline bool RatingBeyondTable(unsigned rating) { return rating >= RatingTable.size(); }
inline bool StarsAboveScale(unsigned stars) { return stars > kMostStarsShown; }
// Year 0 stands for no year known, and is listed as 0.
inline bool YearUnknown(unsigned year) { return year == 0; }
// A second alternate title behind no first is listed in search results and
// year drill-downs, but the detail screen does not show it.
inline bool SecondAltTitleAlone(bool hasFirst, bool hasSecond) { return hasSecond && !hasFirst; }
// An empty title or name is listed as a blank line.
inline bool ListedBlank(std::string_view text) { return text.empty(); }
inline constexpr const char* kEmptyTitleText = "empty title, listed as a blank line";
inline constexpr const char* kEmptyNameText = "empty name, listed as a blank line";

// "genre 20 is beyond the genre table (0 to 17) and shown as \"Unknown\"",
// and the same of a rating.
inline std::string GenreBeyondTableText(unsigned genre) {
  return "genre " + std::to_string(genre) + " is beyond the genre table (0 to " +
         std::to_string(GenreTable.size() - 1) + ") and shown as \"Unknown\"";
}
inline std::string RatingBeyondTableText(unsigned rating) {
  return "rating " + std::to_string(rating) + " is beyond the rating table (0 to " +
         std::to_string(RatingTable.size() - 1) + ") and shown as \"Unknown\"";
}
// "4.5 stars, above the top of the scale of four"
inline std::string StarsAboveScaleText(unsigned stars) {
  return std::to_string(stars / 10) + "." + std::to_string(stars % 10) +
         " stars, above the top of the scale of four";
}

}  // namespace velmora
