// Writes a small seed corpus for fuzz_store into the directory given: a few
// catalogues made by the builder, each as one fuzz input, and cut copies of
// them so the fuzzer starts from damaged files as well.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "tools/catalogue_builder.h"

namespace {

using velmora::CatalogueSpec;
using velmora::ShowSpec;

CatalogueSpec Small() {
  CatalogueSpec spec;
  ShowSpec a;
  a.title = "Alien Planet";
  a.altTitles = {"The Planet"};
  a.year = 1979;
  a.genre = 3;
  a.rating = 2;
  a.stars = 35;
  a.runtime = 117;
  a.director = "Scott, Ridley";
  a.cast = {"Weaver, Sigourney", "Skerritt, Tom", "Holm, Ian"};
  a.description = "The crew of a space ship meets an alien that is not what it seems.";
  ShowSpec b;
  b.title = "the thing from another world";
  b.year = 1951;
  b.director = "Nyby, Christian";
  b.cast = {"Sheridan, Margaret", "Tobey, Kenneth"};
  b.description = "Scientists at the pole find a giant frozen in the ice; when it thaws, "
                  "the men must save themselves from the monster.";
  ShowSpec c;
  c.title = "Moon";
  c.year = 2009;
  c.description = "";
  spec.shows = {a, b, c};
  spec.unlinkedActors = {"Smith, John"};
  return spec;
}

CatalogueSpec Many() {
  CatalogueSpec spec;
  for (int i = 0; i < 40; ++i) {
    ShowSpec s;
    s.title = "Show " + std::to_string(i);
    s.year = static_cast<uint16_t>(1950 + i);
    s.director = "Director " + std::to_string(i % 5);
    s.cast = {"Actor " + std::to_string(i % 7), "Actor " + std::to_string((i + 3) % 7)};
    s.description = std::string("A future with people and their planet, version ") +
                    std::to_string(i) + ".";
    spec.shows.push_back(s);
  }
  return spec;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_seeds DIR\n");
    return 2;
  }
  std::filesystem::create_directories(argv[1]);
  int n = 0;
  auto write = [&](const velmora::fuzz::FuzzInput& in) {
    std::ofstream(std::filesystem::path(argv[1]) / ("seed-" + std::to_string(n++)),
                  std::ios::binary)
        << velmora::fuzz::JoinInput(in);
  };
  for (const CatalogueSpec& spec : {Small(), Many()}) {
    velmora::CatalogueImage image;
    velmora::BuildError error;
    if (!velmora::BuildCatalogue(spec, image, error)) {
      std::fprintf(stderr, "make_seeds: %s\n", error.Message().c_str());
      return 1;
    }
    velmora::fuzz::FuzzInput in;
    in.pattern = "ALIEN";
    std::vector<const std::string*> files = velmora::ImageFiles(image);
    for (size_t i = 0; i < in.files.size(); ++i) in.files[i] = *files[i];
    write(in);
    // Each file cut in the middle of its last record or entry.
    for (size_t i = 0; i < in.files.size(); ++i) {
      if (in.files[i].size() < 2) continue;
      velmora::fuzz::FuzzInput cut = in;
      cut.files[i].resize(cut.files[i].size() - 1);
      write(cut);
    }
  }
  return 0;
}
