// SPDX-License-Identifier: MIT
// The kinds of list the browser shows, and how each lays its entries out on
// a page: the one place that knows the columns and the page sizes.
#pragma once

#include <cstdint>

namespace velmora {

// A list's kind. Each value is the letter of the key that asks for the list.
enum class ListKind : char {
  kTitles = 'T',
  kActors = 'A',
  kDirectors = 'D',
  kYears = 'Y',
  kSearch = 'S',  // the titles of the shows whose description holds a text
};

// The cells of a page: `columns` columns, one every `step` screen columns,
// each cell `width` characters wide, filled top to bottom and then left to
// right; a list of the kind is cut into pages of entriesPerPage entries.
struct ListLayout {
  uint16_t columns;
  uint16_t step;
  uint16_t width;
  uint16_t entriesPerPage;
};

inline constexpr ListLayout kTwoColumnLayout{2, 38, 36, 46};  // 23 rows
inline constexpr ListLayout kYearLayout{5, 10, 6, 110};       // 22 rows

// The year list has five narrow columns; every other list two wide ones.
constexpr ListLayout LayoutOf(ListKind kind) {
  return kind == ListKind::kYears ? kYearLayout : kTwoColumnLayout;
}

constexpr uint16_t PageSizeOf(ListKind kind) { return LayoutOf(kind).entriesPerPage; }

}  // namespace velmora
