// SPDX-License-Identifier: MIT
// Read-only opening of the eight catalogue files, and the check that the
// browser can read what there is of a catalogue.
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
  // All eight from the one directory, even if a build exchanges it meanwhile.
  const DirectoryHandle held(dir);
  for (const Entry& e : entries) {
    e.file->unit = e.unit;
    e.file->pos = 0;
    if (e.file->file.Open(held, e.name)) continue;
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

std::string FindUnreadablePart(const std::string& dir, std::string& reason) {
  static constexpr const char* kNames[] = {"SHOWS.DAT",    "STARS.DAT", "DESCPT.DAT",
                                           "TITLES.DAT",   "DIRECTOR.DAT", "STARS.IDX",
                                           "DIRECTOR.IDX", "TITLES.IDX"};
  // The directory must be one, be listed (a name is looked up in any case)
  // and be searched (its entries reached).
  for (auto problem : {DirectoryProblem, ListingProblem, SearchProblem}) {
    reason = problem(dir);
    if (!reason.empty()) return dir.empty() ? "." : dir;
  }
  for (const char* name : kNames) {
    const std::string path = FindFileIgnoringCase(dir, name);
    if (path.empty()) continue;
    reason = OpenForReadingProblem(path);
    if (!reason.empty()) return path;
  }
  return {};
}

}  // namespace velmora
