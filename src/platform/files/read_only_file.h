// SPDX-License-Identifier: MIT
// Access to one catalogue file: found by name in a directory (in any case of
// spelling), opened for reading only, read at explicit byte positions. A
// missing file can be created with given first bytes; an existing file is
// never replaced, truncated or written. The same reads can be made from bytes
// held in memory, for tests and fuzzing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// A directory held open while the files of a set are opened through it, so
// that all of them come from that one directory even when another is renamed
// into its place meanwhile (a catalogue build exchanges the two). Where the
// directory cannot be held, the files are found by their paths.
class DirectoryHandle {
 public:
  explicit DirectoryHandle(const std::string& dir);  // empty: the current directory
  DirectoryHandle(const DirectoryHandle&) = delete;
  DirectoryHandle& operator=(const DirectoryHandle&) = delete;
  ~DirectoryHandle();

  // What openat and its kin take: the held directory and a name inside it,
  // or AT_FDCWD and the path, where it could not be held.
  int Fd() const;
  std::string At(const std::string& name) const;
  // The path of an entry, for messages.
  std::string Shown(const std::string& name) const;

 private:
  std::string dir_;
  int fd_ = -1;
};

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
  bool Open(const DirectoryHandle& dir, const std::string& name);

  // Creates dir/name holding exactly the given bytes, only if no file of that
  // name exists in any spelling (never replacing one), then opens it for
  // reading. False when the file could be neither created nor opened.
  bool OpenOrCreate(const std::string& dir, const std::string& name,
                    std::span<const uint8_t> initialBytes);
  bool OpenOrCreate(const DirectoryHandle& dir, const std::string& name,
                    std::span<const uint8_t> initialBytes);

  // Reads the given bytes as the file's contents, with name as its path, until
  // Close. The bytes must outlive that; nothing is copied.
  void OpenBytes(std::span<const uint8_t> bytes, const std::string& name);

  void Close();
  bool IsOpen() const { return fd_ >= 0 || memory_.data() != nullptr; }

  // Length in bytes, taken when the file was opened (the catalogue does not
  // change while it is read); 0 for a file that is not open.
  int64_t Size() const { return size_; }

  // Copies up to n bytes from byte position pos into out and returns how many
  // were copied: fewer at the end of the file (or where it shrank since it
  // was opened), 0 outside it or when not open. A read that goes on from the
  // last one (at or a little ahead of it) is served from a block of the file
  // read whole, so that a pass reads each block once; a read elsewhere, as a
  // look-up of one entry by its position, reads just the bytes an entry can
  // take, and the reads that follow within them are served from those.
  size_t ReadAt(int64_t pos, uint8_t* out, size_t n);

  // How many bytes have been read from the file system since opening, the
  // blocks read whole included, for measuring.
  int64_t Fetched() const { return fetched_; }

  // The name the file was found under, for messages.
  const std::string& Path() const { return path_; }

 private:
  static constexpr size_t kBlockSize = 64 * 1024;
  // How far ahead of the last read a read still counts as going on with it:
  // past the longest text entry, as a pass that reads only the length bytes
  // goes.
  static constexpr size_t kReadAhead = 1024;
  // What a read elsewhere fetches: a whole text entry, its length byte and
  // the longest text, so that a look-up that reads the length first and the
  // text behind it reads the file once.
  static constexpr size_t kLookUpSize = 256;
  // Opens entry of dir, found under that spelling.
  bool OpenEntry(const DirectoryHandle& dir, const std::string& entry);
  // The bytes from pos, which the block does not hold, of the file on disk:
  // from the bytes of the last look-up, or read for a block or a look-up.
  size_t ReadFromFile(int64_t pos, uint8_t* out, size_t n);
  // The bytes from pos read from the file straight into out, or through the
  // block, which is read anew from pos where it does not hold them.
  size_t ReadDirect(int64_t pos, uint8_t* out, size_t n);
  size_t ReadThroughBlock(int64_t pos, uint8_t* out, size_t n);
  bool BlockHolds(int64_t pos, size_t n) const;
  bool LookUpHolds(int64_t pos, size_t n) const;
  // Reads the block from start; false when nothing is there.
  bool LoadBlock(int64_t start);

  int fd_ = -1;
  std::span<const uint8_t> memory_;  // the contents, when given by OpenBytes
  int64_t size_ = 0;
  std::string path_;
  std::vector<uint8_t> block_;
  int64_t blockStart_ = -1;
  std::vector<uint8_t> lookUp_;  // the bytes fetched for the last look-up
  int64_t lookUpStart_ = -1;
  int64_t lastStart_ = -1;  // the bytes the last read gave
  int64_t lastEnd_ = -1;
  int64_t fetched_ = 0;
};

// Whether two file names are the same but for the case of ASCII letters, as
// catalogue files are matched.
bool SameFileName(std::string_view a, std::string_view b);

// The path of the entry in dir named name, matching in ASCII case when no
// exact match exists; empty when there is none.
std::string FindFileIgnoringCase(const std::string& dir, const std::string& name);

// The reasons, for messages, why things cannot be read: the system's
// ("Permission denied"), or empty when they can. A directory's listing
// ("." when empty), without which a name can be matched only exactly. A
// file, as ReadOnlyFile::Open opens it ("not a regular file" for a
// directory or a device).
std::string ListingProblem(const std::string& dir);
std::string OpenProblem(const std::string& dir, const std::string& name);
// Its entries, which cannot be reached without search permission.
std::string SearchProblem(const std::string& dir);
// The entry at path, found by its spelling, as ReadOnlyFile opens it
// (without waiting on a FIFO): "not a regular file" for a FIFO, a directory
// or a device, as OpenProblem says.
std::string OpenForReadingProblem(const std::string& path);

}  // namespace velmora
