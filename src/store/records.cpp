// SPDX-License-Identifier: MIT
// Packing and unpacking of the 18-byte ShowRecord.
#include "store/records.h"

namespace velmora {
namespace {

uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
void Put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

}  // namespace

ShowRecord UnpackShowRecord(const uint8_t b[kShowRecordSize]) {
  ShowRecord r;
  r.Rating = b[0];
  r.Stars = b[1];
  r.Runtime = b[2];
  r.TitlePos = Get16(b + 3);
  r.AltTitle1 = Get16(b + 5);
  r.AltTitle2 = Get16(b + 7);
  r.CastStart = static_cast<int32_t>(static_cast<uint32_t>(b[9]) | static_cast<uint32_t>(b[10]) << 8 |
                                     static_cast<uint32_t>(b[11]) << 16 |
                                     static_cast<uint32_t>(b[12]) << 24);
  r.Year = Get16(b + 13);
  r.Genre = b[15];
  r.DescStart = Get16(b + 16);
  return r;
}

void PackShowRecord(const ShowRecord& r, uint8_t b[kShowRecordSize]) {
  b[0] = r.Rating;
  b[1] = r.Stars;
  b[2] = r.Runtime;
  Put16(b + 3, r.TitlePos);
  Put16(b + 5, r.AltTitle1);
  Put16(b + 7, r.AltTitle2);
  uint32_t cast = static_cast<uint32_t>(r.CastStart);
  for (int i = 0; i < 4; ++i) b[9 + i] = static_cast<uint8_t>(cast >> (8 * i));
  Put16(b + 13, r.Year);
  b[15] = r.Genre;
  Put16(b + 16, r.DescStart);
}

}  // namespace velmora
