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
// stores its text (its size is taken from the budget at once); when the list
// is chained, the entries' keys and the run places they take are worked out
// in the order they came, and each bucket's keys are sorted once and its runs
// laid out. A bucket that is filled in more than one mode is laid out at the
// switch and walked from then on; the year list, which drops duplicates,
// keeps an ordered map of its texts.
#include "picklist/pick_list.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <new>

#include "picklist/bucket_sort.h"
#include "picklist/key_bytes.h"
#include "picklist/title_key.h"
#include "store/text_decoding.h"

namespace velmora {

using namespace picklist_detail;

namespace {

enum class BucketMode : uint8_t { kEmpty, kTitle, kRaw, kYear, kWalk };

struct BucketIndex {
  BucketMode mode = BucketMode::kEmpty;
  std::vector<PendingEntry> entries;  // the entries not yet laid out, in insertion order
  uint32_t smallest = 0;              // the entry of the bucket's smallest cut key
  bool frontKeyLonger = false;        // the head's whole key is longer than its cut key
  PickNode* tail = nullptr;           // the chain's last node, once laid out
  std::map<std::string, PickNode*, std::less<>> years;  // year texts to their nodes
};

// An entry taken in by AddEntry whose key is not worked out yet.
struct UnkeyedEntry {
  const char* text;  // stored in the current load
  int32_t value;
  uint8_t textLength;
  bool titleMode;
};

constexpr size_t kChunkNodes = 1024;

// Texts are written into blocks of 64 KiB.
constexpr size_t kTextBlock = size_t{64} << 10;
constexpr uint32_t kNoLoad = ~uint32_t{0};

size_t BucketOf(std::string_view key) {
  if (key.empty()) return 0;
  const char c = FoldCase(key.front());
  return (c >= 'A' && c <= 'Z') ? static_cast<size_t>(c - 'A' + 1) : 0;
}

std::string StoredKey(const PickNode& node, bool titleMode) {
  return titleMode ? TitleSortKey(node.text) : std::string(node.text);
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
  std::vector<UnkeyedEntry> unkeyed;  // in the order they came
  // The texts are written once into the blocks of the load they belong to;
  // blocks never move, so the nodes view their texts in place. A load runs
  // from its first text to the next ClearBuckets; its blocks are kept while
  // any of its nodes is live (a detached list outlives the loads after it)
  // and then go to the spares.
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
  std::vector<SortItem> sortItems;  // LayOut's sort, and the room it sorts through
  std::vector<SortItem> sortSpace;
  Tallies tallies;
  std::vector<const PendingEntry*> rest;  // LayOut's run behind its front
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

// A load's texts stay below 4 GiB.
constexpr size_t kMaxBlocksPerLoad = size_t{1} << 16;

// Writes a text into the current load and returns where it lies. Throws
// bad_alloc when a block cannot be had.
const char* PutText(PickList::Index& index, std::string_view text) {
  Load& load = CurrentLoad(index);
  size_t at = load.used;
  const size_t need = text.size() + kTextSlack;
  if (kTextBlock - at < need) {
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
  char* stored = load.blocks.back().get() + at;
  CopyText(stored, text.data(), text.size());
  load.used = at + text.size();
  return stored;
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
    const char* stored = PutText(index, text);
    node = TakeNode(index);
    node->value = value;
    node->text = {stored, text.size()};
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

// Sorts a bucket's pending insertions, makes their nodes in list order and
// links them into its chain.
void LayOut(PickList::Index& index, BucketIndex& bucket, PickNode*& head) {
  if (bucket.entries.empty()) return;
  const PendingEntry* entries = bucket.entries.data();
  const size_t n = bucket.entries.size();
  std::vector<SortItem>& items = index.sortItems;
  items.resize(n);
  for (size_t i = 0; i < n; ++i) items[i] = {entries[i].first, static_cast<uint32_t>(i), 0};
  index.sortSpace.resize(n);
  SortBucket(items.data(), index.sortSpace.data(), items.size(),
             SortKeys{entries, bucket.mode == BucketMode::kTitle, index.tallies});
  // The sorted order reads the entries out of order; fetch a few ahead.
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
  auto link = [&index, &head, &tail, &placed](const PendingEntry* e) {
    PickNode* node = PlaceNode(index);
    ++placed.nodes;
    node->load = index.current;
    node->value = e->value;
    node->text = {e->text, e->textLength};  // the node views its text where it was stored
    (tail == nullptr ? head : tail->next) = node;
    tail = node;
  };
  // Each run of equal keys in insertion order: a front, and behind it the
  // rest, which only ever grows at its own front (so it is gathered reversed).
  std::vector<const PendingEntry*>& rest = index.rest;
  for (size_t i = 0; i < n;) {
    if (i + kAhead < n) __builtin_prefetch(&entries[items[i + kAhead].entry]);
    size_t end = i + 1;
    while (end < n && items[end].same != 0) ++end;
    if (end == i + 1) {
      link(&entries[items[i].entry]);
      i = end;
      continue;
    }
    const PendingEntry* front = nullptr;
    rest.clear();
    for (size_t k = i; k < end; ++k) {
      const PendingEntry* e = &entries[items[k].entry];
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
  bucket.entries.clear();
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

// Notes the entry, whose text is stored, and where it lands in its run (see
// the top of the file); parts is the entry's title key in title mode, null
// in raw mode; head is the text's first eight bytes in memory order, zero
// past its end.
void Defer(BucketIndex& bucket, std::string_view text, int32_t value, const TitleKeyParts* parts,
           uint64_t head) {
  const bool titleMode = parts != nullptr;
  std::vector<PendingEntry>& entries = bucket.entries;
  if (entries.size() >= UINT32_MAX) throw std::bad_alloc();
  const auto at = static_cast<uint32_t>(entries.size());
  PendingEntry& e = entries.emplace_back();
  e.text = text.data();
  e.value = value;
  e.textLength = static_cast<uint8_t>(text.size());
  e.tableEntry = titleMode ? parts->tableEntry : uint8_t{0};
  e.keyLength =
      static_cast<uint8_t>(titleMode ? std::min(kNewKeyLength, parts->whole) : text.size());
  e.behindFront = false;
  const FirstChunks chunks = NewChunks(text, head, parts, e.keyLength);
  e.first = chunks.first;
  e.second = chunks.second;
  const bool keyCut = titleMode && parts->whole > kNewKeyLength;
  const int order = at == 0 ? -1 : CompareEntries(e, entries[bucket.smallest], titleMode);
  if (order < 0) {
    bucket.smallest = at;
    bucket.frontKeyLonger = keyCut;
  } else if (order == 0) {
    if (bucket.frontKeyLonger) {
      bucket.frontKeyLonger = keyCut;  // the new entry is the head now
    } else {
      e.behindFront = true;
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

// Works out the key of each entry AddEntry took in, in the order they came,
// and notes it in its bucket or walks it into the bucket's chain. Throws
// bad_alloc when memory runs out; the entries are taken either way, so none
// is ever keyed twice.
void KeyEntries(PickList& list) {
  PickList::Index& index = *list.index;
  struct Taken {
    std::vector<UnkeyedEntry>& entries;
    ~Taken() { entries.clear(); }
  } taken{index.unkeyed};
  for (const UnkeyedEntry& u : index.unkeyed) {
    const std::string_view text(u.text, u.textLength);
    const uint64_t textHead = LoadPadded(text, 0);
    // Made in place for either mode, so that its parts are not copied through
    // memory; a raw key is the text.
    const TitleKeyParts parts = SplitTitleKey(text, textHead);
    const std::string_view first = u.titleMode && !parts.words.empty() ? parts.words : text;
    const size_t b = BucketOf(first);
    PickNode*& head = list.buckets[b];
    BucketIndex& bucket =
        Prepare(index, b, head, u.titleMode ? BucketMode::kTitle : BucketMode::kRaw);
    if (bucket.mode != BucketMode::kWalk) {
      Defer(bucket, text, u.value, u.titleMode ? &parts : nullptr, textHead);
      continue;
    }
    CutKey(text, u.titleMode, index.keyA);
    PickNode* node = TakeNode(index);
    node->value = u.value;
    node->text = text;
    WalkInsert(head, node, index.keyA, u.titleMode);
  }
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
  list.index->unkeyed.clear();
  for (BucketIndex& bucket : list.index->buckets) {
    bucket.mode = BucketMode::kEmpty;
    bucket.entries.clear();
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
  try {
    PickList::Index& index = IndexOf(list);
    index.shell = &shell;
    const char* stored = PutText(index, text);
    index.unkeyed.push_back({stored, value, static_cast<uint8_t>(text.size()), titleMode});
  } catch (const std::bad_alloc&) {
    failed = true;
  }
  if (failed) {
    heap.Give(size);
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
    KeyEntries(list);  // the entries that came before this one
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
      KeyEntries(list);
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
