// SPDX-License-Identifier: MIT
// The pick list: entries filed into the 27 initial-letter buckets, each bucket
// put in order once when the list is chained, the page cut and the nodes'
// memory against the heap budget.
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
// the front. ChainBuckets sorts the bucket by cut key with a stable sort,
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
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <set>

#include "store/text_decoding.h"

namespace velmora {

namespace {

enum class Mode : uint8_t { kEmpty, kTitle, kRaw, kYear, kWalk };

// An entry not yet made a node; its text and cut key lie in its bucket's bytes.
struct Entry {
  uint64_t prefix;  // the cut key's first eight bytes, big-endian, zero past its end
  uint32_t text;    // where the text starts
  uint32_t key;     // where the cut key starts; in raw and year mode, the text
  int32_t value;
  uint8_t textLength;
  uint8_t keyLength;
  bool behindFront;  // right behind its run's front, else in front of it
};

// A bucket's entries from ClearBuckets until they are chained.
struct Bucket {
  Mode mode = Mode::kEmpty;
  std::string bytes;           // the entries' texts and keys, so the sort reads one string
  std::vector<Entry> entries;  // in the order they came; in list order once walked
  uint32_t head = 0;           // the entry at the head (the smallest cut key)
  bool headKeyLonger = false;  // its whole key is longer than its cut key
  std::set<std::string, std::less<>> years;  // the texts of a year bucket

