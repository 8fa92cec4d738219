// SPDX-License-Identifier: MIT
// Catalogues for whole-program tests, made in code and written into a fresh
// temporary directory that is removed again.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "support/temp_dir.h"
#include "tools/encode/catalogue_builder.h"
#include "tools/encode/catalogue_writer.h"

namespace velmora::test {

// "Title 007"-style names: they sort as their numbers do.
inline std::string Numbered(const char* stem, int n) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%s %03d", stem, n);
  return buf;
}

// 122 shows "Title 000" to "Title 121": the title list has pages of 46, 46
// and 30 entries. Show i is of the year 1900 + i mod 100 (100 distinct years,
// one page of the year list), stars "Actor <i div 2>" (61 actors, each in two
// shows) and is directed by "Director A", "B" or "C" in turn. Only shows 3
// and 77 have "robot" in their descriptions; all but those say "plain"; the
// 46 shows 50 to 96 other than 77 say "alien".
inline CatalogueSpec BrowsingCatalogue() {
  CatalogueSpec spec;
  for (int i = 0; i < 122; ++i) {
    ShowSpec show;
    show.title = Numbered("Title", i);
    show.year = static_cast<uint16_t>(1900 + i % 100);
    show.runtime = 90;
    show.stars = 30;
    show.director = std::string("Director ") + static_cast<char>('A' + i % 3);
    show.cast = {Numbered("Actor", i / 2)};
    show.description = (i == 3 || i == 77)    ? "A Robot walks home."
                       : (i >= 50 && i <= 96) ? "A plain alien story."
                                              : "A plain story.";
    spec.shows.push_back(show);
  }
  return spec;
}

// The catalogue is a directory inside a TempDir of its own.
class CatalogueDir {
 public:
  explicit CatalogueDir(const CatalogueSpec& spec) {
    CatalogueImage image;
    BuildError buildError;
    ok_ = BuildCatalogue(spec, image, buildError);
    EXPECT_TRUE(ok_) << buildError.Message();
    std::string error;
    if (ok_) ok_ = WriteCatalogue(image, path_.string(), error);
    EXPECT_TRUE(ok_) << error;
  }
  // An existing, empty directory: the program creates the eight files empty.
  CatalogueDir() { std::filesystem::create_directories(path_); }
  CatalogueDir(const CatalogueDir&) = delete;
  CatalogueDir& operator=(const CatalogueDir&) = delete;

  std::string Path() const { return path_.string(); }

  // Every file's bytes, by name.
  std::map<std::string, std::string> Snapshot() const {
    std::map<std::string, std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(path_)) {
      std::ifstream in(e.path(), std::ios::binary);
      out[e.path().filename().string()] = {std::istreambuf_iterator<char>(in), {}};
    }
    return out;
  }

 private:
  TempDir temp_{"browse"};
  std::filesystem::path path_ = temp_.path() / "catalogue";
  bool ok_ = true;
};

// The browsing catalogue, written once for every test that only reads it.
inline const CatalogueDir& Browsing() {
  static CatalogueDir dir(BrowsingCatalogue());
  return dir;
}

}  // namespace velmora::test
