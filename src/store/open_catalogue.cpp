// SPDX-License-Identifier: MIT
// Read-only opening of the eight catalogue files, and the check that the
// browser can read what there is of a catalogue.
#include "store/open_catalogue.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "store/records.h"

namespace velmora {

std::string DirectoryRefusal(const std::string& dir) {
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return "no such directory";
    return std::strerror(errno);
  }
  if (!S_ISDIR(st.st_mode)) return "not a directory";
  return {};
}

bool OpenCatalogueReadOnly(DataFiles& files, const std::string& dir, std::string& error) {
  const std::string where = dir.empty() ? "." : dir;
  if (std::string problem = DirectoryRefusal(where); !problem.empty()) {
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
  for (size_t i = 0; i < kCatalogueFiles.size(); ++i) {
    const CatalogueFile& c = kCatalogueFiles[i];
    DataFile& f = files.*kDataFileMembers[i];
    f.unit = c.unit;
    f.pos = 0;
    if (f.file.Open(held, c.name)) continue;
    std::string problem = OpenProblem(dir, c.name);
    if (problem.empty()) problem = "it changed while it was opened";
    problems.push_back("cannot open " + std::string(c.name) + " in " + where + ": " + problem);
  }
  if (problems.empty()) return true;
  error.clear();
  for (const std::string& p : problems) error += (error.empty() ? "" : "\n") + p;
  CloseDataFiles(files);
  return false;
}

std::string FindUnreadablePart(const std::string& dir, std::string& reason) {
  // The directory must be one, be listed (a name is looked up in any case)
  // and be searched (its entries reached).
  const std::string where = dir.empty() ? "." : dir;
  reason = DirectoryRefusal(where);
  if (!reason.empty()) return where;
  for (auto problem : {ListingProblem, SearchProblem}) {
    reason = problem(dir);
    if (!reason.empty()) return where;
  }
  for (const CatalogueFile& c : kCatalogueFiles) {
    const std::string path = FindFileIgnoringCase(dir, c.name);
    if (path.empty()) continue;
    reason = OpenForReadingProblem(path);
    if (!reason.empty()) return path;
  }
  return {};
}

}  // namespace velmora
