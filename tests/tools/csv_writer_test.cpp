// SPDX-License-Identifier: MIT
// The CSV writer: quotes only where a cell needs them, CRLF row ends, the
// byte-order mark only when asked for, and the film table's columns.
#include "tools/csv/csv_writer.h"

#include <gtest/gtest.h>

#include <sstream>

namespace velmora {
namespace {

TEST(CsvWriter, CellsAreQuotedOnlyWhereTheyNeedIt) {
  struct Case {
    std::string_view text, written;
  };
  // A comma, a double quote, a line feed, a carriage return or a space at either end brings
  // quotes; a semicolon or an inner tab does not. Inside quotes each double quote is doubled, so
  // say "hi" becomes "say ""hi""".
  const Case cases[] = {
      {"", ""},
      {"Plain text; with semicolon", "Plain text; with semicolon"},
      {"tab\there", "tab\there"},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"two\nlines", "\"two\nlines\""},
      {"cr\r", "\"cr\r\""},
      {" lead", "\" lead\""},
      {"trail ", "\"trail \""},
  };
  for (const Case& c : cases) EXPECT_EQ(CsvCellText(c.text), c.written) << c.text;
}

TEST(CsvWriter, RowsEndInCrLfAndTheByteOrderMarkIsWrittenOnlyWhenAsked) {
  for (bool bom : {false, true}) {
    std::ostringstream out;
    CsvWriter writer(out, bom);
    writer.Row({"a", "b,c"});
    // Two empty cells still leave their separator, so this row is a lone comma before its CRLF.
    writer.Row({"", ""});
    EXPECT_EQ(out.str(), std::string(bom ? "\xEF\xBB\xBF" : "") + "a,\"b,c\"\r\n,\r\n");
  }
}

TEST(CsvWriter, AFilmIsOneRowUnderTheJsonKeys) {
  std::ostringstream out;
  CsvFilmWriter writer(out, false);
  ShowSpec s;
  // Specs hold code page 437: byte 0x82 is é, written as the UTF-8 bytes C3 A9.
  s.title = "Th\x82me";
  s.altTitles = {"Second"};
  // With this flag, \- fills the first place in the cell, so Second stays the second title.
  s.secondAltTitleOnly = true;
  s.year = 1956;
  s.genre = 0;
  s.rating = 200;
  // Stars are counted in tenths: 35 is written as 3.5.
  s.stars = 35;
  s.runtime = 98;
  s.director = "Wilcox, Fred M.";
  // Co-directors share the director's cell, joined by a semicolon and a space; the commas inside
  // the names get the whole cell quoted.
  s.coDirectors = {"Other, A."};
  s.cast = {"Pidgeon, Walter", "Francis, Anne"};
  s.description = "Short.";
  writer.Show(s);
  EXPECT_EQ(out.str(),
            "title,altTitles,year,genre,rating,stars,runtime,director,cast,description\r\n"
            "Th\xC3\xA9me,\\-; Second,1956,Science Fiction,200,3.5,98,"
            "\"Wilcox, Fred M.; Other, A.\",\"Pidgeon, Walter; Francis, Anne\",Short.\r\n");
}

}  // namespace
}  // namespace velmora
