// SPDX-License-Identifier: MIT
// Code page 437 texts as JSON strings, byte for byte as the JSON library
// writes their UTF-8, without building a library value for each text: every
// byte's glyph with the library's escapes, from a table that the library
// itself fills once. A dump writes millions of names and descriptions.
#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

class JsonGlyphs {
 public:
  JsonGlyphs();
  // The text as a quoted JSON string.
  std::string_view Quoted(std::string_view cp437);
  void Write(std::ostream& out, std::string_view cp437);

 private:
  // Each form is copied as its whole slot, and the text moves on by its
  // size.
  struct Form {
    char bytes[8] = {};  // the longest is an escape, \u0000
    uint8_t size = 0;
  };
  std::array<Form, 256> forms_;
  std::vector<char> buffer_;  // room for a slot behind the last form
};

}  // namespace velmora
