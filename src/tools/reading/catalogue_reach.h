// SPDX-License-Identifier: MIT
// How far into each file of a catalogue anything can reach: a record through
// its positions, or a list of the browser through its pass. What lies behind
// is never shown, so dump and check read up to there and no further, and
// name what is behind as one finding.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "store/capacities.h"
#include "store/data_files.h"

namespace velmora {

struct FileReach {
  const char* name = "";
  const char* list = nullptr;  // for a text file, the browser's list of it
  int64_t end = 0;             // bytes from the start that can be reached
  int64_t beyond = 0;          // bytes of the file behind them
};

struct CatalogueReach {
  FileReach shows, descriptions, titles, stars, directors;
  FileReach starsIndex, directorIndex, titlesIndex;
};

// SHOWS.DAT up to its 65,536th record, which a 16-bit show number names
// last; DESCPT.DAT up to the records a check follows from the last DescStart
// (record 65535), and one more; a text file up to the last entry whose TextPos fits in 32
// signed bits, and no further than the entries that the browser's list of
// them holds before its memory runs out (its pass ends the program there);
// an index file up to the links its scans in the browser read (IndexReachOf
// in store/readers.h).
CatalogueReach ReachOf(DataFiles& files);

// One finding for each file with bytes behind its reach, which check writes
// as "FILE byte N: M bytes past the last position a record can address ...".
struct ReachFinding {
  const char* file;  // the file's name
  int64_t byte;      // where what cannot be reached starts
  std::string what;  // "M bytes past the last position ..., not read"
};
std::vector<ReachFinding> ReachFindings(const CatalogueReach& reach);

}  // namespace velmora
