// SPDX-License-Identifier: MIT
// Standard output for the maintainers' tool, which must tell a failed write
// (a full disk) from a reader that has gone (a closed pipe): the first error
// of any write is kept, and later output is dropped.
#pragma once

#include <streambuf>
#include <vector>

namespace velmora {

class StandardOutput : public std::streambuf {
 public:
  explicit StandardOutput(int fd = 1);
  StandardOutput(const StandardOutput&) = delete;
  StandardOutput& operator=(const StandardOutput&) = delete;

  // Writes what is buffered; then 0 when every write succeeded, otherwise
  // the errno of the first that failed (EPIPE when the reader has gone).
  int Finish();

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;
  int sync() override;

 private:
  void Write(const char* s, size_t n);

  int fd_;
  int error_ = 0;
  std::vector<char> buffer_;
};

}  // namespace velmora
