// SPDX-License-Identifier: MIT
// The go-to's search (FindEntryFrom) against a plain walk over the entries
// on the pages, from every cell of a table of lists, for a table of texts,
// both ways: titles, names and years, the code page 437 letters, the
// spelled-out numbers, return entries, entries behind the last page and a
// list that was set aside and re-installed.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "browser/browser.h"
#include "support/headless.h"

namespace velmora {
namespace {

// The go-to's case rule, on its own: ASCII, and the code page 437 letters
// with both cases.
uint8_t Fold(uint8_t c) {
  static const uint8_t pairs[][2] = {{0x87, 0x80}, {0x81, 0x9A}, {0x82, 0x90}, {0x84, 0x8E},
                                     {0x86, 0x8F}, {0x91, 0x92}, {0x94, 0x99}, {0xA4, 0xA5}};
  if (c >= 'a' && c <= 'z') return static_cast<uint8_t>(c - 'a' + 'A');
  for (const auto& p : pairs)
    if (c == p[0]) return p[1];
  return c;
}

bool Begins(std::string_view entry, std::string_view text) {
  if (entry.size() < text.size()) return false;
  for (size_t i = 0; i < text.size(); ++i)
    if (Fold(static_cast<uint8_t>(entry[i])) != Fold(static_cast<uint8_t>(text[i]))) return false;
  return true;
}

// The entries on the pages, in list order, as NodeAt gives them.
std::vector<const PickNode*> OnPages(const PickList& list) {
  std::vector<const PickNode*> out;
  for (int page = 1; page <= list.pageCount; ++page)
    for (int row = 1; const PickNode* node = NodeAt(list, page, row); ++row) out.push_back(node);
  return out;
}

// The plain walk: step by step from the entry at `from`, wrapping round,
// the entry itself last.
std::optional<size_t> Walk(const std::vector<const PickNode*>& entries, size_t from,
                           std::string_view text, int direction) {
  const size_t n = entries.size();
  for (size_t k = 1; k <= n; ++k) {
    const size_t i = direction >= 0 ? (from + k) % n : (from + n - k % n) % n;
    if (entries[i]->value != -1 && Begins(entries[i]->text, text)) return i;
  }
  return std::nullopt;
}

// clang-format off
const std::vector<std::string> kTexts = {
    "a", "A", "al", "z", "Z", "zeta", "ZETA 1", "zeta 5", "t", "T", "th", "the t", "2", "20",
    "2001", "201", "1", "19", "12:01", "7", "4", "3", "s", "f", "n", "\x82", "\x90", "\x90t",
    "\x87", "\x80", "\x81", "\xA4", "\xA5", "\xE9", "\xFF", "<", "<r", " ", "!", "x", "q", "qq",
    std::string(130, 'm'), "e", "E"};
// clang-format on

// Compares FindEntryFrom with the plain walk from `starts` (every cell when
// empty), for every text of the table, both ways.
void ExpectSameAsTheWalk(const PickList& list, const std::string& what,
                         std::vector<size_t> starts = {}) {
  const std::vector<const PickNode*> entries = OnPages(list);
  ASSERT_FALSE(entries.empty()) << what;
  if (starts.empty())
    for (size_t i = 0; i < entries.size(); ++i) starts.push_back(i);
  const size_t perPage = list.entriesPerPage;
  for (const std::string& text : kTexts) {
    for (int direction : {+1, -1}) {
      for (size_t from : starts) {
        auto page = static_cast<uint16_t>(from / perPage + 1);
        auto row = static_cast<uint16_t>(from % perPage + 1);
        const bool found = FindEntryFrom(list, text, page, row, direction);
        const std::optional<size_t> walked = Walk(entries, from, text, direction);
        const size_t at = (page - 1u) * perPage + row - 1u;
        ASSERT_EQ(found, walked.has_value())
            << what << ": '" << text << "' " << direction << " from " << from;
        ASSERT_EQ(at, walked.value_or(from))
            << what << ": '" << text << "' " << direction << " from " << from;
      }
    }
  }
}

enum class Kind { kTitles, kNames, kYears };
struct Entry {
  std::string text;
  int32_t value;
};

class GoToSearchTest : public ::testing::Test {
 protected:
  GoToSearchTest() : machine(keys, nullptr, kModeColour), shell(machine) {}

  // A list of these entries; a value of -1 is a return entry.
  void Fill(const std::vector<Entry>& entries, Kind kind, uint16_t perPage) {
    FreeList(list, machine.heap);
    for (const Entry& e : entries) {
      if (kind == Kind::kYears)
        AddYearEntry(list, machine.heap, shell, e.text, e.value);
      else
        AddEntry(list, machine.heap, shell, e.text, e.value,
                 kind == Kind::kTitles ? EntryOrder::kByTitleKey : EntryOrder::kByText);
    }
    ChainBuckets(list, shell);
    list.entriesPerPage = perPage;
    CutPages(list);
  }

