// SPDX-License-Identifier: MIT
// The text of a catalogue's source as read from its file, whatever its
// syntax, with the rules that hold for every syntax checked as it is read,
// and the line and column of a place in it for the messages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "store/capacities.h"
#include "store/records.h"

namespace velmora {

// The largest source any catalogue the format holds could come from, written
// out at its widest. What limits a catalogue, and what its source may take
// for each part:
//  - a text holds at most 255 bytes (a title or a name) or 2,999 (a
//    description, within the reader's 3,000-byte buffer), and a source writes
//    a stored byte in at most 12 bytes: a letter and a combining mark that
//    NFC joins, each as a \uXXXX escape (code page 437 lies in the BMP);
//  - a text value takes at most 64 bytes more: its key, quotes, comma, line
//    end and indent; a film's other fields at most 512;
//  - the browser numbers the links of an index file in 32 signed bits, so a
//    catalogue holds at most 2^31 - 1 cast links and as many director links,
//    each a name in the source;
//  - it holds at most 65,536 films, each with a title, two alternates and a
//    description;
//  - each list of entries that belong to no film (titles, actors, directors)
//    fits the browser's 64 MiB list budget at 9 bytes an entry or more.
// The links' names dominate: 13.49 TB in all. A larger source cannot be a
// catalogue, however it is written.
inline constexpr uint64_t kWidestText = 255 * 12 + 64;
inline constexpr uint64_t kWidestFilm =
    3 * kWidestText + ((kDescriptionBufferSize - 1) * 12 + 64) + 512;
inline constexpr uint64_t kLargestSource =
    (2 * ((uint64_t{1} << 31) - 1) + 3 * (kListBudget / kListEntryOverhead)) * kWidestText +
    kMaxShows * kWidestFilm;

enum class SourceFault {
  kNone,
  kUnreadable,  // the file cannot be opened or read: the reason is the system's
  kNul,         // a NUL byte, which no source syntax holds: read no further
  kTooLarge,    // more than `largest` bytes
};

// Reads the file whole into text, stopping at the first NUL byte or as soon
// as it is larger than `largest` (a regular file by its size, before any of
// it is read), so that an endless source is refused at once. On a fault,
// `problem` is one line saying what and where, without the file's name.
SourceFault ReadSourceText(const std::string& path, std::string& text, std::string& problem,
                           uint64_t largest = kLargestSource);

// The same handed on a piece at a time, for a syntax read as a stream,
// which holds no more of it than it needs: `take` is given each piece in
// turn and returns false to stop the read (kNone then). A NUL byte is the
// taker's to refuse, with its place in the text as the syntax counts it.
SourceFault ReadSourcePieces(const std::string& path,
                             const std::function<bool(std::string_view piece)>& take,
                             std::string& problem, uint64_t largest = kLargestSource);

// Line and column, from 1, of byte positions given in increasing order; the
// column counts UTF-8 characters. Walks the text once however many are asked.
class SourcePlaces {
 public:
  explicit SourcePlaces(std::string_view text) : text_(text) {}
  // "line L, column C"
  std::string Of(size_t at);

 private:
  std::string_view text_;
  size_t at_ = 0, line_ = 1, column_ = 1;
};

}  // namespace velmora
