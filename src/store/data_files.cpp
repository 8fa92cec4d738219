// SPDX-License-Identifier: MIT
// Opening the catalogue: each file is opened for reading; only a file that is
// missing in every spelling is created, with its empty contents, and opened.
#include "store/data_files.h"

#include <array>

namespace velmora {
namespace {

constexpr std::array<uint8_t, 2> kTextFileHeader = {0, 0};

void OpenOrCreate(DataFile& f, const DirectoryHandle& dir, const std::string& name, int unit,
                  bool textFile) {
  f.unit = unit;
  f.pos = 0;
  std::span<const uint8_t> initial;
  if (textFile) initial = kTextFileHeader;
  // A file that can be neither opened nor created stays closed and reads as empty.
  f.file.OpenOrCreate(dir, name, initial);
}

}  // namespace

void OpenDataFiles(DataFiles& files, Process& process, const std::string& path) {
  // All eight from the one directory, even if a build exchanges it meanwhile.
  const DirectoryHandle dir(path);
  OpenOrCreate(files.shows, dir, "SHOWS.DAT", 18, false);
  OpenOrCreate(files.stars, dir, "STARS.DAT", 1, true);
  OpenOrCreate(files.descriptions, dir, "DESCPT.DAT", 16, false);
  OpenOrCreate(files.titles, dir, "TITLES.DAT", 1, true);
  OpenOrCreate(files.directors, dir, "DIRECTOR.DAT", 1, true);
  OpenOrCreate(files.starsIndex, dir, "STARS.IDX", 6, false);
  OpenOrCreate(files.directorIndex, dir, "DIRECTOR.IDX", 4, false);
  OpenOrCreate(files.titlesIndex, dir, "TITLES.IDX", 6, false);
  process.AddExitHook([&files] { CloseDataFiles(files); });
}

void OpenDataFilesInMemory(DataFiles& files, const std::array<std::string_view, 8>& bytes) {
  struct Member {
    DataFile* file;
    const char* name;
    int unit;
  };
  const Member members[] = {
      {&files.shows, "SHOWS.DAT", 18},       {&files.stars, "STARS.DAT", 1},
      {&files.descriptions, "DESCPT.DAT", 16}, {&files.titles, "TITLES.DAT", 1},
      {&files.directors, "DIRECTOR.DAT", 1}, {&files.starsIndex, "STARS.IDX", 6},
      {&files.directorIndex, "DIRECTOR.IDX", 4}, {&files.titlesIndex, "TITLES.IDX", 6},
  };
  for (size_t i = 0; i < bytes.size(); ++i) {
    const Member& m = members[i];
    m.file->unit = m.unit;
    m.file->pos = 0;
    m.file->file.OpenBytes({reinterpret_cast<const uint8_t*>(bytes[i].data()), bytes[i].size()},
                           m.name);
  }
}

void CloseDataFiles(DataFiles& files) {
  for (DataFile* f : {&files.shows, &files.stars, &files.descriptions, &files.titles,
                      &files.directors, &files.starsIndex, &files.directorIndex,
                      &files.titlesIndex})
    f->file.Close();
}

}  // namespace velmora