  std::string_view Text(const Entry& e) const { return {bytes.data() + e.text, e.textLength}; }
  std::string_view Key(const Entry& e) const { return {bytes.data() + e.key, e.keyLength}; }
  // Orders entries by cut key, most often by their prefixes alone.
  bool Less(const Entry& a, const Entry& b) const {
    return a.prefix != b.prefix ? a.prefix < b.prefix : Key(a) < Key(b);
  }
  // Empty again, keeping the room for the next list.
  void Clear() {
    mode = Mode::kEmpty;
    bytes.clear();
    entries.clear();
    years.clear();
  }
};

// The nodes made by one ChainBuckets and their texts, both in list order: the
// whole of one list, whose head is the first node. It goes when the list is
// released.
struct Built {
  std::vector<PickNode> nodes;
  std::string texts;
};

char FoldCase(char c) { return static_cast<char>(UpperCaseByte(static_cast<uint8_t>(c))); }

// Writes the title key of `text`, cut at `limit` characters, to `out`;
// returns the whole key's length (the cut key is the shorter of the two).
size_t WriteTitleKey(std::string_view text, char* out, size_t limit) {
  std::string_view words;
  if (!text.empty() && text.front() >= '0' && text.front() <= '9') {
    // The prefixes are digits and a colon, which upper-casing leaves alone.
    for (const TitleKeyEntry& entry : TitleKeyTable) {
      if (!text.starts_with(entry.prefix)) continue;
      words = entry.words;
      text.remove_prefix(entry.prefix.size());
      break;
    }
  }
  const size_t whole = std::min(kMaxTextLength, words.size() + text.size());
  const size_t fromWords = std::min(limit, words.size());
  out = std::copy_n(words.data(), fromWords, out);
  const size_t fromText = std::min(limit, whole) - fromWords;
  for (size_t i = 0; i < fromText; ++i) out[i] = FoldCase(text[i]);
  return whole;
}

// A key's first eight bytes as a number that orders as they do.
uint64_t PrefixOf(std::string_view key) {
  uint64_t prefix = 0;
  for (size_t i = 0; i < sizeof prefix; ++i)
    prefix = prefix << 8 | (i < key.size() ? static_cast<uint8_t>(key[i]) : 0u);
  return prefix;
}

size_t BucketOf(std::string_view key) {
  const char c = key.empty() ? '\0' : FoldCase(key.front());
  return (c >= 'A' && c <= 'Z') ? static_cast<size_t>(c - 'A' + 1) : 0;
}

// Sorts the bucket's entries by cut key and replays each run of equal keys
// (see the top of the file), leaving them in list order, as a walked bucket
// holds them.
void PutInOrder(Bucket& bucket) {
  std::vector<Entry>& entries = bucket.entries;
  std::vector<Entry> ordered;
  ordered.reserve(entries.size());
  std::stable_sort(entries.begin(), entries.end(),
                   [&bucket](const Entry& a, const Entry& b) { return bucket.Less(a, b); });
  std::vector<Entry> rest;  // the run behind its front, which only grows at its own front
  for (size_t i = 0; i < entries.size();) {
    size_t end = i + 1;
    while (end < entries.size() && !bucket.Less(entries[i], entries[end])) ++end;
    // The first of a run came when its key was new to the bucket: a front.
    const Entry* front = &entries[i];
    rest.clear();
    for (size_t k = i + 1; k < end; ++k) {
      const Entry* e = &entries[k];
      if (!e->behindFront) std::swap(front, e);  // the old front goes behind the new one
      rest.push_back(*e);
    }
    ordered.push_back(*front);
    ordered.insert(ordered.end(), rest.rbegin(), rest.rend());
    i = end;
  }
  entries = std::move(ordered);
  bucket.mode = Mode::kWalk;
  bucket.years.clear();
}

// The walk itself, over a bucket in list order: where an entry of `key` goes,
// the stored keys worked out afresh in the entry's mode; or nothing for a
// year text that is already there.
std::optional<size_t> WalkTo(const Bucket& bucket, std::string_view key, Mode mode) {
  const std::vector<Entry>& entries = bucket.entries;
  auto stored = [&](size_t i) {
    const std::string_view text = bucket.Text(entries[i]);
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

struct PickList::Index {
  std::array<Bucket, kBucketCount> buckets;
  std::vector<std::unique_ptr<Built>> built;  // every list made and not yet released
};

namespace {

// Files an entry into its bucket; false for a year text already there.
// Throws bad_alloc when memory runs out, leaving no entry whose bytes are
// missing.
bool File(PickList::Index& index, std::string_view text, int32_t value, Mode mode) {
  std::string_view key = text;
  size_t wholeKey = text.size();
  char cut[kNewKeyLength];
  if (mode == Mode::kTitle) {
    wholeKey = WriteTitleKey(text, cut, kNewKeyLength);
    key = {cut, std::min(kNewKeyLength, wholeKey)};
  }
  Bucket& bucket = index.buckets[mode == Mode::kYear ? 0 : BucketOf(key)];
  if (bucket.mode == Mode::kEmpty) bucket.mode = mode;
  if (bucket.mode != mode && bucket.mode != Mode::kWalk) PutInOrder(bucket);
  std::optional<size_t> walkedTo;
  if (bucket.mode == Mode::kWalk) {
    walkedTo = WalkTo(bucket, key, mode);
    if (!walkedTo) return false;
  } else if (mode == Mode::kYear && !bucket.years.emplace(text).second) {
    return false;
  }
  if (bucket.bytes.size() > UINT32_MAX - 2 * kMaxTextLength) throw std::bad_alloc();
  const auto at = static_cast<uint32_t>(bucket.bytes.size());
  bucket.bytes.append(text);
  if (mode == Mode::kTitle) bucket.bytes.append(key);
  std::vector<Entry>& entries = bucket.entries;
  Entry& e = walkedTo ? *entries.emplace(entries.begin() + static_cast<std::ptrdiff_t>(*walkedTo))
                      : entries.emplace_back();
  e.prefix = PrefixOf(key);
  e.text = at;
  e.key = mode == Mode::kTitle ? static_cast<uint32_t>(at + text.size()) : at;
  e.value = value;
  e.textLength = static_cast<uint8_t>(text.size());
  e.keyLength = static_cast<uint8_t>(key.size());
  if (walkedTo) return true;
  // Where it lands in its run, against the head at this moment.
  const size_t n = entries.size() - 1;
  const bool smaller = n == 0 || bucket.Less(e, entries[bucket.head]);
  const bool equal = !smaller && !bucket.Less(entries[bucket.head], e);
  e.behindFront = equal && !bucket.headKeyLonger;
  if (smaller || (equal && bucket.headKeyLonger)) {
    bucket.head = static_cast<uint32_t>(n);
    bucket.headKeyLonger = wholeKey > key.size();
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
    if (!File(*list.index, text, value, mode)) heap.Give(size);
  } catch (const std::bad_alloc&) {
    heap.Give(size);
    OutOfMemoryEnd(shell);
  }
}

// Makes the nodes of every bucket's entries, one array in list order linked
// through all the buckets; the buckets are empty again.
void MakeNodes(PickList& list) {
  PickList::Index& index = *list.index;
  size_t count = 0;
  size_t textBytes = 0;
  for (Bucket& bucket : index.buckets) {
    if (bucket.mode != Mode::kWalk) PutInOrder(bucket);
    count += bucket.entries.size();
    for (const Entry& e : bucket.entries) textBytes += e.textLength;
  }
  if (count > 0) {
    index.built.push_back(std::make_unique<Built>());
    Built& built = *index.built.back();
    built.nodes.resize(count);
    built.texts.resize(textBytes);
    PickNode* node = built.nodes.data();
    char* text = built.texts.data();
    for (size_t b = 0; b < kBucketCount; ++b) {
      const Bucket& bucket = index.buckets[b];
      list.buckets[b] = bucket.entries.empty() ? nullptr : node;
      for (const Entry& e : bucket.entries) {
        std::copy_n(bucket.bytes.data() + e.text, e.textLength, text);
        *node = {node + 1, e.value, {text, e.textLength}};
        ++node;
        text += e.textLength;
      }
    }
    node[-1].next = nullptr;
  }
  for (Bucket& bucket : index.buckets) bucket.Clear();
}

}  // namespace

PickList::PickList() = default;
PickList::~PickList() = default;

void FreeList(PickList& list, Heap& heap) {
  if (list.head == nullptr) return;
  size_t bytes = 0;
  for (const PickNode* node = list.head; node != nullptr; node = node->next)
    bytes += NodeSize(node->text);
  heap.Give(bytes);
  std::erase_if(list.index->built,
                [&list](const std::unique_ptr<Built>& b) { return b->nodes.data() == list.head; });
  list.head = nullptr;
  // The bucket heads pointed into the released chain.
  ClearBuckets(list);
}

void ClearBuckets(PickList& list) {
  list.buckets.fill(nullptr);
  if (list.index == nullptr) return;
  for (Bucket& bucket : list.index->buckets) bucket.Clear();
}

std::string TitleSortKey(std::string_view text) {
  char key[kMaxTextLength];
  return std::string(key, std::min(kMaxTextLength, WriteTitleKey(text, key, kMaxTextLength)));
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
