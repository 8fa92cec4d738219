// SPDX-License-Identifier: MIT
// Files in scratch directories (TempDir) and small catalogues for the tools'
// tests.
#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "support/temp_dir.h"
#include "tools/encode/catalogue_builder.h"

namespace velmora::test {

inline std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Every file under dir, by its path relative to dir, with its bytes.
inline std::map<std::string, std::string> Snapshot(const std::filesystem::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
    files[std::filesystem::relative(e.path(), dir).string()] =
        e.is_regular_file() ? ReadBytes(e.path()) : std::string("<dir>");
  return files;
}

// Writes the image's eight files straight into dir, as given, so that tests
// can damage them first.
inline void WriteImage(const CatalogueImage& image, const std::filesystem::path& dir) {
  std::filesystem::create_directories(dir);
  const auto files = ImageFiles(image);
  for (size_t i = 0; i < files.size(); ++i) WriteBytes(dir / CatalogueFileNames()[i], *files[i]);
}

// Three shows that between them use every part of the format: alternate
// titles, a shared actor, a show without director or cast, descriptions of
// one, two and three records, and entries that belong to no show.
inline CatalogueSpec SmallCatalogue() {
  CatalogueSpec spec;
  ShowSpec a;
  a.title = "Forbidden Planet";
  a.altTitles = {"Fatal Planet"};
  a.year = 1956;
  a.genre = 0;
  a.rating = 2;
  a.stars = 35;
  a.runtime = 98;
  a.director = "Wilcox, Fred M.";
  a.cast = {"Pidgeon, Walter", "Francis, Anne", "Nielsen, Leslie"};
  a.description =
      "A starship crew finds the last survivors of an earlier expedition on a far planet, "
      "and the monster from the id that guards them.";
  ShowSpec b;
  b.title = "Th\x82me";  // code page 437 e acute
  b.altTitles = {"First", "Second"};
  b.year = 1960;
  b.genre = 17;
  b.rating = 11;
  b.stars = 0;
  b.runtime = 0;
  b.description = "Short.";
  ShowSpec c;
  c.title = "Rocketship";
  c.year = 1950;
  c.genre = 2;
  c.rating = 8;
  c.stars = 40;
  c.runtime = 255;
  c.director = "Neumann, Kurt";
  c.cast = {"Nielsen, Leslie", "Bridges, Lloyd"};
  c.description = "";
  spec.shows = {a, b, c};
  spec.unlinkedTitles = {"Lost Title"};
  spec.unlinkedActors = {"Nobody, John"};
  spec.unlinkedDirectors = {"Nobody, Jane"};
  return spec;
}

}  // namespace velmora::test
