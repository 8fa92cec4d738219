// SPDX-License-Identifier: MIT
// Encoding of stored text and the UTF-8 conversion.
#include "tools/encode/text_encoding.h"

#include <array>
#include <cstdint>
#include <vector>

#include "platform/cp437.h"
#include "store/text_decoding.h"

namespace velmora {
namespace {

// A dictionary's codes grouped by their entries' first byte, longest entry
// first, so that the first entry that matches is the longest.
class Coder {
 public:
  Coder(std::string_view (*entry)(int), int first, int last) : entry_(entry) {
    for (int code = first; code <= last; ++code) {
      std::string_view text = entry(code);
      if (text.empty()) continue;
      auto& bucket = byFirst_[static_cast<uint8_t>(text[0])];
      size_t at = 0;
      while (at < bucket.size() && entry(bucket[at]).size() >= text.size()) ++at;
      bucket.insert(bucket.begin() + static_cast<std::ptrdiff_t>(at), code);
    }
  }

  std::string Encode(std::string_view text) const {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
      int match = -1;
      for (int code : byFirst_[static_cast<uint8_t>(text[i])]) {
        if (text.substr(i).starts_with(entry_(code))) {
          match = code;
          break;
        }
      }
      if (match < 0) {
        out += text[i++];
      } else {
        out += static_cast<char>(match);
        i += entry_(match).size();
      }
    }
    return out;
  }

 private:
  std::string_view (*entry_)(int);
  std::array<std::vector<int>, 256> byFirst_;
};

}  // namespace

std::string Scramble(std::string_view text) { return Unscramble(text); }

std::string CompressName(std::string_view name) {
  static const Coder coder(NameDictionary, kNameCodeFirst, kNameCodeLast);
  return coder.Encode(name);
}

std::string CompressDescription(std::string_view text) {
  static const Coder coder(WordDictionary, kWordCodeFirst, kWordCodeLast);
  return coder.Encode(text);
}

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
