// SPDX-License-Identifier: MIT
// Reading a source's text from its file.
#include "tools/encode/source_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace velmora {
namespace {

std::string TooLarge(uint64_t size, bool atLeast, uint64_t largest) {
  return (atLeast ? "more than " : "") + std::to_string(size) +
         " bytes, larger than any catalogue's source (" + std::to_string(largest) +
         " bytes: the most films, links and entries the format holds, each at its widest)";
}

// Closes the file however the read ends.
struct OpenFile {
  int fd;
  ~OpenFile() {
    if (fd >= 0) ::close(fd);
  }
};

// A regular file's size is known before it is read: too large a one is
// refused at once. `size` is 0 for another kind of file.
SourceFault CheckSize(int fd, uint64_t& size, std::string& problem, uint64_t largest) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    problem = std::strerror(errno);
    return SourceFault::kUnreadable;
  }
  size = S_ISREG(st.st_mode) ? static_cast<uint64_t>(st.st_size) : 0;
  if (size > largest) {
    problem = TooLarge(size, false, largest);
    return SourceFault::kTooLarge;
  }
  return SourceFault::kNone;
}

// Appends the bytes read before any NUL among them, as far as `largest`.
SourceFault Take(const char* bytes, size_t n, std::string& text, std::string& problem,
                 uint64_t largest) {
  const char* nul = static_cast<const char*>(std::memchr(bytes, '\0', n));
  const size_t kept = nul == nullptr ? n : static_cast<size_t>(nul - bytes);
  if (text.size() + kept > largest) {
    problem = TooLarge(largest, true, largest);
    return SourceFault::kTooLarge;
  }
  text.append(bytes, kept);
  if (nul == nullptr) return SourceFault::kNone;
  problem = SourcePlaces(text).Of(text.size()) + ": a NUL byte, which no source holds";
  return SourceFault::kNul;
}

}  // namespace

SourceFault ReadSourceText(const std::string& path, std::string& text, std::string& problem,
                           uint64_t largest) {
  text.clear();
  OpenFile file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
  if (file.fd < 0) {
    problem = std::strerror(errno);
    return SourceFault::kUnreadable;
  }
  uint64_t size = 0;
  SourceFault fault = CheckSize(file.fd, size, problem, largest);
  // The text takes the whole of the file at once: growing by doubling would
  // take half as much again while it is read.
  if (fault == SourceFault::kNone) text.reserve(static_cast<size_t>(size));
  char chunk[1 << 16];
  while (fault == SourceFault::kNone) {
    const ssize_t n = ::read(file.fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      problem = std::strerror(errno);
      return SourceFault::kUnreadable;
    }
    if (n == 0) break;
    fault = Take(chunk, static_cast<size_t>(n), text, problem, largest);
  }
  return fault;
}

SourceFault ReadSourcePieces(const std::string& path,
                             const std::function<bool(std::string_view piece)>& take,
                             std::string& problem, uint64_t largest) {
  OpenFile file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
  if (file.fd < 0) {
    problem = std::strerror(errno);
    return SourceFault::kUnreadable;
  }
  uint64_t size = 0;
  const SourceFault fault = CheckSize(file.fd, size, problem, largest);
  if (fault != SourceFault::kNone) return fault;
  char chunk[1 << 16];
  for (uint64_t total = 0;;) {
    const ssize_t n = ::read(file.fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      problem = std::strerror(errno);
      return SourceFault::kUnreadable;
    }
    if (n == 0) return SourceFault::kNone;
    total += static_cast<uint64_t>(n);
    if (total > largest) {
      problem = TooLarge(largest, true, largest);
      return SourceFault::kTooLarge;
    }
    if (!take(std::string_view(chunk, static_cast<size_t>(n)))) return SourceFault::kNone;
  }
}

std::string SourcePlaces::Of(size_t at) {
  at = std::min(at, text_.size());
  if (at < at_) *this = SourcePlaces(text_);
  for (; at_ < at; ++at_) {
    const auto b = static_cast<uint8_t>(text_[at_]);
    if (b == '\n') {
      ++line_;
      column_ = 1;
    } else if ((b & 0xC0) != 0x80) {
      ++column_;
    }
  }
  return "line " + std::to_string(line_) + ", column " + std::to_string(column_);
}

}  // namespace velmora
