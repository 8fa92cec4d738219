// SPDX-License-Identifier: MIT
// Titles that transliteration made the same: a film's alternate title equal
// to its title or to its other alternate, or a title equal to another film's,
// where the source wrote them differently. The title list then shows one
// name twice, or two films under one name, and the detail screen repeats it.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>

#include "tools/encode/catalogue_builder.h"

namespace velmora {

class TitleCollisions {
 public:
  // A film's title (field "title") or alternate (field "altTitles", entry
  // from 1) as the source wrote it and as it is stored.
  void Add(int film, const char* field, size_t entry, std::string_view source,
           const std::string& stored, bool transliterated);

  // One warning for each title added since the last call that is the same
  // as an earlier one only since transliteration, naming the earlier one.
  // Called after each film, so that its warnings stand beside the film's
  // others.
  void Report(BuildReport& report);

 private:
  static constexpr size_t kNone = static_cast<size_t>(-1);
  struct Title {
    int film;
    const char* field;
    size_t entry;
    std::string source;
    std::string stored;
    bool transliterated;
  };
  // What is kept of the titles seen so far with one stored form: enough to
  // find, for the next, an earlier one that the source wrote otherwise and
  // of which one of the two was transliterated.
  struct Seen {
    size_t first = kNone;               // the first of them
    size_t otherSource = kNone;         // the first whose source differs from the first's
    size_t transliterated = kNone;      // the first that was transliterated
    size_t recent[2] = {kNone, kNone};  // the last two, where a film's own are
  };
  std::deque<Title> titles_;  // in source order; a deque keeps the keys below valid
  std::unordered_map<std::string_view, Seen> seen_;  // by stored form
  size_t reported_ = 0;                              // the titles before this one are reported
};

}  // namespace velmora
