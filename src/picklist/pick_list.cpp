// The pick list: sorted insertion into the 27 initial-letter buckets, the
// chaining, the page cut and the release of the nodes against the heap budget.
//
// The insertion order is that of a walk along each bucket's sorted chain, the
// new key compared with the key of each stored node: a new entry goes in front
// of the first node behind the bucket head whose key is not smaller, and in
// front of the head only when it is strictly smaller than the head's key. In
// title mode the new key is cut at 128 characters while stored keys are whole.
// Comparing a cut key c with a whole stored key k gives the same answer as
// comparing c with k cut at 128, with one exception: when the cut keys are
// equal and k is longer, c < k. So every chain stays sorted by cut keys, and
// a bucket can be kept as an ordered map from cut key to the run of nodes
// with that key. Only the bucket head needs its whole key, and only when it
// ties. Buckets that were filled with a mix of modes fall back to the walk.
#include "picklist/pick_list.h"

#include <iterator>
#include <map>
#include <memory>
#include <new>
#include <unordered_set>

#include "store/text_decoding.h"

namespace velmora {

namespace {

enum class BucketMode : uint8_t { kEmpty, kTitle, kRaw, kYear, kWalk };

// The chained nodes of one key, in chain order.
struct Run {
  PickNode* first;
  PickNode* last;
};

struct BucketIndex {
  BucketMode mode = BucketMode::kEmpty;
  std::map<std::string, Run, std::less<>> runs;
};

char FoldCase(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

int BucketOf(std::string_view key) {
  if (key.empty()) return 0;
  const char c = FoldCase(key.front());
  return (c >= 'A' && c <= 'Z') ? c - 'A' + 1 : 0;
}

std::string StoredKey(const PickNode& node, bool titleMode) {
  return titleMode ? TitleSortKey(node.text) : node.text;
}

}  // namespace

struct PickList::Index {
  std::unordered_set<PickNode*> owned;
  std::array<BucketIndex, kBucketCount> buckets;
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
  PickNode* made = nullptr;
  try {
    PickList::Index& index = IndexOf(list);
    auto node = std::make_unique<PickNode>();
    node->value = value;
    node->text.assign(text);
    index.owned.insert(node.get());
    made = node.release();
  } catch (const std::bad_alloc&) {
    failed = true;
  }
  if (failed) {
    heap.Give(size);
    OutOfMemoryEnd(shell);
  }
  return made;
}

void ReleaseNode(PickList& list, Heap& heap, PickNode* node) {
  heap.Give(NodeSize(node->text));
  if (list.index != nullptr) list.index->owned.erase(node);
  delete node;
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

void IndexedInsert(BucketIndex& bucket, PickNode*& head, PickNode* node, std::string&& key,
                   bool titleMode) {
  auto& runs = bucket.runs;
  if (runs.empty()) {
    node->next = nullptr;
    head = node;
    runs.emplace(std::move(key), Run{node, node});
    return;
  }
  const auto first = runs.begin();
  const int order = key.compare(first->first);
  if (order < 0) {
    node->next = head;
    head = node;
    runs.emplace_hint(first, std::move(key), Run{node, node});
    return;
  }
  if (order == 0) {
    // A tie with the head's cut key: in front of the head only when the
    // head's whole key is longer than the cut one.
    if (titleMode && key.size() == kNewKeyLength &&
        TitleSortKey(head->text).size() > kNewKeyLength) {
      node->next = head;
      head = node;
      first->second.first = node;
    } else {
      node->next = head->next;
      head->next = node;
      if (first->second.last == head) first->second.last = node;
    }
    return;
  }
  // In front of the first node, behind the head, whose key is not smaller.
  const auto at = runs.lower_bound(key);
  PickNode* before = std::prev(at)->second.last;
  node->next = before->next;
  before->next = node;
  if (at != runs.end() && at->first == key) {
    at->second.first = node;
  } else {
    runs.emplace_hint(at, std::move(key), Run{node, node});
  }
}

// Returns false when the text is already there.
bool IndexedInsertYear(BucketIndex& bucket, PickNode*& head, PickNode* node) {
  auto& runs = bucket.runs;
  const auto at = runs.lower_bound(node->text);
  if (at != runs.end() && at->first == node->text) return false;
  if (at == runs.begin()) {
    node->next = head;
    head = node;
  } else {
    PickNode* before = std::prev(at)->second.last;
    node->next = before->next;
    before->next = node;
  }
  runs.emplace_hint(at, node->text, Run{node, node});
  return true;
}

// The bucket's index for an insertion in `mode`; a bucket already filled in
// another mode drops its index and is walked from then on.
BucketIndex& Prepare(BucketIndex& bucket, BucketMode mode) {
  if (bucket.mode == BucketMode::kEmpty) {
    bucket.mode = mode;
  } else if (bucket.mode != mode) {
    bucket.mode = BucketMode::kWalk;
    bucket.runs.clear();
  }
  return bucket;
}

}  // namespace

PickList::~PickList() {
  if (index == nullptr) return;
  for (PickNode* node : index->owned) delete node;
  delete index;
}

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
    bucket.runs.clear();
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
  PickNode* node = NewNode(list, heap, shell, text, value);
  bool failed = false;
  try {
    std::string key = titleMode ? TitleSortKey(text) : std::string(text);
    if (titleMode && key.size() > kNewKeyLength) key.resize(kNewKeyLength);
    const int b = BucketOf(key);
    PickNode*& head = list.buckets[static_cast<size_t>(b)];
    BucketIndex& bucket = Prepare(list.index->buckets[static_cast<size_t>(b)],
                                  titleMode ? BucketMode::kTitle : BucketMode::kRaw);
    if (bucket.mode == BucketMode::kWalk) {
      WalkInsert(head, node, key, titleMode);
    } else {
      IndexedInsert(bucket, head, node, std::move(key), titleMode);
    }
  } catch (const std::bad_alloc&) {
    failed = true;
  }
  if (failed) OutOfMemoryEnd(shell);
}

void AddYearEntry(PickList& list, Heap& heap, Shell& shell, std::string_view text, int32_t value) {
  text = text.substr(0, kMaxTextLength);
  PickNode* node = NewNode(list, heap, shell, text, value);
  bool failed = false;
  bool linked = false;
  try {
    PickNode*& head = list.buckets[0];
    BucketIndex& bucket = Prepare(list.index->buckets[0], BucketMode::kYear);
    linked = bucket.mode == BucketMode::kWalk ? WalkInsertYear(head, node)
                                              : IndexedInsertYear(bucket, head, node);
  } catch (const std::bad_alloc&) {
    failed = true;
  }
  if (failed) OutOfMemoryEnd(shell);
  if (!linked) ReleaseNode(list, heap, node);
}

void ChainBuckets(PickList& list) {
  list.head = nullptr;
  PickNode* tail = nullptr;
  for (PickNode* bucketHead : list.buckets) {
    if (bucketHead == nullptr) continue;
    if (tail == nullptr) {
      list.head = bucketHead;
    } else {
      tail->next = bucketHead;
    }
    tail = bucketHead;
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
