// SPDX-License-Identifier: MIT
// Opening a catalogue for reading only, for tools that must never create or
// change a file: a missing file is an error here, not an empty file.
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

}  // namespace velmora
