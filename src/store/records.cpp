// SPDX-License-Identifier: MIT
// Packing and unpacking of the 18-byte ShowRecord.
#include "store/records.h"

#include "store/little_endian.h"

namespace velmora {

// Bytes that a short read left out unpack as 0, because ReadShowRecord zeroes its buffer before
// filling it.
ShowRecord UnpackShowRecord(const uint8_t b[kShowRecordSize]) {
  ShowRecord r;
  r.Rating = b[kRatingAt];
  r.Stars = b[kStarsAt];
  r.Runtime = b[kRuntimeAt];
  r.TitlePos = ReadLE16(b + kTitlePosAt);
  r.AltTitle1 = ReadLE16(b + kAltTitle1At);
  r.AltTitle2 = ReadLE16(b + kAltTitle2At);
  // Read unsigned, then taken as signed: stored bytes FF FF FF FF give -1, which never raises the
  // maximum in HighestCastStart.
  r.CastStart = static_cast<int32_t>(ReadLE32(b + kCastStartAt));
  r.Year = ReadLE16(b + kYearAt);
  r.Genre = b[kGenreAt];
  r.DescStart = ReadLE16(b + kDescStartAt);
  return r;
}

// Keep the offsets and widths in step with UnpackShowRecord; FindFrom and HighestCastStart also
// read DescStart and CastStart straight from the packed bytes.
void PackShowRecord(const ShowRecord& r, uint8_t b[kShowRecordSize]) {
  b[kRatingAt] = r.Rating;
  b[kStarsAt] = r.Stars;
  b[kRuntimeAt] = r.Runtime;
  WriteLE16(b + kTitlePosAt, r.TitlePos);
  WriteLE16(b + kAltTitle1At, r.AltTitle1);
  WriteLE16(b + kAltTitle2At, r.AltTitle2);
  WriteLE32(b + kCastStartAt, static_cast<uint32_t>(r.CastStart));
  WriteLE16(b + kYearAt, r.Year);
  b[kGenreAt] = r.Genre;
  WriteLE16(b + kDescStartAt, r.DescStart);
}

}  // namespace velmora
