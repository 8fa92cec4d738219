// SPDX-License-Identifier: MIT
// Multibyte characters through iconv, into UTF-32 (little-endian, without a
// byte order mark) so that the code point is read the same on every host.
#include "platform/terminal/multibyte_charset.h"

#include <cerrno>
#include <string>

namespace velmora {
namespace {

enum class Result : uint8_t { kWhole, kShort, kBad };

// Converts exactly the bytes given, which are to be one character; the first
// code point goes to cp.
Result Convert(iconv_t cd, std::string_view bytes, char32_t& cp) {
  std::string in(bytes);
  char* from = in.data();
  size_t fromLeft = in.size();
  unsigned char out[16];
  char* to = reinterpret_cast<char*>(out);
  size_t toLeft = sizeof out;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  const size_t r = iconv(cd, &from, &fromLeft, &to, &toLeft);
  const int error = errno;
  if (r == static_cast<size_t>(-1) && error == EINVAL) return Result::kShort;
  if (r == static_cast<size_t>(-1) || fromLeft != 0 || sizeof out - toLeft < 4) return Result::kBad;
  cp = static_cast<char32_t>(out[0]) | static_cast<char32_t>(out[1]) << 8 |
       static_cast<char32_t>(out[2]) << 16 | static_cast<char32_t>(out[3]) << 24;
  return Result::kWhole;
}

}  // namespace

std::unique_ptr<MultibyteCharset> MultibyteCharset::Open(std::string_view codeset) {
  if (codeset.empty()) return nullptr;
  const std::string set(codeset);
  iconv_t cd = iconv_open("UTF-32LE", set.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return nullptr;
  // A set is multibyte when some byte alone is the start of a longer character.
  bool multibyte = false;
  for (int b = 0x80; b < 0x100 && !multibyte; ++b) {
    char32_t cp = 0;
    multibyte = Convert(cd, std::string(1, static_cast<char>(b)), cp) == Result::kShort;
  }
  if (!multibyte) {
    iconv_close(cd);
    return nullptr;
  }
  return std::unique_ptr<MultibyteCharset>(new MultibyteCharset(cd));
}

MultibyteCharset::~MultibyteCharset() { iconv_close(cd_); }

MultibyteChar MultibyteCharset::Decode(std::string_view bytes) const {
  // The shortest run of bytes that makes a whole character is that character.
  for (size_t n = 1; n <= kMaxLength; ++n) {
    if (n > bytes.size()) return {MultibyteChar::Status::kIncomplete, 0, 0};
    char32_t cp = 0;
    switch (Convert(cd_, bytes.substr(0, n), cp)) {
      case Result::kWhole: return {MultibyteChar::Status::kChar, n, cp};
      case Result::kShort: break;
      case Result::kBad: return {MultibyteChar::Status::kInvalid, 0, 0};
    }
  }
  return {MultibyteChar::Status::kInvalid, 0, 0};
}

}  // namespace velmora
