// SPDX-License-Identifier: MIT
// Opening a catalogue for reading only, for tools that must never create or
// change a file: a missing file is an error here, not an empty file. And the
// browser's check, before it starts, that what there is of a catalogue can
// be read.
#pragma once

#include <string>

#include "store/data_files.h"

namespace velmora {

// Empty when dir names a directory (following symbolic links), else why not,
// as both programs word it: "no such directory" when nothing of that name is
// there, "not a directory" for something else, or the system's reason. An
// empty dir is no directory: a caller that means the working directory
// says ".".
std::string DirectoryRefusal(const std::string& dir);

// Opens the eight files of dir for reading, each found in any case of
// spelling, with the units of OpenDataFiles. False otherwise, with a message
// of one line for each file that cannot be opened, each with the system's
// reason, or for the directory, worded as DirectoryRefusal words it; nothing is created and no exit
// hook is registered.
bool OpenCatalogueReadOnly(DataFiles& files, const std::string& dir, std::string& error);

// What keeps the browser from reading the catalogue in dir: the directory
// itself when it cannot be listed and reached, else the first catalogue file
// that exists (in any spelling) but cannot be opened for reading. Returns its
// path and sets reason to why (for the directory as DirectoryRefusal words
// it, for a file the system's word); returns empty when
// everything there can be read. A missing file is no problem here, since the
// browser creates it where it can.
std::string FindUnreadablePart(const std::string& dir, std::string& reason);

}  // namespace velmora
