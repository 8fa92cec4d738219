// SPDX-License-Identifier: MIT
// Read-only opening of the eight catalogue files, and the check that the
// browser can read what there is of a catalogue.
#include "store/open_catalogue.h"

#include <cerrno>
#include <cstring>

#include "store/records.h"

namespace velmora {

bool OpenCatalogueReadOnly(DataFiles& files, const std::string& dir, std::string& error) {
  struct Entry {
    DataFile* file;
    const char* name;
    int unit;
  };
  const Entry entries[] = {
      {&files.shows, "SHOWS.DAT", kShowRecordSize},
      {&files.stars, "STARS.DAT", 1},
      {&files.descriptions, "DESCPT.DAT", kDescRecordSize},
      {&files.titles, "TITLES.DAT", 1},
      {&files.directors, "DIRECTOR.DAT", 1},
      {&files.starsIndex, "STARS.IDX", kActorLinkSize},
      {&files.directorIndex, "DIRECTOR.IDX", kDirectorLinkSize},
      {&files.titlesIndex, "TITLES.IDX", kTitleLinkSize},
  };
  for (const Entry& e : entries) {
    e.file->unit = e.unit;
    e.file->pos = 0;
    if (FindFileIgnoringCase(dir, e.name).empty()) {
      error = "no " + std::string(e.name) + " in " + (dir.empty() ? "." : dir);
      CloseDataFiles(files);
      return false;
    }
    errno = 0;
    if (!e.file->file.Open(dir, e.name)) {
      int err = errno;
      error = "cannot open " + std::string(e.name) + " in " + (dir.empty() ? "." : dir) +
              (err != 0 ? std::string(": ") + std::strerror(err) : std::string(": not a regular file"));
      CloseDataFiles(files);
      return false;
    }
  }
  return true;
}

std::string FindUnreadablePart(const std::string& dir, std::string& reason) {
  static constexpr const char* kNames[] = {"SHOWS.DAT",    "STARS.DAT", "DESCPT.DAT",
                                           "TITLES.DAT",   "DIRECTOR.DAT", "STARS.IDX",
                                           "DIRECTOR.IDX", "TITLES.IDX"};
  reason = DirectoryReadProblem(dir);
  if (!reason.empty()) return dir.empty() ? "." : dir;
  for (const char* name : kNames) {
    const std::string path = FindFileIgnoringCase(dir, name);
    if (path.empty()) continue;
    reason = OpenForReadingProblem(path);
    if (!reason.empty()) return path;
  }
  return {};
}

}  // namespace velmora
