// SPDX-License-Identifier: MIT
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

constexpr size_t kSlot = 16;  // room of one expansion, the longest word included

// What one decoded description byte d stands for: d itself below 128, its
// word dictionary entry from 128 on (nothing above the dictionary). Every
// slot is copied whole, so the decoding loop stores a fixed 16 bytes and
// moves on by the length.
struct Expansion {
  std::array<uint8_t, kSlot> bytes{};
  uint8_t length = 0;
};
using DescriptionTable = std::array<Expansion, 256>;

DescriptionTable MakeTable(Folding folding) {
  DescriptionTable t;
  auto fold = [folding](uint8_t b) {
    return folding == Folding::kUpperCase ? UpperCaseByte(b) : b;
  };
  for (int d = 0; d < 256; ++d) {
    Expansion& e = t[static_cast<size_t>(d)];
    if (d < 128) {
      e.bytes[0] = fold(static_cast<uint8_t>(d));
      e.length = 1;
      continue;
    }
    std::string_view entry = WordDictionary(d);
    e.length = static_cast<uint8_t>(std::min(entry.size(), kSlot));
    for (size_t k = 0; k < e.length; ++k) e.bytes[k] = fold(static_cast<uint8_t>(entry[k]));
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

// Each byte copies its whole slot into a buffer with room for one past the
// longest name, and moves on by its length: a dump or a check expands every
// name of a catalogue.
std::string ExpandName(std::string_view unscrambled) {
  const std::array<NameExpansion, 256>& expansions = NameExpansions();
  char out[kMaxTextLength + sizeof(NameExpansion{}.bytes)];
  size_t n = 0;
  for (char c : unscrambled) {
    if (n >= kMaxTextLength) break;
    const NameExpansion& e = expansions[static_cast<uint8_t>(c)];
    std::memcpy(out + n, e.bytes, sizeof e.bytes);
    n += e.length;
  }
  return std::string(out, std::min(n, kMaxTextLength));
}

std::string_view ExpansionOf(uint8_t d, Folding folding) {
  const Expansion& e = TableFor(folding)[d];
  return {reinterpret_cast<const char*>(e.bytes.data()), e.length};
}

int64_t WindowCount(int64_t first, int64_t unit, int64_t wanted) {
  constexpr int64_t kAlignment = 4096;
  const int64_t start = first * unit;
  const int64_t fit = (start / kAlignment + 1) * kAlignment - start;
  return std::max<int64_t>(1, std::min(wanted, fit / unit));
}

const uint8_t* DescriptionRecords::Record(int64_t r) {
  if (r < first_ || r >= first_ + count_) {
    first_ = r;
    count_ = WindowCount(r, kDescRecordSize, std::min(nextWindow_, records_ - r));
    nextWindow_ = std::min(nextWindow_ * 2, kWindowRecords);
    size_t bytes = static_cast<size_t>(count_) * kDescRecordSize;
    size_t got = file_.file.ReadAt(r * kDescRecordSize, window_, bytes);
    std::memset(window_ + got, 0, bytes - got);  // a file that shrank reads as zeros
  }
  file_.pos = (r + 1) * kDescRecordSize;
  return window_ + (r - first_) * kDescRecordSize;
}

size_t DecodeDescription(DescriptionRecords& records, uint16_t record, uint8_t* out,
                         size_t capacity, Folding folding, StopAt stop) {
  constexpr size_t kNone = static_cast<size_t>(-1);
  // Room for a whole record decoded with fixed 16-byte stores.
  constexpr size_t kRecordRoom = kDescRecordSize * kSlot;
  const int64_t count = records.Count();
  if (record >= count) {
    out[0] = 0;
    return 0;
  }
  const DescriptionTable& table = TableFor(folding);
  size_t n = 0;
  size_t textLength = kNone;
  for (int64_t r = record; r < count; ++r) {
    const uint8_t* stored = records.Record(r);
    if (capacity - n >= kRecordRoom) {
      for (int i = 0; i < kDescRecordSize; ++i) {
        const uint8_t d = static_cast<uint8_t>(stored[i] ^ DescriptionKey(i));
        if (d == 0 && textLength == kNone) {
          textLength = n;
          if (stop == StopAt::kEndOfText) {
            out[n] = 0;
            return textLength;
          }
        }
        const Expansion& e = table[d];
        std::memcpy(out + n, e.bytes.data(), kSlot);  // what lies behind the entry is rewritten
        n += e.length;
      }
    } else {
      for (int i = 0; i < kDescRecordSize; ++i) {
        const uint8_t d = static_cast<uint8_t>(stored[i] ^ DescriptionKey(i));
        const Expansion& e = table[d];
        size_t take = std::min<size_t>(e.length, capacity - n);
        if (d == 0 && textLength == kNone && take == 1) {
          textLength = n;
          if (stop == StopAt::kEndOfText) {
            out[n] = 0;
            return textLength;
          }
        }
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
  for (char& c : out) c = static_cast<char>(UpperCaseByte(static_cast<uint8_t>(c)));
  return out;
}

std::string Unscramble(std::string_view stored) {
  return store_detail::XorBytes(stored, store_detail::ScrambleKey(stored.size()));
}

std::string DecodeName(std::string_view stored) {
  return store_detail::ExpandName(Unscramble(stored));
}

void ReadDescription(DataFiles& files, uint16_t record, DescriptionBuffer& buffer) {
  store_detail::DescriptionRecords records(files.descriptions);
  store_detail::DecodeDescription(records, record, buffer.data(), buffer.size(),
                                  store_detail::Folding::kNone, store_detail::StopAt::kEndOfRecord);
}

}  // namespace velmora
