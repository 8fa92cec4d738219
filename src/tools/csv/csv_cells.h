// SPDX-License-Identifier: MIT
// The syntax inside one cell: lists of values, and numbers.
//
// A list (alternate titles, directors, cast) is one cell, its values
// separated by ';' as collection managers write them: "Pidgeon, Walter;
// Francis, Anne". Spaces around each value are not part of it. A backslash
// escapes what would otherwise be syntax:
//   \;  a ';' inside a value          \\  a backslash
//   \   (a backslash and a space) a space kept at either end of a value
//   \-  as a whole value: no value, as a missing first alternate title
//       stands before a second
// A backslash before anything else is itself ("AC\DC" reads as written). A
// ';' that ends the cell ends the list without a value behind it, so that
// "Smith; " is one name and ";" is one empty name; a cell of nothing but
// spaces is the empty list. JoinList writes every list so that SplitList
// gives it back exactly: ';' between values, each backslash doubled, each
// ';' and each space at an end escaped, and a final ';' where the last value
// is empty.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

inline constexpr char kListSeparator = ';';

// A list's values; std::nullopt for a value written "\-".
using CellList = std::vector<std::optional<std::string>>;

CellList SplitList(std::string_view cell);
// The same a value at a time, so that a cell of millions of values is not
// held twice.
void EachListValue(std::string_view cell,
                   const std::function<void(const std::optional<std::string>& value)>& visit);
std::string JoinList(const CellList& values);

// A number written in a cell: digits with at most one decimal mark between
// them, an optional '-' before, spaces around. The mark is '.', or also ','
// where the table's separator is not a comma (a spreadsheet in most of Europe
// writes "3,5" there). False with the reason for anything else.
struct CellNumber {
  double value = 0;
  bool whole = false;  // written without a decimal mark
};
bool ReadCellNumber(std::string_view cell, char separator, CellNumber& out, std::string& reason);

}  // namespace velmora
