// SPDX-License-Identifier: MIT
// Titles that transliteration made the same: a film's alternate title equal
// to its title or to its other alternate, or a title equal to another film's,
// where the source wrote them differently. The title list then shows one
// name twice, or two films under one name, and the detail screen repeats it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/catalogue_builder.h"

namespace velmora {

class TitleCollisions {
 public:
  // A film's title (field "title") or alternate (field "altTitles", entry
  // from 1) as the source wrote it and as it is stored.
  void Add(int film, const char* field, size_t entry, std::string_view source,
           const std::string& stored, bool transliterated);

  // One warning for each title that is the same as an earlier one only
  // since transliteration, naming the earlier one.
  void Report(BuildReport& report) const;

 private:
  struct Title {
    int film;
    const char* field;
    size_t entry;
    std::string source;
    std::string stored;
    bool transliterated;
  };
  std::vector<Title> titles_;  // in source order
};

}  // namespace velmora
