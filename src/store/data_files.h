// SPDX-License-Identifier: MIT
// The eight catalogue files, open for the whole run, each with its unit and
// the current position that the sequential passes carry from call to call.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/files/read_only_file.h"
#include "platform/pc/process.h"
#include "store/records.h"

namespace velmora {

// One open catalogue file. Positions are kept in bytes; the unit turns them
// into record numbers. A file that could be neither opened nor created reads
// as an empty file.
struct DataFile {
  ReadOnlyFile file;
  int unit = 1;
  int64_t pos = 0;  // current byte position of a sequential pass

  // Size in units, rounded down: a trailing partial record does not count.
  int64_t Records() const { return file.Size() / unit; }
};

struct DataFiles {
  DataFile shows;          // SHOWS.DAT, 18-byte ShowRecords
  DataFile stars;          // STARS.DAT, actor name TextEntries
  DataFile descriptions;   // DESCPT.DAT, 16-byte DescRecords
  DataFile titles;         // TITLES.DAT, title TextEntries
  DataFile directors;      // DIRECTOR.DAT, director name TextEntries
  DataFile starsIndex;     // STARS.IDX, 6-byte ActorLinks
  DataFile directorIndex;  // DIRECTOR.IDX, 4-byte DirectorLinks
  DataFile titlesIndex;    // TITLES.IDX, 6-byte TitleLinks

  // Called every few thousand links of an index scan, so that a long scan
  // can be ended from outside (the browser's Ctrl-C); may end the process.
  std::function<void()> whileScanning;
  // The links of each index that a record can reach (readers.h), found on
  // the first scan; -1 until then.
  int64_t actorLinksReached = -1, directorLinksReached = -1, titleLinksReached = -1;
};

// The member of DataFiles that holds each file.
constexpr DataFile DataFiles::*MemberOf(FileId id) { return FileMember<DataFiles, DataFile>(id); }

// The members of DataFiles in the order of kCatalogueFiles.
inline constexpr std::array<DataFile DataFiles::*, kCatalogueFiles.size()> kDataFileMembers = [] {
  std::array<DataFile DataFiles::*, kCatalogueFiles.size()> members{};
  for (size_t i = 0; i < members.size(); ++i) members[i] = MemberOf(FileIdAt(i));
  return members;
}();

// Opens the set in dir (the current directory for the program), creating only
// the files that are missing, and registers CloseDataFiles as an exit hook.
void OpenDataFiles(DataFiles& files, Process& process, const std::string& dir = ".");
void CloseDataFiles(DataFiles& files);

// The set read from bytes in memory, in the order of the members above
// (SHOWS.DAT first), with the units OpenDataFiles gives: the same reads with
// no file system, for tests and fuzzing. The bytes must outlive the files.
void OpenDataFilesInMemory(DataFiles& files,
                           const std::array<std::string_view, kCatalogueFiles.size()>& bytes);

}  // namespace velmora
