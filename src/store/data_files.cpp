// SPDX-License-Identifier: MIT
// Opening the catalogue: each file is opened for reading; only a file that is
// missing in every spelling is created, with its empty contents, and opened.
#include "store/data_files.h"

#include <array>

namespace velmora {
namespace {

constexpr std::array<uint8_t, kFirstEntry> kTextFileHeader = {};

void OpenOrCreate(DataFile& f, const DirectoryHandle& dir, const std::string& name, int unit,
                  bool textFile) {
  f.unit = unit;
  f.pos = 0;
  std::span<const uint8_t> initial;
  if (textFile) initial = kTextFileHeader;
  // A file that can be neither opened nor created stays closed and reads as empty.
  f.file.OpenOrCreate(dir, name, initial);
}

// A set opened again has the reach of its new files found anew.
void ForgetReach(DataFiles& files) {
  files.actorLinksReached = files.directorLinksReached = files.titleLinksReached = -1;
}

}  // namespace

void OpenDataFiles(DataFiles& files, Process& process, const std::string& path) {
  // All eight from the one directory, even if a build exchanges it meanwhile.
  const DirectoryHandle dir(path);
  for (size_t i = 0; i < kCatalogueFiles.size(); ++i) {
    const CatalogueFile& c = kCatalogueFiles[i];
    OpenOrCreate(files.*kDataFileMembers[i], dir, c.name, c.unit, c.textFile);
  }
  ForgetReach(files);
  process.AddExitHook([&files] { CloseDataFiles(files); });
}

void OpenDataFilesInMemory(DataFiles& files,
                           const std::array<std::string_view, kCatalogueFiles.size()>& bytes) {
  for (size_t i = 0; i < bytes.size(); ++i) {
    DataFile& f = files.*kDataFileMembers[i];
    f.unit = kCatalogueFiles[i].unit;
    f.pos = 0;
    f.file.OpenBytes({reinterpret_cast<const uint8_t*>(bytes[i].data()), bytes[i].size()},
                     kCatalogueFiles[i].name);
  }
  ForgetReach(files);
}

void CloseDataFiles(DataFiles& files) {
  for (DataFile DataFiles::*member : kDataFileMembers) (files.*member).file.Close();
}

}  // namespace velmora
