// SPDX-License-Identifier: MIT
// The layout of one fuzz input for the key decoder: how the bytes come in.
//   byte 0       options: bit 0 the terminal sends UTF-8; bit 1 the
//                terminal's description adds sequences of its own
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

struct KeyInput {
  bool utf8 = true;
  bool ownSequences = false;
  std::vector<KeyChunk> chunks;
};

inline constexpr size_t kMaxChunk = 0x7F;

inline KeyInput SplitKeyInput(const uint8_t* data, size_t size) {
  KeyInput in;
  if (size == 0) return in;
  in.utf8 = (data[0] & 1) != 0;
  in.ownSequences = (data[0] & 2) != 0;
  size_t at = 1;
  while (at < size) {
    const uint8_t n = data[at++];
    const size_t length = std::min<size_t>(n & kMaxChunk, size - at);
    in.chunks.push_back({std::string(reinterpret_cast<const char*>(data) + at, length), (n & 0x80) != 0});
    at += length;
  }
  return in;
}

// The inverse of SplitKeyInput, for seeds; chunks longer than kMaxChunk are
// split, the wait running out only after the last part.
inline std::string JoinKeyInput(const KeyInput& in) {
  std::string out(1, static_cast<char>((in.utf8 ? 1 : 0) | (in.ownSequences ? 2 : 0)));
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
