// Decoding of stored text: titles, names and descriptions.
//
// Damaged input, decoded in one fixed way:
//   - Name bytes from 195 to 255 after unscrambling have no dictionary entry
//     and are dropped; so are description codes from 241 to 255.
//   - A description is decoded into the 3000-byte buffer and never beyond it.
//     A text that fills the buffer before its terminating 0 is cut to 2999
//     bytes and ended by a 0 in the last byte; nothing more is read. Bytes of
//     the last record behind the 0 are kept only as far as they fit.
//   - A description that runs to the end of DESCPT.DAT without a 0 ends at
//     the last whole record, and a 0 is put behind it. A trailing partial
//     record of DESCPT.DAT is never read.
#include "store/text_decoding.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "store/data_files.h"
#include "store/description_decoder.h"
#include "store/records.h"

namespace velmora {
namespace store_detail {
namespace {

constexpr size_t kMaxNameLength = 255;
constexpr size_t kLongestWord = 12;

uint8_t FoldByte(uint8_t c) {
  return (c >= 'a' && c <= 'z') ? static_cast<uint8_t>(c - ('a' - 'A')) : c;
}

// What one decoded description byte d stands for: d itself below 128, its
// word dictionary entry from 128 on (empty above the dictionary).
struct Expansion {
  std::array<uint8_t, kLongestWord> bytes{};
  uint8_t length = 0;
};

struct DescriptionTable {
  std::array<uint8_t, 128> literal{};
  std::array<Expansion, 128> word{};
};

DescriptionTable MakeTable(Folding folding) {
  DescriptionTable t;
  for (int c = 0; c < 128; ++c) {
    uint8_t b = static_cast<uint8_t>(c);
    t.literal[static_cast<size_t>(c)] = folding == Folding::kUpperCase ? FoldByte(b) : b;
  }
  for (int code = 128; code < 256; ++code) {
    std::string_view entry = WordDictionary(code);
    Expansion& e = t.word[static_cast<size_t>(code - 128)];
    e.length = static_cast<uint8_t>(std::min(entry.size(), kLongestWord));
    for (size_t k = 0; k < e.length; ++k) {
      uint8_t b = static_cast<uint8_t>(entry[k]);
      e.bytes[k] = folding == Folding::kUpperCase ? FoldByte(b) : b;
    }
  }
  return t;
}

const DescriptionTable& TableFor(Folding folding) {
  static const DescriptionTable plain = MakeTable(Folding::kNone);
  static const DescriptionTable folded = MakeTable(Folding::kUpperCase);
  return folding == Folding::kUpperCase ? folded : plain;
}

}  // namespace

uint8_t ScrambleKey(size_t storedLength) {
  uint8_t key = static_cast<uint8_t>(storedLength & 0xFF);
  return key == 32 ? uint8_t{33} : key;
}

std::string XorBytes(std::string_view bytes, uint8_t key) {
  std::string out(bytes);
  for (char& c : out) c = static_cast<char>(static_cast<uint8_t>(c) ^ key);
  return out;
}

std::string ExpandName(std::string_view unscrambled) {
  std::string out;
  out.reserve(kMaxNameLength);
  for (char c : unscrambled) {
    if (out.size() >= kMaxNameLength) break;
    uint8_t b = static_cast<uint8_t>(c);
    if (b < 128) {
      out.push_back(c);
    } else {
      std::string_view entry = NameDictionary(b);  // empty above the dictionary
      out.append(entry.substr(0, kMaxNameLength - out.size()));
    }
  }
  return out;
}

size_t DecodeDescription(DataFile& file, uint16_t record, uint8_t* out, size_t capacity,
                         Folding folding, bool stopAtEnd) {
  constexpr size_t kNone = static_cast<size_t>(-1);
  const int64_t records = file.Records();
  if (record >= records) {
    out[0] = 0;
    return 0;
  }
  const DescriptionTable& table = TableFor(folding);
  size_t n = 0;
  size_t textLength = kNone;
  uint8_t stored[kDescRecordSize];
  for (int64_t r = record; r < records; ++r) {
    file.file.ReadAt(r * kDescRecordSize, stored, kDescRecordSize);
    file.pos = (r + 1) * kDescRecordSize;
    for (int i = 0; i < kDescRecordSize; ++i) {
      uint8_t d = static_cast<uint8_t>(stored[i] ^ (i + 1));
      if (d < 128) {
        if (n >= capacity) continue;
        uint8_t c = table.literal[d];
        out[n] = c;
        if (c == 0 && textLength == kNone) {
          textLength = n;
          if (stopAtEnd) return textLength;
        }
        ++n;
      } else {
        const Expansion& e = table.word[d - 128];
        size_t take = std::min<size_t>(e.length, capacity - n);
        std::memcpy(out + n, e.bytes.data(), take);
        n += take;
      }
    }
    if (textLength != kNone) return textLength;
    if (n >= capacity) break;
  }
  if (n >= capacity) n = capacity - 1;  // cut: the last byte carries the 0
  out[n] = 0;
  return n;
}

}  // namespace store_detail

std::string UpperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(store_detail::FoldByte(static_cast<uint8_t>(c)));
  return out;
}

std::string Unscramble(std::string_view stored) {
  return store_detail::XorBytes(stored, store_detail::ScrambleKey(stored.size()));
}

std::string DecodeName(std::string_view stored) {
  return store_detail::ExpandName(Unscramble(stored));
}

void ReadDescription(DataFiles& files, uint16_t record, DescriptionBuffer& buffer) {
  store_detail::DecodeDescription(files.descriptions, record, buffer.data(), buffer.size(),
                                  store_detail::Folding::kNone, false);
}

}  // namespace velmora
