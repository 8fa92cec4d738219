// The pick list: sorted insertion into the 27 initial-letter buckets, the
// chaining, the page cut and the release of the nodes against the heap budget.
//
// The order is that of a walk along each bucket's sorted chain, the new key
// compared with the key of each stored node: a new entry goes in front of the
// first node behind the bucket head whose key is not smaller, and in front of
// the head only when it is strictly smaller than the head's key. In title mode
// the new key is cut at 128 characters while stored keys are whole.
//
// Comparing a cut key c with a whole stored key k answers as comparing c with
// k cut at 128, except that c < k when the cut keys are equal and k is longer.
// So each chain stays sorted by cut keys, as runs of equal cut keys, and where
// an entry lands inside its run depends only on the bucket's smallest key at
// that moment: a key smaller than it starts the chain; an equal key goes right
// behind the head (or in front of it, when the head's whole key is longer);
// a greater key goes to the front of its run. An insertion therefore only
// notes its key and which of the two run places it takes; ChainBuckets sorts
// each bucket's keys once and lays the runs out. A bucket that is filled in
// more than one mode is laid out at the switch and walked from then on; the
// year list, which drops duplicates, keeps an ordered map of its texts.
#include "picklist/pick_list.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <new>

#include "store/text_decoding.h"

namespace velmora {

namespace {

enum class BucketMode : uint8_t { kEmpty, kTitle, kRaw, kYear, kWalk };

// One insertion not yet laid out: its record in the load's text blocks, an
// 8-byte header followed by the text. Its node is made when the bucket is
// laid out, so the nodes of a laid-out list follow one another in memory in
// list order.
struct EntryHeader {
  int32_t value;
  uint8_t textLength;
  uint8_t tableEntry;  // 1 + the TitleKeyTable entry that made the key, or 0
  uint8_t keyLength;   // the cut key's length, at most 255
  bool behindFront;    // right behind its run's front, else in front of it
};
static_assert(sizeof(EntryHeader) == 8);

const char* TextOf(const EntryHeader* h) { return reinterpret_cast<const char*>(h + 1); }

// What is sorted: eight bytes of an entry's cut key, big-endian and zero past
// the key's end, from a depth the sort keeps track of (the first eight until
// the sort begins), and the entry's record: 16 bytes, so the sort moves
// little. Keys that tie on their eight bytes are refilled from the records.
// Equal keys keep their insertion order because every step of the sort is
// stable. Records are 8-aligned; the lowest bit of `record` says, once
// sorted, that the key equals the one before it.
struct SortItem {
  uint64_t chunk;
  uintptr_t record;
};
static_assert(sizeof(SortItem) == 16);
constexpr size_t kChunkBytes = sizeof(uint64_t);
constexpr uintptr_t kSameAsPrevious = 1;

const EntryHeader* HeaderOf(const SortItem& item) {
  return reinterpret_cast<const EntryHeader*>(item.record & ~kSameAsPrevious);
}
void MarkSame(SortItem& item, bool same) {
  item.record = (item.record & ~kSameAsPrevious) | static_cast<uintptr_t>(same);
}

// The radix sort's tallies of byte values, all zero between its steps.
struct Tallies {
  uint32_t even[256] = {};
  uint32_t odd[256] = {};
};

struct BucketIndex {
  BucketMode mode = BucketMode::kEmpty;
  std::vector<SortItem> items;  // one per entry, in insertion order until the lay-out sorts them
  uint32_t smallest = 0;        // the item of the bucket's smallest cut key
  bool frontKeyLonger = false;  // the head's whole key is longer than its cut key
  PickNode* tail = nullptr;     // the chain's last node, once laid out
  std::map<std::string, PickNode*, std::less<>> years;  // year texts to their nodes
};

constexpr size_t kChunkNodes = 1024;

// Text blocks are 64 KiB, so a text's place is its block's number in its load
// and its offset, in one 32-bit word.
constexpr unsigned kBlockShift = 16;
constexpr size_t kTextBlock = size_t{1} << kBlockShift;
constexpr uint32_t kNoLoad = ~uint32_t{0};

char FoldCase(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

size_t BucketOf(std::string_view key) {
  if (key.empty()) return 0;
  const char c = FoldCase(key.front());
  return (c >= 'A' && c <= 'Z') ? static_cast<size_t>(c - 'A' + 1) : 0;
}

// A title key in its two parts: the words the table puts in place of a
// leading number, and the text behind that number, still to be upper-cased.
struct TitleKeyParts {
  std::string_view words;
  std::string_view rest;
  size_t whole;             // the whole key's length, at most 255
  uint8_t tableEntry = 0;   // 1 + the table entry used, or 0
};

TitleKeyParts MakeParts(std::string_view text, uint8_t tableEntry) {
  TitleKeyParts parts{{}, text, 0, tableEntry};
  if (tableEntry != 0) {
    const TitleKeyEntry& entry = TitleKeyTable[tableEntry - 1u];
    parts.words = entry.words;
    parts.rest = text.substr(entry.prefix.size());
  }
  parts.whole = std::min(kMaxTextLength, parts.words.size() + parts.rest.size());
  return parts;
}

// For each digit, the table entries whose prefix starts with it, in table
// order, ended by 0xFF.
constexpr size_t kMaxEntriesPerDigit = TitleKeyTable.size();
constexpr auto kEntriesByDigit = [] {
  std::array<std::array<uint8_t, kMaxEntriesPerDigit + 1>, 10> byDigit{};
  for (auto& entries : byDigit) entries.fill(0xFF);
  std::array<size_t, 10> count{};
  for (size_t e = 0; e < TitleKeyTable.size(); ++e) {
    const auto digit = static_cast<size_t>(TitleKeyTable[e].prefix.front() - '0');
    byDigit[digit][count[digit]++] = static_cast<uint8_t>(e);
  }
  return byDigit;
}();

// The table's prefixes are digits and a colon, which upper-casing leaves as
// they are, so they are matched against the text itself.
// Each table prefix as the first bytes of a word in memory order, and the
// mask of those bytes.
constexpr uint64_t BytesInWord(std::string_view bytes) {
  uint64_t word = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<uint64_t>(static_cast<uint8_t>(bytes[i]));
    word |= std::endian::native == std::endian::little ? byte << (8 * i) : byte << (56 - 8 * i);
  }
  return word;
}
constexpr auto kPrefixWords = [] {
  std::array<uint64_t, TitleKeyTable.size()> words{};
  for (size_t e = 0; e < TitleKeyTable.size(); ++e) words[e] = BytesInWord(TitleKeyTable[e].prefix);
  return words;
}();
constexpr auto kPrefixMasks = [] {
  std::array<uint64_t, TitleKeyTable.size()> masks{};
  for (size_t e = 0; e < TitleKeyTable.size(); ++e)
    for (size_t i = 0; i < TitleKeyTable[e].prefix.size(); ++i)
      masks[e] |= std::endian::native == std::endian::little ? uint64_t{0xFF} << (8 * i)
                                                             : uint64_t{0xFF} << (56 - 8 * i);
  return masks;
}();

// head is the text's first eight bytes in memory order, zero past its end.
inline TitleKeyParts SplitTitleKey(std::string_view text, uint64_t head) {
  if (!text.empty() && text.front() >= '0' && text.front() <= '9') [[unlikely]] {
    for (const uint8_t e : kEntriesByDigit[static_cast<size_t>(text.front() - '0')]) {
      if (e == 0xFF) break;
      if (text.size() >= TitleKeyTable[e].prefix.size() && (head & kPrefixMasks[e]) == kPrefixWords[e])
        return MakeParts(text, static_cast<uint8_t>(e + 1));
    }
  }
  return {{}, text, std::min(kMaxTextLength, text.size()), 0};
}

uint64_t LoadPadded(std::string_view text, size_t at);

inline TitleKeyParts SplitTitleKey(std::string_view text) {
  return SplitTitleKey(text, LoadPadded(text, 0));
}

// Writes the key's first n bytes (n no more than its length).
void WriteTitleKey(const TitleKeyParts& parts, size_t n, char* to) {
  const size_t fromWords = std::min(n, parts.words.size());
  to = std::copy_n(parts.words.data(), fromWords, to);
  const size_t fromText = n - fromWords;
  std::copy_n(parts.rest.data(), fromText, to);
  for (size_t i = 0; i < fromText; ++i) to[i] = FoldCase(to[i]);  // in place, so it vectorises
}

// The key a bucket compares an entry by: in title mode its title key cut at
// 128 characters, in raw mode its text.
void CutKey(std::string_view text, bool titleMode, std::string& out) {
  if (!titleMode) {
    out.assign(text);
    return;
  }
  const TitleKeyParts parts = SplitTitleKey(text);
  out.resize(std::min(kNewKeyLength, parts.whole));
  WriteTitleKey(parts, out.size(), out.data());
}

std::string StoredKey(const PickNode& node, bool titleMode) {
  return titleMode ? TitleSortKey(node.text) : std::string(node.text);
}

uint64_t LoadWord(const char* bytes) {
  uint64_t v;
  std::memcpy(&v, bytes, sizeof v);
  return v;
}

uint64_t BigEndian(uint64_t v) {
  if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
  return v;
}

// Copies n bytes, n at most 255, in fixed-size moves that may overlap one
// another but stay inside both ranges; a plain copy of a length known only at
// run time costs more than the texts themselves.
void CopyText(char* to, const char* from, size_t n) {
  if (n >= 16) {
    for (size_t i = 0; i + 16 < n; i += 16) std::memcpy(to + i, from + i, 16);
    std::memcpy(to + n - 16, from + n - 16, 16);
  } else if (n >= 8) {
    std::memcpy(to, from, 8);
    std::memcpy(to + n - 8, from + n - 8, 8);
  } else if (n >= 4) {
    std::memcpy(to, from, 4);
    std::memcpy(to + n - 4, from + n - 4, 4);
  } else {
    for (size_t i = 0; i < n; ++i) to[i] = from[i];
  }
}

// FoldCase on each of the eight bytes of a word.
uint64_t FoldCaseWord(uint64_t w) {
  constexpr uint64_t kOnes = 0x0101010101010101u;
  const uint64_t low7 = w & (0x7F * kOnes);
  const uint64_t fromA = low7 + (0x80 - 'a') * kOnes;     // top bit: low7 >= 'a'
  const uint64_t pastZ = low7 + (0x80 - 'z' - 1) * kOnes;  // top bit: low7 > 'z'
  const uint64_t lower = fromA & ~pastZ & ~w & (0x80 * kOnes);
  return w ^ (lower >> 2);
}

// Bytes at..at+8 of the text as a word in memory order, zero past its end;
// nothing outside the text is read.
uint64_t LoadPadded(std::string_view text, size_t at) {
  const size_t size = text.size();
  if (at + 8 <= size) return LoadWord(text.data() + at);
  if (at >= size) return 0;
  if constexpr (std::endian::native == std::endian::little) {
    if (size >= 8) return LoadWord(text.data() + size - 8) >> (8 * (at + 8 - size));
    uint64_t v = 0;
    for (size_t i = size; i > at; --i) v = (v << 8) | static_cast<uint8_t>(text[i - 1]);
    return v;
  } else {
    char bytes[8] = {};
    std::memcpy(bytes, text.data() + at, size - at);
    return LoadWord(bytes);
  }
}

// For each value of EntryHeader::tableEntry, the length of the table's
// words that begin the key and of the prefix of the text they replace.
constexpr auto kWordsLength = [] {
  std::array<uint8_t, TitleKeyTable.size() + 1> lengths{};
  for (size_t e = 0; e < TitleKeyTable.size(); ++e)
    lengths[e + 1] = static_cast<uint8_t>(TitleKeyTable[e].words.size());
  return lengths;
}();
constexpr auto kPrefixLength = [] {
  std::array<uint8_t, TitleKeyTable.size() + 1> lengths{};
  for (size_t e = 0; e < TitleKeyTable.size(); ++e)
    lengths[e + 1] = static_cast<uint8_t>(TitleKeyTable[e].prefix.size());
  return lengths;
}();

// The table's words, zero-padded, so that the eight bytes from any place
// inside them are one load.
constexpr size_t kPaddedWords = 32;
constexpr auto kWordsPadded = [] {
  std::array<std::array<char, kPaddedWords>, TitleKeyTable.size() + 1> padded{};
  for (size_t e = 0; e < TitleKeyTable.size(); ++e) {
    const std::string_view words = TitleKeyTable[e].words;
    for (size_t i = 0; i < words.size(); ++i) padded[e + 1][i] = words[i];
  }
  return padded;
}();
static_assert(std::ranges::all_of(TitleKeyTable, [](const TitleKeyEntry& entry) {
  return entry.words.size() + kChunkBytes <= kPaddedWords;
}));

// Bytes from..from+8 of the key behind the table's words, which goes on as
// the text does, in memory order and zero past the key's end. A stored text
// is followed by at least eight bytes of its block, so this is one load and
// a mask.
inline uint64_t RestWord(const EntryHeader& e, size_t from) {
  const size_t restLength = e.keyLength - kWordsLength[e.tableEntry];
  if (from >= restLength) return 0;
  const char* rest = TextOf(&e) + kPrefixLength[e.tableEntry];
  if constexpr (std::endian::native != std::endian::little) return LoadPadded({rest, restLength}, from);
  uint64_t word = LoadWord(rest + from);
  if (restLength - from < kChunkBytes) word &= (uint64_t{1} << (8 * (restLength - from))) - 1;
  return word;
}

// Key bytes at..at+8 of an entry as a big-endian word, zero past the key's
// end; upper-cased in title mode (the table's words are upper-case already).
inline uint64_t ChunkAt(const EntryHeader& e, bool titleMode, size_t at) {
  // A cut key is never shorter than the words, which are far below the cut.
  const size_t words = kWordsLength[e.tableEntry];
  uint64_t word;
  if (at >= words) {
    word = RestWord(e, at - words);
  } else if constexpr (std::endian::native == std::endian::little) {
    word = LoadWord(kWordsPadded[e.tableEntry].data() + at);
    const size_t inWords = words - at;
    if (inWords < kChunkBytes) word |= RestWord(e, 0) << (8 * inWords);
  } else {
    word = LoadWord(kWordsPadded[e.tableEntry].data() + at);
    const size_t inWords = words - at;
    if (inWords < kChunkBytes) word |= RestWord(e, 0) >> (8 * inWords);
  }
  return BigEndian(titleMode ? FoldCaseWord(word) : word);
}


}  // namespace

struct PickList::Index {
  // Nodes live in chunks owned here and are handed out in address order.
  // Released nodes wait on a free chain (through next) and keep their text's
  // storage; once no node is live the chunks are handed out from the start
  // again, so a list rebuilt after a release lies in memory in order.
  std::vector<std::unique_ptr<PickNode[]>> chunks;
  size_t chunk = 0;  // the chunk handed out from
  size_t used = 0;   // nodes of it handed out
  PickNode* freeNodes = nullptr;
  size_t live = 0;

