// SPDX-License-Identifier: MIT
// List cells split as people write them and join back exactly, however
// awkward the values; numbers with a decimal point or, beside semicolons
// and tabs, a decimal comma.
#include "tools/csv/csv_cells.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

// A null pointer in values becomes an absent entry, which is not the same as "", an entry that is
// there but empty. The null check has to come first, since building a std::string from a null
// pointer is undefined.
CellList L(std::initializer_list<const char*> values) {
  CellList out;
  for (const char* v : values)
    out.push_back(v == nullptr ? std::nullopt : std::optional<std::string>(v));
  return out;
}

TEST(CsvCells, ListsSplitAsCollectionManagersWriteThem) {
  struct Case {
    std::string_view cell;
    CellList values;
  };
  // A semicolon ends an entry, so "Smith; " holds one entry and ";" one empty entry, while a blank
  // cell holds none. Spaces around an entry go unless escaped. A backslash escapes a semicolon, a
  // space or another backslash, and "\-" as a whole entry means absent; elsewhere it is plain
  // text, as in "C:\films".
  const Case cases[] = {
      {"", {}},
      {"   ", {}},
      {"Pidgeon, Walter; Francis, Anne", L({"Pidgeon, Walter", "Francis, Anne"})},
      {"Pidgeon, Walter;Francis, Anne ;  Nielsen, Leslie",
       L({"Pidgeon, Walter", "Francis, Anne", "Nielsen, Leslie"})},
      {"Smith; ", L({"Smith"})},  // a separator that ends the list
      {";", L({""})},
      {"a;;b", L({"a", "", "b"})},
      {"\\-; Second", L({nullptr, "Second"})},
      {"AC\\DC; C:\\films", L({"AC\\DC", "C:\\films"})},  // a backslash before anything else
      {"Salt \\; Pepper", L({"Salt ; Pepper"})},
      {"a\\\\; b", L({"a\\", "b"})},
      {"\\ padded\\ ", L({" padded "})},
      {"a\\\\ ", L({"a\\"})},  // an escaped backslash before a trailing space
      {"x\\-y; \\\\-", L({"x\\-y", "\\-"})},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitList(c.cell), c.values) << c.cell;
}

TEST(CsvCells, EveryListJoinsToACellThatSplitsBackTheSame) {
  const CellList lists[] = {
      {},
      L({""}),
      L({"", ""}),
      L({"a", ""}),
      L({"", "x"}),
      L({nullptr, "x"}),
      L({"Pidgeon, Walter", "Francis, Anne"}),
      L({"a;b", ";", "\\", "\\;", "\\-", "-", " ", "  two  ", "end\\", " \\ "}),
      L({"tab\there", "quote \" in", "line\nbreak"}),
  };
  for (const CellList& list : lists) {
    // The list {""} may not join to a blank cell, because that would split back into no entries.
    const std::string cell = JoinList(list);
    EXPECT_EQ(SplitList(cell), list) << cell;
  }
  // The loop would accept any escaping that undoes itself, so these two lines pin the exact text:
  // "; " between entries and no escape for commas.
  EXPECT_EQ(JoinList(L({"Pidgeon, Walter", "Francis, Anne"})), "Pidgeon, Walter; Francis, Anne");
  EXPECT_EQ(JoinList(L({nullptr, "Second"})), "\\-; Second");
}

TEST(CsvCells, NumbersTakeADecimalCommaWhereCellsAreNotSeparatedByCommas) {
  struct Case {
    std::string_view cell;
    char separator;
    bool ok;
    double value;
    bool whole;
  };
  // A point needs a digit on both sides, so "3." and ".5" fail. The whole flag follows the
  // spelling and not the value: "1956.0" equals 1956 but is not whole.
  const Case cases[] = {
      {"3.5", ',', true, 3.5, false},    {"3,5", ';', true, 3.5, false},
      {"3,5", '\t', true, 3.5, false},   {"3,5", ',', false, 0, false},
      {" 1956 ", ',', true, 1956, true}, {"1956.0", ',', true, 1956, false},
      {"-1", ',', true, -1, true},       {"007", ';', true, 7, true},
      {"", ',', false, 0, false},        {"  ", ',', false, 0, false},
      {"3.", ',', false, 0, false},      {".5", ',', false, 0, false},
      {"1.2.3", ',', false, 0, false},   {"3,5", ';', true, 3.5, false},
      {"1e3", ',', false, 0, false},     {"four", ';', false, 0, false},
      {"1-2", ',', false, 0, false},     {"- 1", ',', false, 0, false},
  };
  for (const Case& c : cases) {
    // The separator is shown as a number so that a tab is visible, as 9.
    SCOPED_TRACE(testing::Message() << "\"" << c.cell << "\" beside " << int(c.separator));
    CellNumber n;
    std::string reason;
    ASSERT_EQ(ReadCellNumber(c.cell, c.separator, n, reason), c.ok) << reason;
    if (!c.ok) {
      EXPECT_NE(reason.find("is not a number"), std::string::npos);
      continue;
    }
    // Exact comparison works here because 3.5 and the integers have exact binary forms.
    EXPECT_EQ(n.value, c.value);
    EXPECT_EQ(n.whole, c.whole);
  }
  CellNumber n;
  std::string reason;
  ReadCellNumber("3,5", ',', n, reason);
  EXPECT_NE(reason.find("the decimal mark is '.'"), std::string::npos) << reason;
}

}  // namespace
}  // namespace velmora
