// SPDX-License-Identifier: MIT
// Writing the eight files of a catalogue into a directory all or nothing, on
// the directory's own file system, under a lock against a second write, and
// safe against the signals that end a program from the terminal.
//
// What a reader of the target sees, by the way the switch is made:
// - exchange (the usual way): the old set until the hidden directory beside
//   the target and the target change places in one renameat2, the new set
//   from then on; a write cut short leaves at most a hidden directory beside
//   the target, which the next write removes;
// - file by file (a mount point, the working directory, a parent that cannot
//   be written, a file system that does not exchange, a directory inside the
//   target, other files where there are no hard links): the old
//   set until the record of the moves is in force, then files of both sets
//   until the last move, then the new set; a write cut short in between
//   leaves the record, which check reports and the next write carries out.
#include "tools/encode/catalogue_writer.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files/read_only_file.h"
#include "tools/encode/catalogue_switch.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

// SIGINT, SIGTERM and SIGHUP are held back while a write is in progress, so
// that none of them can end the program between two steps. Each step asks
// whether one has come; the destructor lets a held-back signal act at last,
// after the temporaries are gone and the target is either as it was or whole.
// A signal that was blocked or ignored already (under nohup, say) stays
// pending while held, but it is no interruption.
class HeldSignals {
 public:
  HeldSignals() {
    sigemptyset(&held_);
    for (int s : kSignals) sigaddset(&held_, s);
    ::pthread_sigmask(SIG_BLOCK, &held_, &previous_);
    sigemptyset(&ignored_);
    for (int s : kSignals) {
      struct sigaction action {};
      if (::sigaction(s, nullptr, &action) == 0 && action.sa_handler == SIG_IGN)
        sigaddset(&ignored_, s);
    }
  }
  ~HeldSignals() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;

  bool Arrived() const {
    sigset_t pending;
    if (::sigpending(&pending) != 0) return false;
    for (int s : kSignals)
      if (sigismember(&pending, s) == 1 && sigismember(&previous_, s) == 0 &&
          sigismember(&ignored_, s) == 0)
        return true;
    return false;
  }

 private:
  static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
  sigset_t held_;
  sigset_t previous_;
  sigset_t ignored_;
};

// A directory opened and locked with flock, which leaves no file behind
// and ends with the process however it ends.
class DirectoryLock {
 public:
  DirectoryLock() = default;
  ~DirectoryLock() { Release(); }
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;

  // False with errno set: EWOULDBLOCK when another process holds it.
  bool Take(const fs::path& dir) {
    Release();
    fd_ = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd_ < 0) return false;
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return true;
    const int err = errno;
    Release();
    errno = err;
    return false;
  }
  // Whether the locked directory is still the one at path.
  bool Is(const fs::path& path) const {
    struct stat locked {
    }, now{};
    return fd_ >= 0 && ::fstat(fd_, &locked) == 0 && ::stat(path.c_str(), &now) == 0 &&
           locked.st_dev == now.st_dev && locked.st_ino == now.st_ino;
  }
  void Release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
};

std::string Busy(const fs::path& dir) {
  return "another build is writing into " + dir.string() + "; try again when it has finished";
}

// Takes the lock of a write into an existing target, on the target itself.
// Another write that switches the target between the open and the lock
// leaves another directory there: the lock is then taken on that one. True
// with exists cleared where the target has gone meanwhile.
bool LockTarget(const fs::path& target, bool& exists, DirectoryLock& lock, std::string& error) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    if (!lock.Take(target)) {
      const int err = errno;
      if (err == EWOULDBLOCK) {
        error = Busy(target);
        return false;
      }
      if (err == ENOENT) {
        exists = false;
        return true;
      }
      error = err == ENOTDIR ? target.string() + ": not a directory"
                             : Failure("cannot lock", target.string(), err);
      return false;
    }
    if (lock.Is(target)) return true;
  }
  error = Busy(target);
  return false;
}

