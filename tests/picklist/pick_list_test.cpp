// SPDX-License-Identifier: MIT
// The pick list core: title keys, the two insertion rules and their orders,
// chaining, the page cut, detaching, and the heap budget.
#include "picklist/pick_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <random>

#include "pick_rig.h"

namespace velmora::test {
namespace {

constexpr EntryOrder kTitleOrder = EntryOrder::kByTitleKey;
constexpr EntryOrder kTextOrder = EntryOrder::kByText;

// The number is matched as a plain prefix, with no need for a word to end there: "20015" gives the
// words for 2001 and a 5, and "2002" falls back to "20" and gives "TWENTY02". "12:01" is replaced
// while a bare "12" is not, and a leading space prevents the replacement. Only ASCII letters are
// upper-cased; bytes above 127 pass unchanged.
TEST(TitleSortKey, ReplacesOneLeadingNumberFromTheTable) {
  // 255 characters go in. The number grows from 4 to 19 characters, so the last 15 of the 251 x's
  // must fall off to keep the key at 255.
  const std::string long2001 = "2001" + std::string(251, 'x');
  const struct {
    std::string text;
    std::string key;
  } cases[] = {
      {"2001: a space odyssey", "TWOTHOUSAND AND ONE: A SPACE ODYSSEY"},
      {"20015", "TWOTHOUSAND AND ONE5"},
      {"2020 texas", "TWOTHOUSAND AND TWENTY TEXAS"},
      {"2010", "TWOTHOUSAND AND TEN"},
      {"2002", "TWENTY02"},
      {"20 Million Miles", "TWENTY MILLION MILES"},
      {"1984", "NINETEEN84"},
      {"12:01", "TWELVE OHONE"},
      {"12 Monkeys", "12 MONKEYS"},
      {"30 Years", "THIRTY YEARS"},
      {"7th Voyage", "SEVENTH VOYAGE"},
      {"4D Man", "FOURD MAN"},
      {"3 Women", "3 WOMEN"},
      {" 2001", " 2001"},
      {"Zardoz 2001", "ZARDOZ 2001"},
      {"", ""},
      {"\x82t\xE9 1", "\x82T\xE9 1"},
      {long2001, "TWOTHOUSAND AND ONE" + std::string(236, 'X')},
  };
  for (const auto& c : cases) EXPECT_EQ(TitleSortKey(c.text), c.key) << c.text;
}

std::vector<std::string> Insert(const std::vector<std::string>& texts, EntryOrder order) {
  PickRig rig;
  int32_t value = 0;
  for (const auto& t : texts) rig.Add(t, ++value, order);
  ChainBuckets(rig.list, rig.shell);
  return Texts(rig.list.head);
}

TEST(AddEntry, OrdersByBucketThenKeyWithTheOrderAmongEqualKeys) {
  const std::string k128(128, 'K');
  const struct {
    const char* what;
    EntryOrder order;
    std::vector<std::string> in, out;
  } cases[] = {
      // Texts differing only in case have equal title keys.
      {"equal smallest keys: e1, e3, e2", kTitleOrder, {"ab", "AB", "Ab"}, {"ab", "Ab", "AB"}},
      {"equal keys behind a smaller head: e3, e2, e1",
       kTitleOrder,
       {"B", "bo", "Bo", "BO"},
       {"B", "BO", "Bo", "bo"}},
      {"a smaller key later takes the head",
       kTitleOrder,
       {"mm", "Mm", "MM", "ma", "mM"},
       {"ma", "mM", "mm", "MM", "Mm"}},
      {"buckets: other, then by the key's letter",
       kTitleOrder,
       {"Zed", "2001", "1984", "3 Women", "12 Monkeys", "Able", ""},
       {"", "12 Monkeys", "3 Women", "Able", "1984", "2001", "Zed"}},
      {"return entry after keys below '<'",
       kTitleOrder,
       {"Able", "<RETURN TO ACTOR LIST>", "3 Women", "!Ha", "=x", "\xE9t\xE9"},
       {"!Ha", "3 Women", "<RETURN TO ACTOR LIST>", "=x", "\xE9t\xE9", "Able"}},
      {"raw: lower-case initial after the upper-case names",
       kTextOrder,
       {"adams", "Zed", "Baker", "Azz", "Able"},
       {"Able", "Azz", "adams", "Baker", "Zed"}},
      {"raw: no title key", kTextOrder, {"2001", "19"}, {"19", "2001"}},
      // The new key is cut at 128 characters; stored keys are whole.
      {"new key cut at 128 goes before a longer head",
       kTitleOrder,
       {k128 + "B", k128 + "A"},
       {k128 + "A", k128 + "B"}},
      {"a head of exactly 128 keeps its place",
       kTitleOrder,
       {k128, k128 + "A", k128 + "B"},
       {k128, k128 + "B", k128 + "A"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Insert(c.in, c.order), c.out) << c.what;
}

// Texts made of pieces that give equal keys, keys sharing their first 128
// characters, the table's numbers, every bucket and bytes above 127.
std::string RandomText(std::mt19937& rng) {
  static const std::string pieces[] = {"",
                                       "a",
                                       "A",
                                       "b",
                                       "z",
                                       "Q",
                                       "the ",
                                       "2001",
                                       "2020",
                                       "19",
                                       "20",
                                       "12:01",
                                       "12 ",
                                       "3",
                                       " ",
                                       "!",
                                       "<",
                                       "\xE9",
                                       "\x81",
                                       "\xFF",
                                       "\x01",
                                       "m",
                                       "M",
                                       std::string(1, '\0'),
                                       "Kalomi",
                                       "kaLOMI",
                                       std::string(126, 'M'),
                                       std::string(127, 'm'),
                                       std::string(64, 'x')};
  std::uniform_int_distribution<size_t> count(0, 4), pick(0, std::size(pieces) - 1);
  std::string text;
  for (size_t n = count(rng); n > 0; --n) text += pieces[pick(rng)];
  return text.substr(0, kMaxTextLength);
}

TEST(AddEntry, ChainsEntriesInTheOrderOfTheWalk) {
  // kAll mixes year entries in too, which share the other bucket.
  enum class Mode { kTitle, kRaw, kMixed, kYear, kAll };
  for (Mode mode : {Mode::kTitle, Mode::kRaw, Mode::kMixed, Mode::kYear, Mode::kAll}) {
    for (unsigned seed = 1; seed <= 60; ++seed) {
      std::mt19937 rng(seed);
      PickRig rig;
      OracleList oracle;
      const int n = std::uniform_int_distribution<int>(0, 400)(rng);
      size_t bytes = 0;
      for (int i = 0; i < n; ++i) {
        const std::string text = RandomText(rng);
        if (mode == Mode::kYear || (mode == Mode::kAll && rng() % 3 == 0)) {
          AddYearEntry(rig.list, rig.machine.heap, rig.shell, text.substr(0, 2), i);
          oracle.AddYear(text.substr(0, 2), i);
          continue;
        }
        const bool title =
            mode == Mode::kTitle || (mode != Mode::kRaw && mode != Mode::kYear && rng() % 2 == 0);
        rig.Add(text, i, title ? kTitleOrder : kTextOrder);
        oracle.Add(text, i, title ? kTitleOrder : kTextOrder);
        bytes += text.size() + 9;
      }
      ChainBuckets(rig.list, rig.shell);
      const auto expected = oracle.Chained();
      ASSERT_EQ(Entries(rig.list.head), expected) << "mode " << int(mode) << " seed " << seed;
      if (mode == Mode::kYear || mode == Mode::kAll) {
        bytes = 0;  // only what the list kept
        for (const auto& e : expected) bytes += e.text.size() + 9;
      }
      EXPECT_EQ(rig.machine.heap.Used(), bytes);
      FreeList(rig.list, rig.machine.heap);
      EXPECT_EQ(rig.machine.heap.Used(), 0u);
    }
  }
}

// Thousands of entries behind one shared beginning: their bucket is sorted in
// large ranges, whose first differing key bytes lie early in, late in, and
// past the first eight bytes of the key; behind a beginning of eight, keys
// that end with it and keys that go on share a large range.
TEST(AddEntry, ChainsLargeBucketsInTheOrderOfTheWalk) {
  static const std::string pieces[] = {"",
                                       "a",
                                       "A",
                                       "b",
                                       "z",
                                       " ",
                                       "!",
                                       "\xE9",
                                       "\xFF",
                                       "\x01",
                                       std::string(1, '\0'),
                                       "Kalomi",
                                       "kaLOMI",
                                       "ter",
                                       "Ter ",
                                       "2001",
                                       std::string(130, 'm')};
  for (const std::string shared : {"The ", "2001 ", "Kalomi", "Q", "Kalomite"}) {
    std::mt19937 rng(static_cast<unsigned>(shared.size()));
    std::uniform_int_distribution<size_t> count(0, 5), pick(0, std::size(pieces) - 1);
    PickRig rig;
    OracleList oracle;
    for (int i = 0; i < 2300; ++i) {
      std::string text = shared;
      for (size_t n = count(rng); n > 0; --n) text += pieces[pick(rng)];
      text.resize(std::min(text.size(), kMaxTextLength));
      rig.Add(text, i, kTitleOrder);
      oracle.Add(text, i, kTitleOrder);
    }
    ChainBuckets(rig.list, rig.shell);
    EXPECT_EQ(Entries(rig.list.head), oracle.Chained()) << shared;
  }
}

// Chaining again with no entry added since keeps the list chained, which is
// then released whole.
TEST(ChainBuckets, AgainWithNoNewEntryKeepsTheList) {
  PickRig rig;
  rig.Add("Them", 1);
  rig.Add("Alien", 2);
  ChainBuckets(rig.list, rig.shell);
  ChainBuckets(rig.list, rig.shell);
  EXPECT_EQ(Texts(rig.list.head), (std::vector<std::string>{"Alien", "Them"}));
  FreeList(rig.list, rig.machine.heap);
  EXPECT_EQ(rig.machine.heap.Used(), 0u);
}

// Clearing the buckets forgets the entries added since the last chaining;
// those added after it are chained alone.
TEST(ClearBuckets, ForgetsEntriesNotYetChained) {
  PickRig rig;
  rig.Add("Them", 1);
  rig.Add("Alien", 2, kTextOrder);
  ClearBuckets(rig.list);
  rig.Add("Brazil", 3);
  ChainBuckets(rig.list, rig.shell);
  EXPECT_EQ(Texts(rig.list.head), (std::vector<std::string>{"Brazil"}));
}

TEST(AddYearEntry, KeepsTheFirstOfEqualTextsAndOrdersAsText) {
  PickRig rig;
  const struct {
    const char* text;
    int32_t value;
  } years[] = {{"1999", 1}, {"950", 2}, {"2001", 3}, {"1999", 4}, {"0", 5}, {"950", 6}, {"0", 7}};
  for (const auto& y : years) AddYearEntry(rig.list, rig.machine.heap, rig.shell, y.text, y.value);
  ChainBuckets(rig.list, rig.shell);
  const std::vector<ChainEntry> expected = {{"0", 5}, {"1999", 1}, {"2001", 3}, {"950", 2}};
  EXPECT_EQ(Entries(rig.list.head), expected);
  EXPECT_EQ(rig.machine.heap.Used(), 1 + 4 + 4 + 3 + 4 * kListEntryOverhead);
}

TEST(CutPages, CutsAtEntriesPerPageWithoutEmptyPages) {
  const struct {
    int entries;
    uint16_t perPage;
    uint16_t pages, last;
  } cases[] = {
      {0, 46, 0, 0},        {1, 46, 1, 1},      {46, 46, 1, 46},    {47, 46, 2, 1}, {92, 46, 2, 46},
      {111, 110, 2, 1},     {110, 110, 1, 110}, {4601, 46, 101, 1},  // past the hundredth page
      {65536, 1, 65535, 1},  // the last page a 16-bit count can name
  };
  for (const auto& c : cases) {
    PickRig rig;
    for (int i = 0; i < c.entries; ++i) rig.Add("t" + std::to_string(100000 + i), i);
    ChainBuckets(rig.list, rig.shell);
    rig.list.entriesPerPage = c.perPage;
    CutPages(rig.list);
    SCOPED_TRACE(c.entries);
    EXPECT_EQ(rig.list.pageCount, c.pages);
    EXPECT_EQ(rig.list.lastPageCount, c.last);
    if (c.entries == 0) {
      EXPECT_EQ(rig.list.head, nullptr);
      EXPECT_EQ(NodeAt(rig.list, 1, 1), nullptr);
      continue;
    }
    // Every page starts perPage entries after the one before; rows behind
    // the last page's count hold nothing.
    EXPECT_EQ(rig.list.pageStart[1], rig.list.head);
    for (int p = 1; p <= c.pages; ++p) {
      const int first = (p - 1) * c.perPage;
      EXPECT_EQ(NodeAt(rig.list, p, 1)->value, first);
      const int rows = p == c.pages ? c.last : c.perPage;
      EXPECT_EQ(NodeAt(rig.list, p, rows)->value, first + rows - 1);
      EXPECT_EQ(NodeAt(rig.list, p, rows + 1), nullptr);
    }
    EXPECT_EQ(NodeAt(rig.list, c.pages + 1, 1), nullptr);
  }
}

TEST(PickList, DetachedListSurvivesAnotherBuildAndComesBackWithItsPages) {
  PickRig rig;
  Heap& heap = rig.machine.heap;
  for (int i = 0; i < 50; ++i) rig.Add("Actor " + std::to_string(i), i, kTextOrder);
  ChainBuckets(rig.list, rig.shell);
  rig.list.entriesPerPage = 46;
  CutPages(rig.list);
  const size_t actorBytes = heap.Used();
  const auto actors = Entries(rig.list.head);

  PickNode* saved = DetachList(rig.list);
  EXPECT_EQ(rig.list.head, nullptr);
  FreeList(rig.list, heap);  // releases nothing: the list is detached
  ClearBuckets(rig.list);
  EXPECT_EQ(heap.Used(), actorBytes);
  rig.Add("Only", 7);
  ChainBuckets(rig.list, rig.shell);
  rig.list.entriesPerPage = 110;
  CutPages(rig.list);
  EXPECT_EQ(rig.list.pageCount, 1);

  FreeList(rig.list, heap);
  ReinstallList(rig.list, saved, 46);
  EXPECT_EQ(Entries(rig.list.head), actors);
  EXPECT_EQ(rig.list.pageCount, 2);
  EXPECT_EQ(rig.list.lastPageCount, 4);
  EXPECT_EQ(rig.list.entriesPerPage, 46);
  EXPECT_EQ(heap.Used(), actorBytes);
  FreeList(rig.list, heap);
  EXPECT_EQ(heap.Used(), 0u);

  // A list left detached, and one half built, are freed with the list.
  ClearBuckets(rig.list);
  for (int i = 0; i < 5; ++i) rig.Add("x", i);
  ChainBuckets(rig.list, rig.shell);
  DetachList(rig.list);
  ClearBuckets(rig.list);
  rig.Add("half built", 1);
}

// The buckets keep their room, and what they noted, from one list to the
// next: each list still orders as a fresh one, and a list detached before
// the others were built and released comes back whole.
TEST(PickList, ListsBuiltOneAfterAnotherOrderAsFreshOnes) {
  for (unsigned seed = 1; seed <= 20; ++seed) {
    std::mt19937 rng(seed);
    PickRig rig;
    Heap& heap = rig.machine.heap;
    PickNode* kept = nullptr;
    std::vector<ChainEntry> keptEntries;
    for (int round = 0; round < 4; ++round) {
      ClearBuckets(rig.list);
      OracleList oracle;
      const int n = std::uniform_int_distribution<int>(0, 300)(rng);
      for (int i = 0; i < n; ++i) {
        const std::string text = RandomText(rng);
        const EntryOrder order = rng() % 4 != 0 ? kTitleOrder : kTextOrder;
        rig.Add(text, i, order);
        oracle.Add(text, i, order);
      }
      ChainBuckets(rig.list, rig.shell);
      ASSERT_EQ(Entries(rig.list.head), oracle.Chained()) << "seed " << seed << " round " << round;
      if (round == 0) {
        keptEntries = Entries(rig.list.head);
        kept = DetachList(rig.list);
      } else {
        FreeList(rig.list, heap);
      }
    }
    size_t keptBytes = 0;
    for (const auto& e : keptEntries) keptBytes += e.text.size() + 9;
    EXPECT_EQ(heap.Used(), keptBytes);
    ReinstallList(rig.list, kept, 46);
    EXPECT_EQ(Entries(rig.list.head), keptEntries);
    FreeList(rig.list, heap);
    EXPECT_EQ(heap.Used(), 0u);
  }
}

// The layout a list holds describes its chain node by node: each bucket's
// first node and index, the end of the last, and each first byte in the
// buckets whose texts begin with it.
void ExpectLayoutOfItsChain(const PickList& list, const std::string& what) {
  const BucketLayout& layout = list.layout;
  ASSERT_NE(list.head, nullptr) << what;
  ASSERT_EQ(layout.head, list.head) << what;
  std::array<uint32_t, 256> startsWith{};
  size_t index = 0;
  size_t bucket = 0;
  for (const PickNode* node = list.head; node != nullptr; node = node->next, ++index) {
    while (bucket < kBucketCount && layout.start[bucket + 1] <= index) ++bucket;
    ASSERT_LT(bucket, kBucketCount) << what << ": node " << index << " in no bucket";
    if (index == layout.start[bucket]) {
      EXPECT_EQ(layout.first[bucket], node) << what;
    }
    if (!node->text.empty())
      startsWith[static_cast<uint8_t>(node->text.view().front())] |= uint32_t{1} << bucket;
  }
  EXPECT_EQ(layout.start[kBucketCount], index) << what;
  for (size_t b = 0; b < kBucketCount; ++b)
    EXPECT_EQ(layout.first[b] == nullptr, layout.start[b] == layout.start[b + 1]) << what;
  EXPECT_EQ(layout.startsWith, startsWith) << what;
}

// Titles and texts beginning with an ASCII letter, in either case, lie in
// that letter's bucket alone; year texts all lie in the other bucket.
TEST(PickList, LayoutNotesWhereEachFirstByteLies) {
  PickRig rig;
  for (const char* t : {"zardoz", "Zombie", "2001", "4D Man", "the Thing", "\x82t\xE9", "3 Women"})
    rig.Add(t, 1);
  rig.Add("Alien", 2, kTextOrder);
  AddYearEntry(rig.list, rig.machine.heap, rig.shell, "Z1", 3);
  ChainBuckets(rig.list, rig.shell);
  ExpectLayoutOfItsChain(rig.list, "letters");
  const auto bit = [](char c) { return uint32_t{1} << (c == '0' ? 0 : c - 'A' + 1); };
  const BucketLayout& layout = rig.list.layout;
  EXPECT_EQ(layout.startsWith['z'], bit('Z'));
  EXPECT_EQ(layout.startsWith['Z'], bit('Z') | bit('0'));
  EXPECT_EQ(layout.startsWith['2'], bit('T'));
  EXPECT_EQ(layout.startsWith['4'], bit('F'));
  EXPECT_EQ(layout.startsWith['t'], bit('T'));
  EXPECT_EQ(layout.startsWith['A'], bit('A'));
  EXPECT_EQ(layout.startsWith[0x82], bit('0'));
  EXPECT_EQ(layout.startsWith['3'], bit('0'));
  EXPECT_EQ(layout.startsWith['a'], 0u);
}

// The layout follows the list through every install: chaining, chaining again
// with nothing waiting, a list detached while others are built and released
// and then re-installed, and releasing, which leaves none.
TEST(PickList, LayoutFollowsTheListThroughEveryInstall) {
  for (unsigned seed = 1; seed <= 10; ++seed) {
    std::mt19937 rng(seed);
    PickRig rig;
    Heap& heap = rig.machine.heap;
    PickNode* kept = nullptr;
    for (int round = 0; round < 3; ++round) {
      const std::string what = "seed " + std::to_string(seed) + " round " + std::to_string(round);
      ClearBuckets(rig.list);
      rig.Add("first", -1);
      for (int i = 0, n = std::uniform_int_distribution<int>(0, 300)(rng); i < n; ++i) {
        const std::string text = RandomText(rng);
        if (rng() % 5 == 0)
          AddYearEntry(rig.list, heap, rig.shell, text.substr(0, 2), i);
        else
          rig.Add(text, i, rng() % 3 != 0 ? kTitleOrder : kTextOrder);
      }
      ChainBuckets(rig.list, rig.shell);
      ExpectLayoutOfItsChain(rig.list, what);
      ChainBuckets(rig.list, rig.shell);
      ExpectLayoutOfItsChain(rig.list, what + ", chained again");
      if (round == 0) {
        kept = DetachList(rig.list);
      } else {
        FreeList(rig.list, heap);
        EXPECT_EQ(rig.list.layout.head, nullptr) << what;
      }
    }
    ReinstallList(rig.list, kept, 46);
    ExpectLayoutOfItsChain(rig.list, "seed " + std::to_string(seed) + ", re-installed");
    FreeList(rig.list, heap);
  }
}

TEST(PickList, NodeTakesExactlyItsSizeAndTooLittleMemoryEndsWith100) {
  const std::string text = "Them!";
  const size_t need = text.size() + 9;
  for (bool year : {false, true}) {
    for (size_t budget : {need, need - 1}) {
      SCOPED_TRACE(testing::Message() << "year " << year << " budget " << budget);
      PickRig rig(budget);
      const int code = rig.EndCode([&] {
        if (year) {
          AddYearEntry(rig.list, rig.machine.heap, rig.shell, text, 1);
        } else {
          rig.Add(text, 1);
        }
      });
      if (budget == need) {
        EXPECT_EQ(code, -1);
        EXPECT_EQ(rig.machine.heap.MemAvail(), 0u);
        ChainBuckets(rig.list, rig.shell);
        EXPECT_EQ(Texts(rig.list.head), std::vector<std::string>{text});
        continue;
      }
      EXPECT_EQ(code, 100);
      EXPECT_TRUE(rig.hookRan);
      EXPECT_EQ(rig.machine.heap.Used(), 0u);
      ChainBuckets(rig.list, rig.shell);
      EXPECT_EQ(rig.list.head, nullptr);
      // The box at screen columns 20 to 57, rows 14 to 16, then a key.
      ASSERT_TRUE(rig.keys.waited);
      const TextScreen& s = rig.keys.seen;
      EXPECT_EQ(s.At(19, 13).ch, 201);
      EXPECT_EQ(s.At(56, 15).ch, 188);
      EXPECT_EQ(RowText(s, 14).substr(19), "\xBA Not enough memory to maintain list \xBA");
    }
  }
}

TEST(PickList, MemoryOfADetachedListCountsAgainstTheNextList) {
  PickRig rig(2 * (1 + 9));
  rig.Add("a", 1);
  ChainBuckets(rig.list, rig.shell);
  PickNode* saved = DetachList(rig.list);
  ClearBuckets(rig.list);
  rig.Add("b", 2);
  EXPECT_EQ(rig.EndCode([&] { rig.Add("c", 3); }), 100);
  ReinstallList(rig.list, saved, 46);
  EXPECT_EQ(Texts(rig.list.head), std::vector<std::string>{"a"});
}

// Every node holds its text behind it; each length from 0 to 255, next to
// nodes of other lengths, comes back whole.
TEST(PickList, TextsOfEveryLengthComeBackWhole) {
  PickRig rig;
  std::vector<std::string> expected;
  for (size_t length = 0; length <= kMaxTextLength; ++length) {
    std::string text(length, static_cast<char>('a' + length % 26));
    if (length > 0) text.back() = static_cast<char>('0' + length % 10);
    rig.Add(text, static_cast<int32_t>(length), kTextOrder);
    expected.push_back(text);
  }
  ChainBuckets(rig.list, rig.shell);
  std::vector<std::string> texts = Texts(rig.list.head);
  std::sort(texts.begin(), texts.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(texts, expected);
}

// The program's whole budget to the byte, in entries of many lengths and
// buckets: taken, chained in order and given back whole when released; the
// same list with one entry more ends the program for too little memory.
TEST(PickList, ListOfTheWholeBudgetIsTakenAndOneEntryMoreIsRefused) {
  std::vector<std::string> texts;
  for (size_t i = 0, left = Heap::kProgramBudget; left > 0; ++i) {
    size_t length = std::min<size_t>(12 + i * 37 % 200, left - kListEntryOverhead);
    if (const size_t rest = left - length - kListEntryOverhead;
        rest > 0 && rest < kListEntryOverhead)
      length -= kListEntryOverhead;
    std::string text = std::string(1, "AbZ9x("[i % 6]) + std::to_string(i);
    text.resize(length, 'q');
    texts.push_back(std::move(text));
    left -= length + kListEntryOverhead;
  }
  for (bool oneMore : {false, true}) {
    SCOPED_TRACE(oneMore);
    PickRig rig;
    const int code = rig.EndCode([&] {
      for (size_t i = 0; i < texts.size(); ++i) rig.Add(texts[i], static_cast<int32_t>(i));
      if (oneMore) rig.Add("Z", -1);
    });
    if (oneMore) {
      EXPECT_EQ(code, 100);
      continue;
    }
    ASSERT_EQ(code, -1);
    EXPECT_EQ(rig.machine.heap.MemAvail(), 0u);
    ChainBuckets(rig.list, rig.shell);
    size_t count = 0;
    std::pair<size_t, std::string> previous;
    for (const PickNode* n = rig.list.head; n != nullptr; n = n->next, ++count) {
      const std::string& text = texts[static_cast<size_t>(n->value)];
      ASSERT_EQ(n->text, text);
      std::string key = TitleSortKey(text);
      const char first = static_cast<char>(std::toupper(static_cast<unsigned char>(key[0])));
      std::pair<size_t, std::string> at{first >= 'A' && first <= 'Z' ? first - 'A' + 1 : 0,
                                        key.substr(0, 128)};
      if (count > 0) {
        ASSERT_LT(previous, at) << text;
      }
      previous = std::move(at);
    }
    EXPECT_EQ(count, texts.size());
    FreeList(rig.list, rig.machine.heap);
    EXPECT_EQ(rig.machine.heap.Used(), 0u);
  }
}

}  // namespace
}  // namespace velmora::test
