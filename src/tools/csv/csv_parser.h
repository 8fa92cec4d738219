// SPDX-License-Identifier: MIT
// The streamed reader of CSV text: rows of cells, each with its place.
//
// The syntax read is RFC 4180, with what spreadsheets write besides: the
// separator is a comma, a semicolon or a tab, whichever the header row holds
// most of outside quotes (a comma when it holds none); lines end in CRLF, LF
// or a lone CR; a cell in double quotes holds separators, line breaks and
// doubled quotes. A UTF-8 byte-order mark before the header is dropped, and
// so is a line "sep=;" (or "sep=," or "sep=" and a tab) before it, which
// names the separator as Excel writes it.
// Refused, each by its line and column (columns count characters from 1):
// bytes that are not UTF-8, a NUL byte (at once, so that an endless source of
// them is not read on), a quote inside an unquoted cell, text after a closing
// quote, a quoted cell that never ends, a cell of more than kMostCellBytes, a
// row of more than kMostCells cells, and a row with more non-empty cells than
// the header has headings. Empty cells at the end of the header and beyond
// its last heading in a row are dropped, and so are the empty rows at the end
// of the table: spreadsheet programs leave them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

struct CsvCell {
  std::string text;   // UTF-8, as the cell holds it after unquoting
  size_t line = 0;    // where the cell starts, from 1
  size_t column = 0;  // in characters, from 1
};

// One row: the header is row 0, the films are rows 1 on. A row's line is
// where it starts; it differs from its number once a cell has held a line
// break. A row holds at most as many cells as the header has headings; fewer
// when the row ends early (the rest are empty).
struct CsvRow {
  std::vector<CsvCell> cells;
  size_t line = 0;
  size_t number = 0;
};

// Where the input is malformed and why.
struct CsvError {
  size_t line = 0;
  size_t column = 0;
  std::string reason;
  std::string Message() const;  // "line L, column C: reason"
};

class CsvParser {
 public:
  // A cell holds at most this many bytes: room for a cast of a million
  // names, and a bound on a source that is one endless cell.
  static constexpr size_t kMostCellBytes = size_t{256} << 20;
  static constexpr size_t kMostCells = 16384;

  // Called with each row in turn, the header first; the row may be taken
  // apart (it is cleared afterwards).
  using RowSink = std::function<void(CsvRow& row)>;
  explicit CsvParser(RowSink sink, size_t mostCellBytes = kMostCellBytes);

  // False once the input is malformed (Error() says where); nothing more is
  // read after that.
  bool Feed(std::string_view bytes);
  // The end of the input: the last row, and the check that nothing is left
  // open. False for malformed input, or one without a header row.
  bool Finish();

  char Separator() const { return separator_; }  // 0 until the header is known
  bool HadByteOrderMark() const { return bom_; }
  const CsvError& Error() const { return error_; }

 private:
  enum class State : uint8_t { kCellStart, kUnquoted, kQuoted, kQuoteInQuoted };
  bool StartWithHeader();
  bool Run(std::string_view bytes);
  bool Byte(unsigned char c);
  bool CheckUtf8(unsigned char c);
  bool Token(char c);
  void StartCell();
  bool EndCell();
  bool EndRow();
  bool EndHeader();
  bool EndDataRow();
  void FlushEmptyRows();
  bool Fail(size_t line, size_t column, std::string reason);

  RowSink sink_;
  size_t mostCellBytes_;
  std::string pending_;  // the start of the input while the header is read
  size_t scanned_ = 0;   // how much of it has been looked through for its end
  bool scanQuoted_ = false;
  char separator_ = 0;
  bool bom_ = false;
  bool directive_ = false;  // the first line is "sep=" and the separator
  bool failed_ = false;
  State state_ = State::kCellStart;
  // Position of the byte being read.
  size_t line_ = 1, column_ = 0;
  bool afterCr_ = false;
  // UTF-8 of the character being read: continuation bytes still wanted, and
  // the range the next one must be in.
  int utf8Need_ = 0;
  unsigned char utf8Low_ = 0x80, utf8High_ = 0xBF;
  unsigned char lead_ = 0;  // the character's first byte, and where it stands
  size_t leadLine_ = 0, leadColumn_ = 0;
  size_t quoteLine_ = 0, quoteColumn_ = 0;
  CsvRow row_;
  bool rowOpen_ = false;
  size_t headings_ = 0;  // the header's width, once read
  size_t rows_ = 0;      // rows handed on, the header included
  // The empty rows not yet handed on: an empty cell holds no line break, so
  // they stand on lines one after another.
  size_t emptyRows_ = 0, firstEmptyLine_ = 0;
  CsvError error_;
};

}  // namespace velmora
