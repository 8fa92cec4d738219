// SPDX-License-Identifier: MIT
// Access to one catalogue file: found by name in a directory (in any case of
// spelling), opened for reading only, read at explicit byte positions through
// a block buffer. A missing file can be created with given first bytes; an
// existing file is never replaced, truncated or written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace velmora {

class ReadOnlyFile {
 public:
  ReadOnlyFile() = default;
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
  ~ReadOnlyFile() { Close(); }

  // Opens dir/name for reading. Where no file of exactly that name exists, a
  // file whose name differs only in ASCII case is used. False when none can
  // be opened.
  bool Open(const std::string& dir, const std::string& name);

  // Creates dir/name holding exactly the given bytes, only if no file of that
  // name exists in any spelling (never replacing one), then opens it for
  // reading. False when the file could be neither created nor opened.
  bool OpenOrCreate(const std::string& dir, const std::string& name,
                    std::span<const uint8_t> initialBytes);

  void Close();
  bool IsOpen() const { return fd_ >= 0; }

  // Length in bytes, taken when the file was opened (the catalogue does not
  // change while it is read); 0 for a file that is not open.
  int64_t Size() const { return size_; }

  // Copies up to n bytes from byte position pos into out and returns how many
  // were copied: fewer at the end of the file, 0 outside it or when not open.
  size_t ReadAt(int64_t pos, uint8_t* out, size_t n);

  // The name the file was found under, for messages.
  const std::string& Path() const { return path_; }

 private:
  static constexpr size_t kBlockSize = 64 * 1024;
  bool OpenPath(const std::string& path);

  int fd_ = -1;
  int64_t size_ = 0;
  std::string path_;
  std::vector<uint8_t> block_;
  int64_t blockStart_ = -1;
};

// The path of the entry in dir named name, matching in ASCII case when no
// exact match exists; empty when there is none.
std::string FindFileIgnoringCase(const std::string& dir, const std::string& name);

// The system's reason why the entries of dir (empty: the current directory)
// cannot be listed and reached; empty when they can.
std::string DirectoryReadProblem(const std::string& dir);

// The system's reason why the existing entry at path cannot be opened for
// reading, as ReadOnlyFile opens it; empty when it can. An entry that opens
// but is no regular file is no problem here: it is left unopened and reads
// as empty.
std::string OpenForReadingProblem(const std::string& path);

}  // namespace velmora
