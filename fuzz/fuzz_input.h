// SPDX-License-Identifier: MIT
// The layout of one fuzz input: a search pattern and the eight catalogue
// files, so that one byte string covers every file of the store at once.
//   byte 0           pattern length p (taken modulo 32)
//   bytes 1..p       the pattern
//   8 x 2 bytes      the sizes of the eight files, little-endian
//   the rest         the files' bytes in order; a size that reaches past the
//                    input takes what is left
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "store/records.h"

namespace velmora::fuzz {

struct FuzzInput {
  std::string pattern;
  std::array<std::string, kCatalogueFiles.size()> files;  // in the order of kCatalogueFiles
};

inline FuzzInput SplitInput(const uint8_t* data, size_t size) {
  FuzzInput in;
  size_t at = 0;
  auto take = [&](size_t n) {
    n = std::min(n, size - at);
    std::string out(reinterpret_cast<const char*>(data) + at, n);
    at += n;
    return out;
  };
  if (size == 0) return in;
  size_t p = data[at++] % 32;
  in.pattern = take(p);
  std::array<size_t, kCatalogueFiles.size()> sizes{};
  for (size_t& s : sizes) {
    std::string b = take(2);
    s = b.size() == 2 ? (static_cast<uint8_t>(b[0]) | static_cast<uint8_t>(b[1]) << 8) : 0;
  }
  for (size_t i = 0; i < sizes.size(); ++i) in.files[i] = take(sizes[i]);
  return in;
}

// The inverse of SplitInput, for seeds; each file must be below 64 KiB and
// the pattern below 32 bytes.
inline std::string JoinInput(const FuzzInput& in) {
  std::string out(1, static_cast<char>(in.pattern.size()));
  out += in.pattern;
  for (const std::string& f : in.files) {
    out.push_back(static_cast<char>(f.size() & 0xFF));
    out.push_back(static_cast<char>((f.size() >> 8) & 0xFF));
  }
  for (const std::string& f : in.files) out += f;
  return out;
}

}  // namespace velmora::fuzz
