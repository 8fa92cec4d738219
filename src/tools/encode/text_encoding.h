// SPDX-License-Identifier: MIT
// Encoding of stored text, the exact inverse of the store's decoding: titles
// are scrambled with a key from their length, names are first coded with the
// name dictionary, descriptions are coded with the word dictionary, ended by a
// 0, padded to whole 16-byte records and scrambled with each byte's position
// in its record. Also the conversion between UTF-8 and code page 437.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/text/printable_text.h"  // PrintableUtf8, for the tool's messages
#include "store/records.h"                 // kMaxTextLength

namespace velmora {

// XOR with the key taken from the length (32 takes 33): the same operation as
// Unscramble, since the length does not change.
std::string Scramble(std::string_view text);

// The coding with the two dictionaries, each a trie of its entries made
// once by whoever holds the compressor (a build, a source reader) and
// walked for the longest match.
class TextCompressor {
 public:
  TextCompressor();
  ~TextCompressor();
  TextCompressor(const TextCompressor&) = delete;
  TextCompressor& operator=(const TextCompressor&) = delete;

  // Name dictionary coding, greedy longest match. The name's bytes must be
  // 1 to 127; the result is never longer than the name.
  std::string Name(std::string_view name) const;
  // Word dictionary coding, greedy longest match, without the terminating
  // 0. The text's bytes must be 1 to 127.
  std::string Description(std::string_view text) const;

 private:
  class Coder;
  std::unique_ptr<const Coder> names_;
  std::unique_ptr<const Coder> words_;
};

// XOR of every byte with its position 1 to 16 in its 16-byte record; the
// codes are expected to be padded to whole records already.
std::string ScrambleDescription(std::string_view codes);

// Code page 437 bytes as UTF-8, every byte by its glyph (byte 0 as a blank).
std::string Cp437ToUtf8(std::string_view text);

// True for well-formed UTF-8; otherwise false with the index of the first
// byte that is not.
bool IsUtf8(std::string_view text, size_t& badAt);

// Why a text is refused whose byte at badAt (from 0) is not well-formed
// UTF-8: "malformed UTF-8 at byte N", N from 1.
std::string MalformedUtf8(size_t badAt);

// UTF-8 to code page 437. False, with the reason, for malformed UTF-8 or a
// character that code page 437 cannot show.
bool Utf8ToCp437(std::string_view utf8, std::string& out, std::string& reason);

}  // namespace velmora
