// SPDX-License-Identifier: MIT
// The file-by-file switch and its record. The record is a short text file:
//
//   velmora switch 1
//   forward                      (or "undo")
//   temp .velmora-new-AbC123
//   move 1 shows.dat             (1: a file of that name was there before)
//   ...
//   end
//
// It is written and synced in the hidden directory, then renamed into the
// target and the target synced: from that moment the switch is carried to
// its end by whoever holds the target's lock next.
#include "tools/encode/catalogue_switch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sstream>

#include "platform/files/read_only_file.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

// Writes go out in pieces of this size, so that an interruption is noticed
// within one piece of a large file.
constexpr size_t kWritePiece = 1 << 20;

bool Exists(const fs::path& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// One of the eight names, in any case of spelling; nothing else can be in
// a record that the writer made.
bool CatalogueName(const std::string& name) {
  for (const std::string& n : CatalogueFileNames())
    if (SameFileName(n, name)) return true;
  return false;
}

bool HiddenName(const std::string& name) {
  const std::string prefix = kInsidePrefix;
  if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) return false;
  return std::all_of(name.begin() + static_cast<long>(prefix.size()), name.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

std::string FormatRecord(const SwitchRecord& record) {
  std::string text = "velmora switch 1\n";
  text += record.undo ? "undo\n" : "forward\n";
  text += "temp " + record.temp + "\n";
  for (const SwitchMove& m : record.moves)
    text += "move " + std::string(m.existed ? "1 " : "0 ") + m.place + "\n";
  return text + "end\n";
}

bool ParseRecord(const std::string& text, SwitchRecord& record) {
  std::istringstream in(text);
  std::string line;
  if (!std::getline(in, line) || line != "velmora switch 1") return false;
  if (!std::getline(in, line) || (line != "forward" && line != "undo")) return false;
  record.undo = line == "undo";
  if (!std::getline(in, line) || line.rfind("temp ", 0) != 0) return false;
  record.temp = line.substr(5);
  if (!HiddenName(record.temp)) return false;
  while (std::getline(in, line)) {
    if (line == "end")
      return record.moves.size() == CatalogueFileNames().size() && in.peek() == EOF;
    std::istringstream words(line);
    std::string keyword, existed, rest;
    SwitchMove move;
    if (!(words >> keyword >> existed >> move.place) || (words >> rest)) return false;
    if (keyword != "move" || (existed != "0" && existed != "1")) return false;
    if (!CatalogueName(move.place)) return false;
    move.existed = existed == "1";
    record.moves.push_back(move);
  }
  return false;
}

// The record goes in place of the one there (or of none) in one rename.
bool PutRecord(const fs::path& target, const fs::path& temp, const SwitchRecord& record,
               const WriteStep& afterStep, const std::function<bool()>& stop, std::string& error) {
  const fs::path written = temp / (record.undo ? "record-undo" : "record");
  if (!WriteFileSynced(written.string(), FormatRecord(record), {}, error)) return false;
  if (afterStep) afterStep(WriteStage::kRecordWritten, 0);
  if (stop && stop()) {
    error = kInterrupted;
    return false;
  }
  const fs::path place = target / kSwitchRecordName;
  if (::rename(written.c_str(), place.c_str()) != 0) {
    error = Failure("cannot write", place.string(), errno);
    return false;
  }
  SyncDirectory(target);
  return true;
}

// A copy of a file, for a file system that has no hard links.
bool CopyFile(const fs::path& from, const fs::path& to, std::string& error) {
  ReadOnlyFile in;
  if (!in.Open(from.parent_path().string(), from.filename().string())) {
    error = Failure("cannot keep a copy of", from.string(), errno != 0 ? errno : EINVAL);
    return false;
  }
  std::string bytes(static_cast<size_t>(in.Size()), '\0');
  if (in.ReadAt(0, reinterpret_cast<uint8_t*>(bytes.data()), bytes.size()) != bytes.size()) {
    error = Failure("cannot keep a copy of", from.string(), EIO);
    return false;
  }
  return WriteFileSynced(to.string(), bytes, {}, error);
}

// Keeps the file at place as kept, to put back if the switch is taken
// back: a hard link where the file system has them, a copy where not.
bool Keep(const fs::path& place, const fs::path& kept, std::string& error) {
  if (::link(place.c_str(), kept.c_str()) == 0) return true;
  const int err = errno;
  struct stat st {};
  const bool linkless = err == EPERM || err == EOPNOTSUPP || err == EMLINK;
  if (linkless && ::lstat(place.c_str(), &st) == 0 && S_ISREG(st.st_mode))
    return CopyFile(place, kept, error);
  error = Failure("cannot replace", place.string(), err);
  return false;
}

}  // namespace

std::string Failure(const std::string& what, const std::string& path, int err) {
  return what + " " + path + ": " + std::strerror(err);
}

std::string BesidePrefix(const fs::path& target) {
  return "." + target.filename().string() + ".new-";
}

bool WriteFileSynced(const std::string& path, std::string_view bytes,
                     const std::function<bool()>& stop, std::string& error) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = Failure("cannot create", path, errno);
    return false;
  }
  auto fail = [&](std::string message) {
    ::close(fd);
    error = std::move(message);
    return false;
  };
  size_t done = 0;
  while (done < bytes.size()) {
    if (stop && stop()) return fail(kInterrupted);
    ssize_t n = ::write(fd, bytes.data() + done, std::min(bytes.size() - done, kWritePiece));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(Failure("cannot write", path, errno));
    done += static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0) return fail(Failure("cannot sync", path, errno));
  if (::close(fd) != 0) {
    error = Failure("cannot close", path, errno);
    return false;
  }
  return true;
}

