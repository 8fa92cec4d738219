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

// Index scans: from record `resume` on, the next matching link, or -1.
int32_t FindShowOfActor(DataFiles& files, int32_t actorPos, int32_t& resume);
int32_t NextCastMember(DataFiles& files, uint16_t showNo, int32_t& resume);
int32_t FindShowOfDirector(DataFiles& files, uint16_t directorPos, int32_t& resume);
int32_t FindDirectorOfShow(DataFiles& files, uint16_t showNo, int32_t& resume);
int32_t FindShowOfTitle(DataFiles& files, int32_t titlePos, int32_t& resume);

}  // namespace velmora
