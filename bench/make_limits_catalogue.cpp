// SPDX-License-Identifier: MIT
// Writes a catalogue at the browser's real limits: the shows of the title
// benchmark's catalogue at the format's limits, each with a cast and a
// director, and behind them as many unlinked titles, actors and directors as
// the browser's list budget holds for each list (store/capacities.h). Also
// writes the titles as the title list reads them, one a line, for comparing
// with sort. The same files on every run.
//
//   make_limits_catalogue DIR TITLES_FILE
#include <cstdio>
#include <fstream>
#include <random>
#include <set>
#include <string>

#include "store/capacities.h"
#include "title_catalogue.h"
#include "write_catalogue.h"

namespace {

using velmora::CatalogueSpec;
using velmora::ShowSpec;
using velmora::TextList;

using velmora::kListBudget;
using velmora::ListEntryCost;
constexpr size_t kCastPool = 12000;     // distinct linked actors, fewer than three a show
constexpr size_t kDirectorPool = 2000;  // distinct linked directors, within 16-bit positions

// A person's name: one to three of the title words, a few with an initial.
std::string MakeName(std::mt19937& rng) {
  const auto& words = velmora::bench::Words();
  std::uniform_int_distribution<size_t> word(0, words.size() - 1);
  std::string name = words[word(rng)];
  if (rng() % 8 == 0) name += std::string(" ") + static_cast<char>('A' + rng() % 26) + ".";
  name += " " + words[word(rng)];
  if (rng() % 10 == 0) name += "-" + words[word(rng)];
  return name;
}

// Distinct names, in the order made.
std::vector<std::string> NamePool(std::mt19937& rng, size_t count) {
  std::set<std::string> seen;
  std::vector<std::string> pool;
  while (pool.size() < count) {
    std::string name = MakeName(rng);
    if (seen.insert(name).second) pool.push_back(std::move(name));
  }
  return pool;
}

size_t ListBytes(const std::vector<std::string>& texts) {
  size_t bytes = 0;
  for (const std::string& t : texts) bytes += ListEntryCost(t);
  return bytes;
}

// Appends texts from `make` while the list's budget holds them.
template <typename Make>
void FillUnlinked(TextList& list, size_t used, Make make) {
  for (;;) {
    const std::string text = make();
    if (used + ListEntryCost(text) > kListBudget) return;
    used += ListEntryCost(text);
    list.push_back(text);
  }
}

// The linked part: every show gets three actors and a director, each of the
// pools linked at least once; one show in 500 is about a robot, so that a
// search for it finds a page of them.
void LinkPeople(CatalogueSpec& spec, const std::vector<std::string>& cast,
                const std::vector<std::string>& directors) {
  for (size_t s = 0; s < spec.shows.size(); ++s) {
    ShowSpec& show = spec.shows[s];
    for (size_t i = 0; i < 3; ++i) show.cast.push_back(cast[(3 * s + i) % cast.size()]);
    show.director = directors[s % directors.size()];
    if (s % 500 == 0) show.description = "A robot film.";
  }
}

size_t TitleBytes(const CatalogueSpec& spec) {
  size_t bytes = 0;
  for (const ShowSpec& show : spec.shows) {
    bytes += ListEntryCost(show.title);
    for (const std::string& alt : show.altTitles) bytes += ListEntryCost(alt);
  }
  for (std::string_view t : spec.unlinkedTitles) bytes += ListEntryCost(t);
  return bytes;
}

bool WriteTitles(const CatalogueSpec& spec, const char* path) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (const ShowSpec& show : spec.shows) {
    out << show.title << '\n';
    for (const std::string& alt : show.altTitles) out << alt << '\n';
  }
  for (std::string_view t : spec.unlinkedTitles) out << t << '\n';
  out.close();
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_limits_catalogue DIR TITLES_FILE\n");
    return 2;
  }
  CatalogueSpec spec = velmora::bench::MakeTitleSpec(velmora::bench::kTitleLimitScale, 0);
  std::mt19937 rng(1234);
  const std::vector<std::string> cast = NamePool(rng, kCastPool);
  const std::vector<std::string> directors = NamePool(rng, kDirectorPool);
  LinkPeople(spec, cast, directors);
  std::vector<std::string> made;
  FillUnlinked(spec.unlinkedTitles, TitleBytes(spec),
               [&] { return velmora::bench::MakeTitle(rng, made); });
  FillUnlinked(spec.unlinkedActors, ListBytes(cast), [&] { return MakeName(rng); });
  FillUnlinked(spec.unlinkedDirectors, ListBytes(directors), [&] { return MakeName(rng); });
  if (!WriteTitles(spec, argv[2])) {
    std::fprintf(stderr, "make_limits_catalogue: cannot write %s\n", argv[2]);
    return 1;
  }
  velmora::CatalogueImage image;
  if (!velmora::bench::BuildAndWrite(spec, argv[1], "make_limits_catalogue", image)) return 1;
  size_t titles = spec.unlinkedTitles.size();
  for (const ShowSpec& show : spec.shows) titles += 1 + show.altTitles.size();
  std::printf("%zu shows, %zu titles, %zu actors, %zu directors\n", spec.shows.size(), titles,
              cast.size() + spec.unlinkedActors.size(),
              directors.size() + spec.unlinkedDirectors.size());
  return 0;
}