  std::array<BucketIndex, kBucketCount> buckets;
  // The texts, each with its entry's value in front of it, are written once
  // into the blocks of the load they belong to; blocks never move, so the
  // nodes view their texts in place. A load runs from its first text to the
  // next ClearBuckets; its blocks are kept while any of its nodes is live (a
  // detached list outlives the loads after it) and then go to the spares.
  struct Load {
    std::vector<std::unique_ptr<char[]>> blocks;
    size_t used = kTextBlock;  // bytes of the last block written
    size_t live = 0;           // its nodes handed out and not released
  };
  std::vector<Load> loads;
  std::vector<uint32_t> freeLoads;  // places in loads to use again
  std::vector<std::unique_ptr<char[]>> spareBlocks;
  size_t blockCount = 0;            // every block made, so spareBlocks can hold them all
  uint32_t current = kNoLoad;       // the load texts are written to
  std::vector<SortItem> sortSpace;  // LayOut's sort
  Tallies tallies;
  std::vector<const EntryHeader*> rest;  // LayOut's run behind its front
  std::string keyA;             // a key built for the walk
  Shell* shell = nullptr;       // for the out-of-memory end of a lay-out
};

namespace {

PickList::Index& IndexOf(PickList& list) {
  if (list.index == nullptr) list.index = new PickList::Index;
  return *list.index;
}

// Takes the size from the budget; ends the program when too little is free.
void TakeOrEnd(Heap& heap, Shell& shell, size_t size) {
  if (size > heap.MemAvail() || !heap.Take(size)) OutOfMemoryEnd(shell);
}

using Load = PickList::Index::Load;

// The load texts are written to, begun when there is none.
Load& CurrentLoad(PickList::Index& index) {
  if (index.current == kNoLoad) {
    if (index.freeLoads.empty()) {
      if (index.loads.size() >= kNoLoad) throw std::bad_alloc();
      // Room for every place, so giving one back cannot fail.
      index.freeLoads.reserve(index.loads.size() + 1);
      index.loads.emplace_back();
      index.freeLoads.push_back(static_cast<uint32_t>(index.loads.size() - 1));
    }
    index.current = index.freeLoads.back();
    index.freeLoads.pop_back();
  }
  return index.loads[index.current];
}

// Gives a load with no live node back: its blocks become spares.
void RetireLoad(PickList::Index& index, uint32_t id) {
  Load& load = index.loads[id];
  for (auto& block : load.blocks) index.spareBlocks.push_back(std::move(block));
  load.blocks.clear();
  load.used = kTextBlock;
  index.freeLoads.push_back(id);
}

// Each text in a block is followed by at least this many bytes of the block
// (see ChunkAt).
constexpr size_t kTextSlack = kChunkBytes;
// A load's texts stay below 4 GiB.
constexpr size_t kMaxBlocksPerLoad = size_t{1} << 16;

// Writes a record into the current load: an EntryHeader, aligned, and the
// text right behind it; returns the header. Throws bad_alloc when a block
// cannot be had.
EntryHeader* PutRecord(PickList::Index& index, std::string_view text) {
  Load& load = CurrentLoad(index);
  constexpr size_t kAlign = alignof(EntryHeader);
  size_t at = (load.used + kAlign - 1) & ~(kAlign - 1);
  const size_t need = sizeof(EntryHeader) + text.size() + kTextSlack;
  if (at > kTextBlock || kTextBlock - at < need) {
    if (load.blocks.size() >= kMaxBlocksPerLoad) throw std::bad_alloc();
    load.blocks.reserve(load.blocks.size() + 1);
    std::unique_ptr<char[]> block;
    if (!index.spareBlocks.empty()) {
      block = std::move(index.spareBlocks.back());
      index.spareBlocks.pop_back();
    } else {
      index.spareBlocks.reserve(index.blockCount + 1);
      block.reset(new char[kTextBlock]());  // zeroed, so the slack is never undefined
      ++index.blockCount;
    }
    load.blocks.push_back(std::move(block));
    at = 0;
  }
  char* record = load.blocks.back().get() + at;
  auto* header = new (record) EntryHeader{};
  CopyText(record + sizeof(EntryHeader), text.data(), text.size());
  load.used = at + sizeof(EntryHeader) + text.size();
  return header;
}

// A node from the free chain or the next place of the chunks, not yet counted
// as live. Throws bad_alloc when a chunk cannot be had.
[[gnu::noinline]] PickNode* PlaceNodeElsewhere(PickList::Index& index) {
  if (index.freeNodes != nullptr) {
    PickNode* node = index.freeNodes;
    index.freeNodes = node->next;
    return node;
  }
  if (index.chunk == index.chunks.size() || index.used == kChunkNodes) {
    if (index.chunk < index.chunks.size()) ++index.chunk;
    index.used = 0;
    if (index.chunk == index.chunks.size())
      index.chunks.push_back(std::make_unique<PickNode[]>(kChunkNodes));
  }
  return &index.chunks[index.chunk][index.used++];
}

inline PickNode* PlaceNode(PickList::Index& index) {
  // Mostly the next place of the current chunk.
  if (index.freeNodes == nullptr && index.chunk < index.chunks.size() && index.used < kChunkNodes)
    [[likely]]
    return &index.chunks[index.chunk][index.used++];
  return PlaceNodeElsewhere(index);
}

// A node that counts as live, in the current load.
PickNode* TakeNode(PickList::Index& index) {
  PickNode* node = PlaceNode(index);
  node->next = nullptr;
  node->load = index.current;
  ++index.loads[index.current].live;
  ++index.live;
  return node;
}

// Counts nodes of a load as released; the load is given back once none of
// its nodes is live and no more texts go into it.
void ReleaseFromLoad(PickList::Index& index, uint32_t load, size_t nodes) {
  if ((index.loads[load].live -= nodes) == 0 && load != index.current) RetireLoad(index, load);
}

// Puts a node that was never linked back on the free chain.
void DropNode(PickList::Index& index, PickNode* node) {
  ReleaseFromLoad(index, node->load, 1);
  node->next = index.freeNodes;
  index.freeNodes = node;
  --index.live;
}

// A node holding the text and value, its size taken from the budget; ends the
// program when the budget or the machine has too little memory.
PickNode* NewNode(PickList& list, Heap& heap, Shell& shell, std::string_view text, int32_t value) {
  const size_t size = NodeSize(text);
  TakeOrEnd(heap, shell, size);
  bool failed = false;
  PickNode* node = nullptr;
  try {
    PickList::Index& index = IndexOf(list);
    const EntryHeader* record = PutRecord(index, text);
    node = TakeNode(index);
    node->value = value;
    node->text = {TextOf(record), text.size()};
  } catch (const std::bad_alloc&) {
    failed = true;
  }
  if (failed) {
    if (node != nullptr) DropNode(*list.index, node);
    heap.Give(size);
    OutOfMemoryEnd(shell);
  }
  return node;
}

void ReleaseNode(PickList& list, Heap& heap, PickNode* node) {
  PickList::Index& index = *list.index;
  heap.Give(NodeSize(node->text));
  DropNode(index, node);
  if (index.live == 0) {
    index.freeNodes = nullptr;
    index.chunk = 0;
    index.used = 0;
  }
}

// The first chunk of a new entry's key, made from the text it was given: the
// stored copy has just been written in pieces, and loading a word of it back
// would wait for them. head is the text's first eight bytes in memory order,
// zero past its end; parts is its title key in title mode, null in raw mode.
uint64_t FirstChunk(uint64_t head, const TitleKeyParts* parts, size_t keyLength) {
  uint64_t word = head;
  if (parts != nullptr && parts->tableEntry != 0) {
    const size_t words = parts->words.size();
    word = LoadWord(kWordsPadded[parts->tableEntry].data());
    if (words < kChunkBytes) {
      const uint64_t rest = LoadPadded(parts->rest.substr(0, keyLength - words), 0);
      word |= std::endian::native == std::endian::little ? rest << (8 * words) : rest >> (8 * words);
    }
  }
  return BigEndian(parts != nullptr ? FoldCaseWord(word) : word);
}

// Orders two entries whose cut keys agree before byte `at`.
int CompareFrom(const EntryHeader& a, const EntryHeader& b, bool titleMode, size_t at) {
  const size_t end = std::max(a.keyLength, b.keyLength);
  for (; at < end; at += kChunkBytes) {
    const uint64_t x = ChunkAt(a, titleMode, at);
    const uint64_t y = ChunkAt(b, titleMode, at);
    if (x != y) return x < y ? -1 : 1;
  }
  return (a.keyLength > b.keyLength) - (a.keyLength < b.keyLength);
}

// Orders two items whose chunks hold their key bytes from `depth` on.
inline int CompareItems(const SortItem& a, const SortItem& b, size_t depth, bool titleMode) {
  if (a.chunk != b.chunk) return a.chunk < b.chunk ? -1 : 1;
  return CompareFrom(*HeaderOf(a), *HeaderOf(b), titleMode, depth + kChunkBytes);
}

// Up to this many entries a range is sorted by comparisons.
constexpr size_t kInsertionMax = 16;

// Sorts a[0..n) into out[0..n), which may be a itself, and marks the items
// whose key equals the one before; the chunks hold the key bytes from `depth`
// on. An item is compared with each one it passes and with the one it stops
// behind, and is smaller than the one it stops in front of.
void InsertionSort(const SortItem* a, SortItem* out, size_t n, size_t depth, bool titleMode) {
  for (size_t i = 0; i < n; ++i) {
    SortItem item = a[i];
    size_t j = i;
    int order = 1;
    while (j > 0 && (order = CompareItems(item, out[j - 1], depth, titleMode)) < 0) {
      out[j] = out[j - 1];
      --j;
    }
    MarkSame(item, j > 0 && order == 0);
    out[j] = item;
    if (j < i) MarkSame(out[j + 1], false);
  }
}

// Sorts a[0..n), whose keys agree through their whole length and are no
// longer than the chunks reached, by length, into out (a or another buffer).
void SortByLength(SortItem* a, SortItem* out, size_t n) {
  auto length = [](const SortItem& s) { return HeaderOf(s)->keyLength; };
  // Mostly these are equal keys, of one length, already in order.
  bool sorted = true;
  for (size_t i = 1; i < n && sorted; ++i) sorted = length(a[i - 1]) <= length(a[i]);
  if (!sorted) {
    std::stable_sort(a, a + n, [&length](const SortItem& x, const SortItem& y) {
      return length(x) < length(y);
    });
  }
  for (size_t i = 0; i < n; ++i) MarkSame(a[i], i > 0 && length(a[i]) == length(a[i - 1]));
  if (out != a) std::copy_n(a, n, out);
}

// Sorts a[0..n), whose keys agree before byte `byte` of their chunks (which
// hold the key bytes from `depth` on), and marks the items whose key equals
// the one before: byte by byte from the front while a range is large, each
// distribution stable, chunks refilled from the records when their bytes are
// used up; small ranges by comparisons. The sorted items end in `out`, which
// is a or tmp; both hold n items.
void RadixSort(SortItem* a, SortItem* tmp, SortItem* out, size_t n, size_t depth, size_t byte,
               bool titleMode, Tallies& tallies) {
  uint32_t* count = tallies.even;
  size_t low = 0;
  size_t high = 0;
  for (;;) {
    if (n <= kInsertionMax) {
      InsertionSort(a, out, n, depth, titleMode);
      return;
    }
    if (byte < kChunkBytes) {
      // The chunks agree before `byte`, so the smallest and the largest
      // differ first where any two do, and hold the least and the greatest
      // byte value there.
      uint64_t smallest = a[0].chunk;
      uint64_t largest = a[0].chunk;
      for (size_t i = 1; i < n; ++i) {
        smallest = std::min(smallest, a[i].chunk);
        largest = std::max(largest, a[i].chunk);
      }
      if (smallest != largest) {
        byte = static_cast<size_t>(std::countl_zero(smallest ^ largest)) / 8;
        const unsigned shift = 56 - 8 * static_cast<unsigned>(byte);
        auto digit = [shift](const SortItem& item) {
          return static_cast<size_t>((item.chunk >> shift) & 0xFF);
        };
        low = static_cast<size_t>((smallest >> shift) & 0xFF);
        high = static_cast<size_t>((largest >> shift) & 0xFF);
        // Two tallies, so that a run of one byte value does not wait on one
        // counter.
        uint32_t* odd = tallies.odd;
        size_t i = 0;
        for (; i + 1 < n; i += 2) {
          ++count[digit(a[i])];
          ++odd[digit(a[i + 1])];
        }
        if (i < n) ++count[digit(a[i])];
        for (size_t v = low; v <= high; ++v) {
          count[v] += odd[v];
          odd[v] = 0;
        }
        break;
      }
    }
    // The chunks agree: the next key bytes are loaded, unless every key ends
    // before them, when only the lengths are left to order by.
    depth += kChunkBytes;
    byte = 0;
    size_t longest = 0;
    constexpr size_t kAhead = 16;  // the records lie all over the blocks
    for (size_t i = 0; i < n; ++i) {
      if (i + kAhead < n) __builtin_prefetch(HeaderOf(a[i + kAhead]));
      const EntryHeader& e = *HeaderOf(a[i]);
      longest = std::max<size_t>(longest, e.keyLength);
      a[i].chunk = ChunkAt(e, titleMode, depth);
    }
    if (longest <= depth) {
      SortByLength(a, out, n);
      return;
    }
  }
  const unsigned shift = 56 - 8 * static_cast<unsigned>(byte);
  // Where each value's range starts; the tallies are zero again for the
  // ranges' own sorts.
  uint32_t next[256];
  uint32_t sum = 0;
  for (size_t v = low; v <= high; ++v) {
    next[v] = sum;
    sum += count[v];
    count[v] = 0;
  }
  for (size_t i = 0; i < n; ++i) tmp[next[(a[i].chunk >> shift) & 0xFF]++] = a[i];
  // The ranges now lie in tmp, each ending where its next place stopped;
  // each is sorted on from there into out. The first item of each differs
  // from the items before it.
  size_t start = 0;
  for (size_t v = low; v <= high; ++v) {
    const size_t c = next[v] - start;
    if (c == 1) {
      MarkSame(tmp[start], false);
      if (out != tmp) out[start] = tmp[start];
    } else if (c > 1) {
      RadixSort(tmp + start, a + start, out + start, c, depth, byte + 1, titleMode, tallies);
    }
    start += c;
  }
}

// Sorts a bucket's pending insertions, makes their nodes in list order and
// links them into its chain.
void LayOut(PickList::Index& index, BucketIndex& bucket, PickNode*& head) {
  std::vector<SortItem>& items = bucket.items;
  if (items.empty()) return;
  index.sortSpace.resize(items.size());
  RadixSort(items.data(), index.sortSpace.data(), items.data(), items.size(), 0, 0,
            bucket.mode == BucketMode::kTitle, index.tallies);
  // The sorted order reads the records all over the blocks; fetch a few
  // ahead.
  constexpr size_t kAhead = 8;
  PickNode* tail = nullptr;
  // The nodes are counted as live at once, however the lay-out ends.
  struct Placed {
    PickList::Index& index;
    size_t nodes = 0;
    ~Placed() {
      index.loads[index.current].live += nodes;
      index.live += nodes;
    }
  } placed{index};
  auto link = [&index, &head, &tail, &placed](const EntryHeader* e) {
    PickNode* node = PlaceNode(index);
    ++placed.nodes;
    node->load = index.current;
    node->value = e->value;
    node->text = {TextOf(e), e->textLength};  // the node views its text where it was stored
    (tail == nullptr ? head : tail->next) = node;
    tail = node;
  };
  // Each run of equal keys in insertion order: a front, and behind it the
  // rest, which only ever grows at its own front (so it is gathered reversed).
  std::vector<const EntryHeader*>& rest = index.rest;
  const size_t n = items.size();
  for (size_t i = 0; i < n;) {
    if (i + kAhead < n) __builtin_prefetch(HeaderOf(items[i + kAhead]));
    size_t end = i + 1;
    while (end < n && (items[end].record & kSameAsPrevious) != 0) ++end;
    if (end == i + 1) {
      link(HeaderOf(items[i]));
      i = end;
      continue;
    }
    const EntryHeader* front = nullptr;
    rest.clear();
    for (size_t k = i; k < end; ++k) {
      const EntryHeader* e = HeaderOf(items[k]);
      if (e->behindFront) {
        rest.push_back(e);
        continue;
      }
      if (front != nullptr) rest.push_back(front);
      front = e;
    }
    if (front != nullptr) link(front);
    for (auto it = rest.rbegin(); it != rest.rend(); ++it) link(*it);
    i = end;
  }
  tail->next = nullptr;
  bucket.tail = tail;
  items.clear();
  bucket.mode = BucketMode::kWalk;  // an entry added after this walks the chain
}

// The walk itself, for buckets filled in more than one mode.
void WalkInsert(PickNode*& head, PickNode* node, std::string_view key, bool titleMode) {
  if (head == nullptr || key < StoredKey(*head, titleMode)) {
    node->next = head;
    head = node;
    return;
  }
  PickNode* q = head;
  while (q->next != nullptr && key > StoredKey(*q->next, titleMode)) q = q->next;
  node->next = q->next;
  q->next = node;
}

// Returns false when the text is already there (the node is not linked).
bool WalkInsertYear(PickNode*& head, PickNode* node) {
  if (head == nullptr || node->text < head->text) {
    node->next = head;
    head = node;
    return true;
  }
  if (node->text == head->text) return false;
  PickNode* q = head;
  while (q->next != nullptr && node->text > q->next->text) q = q->next;
  if (q->next != nullptr && node->text == q->next->text) return false;
  node->next = q->next;
  q->next = node;
  return true;
}

// Notes the entry and where it lands in its run (see the top of the file);
// parts is the entry's title key in title mode, null in raw mode; head is
// the text's first eight bytes in memory order, zero past its end.
void Defer(PickList::Index& index, BucketIndex& bucket, std::string_view text, int32_t value,
           const TitleKeyParts* parts, uint64_t head) {
  const bool titleMode = parts != nullptr;
  std::vector<SortItem>& items = bucket.items;
  // Each step that can fail comes before the ones that depend on it, so a
  // failed insertion leaves nothing that a later one would read.
  EntryHeader* e = PutRecord(index, text);
  e->value = value;
  e->textLength = static_cast<uint8_t>(text.size());
  e->tableEntry = titleMode ? parts->tableEntry : uint8_t{0};
  e->keyLength =
      static_cast<uint8_t>(titleMode ? std::min(kNewKeyLength, parts->whole) : text.size());
  e->behindFront = false;
  const auto at = static_cast<uint32_t>(items.size());
  SortItem& item = items.emplace_back();
  item.chunk = FirstChunk(head, parts, e->keyLength);
  item.record = reinterpret_cast<uintptr_t>(e);
  const bool keyCut = titleMode && parts->whole > kNewKeyLength;
  const int order = at == 0 ? -1 : CompareItems(item, items[bucket.smallest], 0, titleMode);
  if (order < 0) {
    bucket.smallest = at;
    bucket.frontKeyLonger = keyCut;
  } else if (order == 0) {
    if (bucket.frontKeyLonger) {
      bucket.frontKeyLonger = keyCut;  // the new entry is the head now
    } else {
      e->behindFront = true;
    }
  }
}

// Returns false when the text is already there.
bool InsertYear(BucketIndex& bucket, PickNode*& head, PickNode* node) {
  auto& years = bucket.years;
  const auto at = years.lower_bound(node->text);
  if (at != years.end() && at->first == node->text) return false;
  if (at == years.begin()) {
    node->next = head;
    head = node;
  } else {
    PickNode* before = std::prev(at)->second;
    node->next = before->next;
    before->next = node;
  }
  years.emplace_hint(at, node->text, node);
  return true;
}

// The bucket's state for an insertion in `mode`; a bucket already filled in
// another mode is laid out and walked from then on.
BucketIndex& Prepare(PickList::Index& index, size_t b, PickNode*& head, BucketMode mode) {
  BucketIndex& bucket = index.buckets[b];
  if (bucket.mode == BucketMode::kEmpty) {
    bucket.mode = mode;
  } else if (bucket.mode != mode && bucket.mode != BucketMode::kWalk) {
    LayOut(index, bucket, head);
    bucket.years.clear();
    bucket.mode = BucketMode::kWalk;
  }
  return bucket;
}

}  // namespace

PickList::~PickList() { delete index; }

void FreeList(PickList& list, Heap& heap) {
  if (list.head == nullptr) return;
  PickList::Index& index = *list.index;
  // One sweep: the sizes are summed and given back at once, and the chain
  // becomes the free chain, or is dropped with the chunks' places when no
  // other node is live.
  size_t bytes = 0;
  size_t count = 0;
  PickNode* last = list.head;
  // Nodes of one load follow one another; each run is given back at once.
  uint32_t runLoad = list.head->load;
  size_t run = 0;
  for (PickNode* node = list.head; node != nullptr; node = node->next) {
    bytes += NodeSize(node->text);
    ++count;
    if (node->load != runLoad) {
      ReleaseFromLoad(index, runLoad, run);  // only texts' lengths are read from here on
      runLoad = node->load;
      run = 0;
    }
    ++run;
    last = node;
  }
  ReleaseFromLoad(index, runLoad, run);
  heap.Give(bytes);
  index.live -= count;
  if (index.live == 0) {
    index.freeNodes = nullptr;
    index.chunk = 0;
    index.used = 0;
  } else {
    last->next = index.freeNodes;
    index.freeNodes = list.head;
  }
  list.head = nullptr;
  // The bucket heads pointed into the released chain.
  ClearBuckets(list);
}

void ClearBuckets(PickList& list) {
  list.buckets.fill(nullptr);
  if (list.index == nullptr) return;
  for (BucketIndex& bucket : list.index->buckets) {
    bucket.mode = BucketMode::kEmpty;
    bucket.items.clear();
    bucket.years.clear();
    bucket.tail = nullptr;
  }
  // No more texts go into the current load; it is given back now if none of
  // its nodes is live, else with its last one.
  PickList::Index& index = *list.index;
  if (index.current != kNoLoad) {
    const uint32_t id = index.current;
    index.current = kNoLoad;
    if (index.loads[id].live == 0) RetireLoad(index, id);
  }
}

std::string TitleSortKey(std::string_view text) {
  std::string key = UpperCase(text);
  if (key.empty() || key.front() < '0' || key.front() > '9') return key;
  for (const TitleKeyEntry& entry : TitleKeyTable) {
    if (!key.starts_with(entry.prefix)) continue;
    std::string replaced(entry.words);
    replaced.append(key, entry.prefix.size());
    if (replaced.size() > kMaxTextLength) replaced.resize(kMaxTextLength);
    return replaced;
  }
  return key;
}

void AddEntry(PickList& list, Heap& heap, Shell& shell, std::string_view text, int32_t value,
              bool titleMode) {
  text = text.substr(0, kMaxTextLength);
  const size_t size = NodeSize(text);
  TakeOrEnd(heap, shell, size);
  bool failed = false;
  bool placed = false;  // the entry holds its size: noted, or in a node
  PickNode* loose = nullptr;  // a node not yet linked
  try {
    PickList::Index& index = IndexOf(list);
    index.shell = &shell;
    TitleKeyParts parts;
    std::string_view first = text;
    const uint64_t textHead = LoadPadded(text, 0);
    if (titleMode) {
      parts = SplitTitleKey(text, textHead);
      first = parts.words.empty() ? parts.rest : parts.words;
    }
    const size_t b = BucketOf(first);
    PickNode*& head = list.buckets[b];
    BucketIndex& bucket =
        Prepare(index, b, head, titleMode ? BucketMode::kTitle : BucketMode::kRaw);
    if (bucket.mode == BucketMode::kWalk) {
      const EntryHeader* record = PutRecord(index, text);
      loose = TakeNode(index);
      loose->value = value;
      loose->text = {TextOf(record), text.size()};
      CutKey(text, titleMode, index.keyA);
      WalkInsert(head, loose, index.keyA, titleMode);
      loose = nullptr;
    } else {
      Defer(index, bucket, text, value, titleMode ? &parts : nullptr, textHead);
    }
    placed = true;
  } catch (const std::bad_alloc&) {
    failed = true;
  }
  if (failed) {
    if (loose != nullptr) DropNode(*list.index, loose);
    if (!placed) heap.Give(size);
    OutOfMemoryEnd(shell);
  }
}

void AddYearEntry(PickList& list, Heap& heap, Shell& shell, std::string_view text, int32_t value) {
  text = text.substr(0, kMaxTextLength);
  PickNode* node = NewNode(list, heap, shell, text, value);
  PickList::Index& index = *list.index;
  index.shell = &shell;
  bool failed = false;
  bool linked = false;
  try {
    PickNode*& head = list.buckets[0];
    BucketIndex& bucket = Prepare(index, 0, head, BucketMode::kYear);
    linked = bucket.mode == BucketMode::kWalk ? WalkInsertYear(head, node)
                                              : InsertYear(bucket, head, node);
  } catch (const std::bad_alloc&) {
    failed = true;
  }
  if (failed) OutOfMemoryEnd(shell);
  if (!linked) ReleaseNode(list, heap, node);
}

void ChainBuckets(PickList& list) {
  if (list.index != nullptr) {
    PickList::Index& index = *list.index;
    bool failed = false;
    try {
      for (size_t b = 0; b < kBucketCount; ++b) LayOut(index, index.buckets[b], list.buckets[b]);
    } catch (const std::bad_alloc&) {
      failed = true;
    }
    if (failed) OutOfMemoryEnd(*index.shell);
  }
  list.head = nullptr;
  PickNode* tail = nullptr;
  for (size_t b = 0; b < kBucketCount; ++b) {
    PickNode* bucketHead = list.buckets[b];
    if (bucketHead == nullptr) continue;
    (tail == nullptr ? list.head : tail->next) = bucketHead;
    // Laid-out buckets know their last node; others are walked.
    PickNode* known = list.index != nullptr ? list.index->buckets[b].tail : nullptr;
    tail = known != nullptr ? known : bucketHead;
    while (tail->next != nullptr) tail = tail->next;
  }
}

void CutPages(PickList& list) {
  list.pageCount = 0;
  list.lastPageCount = 0;
  list.pageStart.assign(1, nullptr);
  // A page size of 0 would never move on.
  const uint16_t perPage = list.entriesPerPage == 0 ? uint16_t{1} : list.entriesPerPage;
  PickNode* current = list.head;
  while (current != nullptr && list.pageCount < kMaxPages) {
    ++list.pageCount;
    list.lastPageCount = 0;
    list.pageStart.push_back(current);
    while (current != nullptr && list.lastPageCount < perPage) {
      current = current->next;
      ++list.lastPageCount;
    }
  }
}

PickNode* DetachList(PickList& list) {
  PickNode* head = list.head;
  list.head = nullptr;
  return head;
}

void ReinstallList(PickList& list, PickNode* head, uint16_t entriesPerPage) {
  list.head = head;
  list.entriesPerPage = entriesPerPage;
  CutPages(list);
}

PickNode* NodeAt(const PickList& list, int page, int row) {
  if (page < 1 || page > list.pageCount || row < 1) return nullptr;
  const int rows = page == list.pageCount ? list.lastPageCount : list.entriesPerPage;
  if (row > rows) return nullptr;
  PickNode* node = list.pageStart[static_cast<size_t>(page)];
  for (int r = 1; r < row && node != nullptr; ++r) node = node->next;
  return node;
}

}  // namespace velmora
