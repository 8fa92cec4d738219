// SPDX-License-Identifier: MIT
// The pick list: entries filed into the 27 initial-letter buckets, each bucket
// put in order once when the list is chained, the page cut and the nodes'
// memory against the heap budget.
//
// Memory: an entry waits in its bucket's staging chunks as its value, length,
// a flag and its text (6 bytes beside the text). When the list is chained,
// each bucket in turn gets one block exactly as large as its nodes (13 bytes
// and the text, rounded up to 8); its sort records (16 bytes an entry) lie
// in the tail of that same block, which the nodes, each at least as large as
// a record, fill from the front only over records already read. The bucket's
// staging is released as soon as its nodes are made, so the peak is the
// nodes of the buckets before, the staging of those after and one bucket's
// block: near the nodes alone when no bucket holds most of the list.
//
// The order is that of the original insertion, a walk along the bucket's
// sorted chain comparing the new key with the key of each stored node: the
// new entry goes in front of the head when its key is strictly smaller than
// the head's, and otherwise in front of the first node behind the head whose
// key is not smaller. In title mode the new key is cut at 128 characters
// while a stored node's key is whole; but comparing a cut key c with a whole
// key k answers as comparing c with k's own cut key, except that c < k when
// the two cut keys are equal and k is longer.
//
// So the chain stays sorted by cut keys, in runs of equal cut keys, and an
// insertion never moves the nodes already there: the new entry lands inside
// the run of its own cut key, and where depends only on the head at that
// moment, the front of the run of the bucket's smallest cut key:
//   - a key smaller than the head's goes in front of it, a new run;
//   - a key greater than the head's passes every node of a smaller cut key
//     and stops at the first node of its own run: the front of its run;
//   - an equal key goes in front of the head when the head's whole key is
//     longer than its cut key; otherwise the walk stops at once, at the node
//     right behind the head, whose key is never smaller.
// AddEntry notes each entry as going to the front of its run or right behind
// the front. ChainBuckets sorts the bucket by cut key, equal keys in the order
// they came (8 bytes of the key at a time, the keys worked out from the texts
// as they are needed),
// which lays the runs out in order, each with its entries in the order they
// came, and replays each run: an entry for the front pushes the old front to
// the front of the rest of the run; an entry behind the front goes to the
// front of the rest. Equal keys e1, e2, e3 that are the smallest give e1, e3,
// e2; behind a smaller head they give e3, e2, e1.
//
// The year list drops texts already there, which its bucket keeps a set of;
// its texts are distinct, so the same sort orders them. A bucket filled in
// more than one mode is put in order when the mode changes and takes each
// later entry by the walk itself (no loader does that).
#include "picklist/pick_list.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <ostream>
#include <set>
#include <tuple>
#include <utility>

#include "picklist/memory_block.h"
#include "store/text_decoding.h"

namespace velmora {

std::ostream& operator<<(std::ostream& out, const NodeText& text) { return out << text.view(); }

namespace {

enum class Mode : uint8_t { kEmpty, kTitle, kRaw, kYear, kWalk };

char FoldCase(char c) { return static_cast<char>(UpperCaseByte(static_cast<uint8_t>(c))); }

// Where a node's text starts, and the bytes a node with its text takes.
constexpr size_t kTextAt = offsetof(PickNode, text) + offsetof(NodeText, first);
constexpr size_t NodeBytes(size_t textLength) {
  return (kTextAt + textLength + alignof(PickNode) - 1) & ~(alignof(PickNode) - 1);
}

// Places a node with its text at `at`.
PickNode* PlaceNode(std::byte* at, std::string_view text, int32_t value) {
  auto* node = new (at) PickNode;
  node->value = value;
  node->text.length = static_cast<uint8_t>(text.size());
  std::memcpy(at + kTextAt, text.data(), text.size());
  return node;
}

// Each of the eight bytes upper-cased as UpperCaseByte does, ASCII alone:
// a byte below 0x80 from 'a' to 'z' loses 0x20.
constexpr uint64_t UpperCaseEight(uint64_t bytes) {
  constexpr uint64_t kEach = 0x0101010101010101u;
  const uint64_t low = bytes & 0x7F * kEach;
  const uint64_t fromA = low + (0x80 - 'a') * kEach;      // high bit: at least 'a'
  const uint64_t pastZ = low + (0x80 - 'z' - 1) * kEach;  // high bit: beyond 'z'
  const uint64_t small = fromA & ~pastZ & ~bytes & 0x80 * kEach;
  return bytes - (small >> 2);
}
static_assert(UpperCaseEight(0x7B7A61604180FAE1u) == 0x7B5A41604180FAE1u);

// The title key's parts for `text`: the words of a leading number from the
// table and the rest of the text, upper-cased as it is read.
struct Key {
  std::string_view words;
  std::string_view rest;
  size_t length = 0;  // the key's length, cut where the mode cuts it
  bool fold = false;

