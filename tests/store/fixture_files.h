// SPDX-License-Identifier: MIT
// Test helper: a catalogue written byte for byte into a fresh temporary
// directory and opened as the program opens it. Files not given are created
// by OpenDataFiles as for a missing file. Also small encoders that build the
// stored bytes of entries, links and descriptions by hand.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "platform/pc/process.h"
#include "store/data_files.h"
#include "store/records.h"
#include "support/temp_dir.h"

namespace velmora::test {

using FileMap = std::map<std::string, std::string>;

class FixtureFiles {
 public:
  explicit FixtureFiles(const FileMap& contents) {
    for (const auto& [name, bytes] : contents)
      std::ofstream(dir_ / name, std::ios::binary) << bytes;
    OpenDataFiles(files, process, dir_.path().string());
  }
  ~FixtureFiles() { CloseDataFiles(files); }
  FixtureFiles(const FixtureFiles&) = delete;
  FixtureFiles& operator=(const FixtureFiles&) = delete;

  Process process;
  DataFiles files;

 private:
  TempDir dir_{"store"};
};

inline std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out.push_back(static_cast<char>(v));
  return out;
}

inline std::string Le16(uint32_t v) { return Bytes({int(v & 0xFF), int((v >> 8) & 0xFF)}); }
inline std::string Le32(uint32_t v) { return Le16(v & 0xFFFF) + Le16(v >> 16); }

// A TextEntry holding the given stored (already scrambled) bytes.
inline std::string RawEntry(const std::string& stored) {
  return static_cast<char>(stored.size()) + stored;
}

// A TextEntry whose bytes unscramble to `plain` (which may hold name codes).
inline std::string Entry(const std::string& plain) {
  uint8_t key = plain.size() == 32 ? 33 : static_cast<uint8_t>(plain.size());
  std::string stored = plain;
  for (char& c : stored) c = static_cast<char>(static_cast<uint8_t>(c) ^ key);
  return RawEntry(stored);
}

// A text file: the two header bytes, then the entries.
inline std::string TextFile(std::initializer_list<std::string> entries) {
  std::string out(2, '\0');
  for (const auto& e : entries) out += e;
  return out;
}

inline std::string ActorLink(uint32_t actorPos, uint16_t showNo) {
  return Le32(actorPos) + Le16(showNo);
}
inline std::string DirectorLink(uint16_t directorPos, uint16_t showNo) {
  return Le16(directorPos) + Le16(showNo);
}
inline std::string TitleLink(uint32_t titlePos, uint16_t showNo) {
  return Le32(titlePos) + Le16(showNo);
}

inline std::string Show(const ShowRecord& r) {
  uint8_t bytes[kShowRecordSize];
  PackShowRecord(r, bytes);
  return std::string(reinterpret_cast<const char*>(bytes), kShowRecordSize);
}

// n shows with no field of interest, so that the index links of shows below
// n are within what the records reach.
inline std::string Shows(int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += Show(ShowRecord{});
  return out;
}

// A show whose only field of interest is where its description starts.
inline std::string ShowWithDescription(uint16_t descStart, uint16_t year = 1990) {
  ShowRecord r;
  r.DescStart = descStart;
  r.Year = year;
  return Show(r);
}

// DESCPT.DAT records holding the decoded bytes (literals below 128, word
// codes from 128 on) padded with `fill` to whole records, each byte XORed
// with its position in its record.
inline std::string DescRecords(const std::string& decoded, char fill = '\0') {
  std::string out = decoded;
  while (out.size() % kDescRecordSize != 0) out.push_back(fill);
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = static_cast<char>(static_cast<uint8_t>(out[i]) ^ (i % kDescRecordSize + 1));
  return out;
}

}  // namespace velmora::test