// Removes the hidden directories of writes that ended before they could
// (killed, or cut off by a power cut): those of dir's entries named prefix
// and six letters or digits whose lock nobody holds. A live write holds the
// lock of its own hidden directory.
void RemoveLeftovers(const fs::path& dir, const std::string& prefix) {
  std::vector<fs::path> found;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (dirent* e = ::readdir(d)) {
      const std::string name = e->d_name;
      if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
      bool letters = true;
      for (size_t i = prefix.size(); i < name.size(); ++i)
        letters = letters && std::isalnum(static_cast<unsigned char>(name[i])) != 0;
      if (letters) found.push_back(dir / name);
    }
    ::closedir(d);
  }
  for (const fs::path& p : found) {
    DirectoryLock lock;
    if (!lock.Take(p)) continue;
    std::error_code ec;
    fs::remove_all(p, ec);
  }
}

// A fresh hidden directory from pattern, locked, with the usual permissions
// (mkdtemp makes it private, and a new catalogue directory is this
// directory renamed).
bool MakeTemporary(const fs::path& pattern, fs::path& made, DirectoryLock& lock,
                   std::string& error) {
  // Another write may take a hidden directory that is not locked yet for a
  // leftover and remove it: the next name is tried then.
  for (int attempt = 0; attempt < 10; ++attempt) {
    std::string name = pattern.string();
    if (::mkdtemp(name.data()) == nullptr) {
      error = Failure("cannot create a temporary directory", name, errno);
      return false;
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(name.c_str(), 0777 & ~mask);
    made = name;
    if (lock.Take(made) && lock.Is(made)) return true;
    error = Failure("cannot lock", name, errno);
    lock.Release();
    std::error_code ec;
    fs::remove(made, ec);
  }
  return false;
}

// The eight files, each under the name of its place in the target.
bool WriteFiles(const CatalogueImage& image, const fs::path& temp,
                const std::vector<std::string>& places, const HeldSignals& signals,
                const WriteStep& afterStep, std::string& error) {
  const auto files = ImageFiles(image);
  const auto stop = [&] { return signals.Arrived(); };
  for (size_t i = 0; i < places.size(); ++i) {
    if (!WriteFileSynced((temp / places[i]).string(), *files[i], stop, error)) return false;
    if (afterStep) afterStep(WriteStage::kFileWritten, static_cast<int>(i));
  }
  SyncDirectory(temp);
  if (signals.Arrived()) {
    error = kInterrupted;
    return false;
  }
  return true;
}

// Where each of the eight files goes in an existing target: the name of the
// file the browser would read there (which may be spelled in another case),
// or its own name where there is none. A directory in the way is refused.
bool Places(const fs::path& target, std::vector<std::string>& places, std::string& error) {
  places.clear();
  for (const std::string& name : CatalogueFileNames()) {
    const std::string found = FindFileIgnoringCase(target.string(), name);
    struct stat st {};
    if (!found.empty() && ::lstat(found.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
      error = Failure("cannot replace", found, EISDIR);
      return false;
    }
    places.push_back(found.empty() ? name : fs::path(found).filename().string());
  }
  return true;
}

// The target's owner, group, permissions and extended attributes, given to
// the directory that takes its place; false where one cannot be.
bool CopyDirectoryAttributes(const fs::path& target, int to) {
  struct stat st {};
  if (::stat(target.c_str(), &st) != 0) return false;
  if ((st.st_uid != ::geteuid() || st.st_gid != ::getegid()) &&
      ::fchown(to, st.st_uid, st.st_gid) != 0)
    return false;
  if (::fchmod(to, st.st_mode & 07777) != 0) return false;
  ssize_t size = ::listxattr(target.c_str(), nullptr, 0);
  if (size < 0) return errno == ENOTSUP;
  std::string names(static_cast<size_t>(size), '\0');
  size = ::listxattr(target.c_str(), names.data(), names.size());
  if (size < 0) return false;
  for (size_t at = 0; at < static_cast<size_t>(size); at += std::strlen(names.c_str() + at) + 1) {
    const char* name = names.c_str() + at;
    ssize_t n = ::getxattr(target.c_str(), name, nullptr, 0);
    if (n < 0) return false;
    std::string value(static_cast<size_t>(n), '\0');
    n = ::getxattr(target.c_str(), name, value.data(), value.size());
    if (n < 0 || ::fsetxattr(to, name, value.data(), static_cast<size_t>(n), 0) != 0) return false;
  }
  return true;
}

// Links every entry of target other than the catalogue's files into temp,
// so that the exchange leaves them where they were. False where that
// cannot be: a directory among them, a file system without hard links.
bool LinkOthers(const fs::path& target, const fs::path& temp,
                const std::vector<std::string>& places) {
  std::vector<std::string> others;
  DIR* d = ::opendir(target.c_str());
  if (d == nullptr) return false;
  while (dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    if (std::find(places.begin(), places.end(), name) == places.end()) others.push_back(name);
  }
  ::closedir(d);
  for (const std::string& name : others) {
    struct stat st {};
    if (::lstat((target / name).c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
    if (::link((target / name).c_str(), (temp / name).c_str()) != 0) return false;
  }
  return true;
}

// Where the target is the root of a mount it cannot change places.
bool MountPoint(const fs::path& target, const fs::path& parent) {
  struct statx sx {};
  if (::statx(AT_FDCWD, target.c_str(), 0, STATX_BASIC_STATS, &sx) == 0 &&
      (sx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0)
    return (sx.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
  struct stat a {
  }, b{};
  return ::stat(target.c_str(), &a) != 0 || ::stat(parent.c_str(), &b) != 0 || a.st_dev != b.st_dev;
}

// Where the target is the build's working directory, the shell that started
// it would be left in the old directory, which the exchange removes.
bool WorkingDirectory(const fs::path& target) {
  struct stat a {
  }, b{};
  return ::stat(target.c_str(), &a) == 0 && ::stat(".", &b) == 0 && a.st_dev == b.st_dev &&
         a.st_ino == b.st_ino;
}

enum class Exchange { kDone, kFailed, kCannot };

// The usual way: the files and links to the target's other entries in a
// hidden directory beside the target, which then changes places with it.
// kCannot where that way is closed, with temp (and written) telling what is
// ready for the other.
Exchange WriteAndExchange(const CatalogueImage& image, const fs::path& target,
                          const fs::path& parent, const std::vector<std::string>& places,
                          const HeldSignals& signals, const WriteStep& afterStep, fs::path& temp,
                          DirectoryLock& tempLock, bool& written, std::string& error) {
  std::error_code ec;
  written = false;
  std::string ignored;
  if (MountPoint(target, parent) || WorkingDirectory(target) ||
      !MakeTemporary(parent / (BesidePrefix(target) + "XXXXXX"), temp, tempLock, ignored))
    return Exchange::kCannot;
  if (!CopyDirectoryAttributes(target, tempLock.fd()) || !LinkOthers(target, temp, places)) {
    tempLock.Release();
    fs::remove_all(temp, ec);
    temp.clear();
    return Exchange::kCannot;
  }
  if (afterStep) afterStep(WriteStage::kOthersLinked, 0);
  if (!WriteFiles(image, temp, places, signals, afterStep, error)) {
    fs::remove_all(temp, ec);
    return Exchange::kFailed;
  }
  written = true;
  if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) != 0)
    return Exchange::kCannot;
  if (afterStep) afterStep(WriteStage::kExchanged, 0);
  SyncDirectory(parent);
  if (afterStep) afterStep(WriteStage::kExchangeSynced, 0);
  // The hidden directory holds the old set now, and the links.
  fs::remove_all(temp, ec);
  SyncDirectory(parent);
  if (afterStep) afterStep(WriteStage::kOldRemoved, 0);
  return Exchange::kDone;
}

// What earlier writes into the target left: a file-by-file switch cut
// short is finished, their hidden directories are removed.
bool FinishEarlierWrites(const fs::path& target, const fs::path& parent, std::string& error) {
  SwitchRecord record;
  switch (ReadSwitchRecord(target, record, error)) {
    case RecordRead::kUnreadable:
      error += "; the catalogue may mix two builds: remove that file and build again";
      return false;
    case RecordRead::kRead:
      if (!CompleteSwitch(target, record, {}, error)) return false;
      break;
    case RecordRead::kNone: break;
  }
  RemoveLeftovers(target, kInsidePrefix);
  RemoveLeftovers(parent, BesidePrefix(target));
  return true;
}

// File by file: the hidden directory inside the target, which may be a
// mount of its own. One that is written already beside it (written true,
// from an exchange that could not be made) moves in.
bool WriteFileByFile(const CatalogueImage& image, const fs::path& target,
                     const std::vector<std::string>& places, const HeldSignals& signals,
                     const WriteStep& afterStep, fs::path& temp, DirectoryLock& tempLock,
                     bool written, std::string& error) {
  std::error_code ec;
  if (written) {
    const std::string suffix = temp.filename().string().substr(BesidePrefix(target).size());
    const fs::path inside = target / (kInsidePrefix + suffix);
    if (::rename(temp.c_str(), inside.c_str()) == 0) {
      temp = inside;
    } else {
      fs::remove_all(temp, ec);
      written = false;
    }
  }
  if (!written) {
    if (!MakeTemporary(target / (std::string(kInsidePrefix) + "XXXXXX"), temp, tempLock, error))
      return false;
    if (!WriteFiles(image, temp, places, signals, afterStep, error)) {
      fs::remove_all(temp, ec);
      return false;
    }
  }
  const bool switched = SwitchFileByFile(
      target, temp, places, afterStep, [&] { return signals.Arrived(); }, error);
  if (!switched && !fs::exists(target / kSwitchRecordName, ec)) fs::remove_all(temp, ec);
  return switched;
}

// Into an existing target, holding its lock: by exchange where it can be
// made, else file by file.
bool WriteIntoExisting(const CatalogueImage& image, const fs::path& target, const fs::path& parent,
                       const HeldSignals& signals, const WriteOptions& options,
                       std::string& error) {
  if (!FinishEarlierWrites(target, parent, error)) return false;
  std::vector<std::string> places;
  if (!Places(target, places, error)) return false;
  fs::path temp;
  DirectoryLock tempLock;
  bool written = false;
  if (!options.fileByFile) {
    switch (WriteAndExchange(image, target, parent, places, signals, options.afterStep, temp,
                             tempLock, written, error)) {
      case Exchange::kDone: return true;
      case Exchange::kFailed: return false;
      case Exchange::kCannot: break;
    }
  }
  return WriteFileByFile(image, target, places, signals, options.afterStep, temp, tempLock, written,
                         error);
}

enum class NewTarget { kWritten, kFailed, kAppeared };

// A new target: the hidden directory beside it becomes the target in one
// rename, which never replaces a directory that appeared meanwhile (made
// by another write, whose lock it holds: it is then an existing target).
// Its lock is the hidden directory's, taken before it is the target.
NewTarget WriteNew(const CatalogueImage& image, const fs::path& target, const fs::path& parent,
                   const HeldSignals& signals, const WriteStep& afterStep, std::string& error) {
  RemoveLeftovers(parent, BesidePrefix(target));
  fs::path temp;
  DirectoryLock tempLock;
  if (!MakeTemporary(parent / (BesidePrefix(target) + "XXXXXX"), temp, tempLock, error))
    return NewTarget::kFailed;
  std::error_code ec;
  if (!WriteFiles(image, temp, CatalogueFileNames(), signals, afterStep, error)) {
    fs::remove_all(temp, ec);
    return NewTarget::kFailed;
  }
  int moved = ::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
  if (moved != 0 && (errno == EINVAL || errno == ENOSYS)) {
    // A file system that cannot refuse to replace: only while nothing is there.
    struct stat st {};
    errno = EEXIST;
    moved = ::lstat(target.c_str(), &st) == 0 ? -1 : ::rename(temp.c_str(), target.c_str());
  }
  if (moved != 0) {
    const int err = errno;
    fs::remove_all(temp, ec);
    struct stat st {};
    if ((err == EEXIST || err == ENOTEMPTY) && ::stat(target.c_str(), &st) == 0 &&
        S_ISDIR(st.st_mode))
      return NewTarget::kAppeared;
    error = Failure("cannot move the new files to", target.string(), err);
    return NewTarget::kFailed;
  }
  if (afterStep) afterStep(WriteStage::kRenamed, 0);
  SyncDirectory(parent);
  return NewTarget::kWritten;
}

// Whether a "." or ".." follows the first missing part of p: the file system
// resolves those only through directories that exist, so before any is made
// there is no telling where they lead.
bool DotsBeyondExisting(const fs::path& p) {
  fs::path prefix;
  bool missing = false;
  for (const fs::path& part : p) {
    prefix /= part;
    struct stat st {};
    if (!missing && ::stat(prefix.c_str(), &st) != 0) missing = true;
    if (missing && (part == "." || part == "..")) return true;
  }
  return false;
}

// Where a write goes, resolved once as the readers' openat resolves dir:
// through the file system, so that a ".." after a symbolic link leads to the
// parent of the link's target, and a target reached through a link stays
// one. Then its parent, and whether it exists. False with the reason where
// it cannot be one.
bool ResolveTarget(const std::string& dir, fs::path& target, fs::path& parent, bool& exists,
                   std::string& error) {
  struct stat st {};
  exists = ::stat(dir.c_str(), &st) == 0;
  const int why = exists ? 0 : errno;
  if (why == ENOTDIR || (exists && !S_ISDIR(st.st_mode))) {
    error = dir + ": not a directory";
    return false;
  }
  if (!exists && (why != ENOENT || DotsBeyondExisting(dir))) {
    error = Failure("cannot use", dir, why);
    return false;
  }
  std::error_code ec;
  target = exists ? fs::canonical(dir, ec) : fs::weakly_canonical(dir, ec);
  if (ec) {
    error = Failure("cannot use", dir, ec.value());
    return false;
  }
  if (target.filename().empty()) target = target.parent_path();
  parent = target.parent_path();
  if (parent.empty()) parent = ".";
  return true;
}

// The directories made for a new target, removed again if it is not
// written, each only while it is empty.
class MadeParents {
 public:
  void Make(const fs::path& parent) {
    std::error_code ec;
    for (fs::path p = parent; !p.empty() && !fs::exists(p, ec) && p != p.parent_path();
         p = p.parent_path())
      made_.push_back(p);
    fs::create_directories(parent, ec);
  }
  void Remove() {
    std::error_code ec;
    for (const fs::path& p : made_) fs::remove(p, ec);
  }
  // Another write has made the target meanwhile: they are its now.
  void Keep() { made_.clear(); }

 private:
  std::vector<fs::path> made_;
};

}  // namespace

bool WriteCatalogue(const CatalogueImage& image, const std::string& dir, std::string& error,
                    const WriteOptions& options) {
  HeldSignals signals;
  fs::path target, parent;
  bool exists = false;
  if (!ResolveTarget(dir, target, parent, exists, error)) return false;
  MadeParents made;
  if (!exists) made.Make(parent);
  for (int attempt = 0; attempt < 10; ++attempt) {
    DirectoryLock lock;
    if (exists && !LockTarget(target, exists, lock, error)) {
      made.Remove();
      return false;
    }
    if (exists) return WriteIntoExisting(image, target, parent, signals, options, error);
    switch (WriteNew(image, target, parent, signals, options.afterStep, error)) {
      case NewTarget::kWritten: return true;
      case NewTarget::kFailed: made.Remove(); return false;
      case NewTarget::kAppeared:
        made.Keep();
        exists = true;
        break;
    }
  }
  error = Busy(target);
  return false;
}

bool CatalogueSwitchInterrupted(const std::string& dir) {
  struct stat st {};
  return ::lstat((fs::path(dir) / kSwitchRecordName).c_str(), &st) == 0;
}

}  // namespace velmora