  char operator[](size_t i) const {
    return i < words.size() ? words[i] : fold ? FoldCase(rest[i - words.size()]) : rest[i - words.size()];
  }
  // The length of the key had it not been cut.
  size_t WholeLength() const { return std::min(kMaxTextLength, words.size() + rest.size()); }
  std::string Text() const {
    std::string out(length, '\0');
    for (size_t i = 0; i < length; ++i) out[i] = (*this)[i];
    return out;
  }
  // The eight bytes from `at`, big-endian, zero past the end.
  uint64_t Digit(size_t at) const {
    if (at >= words.size() && at + 8 <= length) {
      // Eight bytes of the text at once, upper-cased together.
      uint64_t bytes;
      std::memcpy(&bytes, rest.data() + (at - words.size()), sizeof bytes);
      if (fold) bytes = UpperCaseEight(bytes);
      return std::endian::native == std::endian::little ? __builtin_bswap64(bytes) : bytes;
    }
    uint64_t digit = 0;
    for (size_t i = at; i < at + 8; ++i)
      digit = digit << 8 | (i < length ? static_cast<uint8_t>((*this)[i]) : 0u);
    return digit;
  }
};

// Below 0, 0 or above 0 as the key orders before, with or after `other`.
int Compare(const Key& key, std::string_view other) {
  const size_t common = std::min(key.length, other.size());
  for (size_t i = 0; i < common; ++i) {
    const auto a = static_cast<uint8_t>(key[i]);
    const auto b = static_cast<uint8_t>(other[i]);
    if (a != b) return a < b ? -1 : 1;
  }
  return key.length < other.size() ? -1 : key.length > other.size() ? 1 : 0;
}

bool SameKey(const Key& a, const Key& b) {
  if (a.length != b.length) return false;
  for (size_t i = 0; i < a.length; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

// The key an entry of `text` is sorted by in `mode`: in title mode the title
// key cut at `limit` characters, otherwise the text itself.
Key KeyOf(std::string_view text, Mode mode, size_t limit = kNewKeyLength) {
  if (mode != Mode::kTitle) return {{}, text, text.size(), false};
  Key key{{}, text, 0, true};
  if (!text.empty() && text.front() >= '0' && text.front() <= '9') {
    // The prefixes are digits and a colon, which upper-casing leaves alone.
    for (const TitleKeyEntry& entry : TitleKeyTable) {
      if (!text.starts_with(entry.prefix)) continue;
      key.words = entry.words;
      key.rest.remove_prefix(entry.prefix.size());
      break;
    }
  }
  key.length = std::min(kMaxTextLength, key.words.size() + key.rest.size());
  key.length = std::min(limit, key.length);
  return key;
}

size_t BucketOf(const Key& key) {
  const char c = key.length == 0 ? '\0' : FoldCase(key[0]);
  return (c >= 'A' && c <= 'Z') ? static_cast<size_t>(c - 'A' + 1) : 0;
}

// An entry waiting in its bucket: value (4 bytes), text length, flags, text.
constexpr size_t kStagedHeader = 6;
constexpr uint8_t kBehindFront = 1;  // right behind its run's front, else in front of it

struct Staged {
  const std::byte* at;
  int32_t Value() const {
    int32_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
  }
  std::string_view Text() const {
    return {reinterpret_cast<const char*>(at) + kStagedHeader, static_cast<uint8_t>(at[4])};
  }
  bool BehindFront() const { return (static_cast<uint8_t>(at[5]) & kBehindFront) != 0; }
};

// A bucket's entries in the order they came, in chunks that grow to 1 MB;
// an entry is named by its chunk and its place in it, which orders entries as
// they came.
class Staging {
 public:
  uint32_t Append(std::string_view text, int32_t value, uint8_t flags) {
    const size_t size = kStagedHeader + text.size();
    if (chunks_.empty() || used_.back() + size > chunks_.back().size()) NewChunk();
    std::byte* at = chunks_.back().data() + used_.back();
    std::memcpy(at, &value, sizeof value);
    at[4] = static_cast<std::byte>(text.size());
    at[5] = static_cast<std::byte>(flags);
    std::memcpy(at + kStagedHeader, text.data(), text.size());
    const auto ref = static_cast<uint32_t>((chunks_.size() - 1) << kChunkBits | used_.back());
    used_.back() += size;
    ++count_;
    return ref;
  }
  Staged At(uint32_t ref) const {
    return {chunks_[ref >> kChunkBits].data() + (ref & ((1u << kChunkBits) - 1))};
  }
  // Asks for an entry's bytes ahead of their use: the sorted order reads the
  // entries out of the order they lie in.
  void Prefetch(uint32_t ref) const { __builtin_prefetch(At(ref).at); }
  // Calls visit(ref, entry) for each entry, in the order they came.
  template <typename Visit>
  void ForEach(Visit visit) const {
    for (size_t c = 0; c < chunks_.size(); ++c) {
      for (size_t at = 0; at < used_[c];) {
        const Staged e{chunks_[c].data() + at};
        visit(static_cast<uint32_t>(c << kChunkBits | at), e);
        at += kStagedHeader + e.Text().size();
      }
    }
  }
  size_t Count() const { return count_; }
  void Clear() {
    chunks_.clear();
    used_.clear();
    count_ = 0;
  }

 private:
  static constexpr unsigned kChunkBits = 20;
  void NewChunk() {
    if (chunks_.size() >> (32 - kChunkBits) != 0) throw std::bad_alloc();
    const size_t size = chunks_.size() >= 8 ? size_t{1} << kChunkBits : size_t{4096} << chunks_.size();
    chunks_.emplace_back(size);
    used_.push_back(0);
  }

  std::vector<MemoryBlock> chunks_;
  std::vector<size_t> used_;
  size_t count_ = 0;
};

// An entry of a walked bucket, in list order.
struct Walked {
  std::string text;
  int32_t value;
};

// A bucket's entries from ClearBuckets until they are chained.
struct Bucket {
  Mode mode = Mode::kEmpty;
  Staging staged;               // in the order they came, until put in order
  std::vector<Walked> walked;   // in list order, once walked
  size_t nodeBytes = 0;         // what the staged entries' nodes take
  std::string headKey;          // the cut key at the head (the smallest)
  bool headKeyLonger = false;   // its whole key is longer than its cut key
  std::set<std::string, std::less<>> years;  // the texts of a year bucket

  Key KeyAt(uint32_t ref) const { return KeyOf(staged.At(ref).Text(), mode); }
  // Empty again.
  void Clear() {
    mode = Mode::kEmpty;
    staged.Clear();
    walked.clear();
    nodeBytes = 0;
    headKey.clear();
    years.clear();
  }
};

// A staged entry in the sort: eight bytes of its key from the depth sorted
// at, and how many of the key's bytes are left from there (9 for more than
// eight), so that a key goes before its own longer keys; above them, the
// depth, the same for all the records sorted together. Once sorted, two
// records next to each other can hold equal keys only when all of these are
// equal and the keys end in the digit.
struct Record {
  uint64_t digit;
  uint32_t ref;
  uint32_t left;

  bool MaybeSameKey(const Record& other) const {
    return digit == other.digit && left == other.left && (left & 0xFF) <= 8;
  }
};
static_assert(sizeof(Record) == 16 && NodeBytes(0) >= sizeof(Record));

// How many records ahead the entries are asked for.
constexpr ptrdiff_t kAhead = 16;

void SetDigit(Record& r, const Key& key, size_t depth) {
  r.digit = key.Digit(depth);
  r.left = static_cast<uint32_t>(depth << 8 | std::min<size_t>(key.length - depth, 9));
}

// Given as a type, so that the sort calls it inline.
struct DigitLess {
  bool operator()(const Record& a, const Record& b) const {
    return std::tie(a.digit, a.left, a.ref) < std::tie(b.digit, b.left, b.ref);
  }
};

// Sorts records by digit, left and ref, whose digits agree before byte
// `byte` of them: by that byte, the records of each of its values moved in
// place to their place (no memory beside them), then each value's records
// by the next byte; a few records are sorted by comparing.
constexpr ptrdiff_t kRadixFrom = 96;  // fewer records are sorted by comparing

void SortByDigit(Record* first, Record* last, int byte) {
  if (byte == 8) {
    // One digit: the keys that end in it go first, in order; those that go
    // on are put in order by their next digits.
    last = std::partition(first, last, [](const Record& r) { return (r.left & 0xFF) <= 8; });
  }
  if (last - first < kRadixFrom || byte == 8) {
    std::sort(first, last, DigitLess{});
    return;
  }
  const int shift = 56 - 8 * byte;
  auto valueOf = [shift](const Record& r) { return static_cast<size_t>(r.digit >> shift & 0xFF); };
  std::array<size_t, 256> count{};
  for (const Record* r = first; r != last; ++r) ++count[valueOf(*r)];
  std::array<Record*, 256> next{};  // where the next record of each value goes
  std::array<Record*, 256> end{};
  Record* at = first;
  for (size_t v = 0; v < 256; ++v) {
    next[v] = at;
    at += count[v];
    end[v] = at;
  }
  for (size_t v = 0; v < 256; ++v) {
    while (next[v] != end[v]) {
      const size_t w = valueOf(*next[v]);
      if (w == v) ++next[v];
      else std::swap(*next[v], *next[w]++);
    }
  }
  for (size_t v = 0; v < 256; ++v) SortByDigit(end[v] - count[v], end[v], byte + 1);
}

// Sorts records whose keys agree before `depth` by their keys, equal keys in
// the order they came.
void SortRecords(const Bucket& bucket, Record* first, Record* last, size_t depth) {
  SortByDigit(first, last, 0);
  for (Record* run = first; run != last;) {
    Record* end = run + 1;
    while (end != last && end->digit == run->digit && end->left == run->left) ++end;
    if (end - run > 1 && (run->left & 0xFF) > 8) {
      for (Record* r = run; r != end; ++r) {
        if (end - r > kAhead) bucket.staged.Prefetch(r[kAhead].ref);
        SetDigit(*r, bucket.KeyAt(r->ref), depth + 8);
      }
      SortRecords(bucket, run, end, depth + 8);
    }
    run = end;
  }
}

// A chain of nodes being made, and the run of equal keys at its end.
struct Chain {
  PickNode* first = nullptr;
  PickNode* last = nullptr;
  std::vector<std::pair<PickNode*, bool>> run;  // the run's nodes in the order they came
  std::vector<PickNode*> rest;

  void Append(PickNode* node) {
    (last == nullptr ? first : last->next) = node;
    last = node;
  }
  // Chains the run (see the top of the file): its front, then the rest.
  void CloseRun() {
    if (run.empty()) return;
    PickNode* front = run.front().first;
    rest.clear();
    for (size_t k = 1; k < run.size(); ++k) {
      PickNode* e = run[k].first;
      if (!run[k].second) std::swap(front, e);  // the old front goes behind the new one
      rest.push_back(e);
    }
    Append(front);
    for (auto it = rest.rbegin(); it != rest.rend(); ++it) Append(*it);
    run.clear();
  }
};

// Makes the nodes of a bucket's staged entries in list order in one block;
// the staging is released.
MemoryBlock StagedNodes(Bucket& bucket, Chain& chain) {
  const size_t count = bucket.staged.Count();
  MemoryBlock block(bucket.nodeBytes);
  auto* records = reinterpret_cast<Record*>(block.data() + block.size() - count * sizeof(Record));
  Record* r = records;
  bucket.staged.ForEach([&](uint32_t ref, Staged e) {
    r->ref = ref;
    SetDigit(*r++, KeyOf(e.Text(), bucket.mode), 0);
  });
  SortRecords(bucket, records, records + count, 0);
  std::byte* at = block.data();
  Record previous{};
  std::string_view previousText;
  for (size_t i = 0; i < count; ++i) {
    if (i + kAhead < count) bucket.staged.Prefetch(records[i + kAhead].ref);
    const Record record = records[i];  // read before its node covers it
    const Staged e = bucket.staged.At(record.ref);
    if (i > 0 && !(record.MaybeSameKey(previous) &&
                   SameKey(KeyOf(e.Text(), bucket.mode), KeyOf(previousText, bucket.mode))))
      chain.CloseRun();
    previousText = e.Text();
    chain.run.emplace_back(PlaceNode(at, e.Text(), e.Value()), e.BehindFront());
    at += NodeBytes(e.Text().size());
    previous = record;
  }
  chain.CloseRun();
  bucket.staged.Clear();
  return block;
}

// The nodes of a walked bucket, in its order.
MemoryBlock WalkedNodes(const Bucket& bucket, Chain& chain) {
  size_t bytes = 0;
  for (const Walked& w : bucket.walked) bytes += NodeBytes(w.text.size());
  MemoryBlock block(bytes);
  std::byte* at = block.data();
  for (const Walked& w : bucket.walked) {
    chain.Append(PlaceNode(at, w.text, w.value));
    at += NodeBytes(w.text.size());
  }
  return block;
}

// Puts a staged bucket in list order, as a walked bucket holds it.
void PutInOrder(Bucket& bucket) {
  std::vector<Walked> walked;
  if (bucket.staged.Count() > 0) {
    walked.reserve(bucket.staged.Count());
    Chain chain;
    const MemoryBlock block = StagedNodes(bucket, chain);
    chain.last->next = nullptr;
    for (const PickNode* n = chain.first; n != nullptr; n = n->next)
      walked.push_back({std::string(n->text), n->value});
  }
  bucket.Clear();
  bucket.walked = std::move(walked);
  bucket.mode = Mode::kWalk;
}

// The walk itself, over a bucket in list order: where an entry of `key` goes,
// the stored keys worked out afresh in the entry's mode; or nothing for a
// year text that is already there.
std::optional<size_t> WalkTo(const Bucket& bucket, std::string_view key, Mode mode) {
  const std::vector<Walked>& entries = bucket.walked;
  auto stored = [&](size_t i) {
    const std::string_view text = entries[i].text;
    return mode == Mode::kTitle ? TitleSortKey(text) : std::string(text);
  };
  const bool year = mode == Mode::kYear;
  if (entries.empty() || key < stored(0)) return 0;
  if (year && key == stored(0)) return std::nullopt;
  size_t q = 0;
  while (q + 1 < entries.size() && key > stored(q + 1)) ++q;
  if (year && q + 1 < entries.size() && key == stored(q + 1)) return std::nullopt;
  return q + 1;
}

// Takes the size from the budget; ends the program when too little is free.
void TakeOrEnd(Heap& heap, Shell& shell, size_t size) {
  if (size > heap.MemAvail() || !heap.Take(size)) OutOfMemoryEnd(shell);
}

}  // namespace

// The nodes made by one ChainBuckets, a block for each bucket: the whole of
// one list, whose head is the first node. It goes when the list is released.
struct Built {
  std::vector<MemoryBlock> blocks;
  PickNode* head = nullptr;
  size_t budgetBytes = 0;  // what the list's nodes took of the heap budget
};

struct PickList::Index {
  std::array<Bucket, kBucketCount> buckets;
  size_t budgetBytes = 0;  // taken by the entries waiting
  std::vector<std::unique_ptr<Built>> built;  // every list made and not yet released
};

namespace {

// Files an entry into its bucket; false for a year text already there.
// Throws bad_alloc when memory runs out, leaving no entry half filed.
bool File(PickList::Index& index, std::string_view text, int32_t value, Mode mode) {
  const Key key = KeyOf(text, mode);
  Bucket& bucket = index.buckets[mode == Mode::kYear ? 0 : BucketOf(key)];
  if (bucket.mode == Mode::kEmpty) bucket.mode = mode;
  if (bucket.mode != mode && bucket.mode != Mode::kWalk) PutInOrder(bucket);
  if (bucket.mode == Mode::kWalk) {
    const std::optional<size_t> to = WalkTo(bucket, key.Text(), mode);
    if (!to) return false;
    bucket.walked.insert(bucket.walked.begin() + static_cast<std::ptrdiff_t>(*to),
                         {std::string(text), value});
    return true;
  }
  if (mode == Mode::kYear && !bucket.years.emplace(text).second) return false;
  // Where it lands in its run, against the head at this moment.
  const int order = bucket.staged.Count() == 0 ? -1 : Compare(key, bucket.headKey);
  const bool behindFront = order == 0 && !bucket.headKeyLonger;
  const bool newHead = order < 0 || (order == 0 && bucket.headKeyLonger);
  std::string headKey = newHead ? key.Text() : std::string();
  bucket.staged.Append(text, value, behindFront ? kBehindFront : 0);
  bucket.nodeBytes += NodeBytes(text.size());
  if (newHead) {
    bucket.headKey = std::move(headKey);
    bucket.headKeyLonger = key.WholeLength() > key.length;
  }
  return true;
}

// Takes the entry's size from the budget and files the entry; a year text
// already there gives the size back.
void Add(PickList& list, Heap& heap, Shell& shell, std::string_view text, int32_t value,
         Mode mode) {
  text = text.substr(0, kMaxTextLength);
  const size_t size = NodeSize(text);
  TakeOrEnd(heap, shell, size);
  try {
    if (list.index == nullptr) list.index = std::make_unique<PickList::Index>();
    if (File(*list.index, text, value, mode)) list.index->budgetBytes += size;
    else heap.Give(size);
  } catch (const std::bad_alloc&) {
    heap.Give(size);
    OutOfMemoryEnd(shell);
  }
}

// Makes the nodes of every bucket's entries, linked in list order through
// all the buckets, one block for each bucket; the buckets are empty again.
void MakeNodes(PickList& list) {
  PickList::Index& index = *list.index;
  auto built = std::make_unique<Built>();
  Chain chain;
  for (size_t b = 0; b < kBucketCount; ++b) {
    Bucket& bucket = index.buckets[b];
    PickNode* before = chain.last;
    if (bucket.mode == Mode::kWalk && !bucket.walked.empty())
      built->blocks.push_back(WalkedNodes(bucket, chain));
    else if (bucket.mode != Mode::kWalk && bucket.staged.Count() > 0)
      built->blocks.push_back(StagedNodes(bucket, chain));
    list.buckets[b] = chain.last == before ? nullptr : before == nullptr ? chain.first : before->next;
    bucket.Clear();
  }
  if (chain.last == nullptr) return;
  chain.last->next = nullptr;
  built->head = chain.first;
  built->budgetBytes = std::exchange(index.budgetBytes, 0);
  index.built.push_back(std::move(built));
}

}  // namespace

PickList::PickList() = default;
PickList::~PickList() = default;

void FreeList(PickList& list, Heap& heap) {
  if (list.head == nullptr) return;
  std::erase_if(list.index->built, [&](const std::unique_ptr<Built>& b) {
    if (b->head != list.head) return false;
    heap.Give(b->budgetBytes);
    return true;
  });
  list.head = nullptr;
  // The bucket heads pointed into the released chain.
  ClearBuckets(list);
}

void ClearBuckets(PickList& list) {
  list.buckets.fill(nullptr);
  if (list.index == nullptr) return;
  list.index->budgetBytes = 0;
  for (Bucket& bucket : list.index->buckets) bucket.Clear();
}

std::string TitleSortKey(std::string_view text) {
  return KeyOf(text, Mode::kTitle, kMaxTextLength).Text();
}

void AddEntry(PickList& list, Heap& heap, Shell& shell, std::string_view text, int32_t value,
              EntryOrder order) {
  Add(list, heap, shell, text, value, order == EntryOrder::kByTitleKey ? Mode::kTitle : Mode::kRaw);
}

void AddYearEntry(PickList& list, Heap& heap, Shell& shell, std::string_view text, int32_t value) {
  Add(list, heap, shell, text, value, Mode::kYear);
}

void ChainBuckets(PickList& list, Shell& shell) {
  if (list.index != nullptr) {
    try {
      MakeNodes(list);
    } catch (const std::bad_alloc&) {
      OutOfMemoryEnd(shell);
    }
  }
  list.head = nullptr;
  for (PickNode* head : list.buckets) {
    if (head == nullptr) continue;
    list.head = head;
    break;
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
