// SPDX-License-Identifier: MIT
// Switching a catalogue's files into a directory one by one, where the
// directory cannot be exchanged whole: a synced record of the moves comes
// first, so that a switch cut short (by SIGKILL or a power cut) is finished
// by the next write, or taken back, before anything else is done there.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/encode/catalogue_writer.h"

namespace velmora {

// The record's name inside the target; its own, unlike the names of the
// hidden directories, since a reader looks for it.
inline constexpr char kSwitchRecordName[] = ".velmora-switch";

// The names of the hidden directories a write makes: this prefix and six
// letters or digits, inside the target; "." + the target's name + ".new-"
// and six more beside it.
inline constexpr char kInsidePrefix[] = ".velmora-new-";
std::string BesidePrefix(const std::filesystem::path& target);

// One of the eight files: the new one is the hidden directory's file of the
// name it takes in the target, and a file it replaces there is kept in the
// hidden directory as previous/place.
struct SwitchMove {
  std::string place;     // its name in the target, the catalogue name in some case
  bool existed = false;  // the target held a file of that name
};

struct SwitchRecord {
  bool undo = false;  // the moves are being taken back, after one failed
  std::string temp;   // the hidden directory, by its name inside the target
  std::vector<SwitchMove> moves;
};

enum class RecordRead { kNone, kRead, kUnreadable };

// Reads target's record of a switch, if there is one.
RecordRead ReadSwitchRecord(const std::filesystem::path& target, SwitchRecord& record,
                            std::string& error);

// Carries out a record: forward, each new file still in the hidden
// directory moves into its place; undone, each kept file goes back and
// each new one that had no place before is removed. Then the target is
// synced, the record removed and the hidden directory with it. Doing it
// again after an interruption at any point gives the same end.
bool CompleteSwitch(const std::filesystem::path& target, const SwitchRecord& record,
                    const WriteStep& afterStep, std::string& error);

// Moves the eight files of temp (a hidden directory inside target), named
// as places (each the name of a file in target, or one to make), into
// target, after keeping each file they replace and committing the record.
// A move that fails takes the earlier ones back. A true answer of stop,
// asked last before the record is committed, ends the switch with
// kInterrupted before anything changed.
bool SwitchFileByFile(const std::filesystem::path& target, const std::filesystem::path& temp,
                      const std::vector<std::string>& places, const WriteStep& afterStep,
                      const std::function<bool()>& stop, std::string& error);

// Helpers shared with the writer.
std::string Failure(const std::string& what, const std::string& path, int err);
inline constexpr char kInterrupted[] = "interrupted; nothing was changed";
// Writes bytes into a new file and syncs it; stop is asked between pieces,
// and a true answer ends the write with kInterrupted.
bool WriteFileSynced(const std::string& path, std::string_view bytes,
                     const std::function<bool()>& stop, std::string& error);
// Syncs a directory's entries to disk, where its file system can.
void SyncDirectory(const std::filesystem::path& dir);

}  // namespace velmora
