// SPDX-License-Identifier: MIT
// A catalogue as plain records: its shows with their texts in code page 437
// (not yet scrambled or coded), and the entries that belong to no show. What
// a build encodes and a dump reads back.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/encode/text_list.h"

namespace velmora {

// One show, with its texts in code page 437 (not yet scrambled or coded).
struct ShowSpec {
  std::string title;
  std::vector<std::string> altTitles;  // none, one or two
  // The one title in altTitles is the second alternate (AltTitle2) behind no
  // first one (AltTitle1 none), as a damaged or foreign catalogue may hold.
  bool secondAltTitleOnly = false;
  uint16_t year = 0;
  uint8_t genre = 0;     // index into the genre table; beyond it, shown as "Unknown"
  uint8_t rating = 0;    // index into the rating table; beyond it, shown as "Unknown"
  uint8_t stars = 0;     // tenths of a star
  uint8_t runtime = 0;   // minutes, 0 unknown
  std::string director;  // empty: no director link
  // Directors linked to the show after the first: the director list names
  // the show under each, the detail screen shows only the first. Empty
  // unless director is set.
  TextList coDirectors;
  TextList cast;  // in billing order
  std::string description;
};

struct CatalogueSpec {
  std::vector<ShowSpec> shows;
  // Entries that belong to no show: stored in their files, linked nowhere.
  TextList unlinkedTitles;
  TextList unlinkedActors;
  TextList unlinkedDirectors;
};

// The three lists of entries that belong to no show, in the order a dump
// gives them.
enum class UnlinkedList { kTitles, kActors, kDirectors };

// A list of names handed on one at a time: each call gives the next name
// (code page 437) and true, or false at the end.
using NameSource = std::function<bool(std::string& name)>;

}  // namespace velmora
