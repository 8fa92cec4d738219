// SPDX-License-Identifier: MIT
// The JSON form of each code page 437 byte, as the library writes it.
#include "tools/json/json_glyphs.h"

#include <algorithm>
#include <cstring>
#include <nlohmann/json.hpp>
#include <ostream>

#include "tools/encode/text_encoding.h"

namespace velmora {

// JSON escapes each character on its own, so a text's string is its bytes'
// forms end to end, between quotes.
JsonGlyphs::JsonGlyphs() {
  for (int b = 0; b < 256; ++b) {
    const std::string quoted =
        nlohmann::ordered_json(Cp437ToUtf8(std::string(1, static_cast<char>(b)))).dump();
    const std::string form = quoted.substr(1, quoted.size() - 2);
    Form& f = forms_[static_cast<size_t>(b)];
    f.size = static_cast<uint8_t>(std::min(form.size(), sizeof f.bytes));
    std::memcpy(f.bytes, form.data(), f.size);
  }
}

std::string_view JsonGlyphs::Quoted(std::string_view cp437) {
  const size_t most = 2 + (cp437.size() + 1) * sizeof(Form{}.bytes);
  if (buffer_.size() < most) buffer_.resize(most);
  char* out = buffer_.data();
  size_t n = 0;
  out[n++] = '"';
  for (char c : cp437) {
    const Form& f = forms_[static_cast<uint8_t>(c)];
    std::memcpy(out + n, f.bytes, sizeof f.bytes);
    n += f.size;
  }
  out[n++] = '"';
  return {out, n};
}

void JsonGlyphs::Write(std::ostream& out, std::string_view cp437) {
  const std::string_view quoted = Quoted(cp437);
  out.write(quoted.data(), static_cast<std::streamsize>(quoted.size()));
}

}  // namespace velmora
