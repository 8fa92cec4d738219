// SPDX-License-Identifier: MIT
// Bytes in a named encoding (any name ICU's converter knows: windows-1252,
// latin1, macintosh, UTF-16, ...) turned into UTF-8 as they are fed, for a
// source that is not UTF-8. A byte sequence the encoding does not define is
// refused with the line it stands in.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace velmora {

class CsvDecoder {
 public:
  CsvDecoder();
  ~CsvDecoder();
  CsvDecoder(const CsvDecoder&) = delete;
  CsvDecoder& operator=(const CsvDecoder&) = delete;

  // False with the reason when the converter does not know the name.
  bool Open(const std::string& encoding, std::string& reason);
  // Appends the UTF-8 of bytes to out; `last` for the end of the input,
  // which must not end inside a character. False with the reason ("line L:
  // ...") at the first sequence the encoding does not define.
  bool Decode(std::string_view bytes, bool last, std::string& out, std::string& reason);

 private:
  struct Converter;
  std::unique_ptr<Converter> converter_;
  std::string name_;
  size_t line_ = 1;  // of the UTF-8 written so far
  // A first UTF-16 unit of a pair whose second the converter has not yet
  // given; 0 for none.
  char16_t lead_ = 0;
};

}  // namespace velmora