void SyncDirectory(const fs::path& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

RecordRead ReadSwitchRecord(const fs::path& target, SwitchRecord& record, std::string& error) {
  const fs::path path = target / kSwitchRecordName;
  if (!Exists(path)) return RecordRead::kNone;
  ReadOnlyFile file;
  errno = 0;
  if (!file.Open(target.string(), kSwitchRecordName) || file.Size() > 4096) {
    error = Failure("cannot read", path.string(), errno != 0 ? errno : EINVAL);
    return RecordRead::kUnreadable;
  }
  std::string text(static_cast<size_t>(file.Size()), '\0');
  const size_t got = file.ReadAt(0, reinterpret_cast<uint8_t*>(text.data()), text.size());
  record = SwitchRecord{};
  if (got != text.size() || !ParseRecord(text, record)) {
    error = path.string() + ": not a record of a switch that this program wrote";
    return RecordRead::kUnreadable;
  }
  return RecordRead::kRead;
}

bool CompleteSwitch(const fs::path& target, const SwitchRecord& record, const WriteStep& afterStep,
                    std::string& error) {
  const fs::path temp = target / record.temp;
  for (size_t i = 0; i < record.moves.size(); ++i) {
    const SwitchMove& m = record.moves[i];
    const fs::path place = target / m.place;
    if (!record.undo) {
      const fs::path fresh = temp / m.place;
      if (Exists(fresh) && ::rename(fresh.c_str(), place.c_str()) != 0) {
        error = Failure("cannot move the new file to", place.string(), errno);
        return false;
      }
      if (afterStep) afterStep(WriteStage::kFileMoved, static_cast<int>(i));
    } else if (m.existed) {
      const fs::path kept = temp / "previous" / m.place;
      if (Exists(kept) && ::rename(kept.c_str(), place.c_str()) != 0) {
        error = Failure("cannot put back", place.string(), errno);
        return false;
      }
    } else if (!Exists(temp / m.place) && ::unlink(place.c_str()) != 0 && errno != ENOENT) {
      error = Failure("cannot remove", place.string(), errno);
      return false;
    }
  }
  SyncDirectory(target);
  if (afterStep) afterStep(WriteStage::kMovesSynced, 0);
  const fs::path path = target / kSwitchRecordName;
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
    error = Failure("cannot remove", path.string(), errno);
    return false;
  }
  SyncDirectory(target);
  if (afterStep) afterStep(WriteStage::kRecordRemoved, 0);
  std::error_code ec;
  fs::remove_all(temp, ec);
  return true;
}

bool SwitchFileByFile(const fs::path& target, const fs::path& temp,
                      const std::vector<std::string>& places, const WriteStep& afterStep,
                      const std::function<bool()>& stop, std::string& error) {
  const fs::path kept = temp / "previous";
  if (::mkdir(kept.c_str(), 0700) != 0) {
    error = Failure("cannot create", kept.string(), errno);
    return false;
  }
  SwitchRecord record;
  record.temp = temp.filename().string();
  for (const std::string& place : places) {
    SwitchMove move{place, Exists(target / place)};
    if (move.existed && !Keep(target / place, kept / place, error)) return false;
    record.moves.push_back(move);
  }
  SyncDirectory(kept);
  if (!PutRecord(target, temp, record, afterStep, stop, error)) return false;
  if (afterStep) afterStep(WriteStage::kRecordCommitted, 0);
  if (CompleteSwitch(target, record, afterStep, error)) return true;
  // A move failed: the record turns to taking the switch back, first on
  // disk, so that an interruption now is taken back too.
  record.undo = true;
  std::string undoError;
  if (!PutRecord(target, temp, record, {}, {}, undoError) ||
      !CompleteSwitch(target, record, {}, undoError))
    error += "; cannot take back the files moved before (" + undoError + "); " + target.string() +
             " is mended by the next build into it";
  return false;
}

}  // namespace velmora
