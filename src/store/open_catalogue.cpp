// SPDX-License-Identifier: MIT
// Read-only opening of the eight catalogue files.
#include "store/open_catalogue.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <vector>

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
  const std::string where = dir.empty() ? "." : dir;
  auto reason = [](int err) { return std::string(std::strerror(err != 0 ? err : EIO)); };
  struct stat st {};
  if (::stat(where.c_str(), &st) != 0) {
    error = "cannot read " + where + ": " + reason(errno);
    return false;
  }
  if (!S_ISDIR(st.st_mode)) {
    error = "cannot read " + where + ": " + reason(ENOTDIR);
    return false;
  }
  // A directory that cannot be listed may still give its files by their
  // exact names; other spellings cannot be found in it.
  std::vector<std::string> problems;
  if (DIR* listing = ::opendir(where.c_str()); listing != nullptr)
    ::closedir(listing);
  else
    problems.push_back("cannot list " + where + ": " + reason(errno));
  for (const Entry& e : entries) {
    e.file->unit = e.unit;
    e.file->pos = 0;
    const std::string path = FindFileIgnoringCase(dir, e.name);
    if (!path.empty() && e.file->file.Open(dir, e.name)) continue;
    int err = errno;
    struct stat found {};
    if (path.empty())
      err = ::lstat((where + "/" + e.name).c_str(), &found) != 0 ? errno : ENOENT;
    const bool irregular = !path.empty() && ::stat(path.c_str(), &found) == 0 &&
                           !S_ISREG(found.st_mode);
    problems.push_back("cannot open " + std::string(e.name) + " in " + where + ": " +
                       (irregular ? std::string("not a regular file") : reason(err)));
  }
  if (problems.empty()) return true;
  error.clear();
  for (const std::string& p : problems) error += (error.empty() ? "" : "\n") + p;
  CloseDataFiles(files);
  return false;
}

}  // namespace velmora
