// SPDX-License-Identifier: MIT
// Encoding of stored text and the UTF-8 conversion.
#include "tools/encode/text_encoding.h"

#include <array>
#include <cstdint>
#include <vector>

#include "platform/text/cp437.h"
#include "store/text_decoding.h"

namespace velmora {

// A dictionary as a trie of its entries' bytes: a walk along the text from
// a position meets every entry that starts there, the longest last, in one
// pass. Of entries alike, the lowest code is kept.
class TextCompressor::Coder {
 public:
  Coder(std::string_view (*entry)(int), int first, int last) : nodes_(1) {
    for (int code = first; code <= last; ++code) Insert(entry(code), code);
  }

  std::string Encode(std::string_view text) const {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
      size_t length = 0;
      const int code = LongestAt(text, i, length);
      if (code < 0) {
        out += text[i++];
      } else {
        out += static_cast<char>(code);
        i += length;
      }
    }
    return out;
  }

 private:
  struct Node {
    std::array<uint16_t, 256> next{};  // 0: no entry goes on with that byte
    int code = -1;                     // the entry that ends here
  };

  void Insert(std::string_view text, int code) {
    if (text.empty()) return;
    size_t node = 0;
    for (char c : text) {
      const auto byte = static_cast<uint8_t>(c);
      if (nodes_[node].next[byte] == 0) {
        nodes_.emplace_back();
        nodes_[node].next[byte] = static_cast<uint16_t>(nodes_.size() - 1);
      }
      node = nodes_[node].next[byte];
    }
    if (nodes_[node].code < 0) nodes_[node].code = code;
  }

  // The code of the longest entry at text[i], with its length; -1 for none.
  int LongestAt(std::string_view text, size_t i, size_t& length) const {
    int code = -1;
    size_t node = 0;
    for (size_t j = i; j < text.size(); ++j) {
      node = nodes_[node].next[static_cast<uint8_t>(text[j])];
      if (node == 0) break;
      if (nodes_[node].code >= 0) {
        code = nodes_[node].code;
        length = j + 1 - i;
      }
    }
    return code;
  }

  std::vector<Node> nodes_;  // the root first
};

TextCompressor::TextCompressor()
    : names_(std::make_unique<const Coder>(NameDictionary, kNameCodeFirst, kNameCodeLast)),
      words_(std::make_unique<const Coder>(WordDictionary, kWordCodeFirst, kWordCodeLast)) {}

TextCompressor::~TextCompressor() = default;

std::string TextCompressor::Name(std::string_view name) const { return names_->Encode(name); }

std::string TextCompressor::Description(std::string_view text) const {
  return words_->Encode(text);
}

std::string Scramble(std::string_view text) { return Unscramble(text); }

std::string ScrambleDescription(std::string_view codes) {
  std::string out(codes);
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = static_cast<char>(static_cast<uint8_t>(out[i]) ^ DescriptionKey(i % kDescRecordSize));
  return out;
}

std::string Cp437ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) AppendUtf8(out, Cp437ToUnicode(static_cast<uint8_t>(c)));
  return out;
}

bool IsUtf8(std::string_view text, size_t& badAt) {
  for (size_t i = 0; i < text.size();) {
    size_t at = i;
    if (NextCodePoint(text, i) < 0) {
      badAt = at;
      return false;
    }
  }
  return true;
}

std::string MalformedUtf8(size_t badAt) {
  return "malformed UTF-8 at byte " + std::to_string(badAt + 1);
}

bool Utf8ToCp437(std::string_view utf8, std::string& out, std::string& reason) {
  out.clear();
  size_t i = 0;
  while (i < utf8.size()) {
    size_t at = i;
    int64_t cp = NextCodePoint(utf8, i);
    if (cp < 0) {
      reason = MalformedUtf8(at);
      return false;
    }
    int byte = UnicodeToCp437(static_cast<char32_t>(cp));
    if (byte < 0) {
      reason = std::string("character ") + CodePointName(static_cast<char32_t>(cp)) +
               " has no code page 437 form";
      return false;
    }
    out += static_cast<char>(byte);
  }
  return true;
}

}  // namespace velmora
