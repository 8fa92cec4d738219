// SPDX-License-Identifier: MIT
// Record readers and index look-ups. Absent results are values: -1, the empty
// text, the year 0. Nothing here reports an error or ends the program.
#pragma once

#include <cstdint>
#include <string>

#include "store/data_files.h"
#include "store/records.h"

namespace velmora {

struct TextItem {
  std::string text;  // decoded
  int32_t pos = -1;  // TextPos, -1 at the end
};

struct YearItem {
  uint16_t year = 0;
  int32_t showNo = -1;
};

// Sequential passes, each started by its rewind.
void RewindTitles(DataFiles& files);
void RewindActors(DataFiles& files);
void RewindDirectors(DataFiles& files);
void RewindShows(DataFiles& files);
TextItem ReadNextTitle(DataFiles& files);
TextItem ReadNextActor(DataFiles& files);
TextItem ReadNextDirector(DataFiles& files);
YearItem ReadNextYear(DataFiles& files);
// Fills record; at the end sets only its Year to 0 and gives -1.
int32_t ReadNextShow(DataFiles& files, ShowRecord& record);

// Positional readers.
std::string TitleAt(DataFiles& files, int32_t pos);
std::string ActorAt(DataFiles& files, int32_t pos);
std::string DirectorAt(DataFiles& files, int32_t pos);
// Sets record.Rating to 0; then, when the show exists, fills the whole record.
void ReadShow(DataFiles& files, uint16_t showNo, ShowRecord& record);
// Whether SHOWS.DAT holds the show.
bool ShowExists(const DataFiles& files, uint16_t showNo);

// The links of each index file that a record can reach, which the scans
// below read and nothing behind: in TITLES.IDX the three title positions of
// each show of SHOWS.DAT, in DIRECTOR.IDX kMostDirectorsPerShow links for
// each show, in STARS.IDX the links up to the highest CastStart of a show
// and a cast of kMostCastPerShow behind it; none without a show. Found once
// per open set and kept in it.
struct IndexReach {
  int64_t actorLinks = 0;
  int64_t directorLinks = 0;
  int64_t titleLinks = 0;
};
IndexReach IndexReachOf(DataFiles& files);

// Index scans: from record `resume` on, the next matching link within the
// index's reach, or -1. Every few thousand links they call
// files.whileScanning, when set.
int32_t FindShowOfActor(DataFiles& files, int32_t actorPos, int32_t& resume);
int32_t NextCastMember(DataFiles& files, uint16_t showNo, int32_t& resume);
int32_t FindShowOfDirector(DataFiles& files, uint16_t directorPos, int32_t& resume);
int32_t FindDirectorOfShow(DataFiles& files, uint16_t showNo, int32_t& resume);
int32_t FindShowOfTitle(DataFiles& files, int32_t titlePos, int32_t& resume);

}  // namespace velmora
