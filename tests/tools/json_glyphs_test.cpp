// SPDX-License-Identifier: MIT
// The dump's JSON strings against the JSON library's own writing of them.
#include "tools/json/json_glyphs.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <random>
#include <string>

#include "tools/encode/text_encoding.h"

namespace velmora {
namespace {

std::string LibraryQuoted(const std::string& cp437) {
  return nlohmann::ordered_json(Cp437ToUtf8(cp437)).dump();
}

TEST(JsonGlyphs, WriteEveryTextAsTheLibraryDoes) {
  JsonGlyphs glyphs;
  // Every byte alone: the escapes (the quote, the backslash, byte 0) and the
  // glyphs of one, two and three UTF-8 bytes.
  for (int b = 0; b < 256; ++b) {
    const std::string text(1, static_cast<char>(b));
    EXPECT_EQ(glyphs.Quoted(text), LibraryQuoted(text)) << "byte " << b;
  }
  // Texts of every length up to a description's, each byte at random; one
  // writer reused, as a dump reuses it, a short text after a long one.
  std::mt19937 random(7);
  for (size_t size : {0, 1, 2, 255, 2999, 3, 0}) {
    std::string text;
    for (size_t i = 0; i < size; ++i) text.push_back(static_cast<char>(random() & 0xFF));
    EXPECT_EQ(glyphs.Quoted(text), LibraryQuoted(text)) << "size " << size;
  }
}

}  // namespace
}  // namespace velmora
