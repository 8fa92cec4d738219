// SPDX-License-Identifier: MIT
// The CSV reader: the same table in each dialect reads the same, fed whole
// or a byte at a time; malformed input is named by line and column; the
// empty rows and columns spreadsheets leave are dropped.
#include "tools/csv/csv_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora {
namespace {

struct Parsed {
  bool ok = false;
  std::vector<CsvRow> rows;
  CsvError error;
  char separator = 0;
  bool bom = false;
};

Parsed Parse(std::string_view text, size_t chunk = std::string_view::npos) {
  Parsed p;
  CsvParser parser([&](CsvRow& row) { p.rows.push_back(row); });
  bool ok = true;
  for (size_t at = 0; ok && at < text.size(); at += chunk) ok = parser.Feed(text.substr(at, chunk));
  p.ok = ok && parser.Finish();
  p.error = parser.Error();
  p.separator = parser.Separator();
  p.bom = parser.HadByteOrderMark();
  return p;
}

std::vector<std::vector<std::string>> Texts(const Parsed& p) {
  std::vector<std::vector<std::string>> out;
  for (const CsvRow& row : p.rows) {
    out.emplace_back();
    for (const CsvCell& cell : row.cells) out.back().push_back(cell.text);
  }
  return out;
}

// One table in the form of each dialect: `|` is the separator, `~` the line
// end; the description holds a line break, the title a doubled quote.
std::string Dialect(std::string_view form, char separator, std::string_view end) {
  std::string out;
  for (char c : form) {
    if (c == '|')
      out += separator;
    else if (c == '~')
      out += end;
    else
      out += c;
  }
  return out;
}

constexpr std::string_view kTable =
    "title|stars|cast|description~"
    "\"Say \"\"Hi\"\"\"|3,5|\"Pidgeon, Walter; Francis, Anne\"|\"Two lines:~ the second\"~"
    "Moon|||\"a | inside\"~";

TEST(CsvParser, EveryDialectReadsTheSameTable) {
  struct Case {
    char separator;
    std::string_view end;
    bool bom;
  };
  const Case cases[] = {{',', "\r\n", false}, {',', "\n", true},   {';', "\r\n", true},
                        {';', "\n", false},   {'\t', "\n", false}, {'\t', "\r\n", true},
                        {',', "\r", false}};
  for (const Case& c : cases) {
    std::string text = Dialect(kTable, c.separator, c.end);
    // The comma dialect quotes its decimal comma.
    if (c.separator == ',') text.replace(text.find("3,5"), 3, "\"3,5\"");
    if (c.bom) text = "\xEF\xBB\xBF" + text;
    const std::string sep(1, c.separator);
    const std::vector<std::vector<std::string>> want = {
        {"title", "stars", "cast", "description"},
        {"Say \"Hi\"", "3,5", "Pidgeon, Walter; Francis, Anne",
         "Two lines:" + std::string(c.end) + " the second"},
        {"Moon", "", "", "a " + sep + " inside"}};
    for (size_t chunk : {std::string_view::npos, size_t{1}, size_t{7}}) {
      SCOPED_TRACE(testing::Message() << "separator " << int(c.separator) << ", end "
                                      << c.end.size() << ", chunk " << chunk);
      const Parsed p = Parse(text, chunk);
      ASSERT_TRUE(p.ok) << p.error.Message();
      EXPECT_EQ(p.separator, c.separator);
      EXPECT_EQ(p.bom, c.bom);
      EXPECT_EQ(Texts(p), want);
      // The second film starts two lines after the first, whose cell holds
      // a line break.
      ASSERT_EQ(p.rows.size(), 3u);
      EXPECT_EQ(p.rows[1].line, 2u);
      EXPECT_EQ(p.rows[2].line, 4u);
      EXPECT_EQ(p.rows[2].number, 2u);
      EXPECT_EQ(p.rows[2].cells[3].column, 8u);
    }
  }
}

TEST(CsvParser, TheSeparatorIsTheOneTheHeaderHoldsMostOfOutsideQuotes) {
  EXPECT_EQ(Parse("\"a,b,c\";d\n").separator, ';');
  EXPECT_EQ(Parse("title\n1,2\n").separator, ',');
  EXPECT_EQ(Parse("a;b\tc;d\n").separator, ';');
  EXPECT_EQ(Parse("a\tb\tc,d\n").separator, '\t');
  // Named in a line of its own before the header, as Excel may write it.
  const Parsed named = Parse("\xEF\xBB\xBFsep=,\r\na;b;c,d\r\nx;y,z\r\n", 1);
  ASSERT_TRUE(named.ok) << named.error.Message();
  EXPECT_EQ(named.separator, ',');
  EXPECT_EQ(Texts(named), (std::vector<std::vector<std::string>>{{"a;b;c", "d"}, {"x;y", "z"}}));
  ASSERT_EQ(named.rows.size(), 2u);
  EXPECT_EQ(named.rows[1].line, 3u);
  EXPECT_EQ(named.rows[1].number, 1u);
  // Told from the header before a NUL byte, wherever the pieces fed end.
  for (size_t chunk : {std::string_view::npos, size_t{2}}) {
    const Parsed p = Parse(std::string_view("a\t\"b\0\",,,\n", 10), chunk);
    EXPECT_EQ(p.separator, '\t');
    EXPECT_NE(p.error.reason.find("NUL"), std::string::npos) << p.error.Message();
  }
  // A quoted header cell with a line break is one header row, however it
  // is cut into pieces.
  for (size_t chunk : {std::string_view::npos, size_t{1}, size_t{4}}) {
    const Parsed p = Parse("\"ti\ntle\";year\nA;1\n", chunk);
    ASSERT_TRUE(p.ok) << p.error.Message();
    EXPECT_EQ(Texts(p), (std::vector<std::vector<std::string>>{{"ti\ntle", "year"}, {"A", "1"}}));
  }
}

TEST(CsvParser, MalformedInputIsNamedByLineAndColumn) {
  struct Case {
    std::string_view text;
    size_t line, column;
    std::string_view reason;
  };
  const Case cases[] = {
      {"title\n\"abc\nmore\n", 2, 1, "never closed"},
      {"title,year\nab\"c,1\n", 2, 3, "a quote inside a cell that does not start with one"},
      {"title\n\"a\"b\n", 2, 4, "text after the quote"},
      {"title,year\nA,1,x\n", 2, 5, "more cells than the header's 2 headings"},
      {"title,,\nA,,x\n", 2, 4, "more cells than the header's 1 headings"},
      {std::string_view("title\nA\0B\n", 10), 2, 2, "NUL byte"},
      {"title\n\xC3\xA9t\xC3\xA9,x\"\n", 2, 6, "a quote inside"},
      {"title\nTh\xE9me\n", 2, 3, "not UTF-8 (byte 0xE9)"},
      {"title\nTh\xE9me\n", 2, 3, "--encoding windows-1252"},
      {"title\nTh\xE9me\n", 2, 3, "\"CSV UTF-8\""},
      {"title\n\xC0\xAF\n", 2, 1, "byte 0xC0"},          // overlong
      {"title\n\xED\xA0\x80\n", 2, 1, "byte 0xED"},      // a surrogate
      {"title\n\xF4\x90\x80\x80\n", 2, 1, "byte 0xF4"},  // beyond U+10FFFF
      {"title\nab\xC3", 2, 3, "ends inside a UTF-8 character"},
      {"", 1, 1, "empty"},
      {"\xEF\xBB\xBF", 1, 1, "empty"},
      {"\nA\n", 1, 1, "the first row is empty"},
      {",,\nA\n", 1, 1, "the first row is empty"},
  };
  for (const Case& c : cases) {
    for (size_t chunk : {std::string_view::npos, size_t{1}}) {
      SCOPED_TRACE(testing::Message() << c.text << " in chunks of " << chunk);
      const Parsed p = Parse(c.text, chunk);
      ASSERT_FALSE(p.ok);
      EXPECT_EQ(p.error.line, c.line);
      EXPECT_EQ(p.error.column, c.column);
      EXPECT_NE(p.error.reason.find(c.reason), std::string::npos) << p.error.reason;
    }
  }
}

TEST(CsvParser, EmptyRowsAndColumnsLeftBySpreadsheetsAreDroppedAtTheEndOnly) {
  const Parsed p = Parse("title,year,,\r\nA,1,,\r\n,,,\r\n\r\nB,,\r\n,,,\r\n\r\n,,\r\n");
  ASSERT_TRUE(p.ok) << p.error.Message();
  EXPECT_EQ(Texts(p), (std::vector<std::vector<std::string>>{
                          {"title", "year"}, {"A", "1"}, {}, {}, {"B", ""}}));
  std::vector<size_t> lines, numbers;
  for (const CsvRow& row : p.rows) {
    lines.push_back(row.line);
    numbers.push_back(row.number);
  }
  EXPECT_EQ(lines, (std::vector<size_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(numbers, (std::vector<size_t>{0, 1, 2, 3, 4}));
  // A row that ends early is as long as it is; the last line needs no end.
  EXPECT_EQ(Texts(Parse("a,b,c\nx\ny,")),
            (std::vector<std::vector<std::string>>{{"a", "b", "c"}, {"x"}, {"y", ""}}));
}

TEST(CsvParser, AnEndlessSourceIsRefusedAtItsFirstNulOrOverlongCell) {
  const std::string zeros(4096, '\0');
  for (std::string_view start : {"", "title\n"}) {
    CsvParser parser([](CsvRow&) {});
    ASSERT_TRUE(parser.Feed(start));
    EXPECT_FALSE(parser.Feed(zeros));
    EXPECT_NE(parser.Error().reason.find("NUL"), std::string::npos);
    EXPECT_FALSE(parser.Feed("title\n"));  // nothing more is read
    EXPECT_FALSE(parser.Finish());
  }
  // Endless text without a line end: the header is held no longer than a
  // cell may be (here 64 KiB), and a cell grows no longer than that.
  constexpr size_t kMost = 65536;
  for (std::string_view start : {"", "title\n\"", "title\n"}) {
    CsvParser parser([](CsvRow&) {}, kMost);
    const std::string block(4096, 'a');
    bool ok = parser.Feed(start);
    size_t fed = 0;
    while (ok && fed < 4 * kMost) {
      ok = parser.Feed(block);
      fed += block.size();
    }
    EXPECT_FALSE(ok) << start;
    EXPECT_LE(fed, kMost + block.size());
    EXPECT_EQ(parser.Error().reason, "a cell of more than 65536 bytes");
  }
}

TEST(CsvParser, LineBreaksInQuotedCellsAreKeptAsWrittenAndCounted) {
  const Parsed p = Parse("t\r\n\"a\r\nb\rc\nd\"\r\nz\r\n", 1);
  ASSERT_TRUE(p.ok) << p.error.Message();
  ASSERT_EQ(p.rows.size(), 3u);
  EXPECT_EQ(p.rows[1].cells[0].text, "a\r\nb\rc\nd");
  EXPECT_EQ(p.rows[2].line, 6u);
}

}  // namespace
}  // namespace velmora
