// SPDX-License-Identifier: MIT
// Splitting and joining list cells, and reading numbers written in cells.
#include "tools/csv/csv_cells.h"

#include <charconv>
#include <cstdlib>

namespace velmora {
namespace {

// One value as it is written between separators, spaces around it dropped
// unless escaped, and its escapes undone.
std::optional<std::string> Value(std::string_view raw) {
  size_t begin = 0, end = raw.size();
  while (begin < end && raw[begin] == ' ') ++begin;
  // A space behind a backslash is escaped: the trimming stops at it, unless
  // the backslash is itself escaped by the one before it.
  while (end > begin && raw[end - 1] == ' ') {
    size_t slashes = 0;
    while (end - 1 - slashes > begin && raw[end - 2 - slashes] == '\\') ++slashes;
    if (slashes % 2 == 1) break;
    --end;
  }
  raw = raw.substr(begin, end - begin);
  if (raw == "\\-") return std::nullopt;
  std::string value;
  for (size_t i = 0; i < raw.size(); ++i) {
    const char next = i + 1 < raw.size() ? raw[i + 1] : '\0';
    if (raw[i] == '\\' && (next == '\\' || next == ';' || next == ' ')) ++i;
    value.push_back(raw[i]);
  }
  return value;
}

std::string Escaped(const std::string& value) {
  if (value.empty()) return value;
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    const bool atEnd = i == 0 || i + 1 == value.size();
    if (c == '\\' || c == kListSeparator || (c == ' ' && atEnd)) out.push_back('\\');
    out.push_back(c);
  }
  return out;
}

}  // namespace

void EachListValue(std::string_view cell,
                   const std::function<void(const std::optional<std::string>& value)>& visit) {
  if (cell.find_first_not_of(' ') == std::string_view::npos) return;
  size_t from = 0;
  for (size_t i = 0; i < cell.size(); ++i) {
    if (cell[i] == '\\' && i + 1 < cell.size()) {
      ++i;
    } else if (cell[i] == kListSeparator) {
      visit(Value(cell.substr(from, i - from)));
      from = i + 1;
    }
  }
  // A separator at the end closes the list.
  const std::string_view last = cell.substr(from);
  if (from == 0 || last.find_first_not_of(' ') != std::string_view::npos) visit(Value(last));
}

CellList SplitList(std::string_view cell) {
  CellList values;
  EachListValue(cell, [&](const std::optional<std::string>& value) { values.push_back(value); });
  return values;
}

std::string JoinList(const CellList& values) {
  std::string cell;
  for (size_t i = 0; i < values.size(); ++i) {
    if (i > 0) cell += "; ";
    cell += values[i] ? Escaped(*values[i]) : "\\-";
  }
  if (!values.empty() && values.back() && values.back()->empty()) cell += ';';
  return cell;
}

bool ReadCellNumber(std::string_view cell, char separator, CellNumber& out, std::string& reason) {
  const size_t begin = cell.find_first_not_of(' ');
  const size_t end = cell.find_last_not_of(' ');
  const std::string_view text =
      begin == std::string_view::npos ? std::string_view() : cell.substr(begin, end + 1 - begin);
  std::string plain;
  size_t digits = 0, marks = 0;
  bool ok = !text.empty();
  for (size_t i = 0; i < text.size() && ok; ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      ++digits;
      plain.push_back(c);
    } else if (c == '-' && i == 0) {
      plain.push_back(c);
    } else if ((c == '.' || (c == ',' && separator != ',')) && digits > 0 && i + 1 < text.size() &&
               marks++ == 0) {
      plain.push_back('.');
    } else {
      ok = false;
    }
  }
  if (!ok || digits == 0) {
    reason = separator == ',' && text.find(',') != std::string_view::npos
                 ? "is not a number: the decimal mark is '.' where cells are separated by commas"
                 : "is not a number";
    return false;
  }
  // Digits, a '-' and a '.' only: strtod reads them whatever the locale's
  // decimal mark, as the C locale is the program's.
  out.value = std::strtod(plain.c_str(), nullptr);
  out.whole = marks == 0;
  return true;
}

}  // namespace velmora
