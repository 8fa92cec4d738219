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
#include <iterator>
#include <map>
#include <memory>
#include <new>

#include "store/text_decoding.h"

namespace velmora {

namespace {

enum class BucketMode : uint8_t { kEmpty, kTitle, kRaw, kYear, kWalk };

// One insertion not yet laid out: the first 24 bytes of its cut key,
// big-endian, which decide most comparisons, and the key's length. Keys that
// tie on those are compared further from the nodes' texts.
constexpr size_t kPrefixWords = 3;
constexpr size_t kPrefixBytes = 8 * kPrefixWords;
struct Pending {
  uint64_t prefix[kPrefixWords];
  uint32_t keyLength;
  uint32_t seq;
  bool behindFront;  // right behind its run's front, else in front of it
  uint8_t tableEntry;  // 1 + the TitleKeyTable entry that made the key, or 0
  PickNode* node;
};

struct SortItem {
  uint64_t first;
  uint64_t second;
  uint32_t index;  // into the bucket's pending insertions
};

struct BucketIndex {
  BucketMode mode = BucketMode::kEmpty;
  std::vector<Pending> pending;
  Pending smallest{};                 // the entry of the bucket's smallest cut key
  bool frontKeyLonger = false;        // the head's whole key is longer than its cut key
  PickNode* tail = nullptr;           // the chain's last node, once laid out
  std::map<std::string, PickNode*, std::less<>> years;  // year texts to their nodes
};

constexpr size_t kChunkNodes = 1024;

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

TitleKeyParts SplitTitleKey(std::string_view text) {
  if (!text.empty() && text.front() >= '0' && text.front() <= '9') {
    for (size_t e = 0; e < TitleKeyTable.size(); ++e) {
      const std::string_view prefix = TitleKeyTable[e].prefix;
      if (text.size() < prefix.size()) continue;
      size_t i = 0;
      while (i < prefix.size() && FoldCase(text[i]) == prefix[i]) ++i;
      if (i == prefix.size()) return MakeParts(text, static_cast<uint8_t>(e + 1));
    }
  }
  return MakeParts(text, 0);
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
  return titleMode ? TitleSortKey(node.text) : node.text;
}

// The cut key's first bytes as big-endian words, zero-padded, and its length;
// parts is the title key of text in title mode, null in raw mode.
void SetPrefix(Pending& p, std::string_view text, const TitleKeyParts* parts) {
  char bytes[kPrefixBytes] = {};
  p.tableEntry = 0;
  if (parts != nullptr) {
    p.tableEntry = parts->tableEntry;
    p.keyLength = static_cast<uint32_t>(std::min(kNewKeyLength, parts->whole));
    WriteTitleKey(*parts, std::min<size_t>(kPrefixBytes, p.keyLength), bytes);
  } else {
    p.keyLength = static_cast<uint32_t>(text.size());
    std::copy_n(text.data(), std::min(text.size(), kPrefixBytes), bytes);
  }
  for (size_t w = 0; w < kPrefixWords; ++w) {
    uint64_t v = 0;
    for (size_t i = 0; i < 8; ++i) v = (v << 8) | static_cast<uint8_t>(bytes[8 * w + i]);
    p.prefix[w] = v;
  }
}

// Orders two entries of a bucket by their cut keys.
int CompareKeys(const Pending& a, const Pending& b, bool titleMode);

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
  std::vector<SortItem> order;  // LayOut's sort
  std::string keyA;  // a key built for the walk
  uint32_t seq = 0;
};

namespace {

PickList::Index& IndexOf(PickList& list) {
  if (list.index == nullptr) list.index = new PickList::Index;
  return *list.index;
}

// Takes the node's size from the budget and makes it; ends the program when
// the budget or the machine has too little memory.
PickNode* NewNode(PickList& list, Heap& heap, Shell& shell, std::string_view text, int32_t value) {
  const size_t size = NodeSize(text);
  if (size > heap.MemAvail() || !heap.Take(size)) OutOfMemoryEnd(shell);
  bool failed = false;
  PickNode* node = nullptr;
  try {
    PickList::Index& index = IndexOf(list);
    if (index.freeNodes != nullptr) {
      node = index.freeNodes;
      index.freeNodes = node->next;
    } else {
      if (index.chunk == index.chunks.size() || index.used == kChunkNodes) {
        if (index.chunk < index.chunks.size()) ++index.chunk;
        index.used = 0;
        if (index.chunk == index.chunks.size())
          index.chunks.push_back(std::make_unique<PickNode[]>(kChunkNodes));
      }
      node = &index.chunks[index.chunk][index.used++];
    }
    node->next = nullptr;
    node->value = value;
    node->text.assign(text);
    ++index.live;
  } catch (const std::bad_alloc&) {
    failed = true;
  }
  if (failed) {
    if (node != nullptr) {
      node->next = list.index->freeNodes;
      list.index->freeNodes = node;
    }
    heap.Give(size);
    OutOfMemoryEnd(shell);
  }
  return node;
}

void ReleaseNode(PickList& list, Heap& heap, PickNode* node) {
  PickList::Index& index = *list.index;
  heap.Give(NodeSize(node->text));
  // The text stays until the node is handed out again; nothing reads it.
  node->next = index.freeNodes;
  index.freeNodes = node;
  if (--index.live == 0) {
    index.freeNodes = nullptr;
    index.chunk = 0;
    index.used = 0;
  }
}

int CompareKeys(const Pending& a, const Pending& b, bool titleMode) {
  for (size_t w = 0; w < kPrefixWords; ++w)
    if (a.prefix[w] != b.prefix[w]) return a.prefix[w] < b.prefix[w] ? -1 : 1;
  const size_t lengthA = a.keyLength;
  const size_t lengthB = b.keyLength;
  const int byLength = (lengthA > lengthB) - (lengthA < lengthB);
  // Keys that fit the prefix differ at most in trailing zero bytes.
  if (lengthA <= kPrefixBytes || lengthB <= kPrefixBytes) return byLength;
  if (!titleMode) {
    const int order = std::string_view(a.node->text).substr(kPrefixBytes).compare(
        std::string_view(b.node->text).substr(kPrefixBytes));
    return order;
  }
  if (a.node->text == b.node->text) return 0;  // remakes, mostly
  const TitleKeyParts pa = MakeParts(a.node->text, a.tableEntry);
  const TitleKeyParts pb = MakeParts(b.node->text, b.tableEntry);
  const size_t common = std::min(lengthA, lengthB);
  if (pa.words.empty() && pb.words.empty()) {
    for (size_t i = kPrefixBytes; i < common; ++i) {
      const auto ca = static_cast<uint8_t>(FoldCase(pa.rest[i]));
      const auto cb = static_cast<uint8_t>(FoldCase(pb.rest[i]));
      if (ca != cb) return ca < cb ? -1 : 1;
    }
    return byLength;
  }
  auto at = [](const TitleKeyParts& k, size_t i) {
    return static_cast<uint8_t>(i < k.words.size() ? k.words[i]
                                                   : FoldCase(k.rest[i - k.words.size()]));
  };
  for (size_t i = kPrefixBytes; i < common; ++i) {
    const uint8_t ca = at(pa, i);
    const uint8_t cb = at(pb, i);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return byLength;
}

// Sorts a bucket's pending insertions and links them into its chain.
void LayOut(PickList::Index& index, BucketIndex& bucket, PickNode*& head) {
  std::vector<Pending>& pending = bucket.pending;
  if (pending.empty()) return;
  const bool titleMode = bucket.mode == BucketMode::kTitle;
  auto less = [titleMode](const Pending& a, const Pending& b) {
    const int order = CompareKeys(a, b, titleMode);
    return order != 0 ? order < 0 : a.seq < b.seq;
  };
  // Sorted as small items of the first two key words; the rest of the key is
  // looked at only when those tie.
  std::vector<SortItem>& order = index.order;
  order.resize(pending.size());
  for (size_t i = 0; i < pending.size(); ++i)
    order[i] = {pending[i].prefix[0], pending[i].prefix[1], static_cast<uint32_t>(i)};
  std::sort(order.begin(), order.end(), [&pending, &less](const SortItem& a, const SortItem& b) {
    if (a.first != b.first) return a.first < b.first;
    if (a.second != b.second) return a.second < b.second;
    return less(pending[a.index], pending[b.index]);
  });
  auto at = [&pending, &order](size_t k) -> const Pending& { return pending[order[k].index]; };
  // Each run in insertion order: a front, and behind it the rest, which only
  // ever grows at its own front (so it is gathered reversed).
  PickNode* tail = nullptr;
  std::vector<PickNode*> rest;
  auto link = [&head, &tail](PickNode* node) {
    (tail == nullptr ? head : tail->next) = node;
    tail = node;
  };
  // The sorted order visits nodes all over memory; fetch a few ahead.
  constexpr size_t kAhead = 16;
  for (size_t k = 0; k < std::min(kAhead, pending.size()); ++k) __builtin_prefetch(at(k).node, 1);
  for (size_t i = 0; i < pending.size();) {
    if (i + kAhead < pending.size()) __builtin_prefetch(at(i + kAhead).node, 1);
    size_t end = i + 1;
    while (end < pending.size() && order[end].first == order[i].first &&
           order[end].second == order[i].second && CompareKeys(at(end), at(i), titleMode) == 0)
      ++end;
    PickNode* front = nullptr;
    rest.clear();
    for (size_t j = i; j < end; ++j) {
      const Pending& p = at(j);
      if (!p.behindFront && front != nullptr) rest.push_back(front);
      if (p.behindFront) {
        rest.push_back(p.node);
      } else {
        front = p.node;
      }
    }
    link(front);
    for (auto it = rest.rbegin(); it != rest.rend(); ++it) link(*it);
    i = end;
  }
  tail->next = nullptr;
  bucket.tail = tail;
  pending.clear();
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

// Notes where the entry lands in its run (see the top of the file); parts is
// the entry's title key in title mode, null in raw mode.
void Defer(PickList::Index& index, BucketIndex& bucket, PickNode* node,
           const TitleKeyParts* parts) {
  const bool titleMode = parts != nullptr;
  Pending p;
  SetPrefix(p, node->text, parts);
  p.seq = index.seq++;
  p.node = node;
  p.behindFront = false;
  const bool keyCut = titleMode && parts->whole > kNewKeyLength;
  const int order = bucket.pending.empty() ? -1 : CompareKeys(p, bucket.smallest, titleMode);
  if (order < 0) {
    bucket.smallest = p;
    bucket.frontKeyLonger = keyCut;
  } else if (order == 0) {
    if (bucket.frontKeyLonger) {
      bucket.frontKeyLonger = keyCut;  // the new entry is the head now
    } else {
      p.behindFront = true;
    }
  }
  bucket.pending.push_back(p);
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
  while (list.head != nullptr) {
    PickNode* node = list.head;
    list.head = node->next;
    ReleaseNode(list, heap, node);
  }
  // The bucket heads pointed into the released chain.
  ClearBuckets(list);
}

void ClearBuckets(PickList& list) {
  list.buckets.fill(nullptr);
  if (list.index == nullptr) return;
  for (BucketIndex& bucket : list.index->buckets) {
    bucket.mode = BucketMode::kEmpty;
    bucket.pending.clear();
    bucket.years.clear();
    bucket.tail = nullptr;
  }
  list.index->seq = 0;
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
  PickNode* node = NewNode(list, heap, shell, text, value);
  PickList::Index& index = *list.index;
  bool failed = false;
  try {
    std::string_view first = node->text;
    TitleKeyParts parts;
    if (titleMode) {
      parts = SplitTitleKey(node->text);
      first = parts.words.empty() ? parts.rest : parts.words;
    }
    const size_t b = BucketOf(first);
    PickNode*& head = list.buckets[b];
    BucketIndex& bucket =
        Prepare(index, b, head, titleMode ? BucketMode::kTitle : BucketMode::kRaw);
    if (bucket.mode == BucketMode::kWalk) {
      CutKey(node->text, titleMode, index.keyA);
      WalkInsert(head, node, index.keyA, titleMode);
    } else {
      Defer(index, bucket, node, titleMode ? &parts : nullptr);
    }
  } catch (const std::bad_alloc&) {
    failed = true;
  }
  if (failed) OutOfMemoryEnd(shell);
}

void AddYearEntry(PickList& list, Heap& heap, Shell& shell, std::string_view text, int32_t value) {
  text = text.substr(0, kMaxTextLength);
  PickNode* node = NewNode(list, heap, shell, text, value);
  PickList::Index& index = *list.index;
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
    for (size_t b = 0; b < kBucketCount; ++b)
      LayOut(*list.index, list.index->buckets[b], list.buckets[b]);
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
