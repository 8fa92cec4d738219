// SPDX-License-Identifier: MIT
// The ICU converter behind CsvDecoder, stopping at the first bad sequence.
#include "tools/csv/csv_decoder.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <cstdio>

#include "tools/encode/build_report.h"

namespace velmora {

// Turns bytes of a named encoding into UTF-8 by way of UTF-16, one fixed buffer at a time. Open
// must succeed before Decode, which uses the converter unchecked. The converter, the line count
// and a held-back surrogate live on between Decode calls, so a character may be cut across two
// pieces of input.
struct CsvDecoder::Converter {
  UConverter* ucnv = nullptr;
  ~Converter() {
    if (ucnv != nullptr) ucnv_close(ucnv);
  }
};

namespace {

std::string Hex(const char* bytes, int8_t n) {
  std::string out;
  for (int8_t i = 0; i < n; ++i) {
    char hex[8];
    // Without the cast a negative char would be sign-extended, and 0x81 would print as 0xFFFFFF81.
    std::snprintf(hex, sizeof hex, "%s0x%02X", i == 0 ? "" : " ",
                  static_cast<unsigned char>(bytes[i]));
    out += hex;
  }
  return out;
}

// Appends UTF-16 as UTF-8, counting the line ends written.
void AppendUtf8(const UChar* text, int32_t length, std::string& out, size_t& line) {
  if (length == 0) return;
  const size_t at = out.size();
  // Three bytes a unit is the most UTF-8 needs: a surrogate pair takes four for its two units. The
  // surplus is cut off below.
  out.resize(at + static_cast<size_t>(length) * 3);
  int32_t written = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strToUTF8WithSub(out.data() + at, static_cast<int32_t>(out.size() - at), &written, text, length,
                     0xFFFD, nullptr, &status);
  out.resize(at + static_cast<size_t>(written));
  line += static_cast<size_t>(
      std::count(out.begin() + static_cast<std::ptrdiff_t>(at), out.end(), '\n'));
}

}  // namespace

CsvDecoder::CsvDecoder() = default;
CsvDecoder::~CsvDecoder() = default;

bool CsvDecoder::Open(const std::string& encoding, std::string& reason) {
  UErrorCode status = U_ZERO_ERROR;
  auto converter = std::make_unique<Converter>();
  converter->ucnv = ucnv_open(encoding.c_str(), &status);
  if (U_FAILURE(status) || converter->ucnv == nullptr) {
    reason = "unknown encoding \"" + ShownText(encoding) + "\"";
    return false;
  }
  // ICU's default callback puts a substitute character for bad bytes; this one makes the
  // conversion end with an error.
  ucnv_setToUCallBack(converter->ucnv, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  converter_ = std::move(converter);
  name_ = encoding;
  line_ = 1;
  lead_ = 0;
  return true;
}

bool CsvDecoder::Decode(std::string_view bytes, bool last, std::string& out, std::string& reason) {
  UChar buffer[4096];
  const char* source = bytes.data();
  const char* end = source + bytes.size();
  for (;;) {
    // The first half of a pair of UTF-16 units that the last pass ended
    // with goes in front of the second.
    size_t held = 0;
    if (lead_ != 0) buffer[held++] = lead_;
    lead_ = 0;
    UChar* target = buffer + held;
    // Set anew each pass, as ICU calls do nothing when handed a failure status, an overflow
    // included.
    UErrorCode status = U_ZERO_ERROR;
    ucnv_toUnicode(converter_->ucnv, &target, buffer + std::size(buffer), &source, end, nullptr,
                   last, &status);
    int32_t length = static_cast<int32_t>(target - buffer);
    const bool done = status != U_BUFFER_OVERFLOW_ERROR;
    // U+1F600 is D83D DE00: with D83D last in a full buffer, converting the halves apart would
    // give two U+FFFD.
    if (length > 0 && U16_IS_LEAD(buffer[length - 1]) && !(done && last)) lead_ = buffer[--length];
    // Written before the status is judged, so that line_ has counted the good text in front of a
    // bad sequence.
    AppendUtf8(buffer, length, out, line_);
    if (!done) continue;
    if (U_SUCCESS(status)) return true;
    char bad[32];
    // Holds the capacity going in and the number of bad bytes coming out.
    int8_t badLength = sizeof bad;
    UErrorCode ignored = U_ZERO_ERROR;
    ucnv_getInvalidChars(converter_->ucnv, bad, &badLength, &ignored);
    reason = "line " + std::to_string(line_) + ": " +
             (status == U_TRUNCATED_CHAR_FOUND ? "the input ends with part of a character"
                                               : Hex(bad, badLength) + " is no character") +
             " in " + ShownText(name_);
    return false;
  }
}

}  // namespace velmora
