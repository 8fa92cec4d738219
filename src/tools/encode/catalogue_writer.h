// SPDX-License-Identifier: MIT
// Writing a catalogue's eight files into a directory, all or nothing.
#pragma once

#include <functional>
#include <string>

#include "tools/encode/catalogue_files.h"

namespace velmora {

// The steps of a write, each reported to WriteOptions::afterStep once done,
// with the file's number (0 to 7) for the steps of one file, else 0. For
// tests, which interrupt a write there.
enum class WriteStage {
  kFileWritten,      // the file is written and synced in the hidden directory
  kOthersLinked,     // the target's other files are linked into the hidden directory
  kExchanged,        // the hidden directory and the target have changed places
  kExchangeSynced,   // the exchange is on disk
  kOldRemoved,       // the old set, now in the hidden directory, is gone
  kRecordWritten,    // file by file: the record of the moves is written, not yet in force
  kRecordCommitted,  // the record is in force: from here on the switch is finished
  kFileMoved,        // the file is in place in the target
  kMovesSynced,      // every move is on disk
  kRecordRemoved,    // the switch is complete and its record gone
  kRenamed,          // a new target: the hidden directory has become the target
};
using WriteStep = std::function<void(WriteStage stage, int file)>;

struct WriteOptions {
  WriteStep afterStep;
  // Switch file by file, as where the directories cannot be exchanged. For
  // tests of that way.
  bool fileByFile = false;
};

// Writes the eight files into dir (created if missing) all or nothing. An
// existing dir is locked (flock on the directory), and a second write into
// it meanwhile is refused; a new one appears whole, and a write that finds
// it made meanwhile by another writes into it as an existing one. Holding the lock, it first
// finishes a switch that an earlier write left half done, and removes the hidden directories
// earlier writes left. The files are then written into a fresh hidden directory beside dir, with
// links to every other file dir holds, and the two directories change places in one step. Where
// they cannot (dir is a mount point or the working directory, its parent cannot be written, its
// file system does not exchange directories, it holds a directory or a file that cannot be linked)
// the hidden directory is inside dir, and the files move into place one by one after a synced
// record of the moves, which the next write or a check finds if they are cut short. Either way each
// file replaces the one the browser would read, under that file's name in whatever case it is
// spelled. SIGINT, SIGTERM and SIGHUP are held back meanwhile: one that
// comes before the switch removes the temporaries and leaves dir as it was,
// one that comes later lets the switch finish; either way it takes effect
// when WriteCatalogue returns. False with a message otherwise ("not a
// directory" where dir or a directory above it is a file).
bool WriteCatalogue(const CatalogueImage& image, const std::string& dir, std::string& error,
                    const WriteOptions& options = {});

// Whether dir holds the record of a file-by-file switch, which a write cut
// short there leaves (or one under way holds): dir may then hold files of
// two catalogues until the next write into it finishes the switch. Changes
// nothing.
bool CatalogueSwitchInterrupted(const std::string& dir);

}  // namespace velmora
