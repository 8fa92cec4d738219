// SPDX-License-Identifier: MIT
// The streamed CSV reader: the separator from the header row, then one state
// machine over the bytes that checks UTF-8 and keeps each cell's place.
#include "tools/csv/csv_parser.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace velmora {
namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr char kSeparators[] = {',', ';', '\t'};

// Where the header row ends in `text` (the index of its line end), or npos
// while it may go on; `quoted` tells whether the text starts in quotes, and
// at npos whether it ends in them.
size_t HeaderEnd(std::string_view text, bool& quoted) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '"') quoted = !quoted;
    if (!quoted && (text[i] == '\n' || text[i] == '\r')) return i;
  }
  return std::string_view::npos;
}

// The separator the header holds most of outside quotes; a comma on a tie
// with it, a semicolon on a tie with a tab.
char CountedSeparator(std::string_view header) {
  size_t counts[3] = {0, 0, 0};
  bool quoted = false;
  for (char c : header) {
    if (c == '"') quoted = !quoted;
    for (int s = 0; s < 3 && !quoted; ++s) counts[s] += c == kSeparators[s];
  }
  int best = 0;
  for (int s = 1; s < 3; ++s)
    if (counts[s] > counts[best]) best = s;
  return kSeparators[best];
}

std::string NotUtf8(unsigned char c) {
  char hex[8];
  std::snprintf(hex, sizeof hex, "0x%02X", c);
  return std::string("not UTF-8 (byte ") + hex +
         "): a file in another encoding is read with --encoding NAME, for instance "
         "--encoding windows-1252 for the plain \"CSV\" a spreadsheet saves in Western "
         "Europe, or saved again as \"CSV UTF-8\"";
}

bool EmptyRow(const CsvRow& row) {
  for (const CsvCell& cell : row.cells)
    if (!cell.text.empty()) return false;
  return true;
}

}  // namespace

std::string CsvError::Message() const {
  return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + reason;
}

CsvParser::CsvParser(RowSink sink, size_t mostCellBytes)
    : sink_(std::move(sink)), mostCellBytes_(mostCellBytes) {}

bool CsvParser::Feed(std::string_view bytes) {
  if (failed_) return false;
  if (separator_ != 0) return Run(bytes);
  // The header is taken whole first, to tell the separator; a header that
  // never ends is held no longer than a cell may be, and a NUL byte is
  // refused at once. The bytes held are looked through once: the look goes
  // on from where the last piece ended.
  pending_.append(bytes);
  const size_t end = HeaderEnd(std::string_view(pending_).substr(scanned_), scanQuoted_);
  scanned_ = pending_.size();
  if (end == std::string_view::npos && pending_.size() <= mostCellBytes_ &&
      bytes.find('\0') == std::string_view::npos)
    return true;
  return StartWithHeader();
}

bool CsvParser::StartWithHeader() {
  std::string_view text = pending_;
  if (text.starts_with(kBom)) {
    bom_ = true;
    text.remove_prefix(kBom.size());
  }
  // Counted only as far as the header can be had however the input is cut
  // into pieces: to its end, a NUL byte or the most the header is held for.
  bool quoted = false;
  const std::string_view header =
      text.substr(0, std::min({HeaderEnd(text, quoted), text.find('\0'), mostCellBytes_ + 1}));
  // Excel may write the separator as a line of its own before the header.
  directive_ = header.size() == 5 && header.starts_with("sep=") &&
               std::string_view(kSeparators, 3).find(header[4]) != std::string_view::npos;
  separator_ = directive_ ? header[4] : CountedSeparator(header);
  const std::string held = std::move(pending_);
  pending_.clear();
  return Run(std::string_view(held).substr(bom_ ? kBom.size() : 0));
}

bool CsvParser::Run(std::string_view bytes) {
  for (char c : bytes)
    if (!Byte(static_cast<unsigned char>(c))) return false;
  return true;
}

bool CsvParser::Byte(unsigned char c) {
  // The LF of a CRLF: the line was counted, and the row ended, at its CR.
  const bool crlf = afterCr_ && c == '\n';
  afterCr_ = false;
  if (crlf) return state_ != State::kQuoted || Token('\n');
  if ((c & 0xC0) != 0x80) ++column_;
  if (c == 0) return Fail(line_, column_, "a NUL byte, which text never holds");
  if (!CheckUtf8(c) || !Token(static_cast<char>(c))) return false;
  if (c == '\n' || c == '\r') {
    ++line_;
    column_ = 0;
    afterCr_ = c == '\r';
  }
  return true;
}

bool CsvParser::CheckUtf8(unsigned char c) {
  if (utf8Need_ > 0) {
    // The character is malformed from its first byte on.
    if (c < utf8Low_ || c > utf8High_) return Fail(leadLine_, leadColumn_, NotUtf8(lead_));
    --utf8Need_;
    utf8Low_ = 0x80;
    utf8High_ = 0xBF;
    return true;
  }
  if (c < 0x80) return true;
  lead_ = c;
  leadLine_ = line_;
  leadColumn_ = column_;
  if (c >= 0xC2 && c <= 0xDF) {
    utf8Need_ = 1;
  } else if (c >= 0xE0 && c <= 0xEF) {
    utf8Need_ = 2;
    if (c == 0xE0) utf8Low_ = 0xA0;   // no overlong forms
    if (c == 0xED) utf8High_ = 0x9F;  // no surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    utf8Need_ = 3;
    if (c == 0xF0) utf8Low_ = 0x90;
    if (c == 0xF4) utf8High_ = 0x8F;  // nothing beyond U+10FFFF
  } else {
    return Fail(line_, column_, NotUtf8(c));
  }
  return true;
}

