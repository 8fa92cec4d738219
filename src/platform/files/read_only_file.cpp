// SPDX-License-Identifier: MIT
// Opening, creating and reading catalogue files.
#include "platform/files/read_only_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace velmora {
namespace {

std::string Join(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  return dir.back() == '/' ? dir + name : dir + "/" + name;
}

bool WriteAll(int fd, std::span<const uint8_t> bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// The entry of dir named name, matching in ASCII case when no exact match
// exists; empty when there is none.
std::string FindEntryIgnoringCase(const DirectoryHandle& dir, const std::string& name) {
  struct stat st {};
  if (::fstatat(dir.Fd(), dir.At(name).c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return name;
  const int listing = ::openat(dir.Fd(), dir.At(".").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing < 0) return {};
  DIR* d = ::fdopendir(listing);
  if (d == nullptr) {
    ::close(listing);
    return {};
  }
  std::string found;
  while (dirent* e = ::readdir(d)) {
    if (SameFileName(e->d_name, name)) {
      found = e->d_name;
      break;
    }
  }
  ::closedir(d);
  return found;
}

}  // namespace

bool SameFileName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
  for (size_t i = 0; i < a.size(); ++i)
    if (lower(static_cast<unsigned char>(a[i])) != lower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

DirectoryHandle::DirectoryHandle(const std::string& dir) : dir_(dir) {
  // O_PATH needs no read permission: a directory that cannot be listed still
  // gives its files by their exact names.
  fd_ = ::open(dir.empty() ? "." : dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

DirectoryHandle::~DirectoryHandle() {
  if (fd_ >= 0) ::close(fd_);
}

int DirectoryHandle::Fd() const { return fd_ >= 0 ? fd_ : AT_FDCWD; }

std::string DirectoryHandle::At(const std::string& name) const {
  return fd_ >= 0 ? name : Join(dir_, name);
}

std::string DirectoryHandle::Shown(const std::string& name) const { return Join(dir_, name); }

std::string FindFileIgnoringCase(const std::string& dir, const std::string& name) {
  const DirectoryHandle held(dir);
  const std::string entry = FindEntryIgnoringCase(held, name);
  return entry.empty() ? std::string() : held.Shown(entry);
}

std::string ListingProblem(const std::string& dir) {
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return std::strerror(errno);
  ::closedir(d);
  return {};
}

std::string OpenProblem(const std::string& dir, const std::string& name) {
  const std::string path = FindFileIgnoringCase(dir, name);
  struct stat st {};
  if (path.empty()) {
    // No spelling found: the exact name tells why (a directory that cannot
    // be searched gives "Permission denied").
    return std::strerror(::lstat(Join(dir, name).c_str(), &st) != 0 ? errno : ENOENT);
  }
  return OpenForReadingProblem(path);
}

std::string SearchProblem(const std::string& dir) {
  if (::faccessat(AT_FDCWD, dir.empty() ? "." : dir.c_str(), X_OK, AT_EACCESS) != 0)
    return std::strerror(errno);
  return {};
}

std::string OpenForReadingProblem(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return std::strerror(errno);
  struct stat st {};
  const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  ::close(fd);
  return regular ? std::string() : "not a regular file";
}

bool ReadOnlyFile::OpenEntry(const DirectoryHandle& dir, const std::string& entry) {
  Close();
  // O_NONBLOCK: a FIFO or device under a catalogue name must not keep the
  // open waiting; it is refused below, and reads of a regular file ignore it.
  int fd = ::openat(dir.Fd(), dir.At(entry).c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  size_ = st.st_size;
  path_ = dir.Shown(entry);
  return true;
}

bool ReadOnlyFile::Open(const std::string& dir, const std::string& name) {
  return Open(DirectoryHandle(dir), name);
}

bool ReadOnlyFile::Open(const DirectoryHandle& dir, const std::string& name) {
  const std::string entry = FindEntryIgnoringCase(dir, name);
  return !entry.empty() && OpenEntry(dir, entry);
}

bool ReadOnlyFile::OpenOrCreate(const std::string& dir, const std::string& name,
                                std::span<const uint8_t> initialBytes) {
  return OpenOrCreate(DirectoryHandle(dir), name, initialBytes);
}

bool ReadOnlyFile::OpenOrCreate(const DirectoryHandle& dir, const std::string& name,
                                std::span<const uint8_t> initialBytes) {
  const std::string existing = FindEntryIgnoringCase(dir, name);
  if (!existing.empty()) return OpenEntry(dir, existing);
  // O_EXCL: never replace a file that appeared meanwhile.
  const std::string at = dir.At(name);
  int fd = ::openat(dir.Fd(), at.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0644);
  if (fd >= 0) {
    bool ok = WriteAll(fd, initialBytes);
    ::close(fd);
    if (!ok)
      ::unlinkat(dir.Fd(), at.c_str(), 0);  // a half-written file would read as a damaged one
  }
  return OpenEntry(dir, name);
}

void ReadOnlyFile::OpenBytes(std::span<const uint8_t> bytes, const std::string& name) {
  Close();
  // An empty file is open too: a pointer that is never read through marks it.
  static const uint8_t kNone = 0;
  memory_ = bytes.empty() ? std::span<const uint8_t>(&kNone, 0) : bytes;
  size_ = static_cast<int64_t>(bytes.size());
  path_ = name;
}

void ReadOnlyFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  memory_ = {};
  size_ = 0;
  blockStart_ = -1;
  block_.clear();
  lookUp_.clear();
  lastStart_ = lastEnd_ = -1;
  fetched_ = 0;
}

size_t ReadOnlyFile::ReadAt(int64_t pos, uint8_t* out, size_t n) {
  if (!IsOpen() || pos < 0 || pos >= size_ || n == 0) return 0;
  n = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(n), size_ - pos));
  if (fd_ < 0) {
    std::memcpy(out, memory_.data() + pos, n);
    return n;
  }
  size_t done = n;
  if (BlockHolds(pos, n))
    std::memcpy(out, block_.data() + (pos - blockStart_), n);
  else
    done = ReadFromFile(pos, out, n);
  lastStart_ = pos;
  lastEnd_ = pos + static_cast<int64_t>(done);
  return done;
}

size_t ReadOnlyFile::ReadFromFile(int64_t pos, uint8_t* out, size_t n) {
  const bool onward = pos >= lastStart_ && pos <= lastEnd_ + static_cast<int64_t>(kReadAhead);
  if (onward && !LookUpHolds(pos, n)) return ReadThroughBlock(pos, out, n);
  if (n > kLookUpSize) return ReadDirect(pos, out, n);
  if (!LookUpHolds(pos, n)) {
    lookUp_.resize(kLookUpSize);
    lookUp_.resize(ReadDirect(pos, lookUp_.data(), kLookUpSize));
    lookUpStart_ = pos;
  }
  const size_t offset = static_cast<size_t>(pos - lookUpStart_);
  const size_t take = std::min(n, lookUp_.size() - std::min(offset, lookUp_.size()));
  std::memcpy(out, lookUp_.data() + offset, take);
  return take;
}

bool ReadOnlyFile::LookUpHolds(int64_t pos, size_t n) const {
  return !lookUp_.empty() && pos >= lookUpStart_ &&
         pos + static_cast<int64_t>(n) <= lookUpStart_ + static_cast<int64_t>(lookUp_.size());
}

bool ReadOnlyFile::BlockHolds(int64_t pos, size_t n) const {
  return blockStart_ >= 0 && pos >= blockStart_ &&
         pos + static_cast<int64_t>(n) <= blockStart_ + static_cast<int64_t>(block_.size());
}

size_t ReadOnlyFile::ReadDirect(int64_t pos, uint8_t* out, size_t n) {
  size_t done = 0;
  while (done < n) {
    const int64_t at = pos + static_cast<int64_t>(done);
    const ssize_t got = ::pread(fd_, out + done, n - done, at);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;  // the file shrank under us: what is missing reads as absent
    done += static_cast<size_t>(got);
    fetched_ += got;
  }
  return done;
}

bool ReadOnlyFile::LoadBlock(int64_t start) {
  block_.resize(kBlockSize);
  const size_t got = ReadDirect(start, block_.data(), kBlockSize);
  block_.resize(got);
  blockStart_ = got > 0 ? start : -1;
  return got > 0;
}

// A read the block does not hold whole starts a block of its own, so that
// the entries of a pass that reach over a block's end are read once.
size_t ReadOnlyFile::ReadThroughBlock(int64_t pos, uint8_t* out, size_t n) {
  if (!BlockHolds(pos, n) && !LoadBlock(pos)) return 0;
  size_t done = 0;
  while (done < n) {
    const int64_t at = pos + static_cast<int64_t>(done);
    if (!BlockHolds(at, 1) && !LoadBlock(at)) break;
    const size_t offset = static_cast<size_t>(at - blockStart_);
    const size_t take = std::min(n - done, block_.size() - offset);
    std::memcpy(out + done, block_.data() + offset, take);
    done += take;
  }
  return done;
}

}  // namespace velmora