  HeadlessKeys keys;
  Machine machine;
  Shell shell;
  PickList list;
};

// Titles whose texts begin in every way the table's texts try: both cases,
// numbers that sort spelled out among the T, N, S and F titles, code page
// 437 letters in the other bucket, and return entries that look like titles.
const std::vector<Entry> kTitles = {{"Alien", 1},
                                    {"alphaville", 2},
                                    {"Zardoz", 3},
                                    {"zeta 1", 4},
                                    {"2001: A Space", 5},
                                    {"20 Million", 6},
                                    {"2010", 7},
                                    {"19 Stars", 8},
                                    {"1984", 9},
                                    {"12:01", 10},
                                    {"12 Monkeys", 11},
                                    {"7th Voyage", 12},
                                    {"4D Man", 13},
                                    {"3 Women", 14},
                                    {"The Thing", 15},
                                    {"them!", 16},
                                    {"Tron", 17},
                                    {"\x82t\xE9", 18},
                                    {"\x90T\xC9", 19},
                                    {"\x87"
                                     "a",
                                     20},
                                    {"\x80"
                                     "b",
                                     21},
                                    {"\x81"
                                     "ber",
                                     22},
                                    {"\xA4"
                                     "u",
                                     23},
                                    {"\xE9t", 24},
                                    {" Space", 25},
                                    {"!Bang", 26},
                                    {"", 27},
                                    {"<RETURN>", -1},
                                    {"Zeta return", -1},
                                    {"the thing", 28},
                                    {"Xtro", 29},
                                    {"\xFF", 30},
                                    {std::string(130, 'M'), 31},
                                    {"mmm", 32},
                                    {"Seven", 33},
                                    {"Four", 34},
                                    {"Nineteen", 35},
                                    {"Twenty", 36},
                                    {"<r>", 37},
                                    {"E.T.", 38},
                                    {"e", 39},
                                    {"Q", -1}};

TEST_F(GoToSearchTest, FindsWhatThePlainWalkFindsInEveryList) {
  std::vector<Entry> names;
  for (const Entry& e : kTitles) names.push_back({e.text, e.value == -1 ? 40 : e.value});
  // Year texts lie in the other bucket whatever they begin with.
  const std::vector<Entry> years = {{"1950", 1}, {"1984", 2}, {"2001", 3}, {"Zeta", 4},
                                    {"a", 5},    {"E", 6},    {"\x82", 7}, {"19", 8}};
  const struct {
    const char* what;
    const std::vector<Entry>& entries;
    Kind kind;
  } lists[] = {{"titles", kTitles, Kind::kTitles},
               {"names", names, Kind::kNames},
               {"years", years, Kind::kYears}};
  for (const auto& l : lists) {
    for (uint16_t perPage : {uint16_t{1}, uint16_t{4}, uint16_t{46}}) {
      Fill(l.entries, l.kind, perPage);
      ExpectSameAsTheWalk(list, std::string(l.what) + ", " + std::to_string(perPage) + " a page");
    }
  }
  // One entry, which is the return entry, or the only match.
  Fill({{"<RETURN>", -1}}, Kind::kTitles, 46);
  ExpectSameAsTheWalk(list, "a return entry alone");
  Fill({{"Zeta", 1}}, Kind::kTitles, 46);
  ExpectSameAsTheWalk(list, "one entry");
}

// Entries behind the last page are never gone to: here the last bucket is
// cut through by the page limit.
TEST_F(GoToSearchTest, PassesOverTheEntriesBehindTheLastPage) {
  std::vector<Entry> entries = {{"Alpha", 1}, {"alpha", 2}, {"<RETURN>", -1}};
  char text[16];
  for (int i = 0; static_cast<size_t>(i) < kMaxPages - 5; ++i) {
    std::snprintf(text, sizeof text, "M%05d", i);
    entries.push_back({text, i});
  }
  for (int i = 0; i < 10; ++i) entries.push_back({"Zeta " + std::to_string(i), i});
  Fill(entries, Kind::kNames, 1);
  ASSERT_EQ(list.pageCount, kMaxPages);
  const size_t last = kMaxPages - 1;
  ExpectSameAsTheWalk(list, "behind the last page", {0, 1, 2, 3, 40000, last - 2, last - 1, last});
  uint16_t page = 1;
  uint16_t row = 1;
  EXPECT_FALSE(FindEntryFrom(list, "zeta 5", page, row));
  EXPECT_TRUE(FindEntryFrom(list, "zeta", page, row, -1));
  EXPECT_EQ(NodeAt(list, page, row)->text, "Zeta 1");
}

// A list set aside while another is built and released comes back, with
// another page size, with the place of its buckets.
TEST_F(GoToSearchTest, FindsTheSameInAReinstalledList) {
  Fill(kTitles, Kind::kTitles, 4);
  PickNode* saved = DetachList(list);
  Fill({{"Zulu", 1}, {"Alpha", 2}, {"Tango", 3}}, Kind::kNames, 46);
  FreeList(list, machine.heap);
  ReinstallList(list, saved, 46);
  ExpectSameAsTheWalk(list, "re-installed");
}

}  // namespace
}  // namespace velmora
