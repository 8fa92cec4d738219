// SPDX-License-Identifier: MIT
// What the browser can hold and reach of a catalogue, beside the format's
// own facts in records.h: the one home of the limits that the pick list,
// the readers, the build and the check must agree on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/pc/heap.h"

namespace velmora {

// A show record's title positions and DescStart, and a director link's
// name position, are 16 bits: the positions 0 to 65535.
inline constexpr int64_t kSixteenBitLimit = 65536;

// What an index file holds for one show that the readers follow: its three
// title positions in TITLES.IDX, at most this many directors in DIRECTOR.IDX,
// and from its CastStart a cast of at most this many links in STARS.IDX.
// Links behind what these allow are not read (readers.h, IndexReachOf).
inline constexpr int64_t kTitlesPerShow = 3;
inline constexpr int64_t kMostDirectorsPerShow = 255;
inline constexpr int64_t kMostCastPerShow = 65535;

// The reader's buffer for one description, its terminating zero included.
inline constexpr size_t kDescriptionBufferSize = 3000;
// The most description records a check follows from one DescStart: no
// description that fits the reader's buffer takes more.
inline constexpr int64_t kMostDescriptionRecords = kDescriptionBufferSize;

// What one entry of a list costs the browser's list memory: its text, its
// length byte, a 4-byte link and a 4-byte value.
inline constexpr size_t kListEntryOverhead = 9;
inline constexpr size_t ListEntryCost(std::string_view text) {
  return text.size() + kListEntryOverhead;
}
// The memory one list of the browser may take: the whole heap. A list load
// that needs more ends the program with "Not enough memory".
inline constexpr size_t kListBudget = Heap::kProgramBudget;

}  // namespace velmora
