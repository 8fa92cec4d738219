// SPDX-License-Identifier: MIT
// The layout of one fuzz input for the key decoder: how the bytes come in.
//   byte 0       options: bit 0 the terminal sends UTF-8; bit 1 the
//                terminal's description adds sequences of its own; bits 2
//                to 4, without UTF-8, the locale's multibyte set: 1 GB18030,
//                2 EUC-JP, 3 SHIFT_JIS, 4 BIG5, anything else an 8-bit set
//   then chunks  a length byte n, then (n & 0x7F) bytes that arrive in one
//                read; with n & 0x80 the short wait runs out after them. A
//                length that reaches past the input takes what is left.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace velmora::fuzz {

struct KeyChunk {
  std::string bytes;
  bool timeout = false;
};

// The multibyte sets, by their number in the options byte.
inline constexpr const char* kMultibyteSets[] = {"", "GB18030", "EUC-JP", "SHIFT_JIS", "BIG5"};
inline constexpr uint8_t kMultibyteSetCount = sizeof kMultibyteSets / sizeof kMultibyteSets[0];

struct KeyInput {
  bool utf8 = true;
  bool ownSequences = false;
  std::vector<KeyChunk> chunks;
  uint8_t multibyteSet = 0;  // index into kMultibyteSets; 0 none
};

inline constexpr size_t kMaxChunk = 0x7F;

inline KeyInput SplitKeyInput(const uint8_t* data, size_t size) {
  KeyInput in;
  if (size == 0) return in;
  in.utf8 = (data[0] & 1) != 0;
  in.ownSequences = (data[0] & 2) != 0;
  const auto set = static_cast<uint8_t>((data[0] >> 2) & 7);
  in.multibyteSet = in.utf8 || set >= kMultibyteSetCount ? 0 : set;
  size_t at = 1;
  while (at < size) {
    const uint8_t n = data[at++];
    const size_t length = std::min<size_t>(n & kMaxChunk, size - at);
    in.chunks.push_back(
        {std::string(reinterpret_cast<const char*>(data) + at, length), (n & 0x80) != 0});
    at += length;
  }
  return in;
}

// The inverse of SplitKeyInput, for seeds; chunks longer than kMaxChunk are
// split, the wait running out only after the last part.
inline std::string JoinKeyInput(const KeyInput& in) {
  std::string out(
      1, static_cast<char>((in.utf8 ? 1 : 0) | (in.ownSequences ? 2 : 0) | (in.multibyteSet << 2)));
  for (const KeyChunk& c : in.chunks) {
    size_t at = 0;
    do {
      const size_t length = std::min(kMaxChunk, c.bytes.size() - at);
      const bool last = at + length == c.bytes.size();
      out.push_back(static_cast<char>(length | (last && c.timeout ? 0x80 : 0)));
      out.append(c.bytes, at, length);
      at += length;
    } while (at < c.bytes.size());
  }
  return out;
}

}  // namespace velmora::fuzz
