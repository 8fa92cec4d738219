// SPDX-License-Identifier: MIT
// A buffered stream over a file descriptor that keeps its first write error.
#include "tools/standard_output.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace velmora {

StandardOutput::StandardOutput(int fd) : fd_(fd), buffer_(1 << 16) {
  setp(buffer_.data(), buffer_.data() + buffer_.size());
}

void StandardOutput::Write(const char* s, size_t n) {
  while (n > 0 && error_ == 0) {
    const ssize_t done = ::write(fd_, s, n);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) {
      error_ = done < 0 ? errno : EIO;
      return;
    }
    s += done;
    n -= static_cast<size_t>(done);
  }
}

int StandardOutput::sync() {
  Write(pbase(), static_cast<size_t>(pptr() - pbase()));
  setp(buffer_.data(), buffer_.data() + buffer_.size());
  return error_ == 0 ? 0 : -1;
}

StandardOutput::int_type StandardOutput::overflow(int_type c) {
  sync();
  if (!traits_type::eq_int_type(c, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
  }
  return traits_type::not_eof(c);
}

std::streamsize StandardOutput::xsputn(const char* s, std::streamsize n) {
  if (n >= static_cast<std::streamsize>(buffer_.size())) {
    sync();
    Write(s, static_cast<size_t>(n));
    return n;
  }
  // Copied whole: a dump writes hundreds of megabytes in short pieces.
  if (n > epptr() - pptr()) sync();
  std::memcpy(pptr(), s, static_cast<size_t>(n));
  pbump(static_cast<int>(n));
  return n;
}

int StandardOutput::Finish() {
  sync();
  return error_;
}

}  // namespace velmora
