// SPDX-License-Identifier: MIT
// A multibyte character set other than UTF-8 (GB18030, EUC-JP, Shift_JIS,
// Big5 and the like), through which the bytes a terminal sends for typed
// characters are read one whole character at a time, so that the trail bytes
// of a character never count as keys of their own.
#pragma once

#include <iconv.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace velmora {

struct MultibyteChar {
  enum class Status : uint8_t {
    kChar,        // a whole character of `length` bytes, `codePoint`
    kIncomplete,  // the bytes so far begin a character; more are to come
    kInvalid,     // the first byte begins no character of the set
  };
  Status status = Status::kInvalid;
  size_t length = 0;
  char32_t codePoint = 0;
};

class MultibyteCharset {
 public:
  // The longest character of the sets above, in bytes (GB18030's four).
  static constexpr size_t kMaxLength = 4;

  // The set as nl_langinfo(CODESET) names it; null when the system's iconv
  // does not know it, or when every character in it is one byte (an 8-bit
  // set, read byte by byte).
  static std::unique_ptr<MultibyteCharset> Open(std::string_view codeset);
  ~MultibyteCharset();
  MultibyteCharset(const MultibyteCharset&) = delete;
  MultibyteCharset& operator=(const MultibyteCharset&) = delete;

  // The character at the front of bytes, which begin with a byte above 127.
  MultibyteChar Decode(std::string_view bytes) const;

 private:
  explicit MultibyteCharset(iconv_t cd) : cd_(cd) {}
  iconv_t cd_;
};

}  // namespace velmora
