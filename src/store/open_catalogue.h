// SPDX-License-Identifier: MIT
// Opening a catalogue for reading only, for tools that must never create or
// change a file: a missing file is an error here, not an empty file. And the
// browser's check, before it starts, that what there is of a catalogue can
// be read.
#pragma once

#include <string>

#include "store/data_files.h"

namespace velmora {

// Opens the eight files of dir for reading, each found in any case of
// spelling, with the units of OpenDataFiles. False otherwise, with a message
// of one line for each file that cannot be opened, or for the directory,
// each with the system's reason; nothing is created and no exit hook is
// registered.
bool OpenCatalogueReadOnly(DataFiles& files, const std::string& dir, std::string& error);

// What keeps the browser from reading the catalogue in dir: the directory
// itself when it cannot be listed and reached, else the first catalogue file
// that exists (in any spelling) but cannot be opened for reading. Returns its
// path and sets reason to the system's word for why; returns empty when
// everything there can be read. A missing file is no problem here, since the
// browser creates it where it can.
std::string FindUnreadablePart(const std::string& dir, std::string& reason);

}  // namespace velmora
