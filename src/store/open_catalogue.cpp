// SPDX-License-Identifier: MIT
// Read-only opening of the eight catalogue files.
#include "store/open_catalogue.h"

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
  if (std::string problem = DirectoryProblem(dir); !problem.empty()) {
    error = "cannot read " + where + ": " + problem;
    return false;
  }
  // A directory that cannot be listed may still give its files by their
  // exact names; other spellings cannot be found in it.
  std::vector<std::string> problems;
  if (std::string problem = ListingProblem(dir); !problem.empty())
    problems.push_back("cannot list " + where + ": " + problem);
  for (const Entry& e : entries) {
    e.file->unit = e.unit;
    e.file->pos = 0;
    if (e.file->file.Open(dir, e.name)) continue;
    std::string problem = OpenProblem(dir, e.name);
    if (problem.empty()) problem = "it changed while it was opened";
    problems.push_back("cannot open " + std::string(e.name) + " in " + where + ": " + problem);
  }
  if (problems.empty()) return true;
  error.clear();
  for (const std::string& p : problems) error += (error.empty() ? "" : "\n") + p;
  CloseDataFiles(files);
  return false;
}

}  // namespace velmora
