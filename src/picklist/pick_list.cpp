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
// they came (key_sort.h), which lays the runs out in order, each with its
// entries in the order they came, and replays each run: an entry for the
// front pushes the old front to the front of the rest of the run; an entry
// behind the front goes to the front of the rest. Equal keys e1, e2, e3 that
// are the smallest give e1, e3, e2; behind a smaller head they give e3, e2,
// e1.
//
// The year list drops texts already there, which its bucket keeps a set of;
// its texts are distinct, so the same sort orders them. A bucket filled in
// more than one mode is put in order when the mode changes and takes each
// later entry by the walk itself (no loader does that).
#include "picklist/pick_list.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <ostream>
#include <set>
#include <utility>

#include "picklist/key_sort.h"
#include "picklist/memory_block.h"
#include "picklist/sort_key.h"
#include "picklist/staging.h"

namespace velmora {

std::ostream& operator<<(std::ostream& out, const NodeText& text) { return out << text.view(); }

namespace {

using namespace pick_detail;

enum class Mode : uint8_t { kEmpty, kTitle, kRaw, kYear, kWalk };

// The key of an entry of `text` in `mode`: cut at `limit` in title mode.
Key KeyIn(std::string_view text, Mode mode, size_t limit = kNewKeyLength) {
  return KeyOf(text, mode == Mode::kTitle, limit);
}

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

size_t BucketOf(const Key& key) {
  const char c = key.length == 0 ? '\0' : FoldCase(key[0]);
  return (c >= 'A' && c <= 'Z') ? static_cast<size_t>(c - 'A' + 1) : 0;
}

// An entry of a walked bucket, in list order.
struct Walked {
  std::string text;
  int32_t value;
};

// A bucket's entries from ClearBuckets until they are chained.
struct Bucket {
  Mode mode = Mode::kEmpty;
  Staging staged;                            // in the order they came, until put in order
  std::vector<Walked> walked;                // in list order, once walked
  size_t nodeBytes = 0;                      // what the staged entries' nodes take
  std::string headKey;                       // the cut key at the head (the smallest)
  bool headKeyLonger = false;                // its whole key is longer than its cut key
  std::set<std::string, std::less<>> years;  // the texts of a year bucket

  // The keys of the staged entries, for the sort.
  Key KeyAt(uint32_t ref) const { return KeyIn(staged.At(ref).Text(), mode); }
  void Prefetch(uint32_t ref) const { staged.Prefetch(ref); }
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

// A chain of nodes being made, and the run of equal keys at its end.
struct Chain {
  PickNode* first = nullptr;
  PickNode* last = nullptr;
  size_t count = 0;                             // the nodes chained
  std::vector<std::pair<PickNode*, bool>> run;  // the run's nodes in the order they came
  std::vector<PickNode*> rest;
  // Where the first bytes of the texts are noted, for the bucket `bucketBit`.
  BucketLayout* layout = nullptr;
  uint32_t bucketBit = 0;

  void Append(PickNode* node) {
    (last == nullptr ? first : last->next) = node;
    last = node;
    ++count;
  }
  void NoteText(std::string_view text) {
    if (layout != nullptr && !text.empty())
      layout->startsWith[static_cast<uint8_t>(text.front())] |= bucketBit;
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
    SetDigit(*r++, KeyIn(e.Text(), bucket.mode), 0);
  });
  SortRecords(bucket, records, records + count, 0);
  static_assert(NodeBytes(0) >= sizeof(Record), "a node covers no record not yet read");
  std::byte* at = block.data();
  Record previous{};
  std::string_view previousText;
  for (size_t i = 0; i < count; ++i) {
    if (i + kAhead < count) bucket.staged.Prefetch(records[i + kAhead].ref);
    const Record record = records[i];  // read before its node covers it
    const Staged e = bucket.staged.At(record.ref);
    if (i > 0 && !(record.MaybeSameKey(previous) &&
                   SameKey(KeyIn(e.Text(), bucket.mode), KeyIn(previousText, bucket.mode))))
      chain.CloseRun();
    previousText = e.Text();
    chain.NoteText(e.Text());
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
    chain.NoteText(w.text);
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
  BucketLayout layout;
  size_t budgetBytes = 0;  // what the list's nodes took of the heap budget
};

struct PickList::Index {
  std::array<Bucket, kBucketCount> buckets;
  size_t budgetBytes = 0;                     // taken by the entries waiting
  std::vector<std::unique_ptr<Built>> built;  // every list made and not yet released
};

namespace {

// Files an entry into its bucket; false for a year text already there.
// Throws bad_alloc when memory runs out, leaving no entry half filed.
bool File(PickList::Index& index, std::string_view text, int32_t value, Mode mode) {
  const Key key = KeyIn(text, mode);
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
  const size_t size = ListEntryCost(text);
  TakeOrEnd(heap, shell, size);
  try {
    if (list.index == nullptr) list.index = std::make_unique<PickList::Index>();
    if (File(*list.index, text, value, mode))
      list.index->budgetBytes += size;
    else
      heap.Give(size);
  } catch (const std::bad_alloc&) {
    heap.Give(size);
    OutOfMemoryEnd(shell);
  }
}

// Makes the nodes of every bucket's entries, linked in list order through
// all the buckets, one block for each bucket; the buckets are empty again.
void MakeNodes(PickList& list) {
  PickList::Index& index = *list.index;
  // With no entries waiting, the bucket heads stay as they are.
  if (std::all_of(index.buckets.begin(), index.buckets.end(),
                  [](const Bucket& b) { return b.staged.Count() == 0 && b.walked.empty(); }))
    return;
  auto built = std::make_unique<Built>();
  BucketLayout& layout = built->layout;
  Chain chain;
  chain.layout = &layout;
  for (size_t b = 0; b < kBucketCount; ++b) {
    Bucket& bucket = index.buckets[b];
    PickNode* before = chain.last;
    layout.start[b] = chain.count;
    chain.bucketBit = uint32_t{1} << b;
    if (bucket.mode == Mode::kWalk && !bucket.walked.empty())
      built->blocks.push_back(WalkedNodes(bucket, chain));
    else if (bucket.mode != Mode::kWalk && bucket.staged.Count() > 0)
      built->blocks.push_back(StagedNodes(bucket, chain));
    PickNode* first = before == nullptr ? chain.first : before->next;
    list.buckets[b] = chain.last == before ? nullptr : first;
    layout.first[b] = list.buckets[b];
    bucket.Clear();
  }
  if (chain.last == nullptr) return;
  chain.last->next = nullptr;
  layout.start[kBucketCount] = chain.count;
  layout.head = chain.first;
  built->head = chain.first;
  built->budgetBytes = std::exchange(index.budgetBytes, 0);
  index.built.push_back(std::move(built));
}

// The layout of the chain made with `head` first, if the list made it and
// holds it still; else none.
BucketLayout LayoutOf(const PickList& list, const PickNode* head) {
  if (list.index == nullptr || head == nullptr) return {};
  for (const std::unique_ptr<Built>& b : list.index->built)
    if (b->head == head) return b->layout;
  return {};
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
  list.layout = {};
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
  return KeyIn(text, Mode::kTitle, kMaxTextLength).Text();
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
  list.layout = LayoutOf(list, list.head);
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
  list.layout = LayoutOf(list, head);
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