bool CsvParser::Token(char c) {
  const bool lineEnd = c == '\n' || c == '\r';
  switch (state_) {
    case State::kCellStart:
      StartCell();
      if (c == '"') {
        quoteLine_ = line_;
        quoteColumn_ = column_;
        state_ = State::kQuoted;
        return true;
      }
      if (c == separator_) return EndCell();
      if (lineEnd) return EndCell() && EndRow();
      state_ = State::kUnquoted;
      break;
    case State::kUnquoted:
      if (c == separator_) return EndCell();
      if (lineEnd) return EndCell() && EndRow();
      if (c == '"')
        return Fail(line_, column_,
                    "a quote inside a cell that does not start with one: quote the whole "
                    "cell and double the quotes inside it");
      break;
    case State::kQuoted:
      if (c == '"') {
        state_ = State::kQuoteInQuoted;
        return true;
      }
      break;
    case State::kQuoteInQuoted:
      if (c == separator_) return EndCell();
      if (lineEnd) return EndCell() && EndRow();
      if (c != '"')
        return Fail(line_, column_,
                    "text after the quote that ends the cell: a quote inside a quoted cell "
                    "is written twice");
      state_ = State::kQuoted;
      break;
  }
  std::string& text = row_.cells.back().text;
  if (text.size() == mostCellBytes_)
    return Fail(row_.cells.back().line, row_.cells.back().column,
                "a cell of more than " + std::to_string(mostCellBytes_) + " bytes");
  text.push_back(c);
  return true;
}

void CsvParser::StartCell() {
  if (!rowOpen_) {
    rowOpen_ = true;
    row_.line = line_;
  }
  row_.cells.push_back({{}, line_, column_});
}

bool CsvParser::EndCell() {
  state_ = State::kCellStart;
  // Beyond the header's width only empty cells are taken, and dropped.
  if (rows_ > 0 && row_.cells.size() > headings_) {
    if (!row_.cells.back().text.empty()) {
      const CsvCell& extra = row_.cells.back();
      return Fail(
          extra.line, extra.column,
          "a row with more cells than the header's " + std::to_string(headings_) + " headings");
    }
    row_.cells.pop_back();
  }
  if (row_.cells.size() > kMostCells)
    return Fail(row_.cells.back().line, row_.cells.back().column,
                "a row of more than " + std::to_string(kMostCells) + " cells");
  return true;
}

bool CsvParser::EndRow() {
  const bool ok = directive_ ? true : rows_ == 0 ? EndHeader() : EndDataRow();
  directive_ = false;
  row_.cells.clear();
  rowOpen_ = false;
  return ok;
}

bool CsvParser::EndHeader() {
  while (!row_.cells.empty() && row_.cells.back().text.empty()) row_.cells.pop_back();
  if (row_.cells.empty())
    return Fail(row_.line, 1, "the first row is empty: it must name the columns");
  headings_ = row_.cells.size();
  row_.number = rows_++;
  sink_(row_);
  return true;
}

bool CsvParser::EndDataRow() {
  // Empty rows wait until a row with cells follows them, so that those at
  // the end are dropped.
  if (EmptyRow(row_)) {
    if (emptyRows_ == 0) firstEmptyLine_ = row_.line;
    ++emptyRows_;
    return true;
  }
  FlushEmptyRows();
  row_.number = rows_++;
  sink_(row_);
  return true;
}

void CsvParser::FlushEmptyRows() {
  CsvRow empty;
  for (size_t i = 0; i < emptyRows_; ++i) {
    empty.cells.clear();
    empty.line = firstEmptyLine_ + i;
    empty.number = rows_++;
    sink_(empty);
  }
  emptyRows_ = 0;
}

bool CsvParser::Finish() {
  if (failed_) return false;
  if (separator_ == 0) {
    if (pending_.empty()) return Fail(1, 1, "empty: the first row must name the columns");
    if (!StartWithHeader()) return false;
  }
  if (utf8Need_ > 0) return Fail(leadLine_, leadColumn_, "the input ends inside a UTF-8 character");
  if (state_ == State::kQuoted)
    return Fail(quoteLine_, quoteColumn_, "a quoted cell that is never closed");
  // A row that ends in a separator ends in an empty cell.
  if (rowOpen_ && state_ == State::kCellStart) StartCell();
  if (rowOpen_ && !(EndCell() && EndRow())) return false;
  if (rows_ == 0) return Fail(1, 1, "empty: the first row must name the columns");
  emptyRows_ = 0;
  return true;
}

bool CsvParser::Fail(size_t line, size_t column, std::string reason) {
  failed_ = true;
  error_ = {line, column, std::move(reason)};
  return false;
}

}  // namespace velmora
