// SPDX-License-Identifier: MIT
// Writes small seed corpora into the directory given, one folder per target:
// for fuzz_store a few catalogues made by the builder, each as one fuzz
// input, and cut copies of them so the fuzzer starts from damaged files as
// well; for fuzz_build the same catalogues as JSON sources, whole and cut;
// for fuzz_keys the bytes of keys and mouse reports as terminals send them,
// whole, split between reads, cut by the short wait, and overlong.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "key_input.h"
#include "tools/csv/csv_writer.h"
#include "tools/encode/catalogue_builder.h"
#include "tools/json/catalogue_json.h"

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
  a.coDirectors = {"Nyby, Christian"};
  a.cast = {"Weaver, Sigourney", "Skerritt, Tom", "Holm, Ian"};
  a.description = "The crew of a space ship meets an alien that is not what it seems.";
  ShowSpec b;
  b.title = "the thing from another world";
  b.year = 1951;
  b.director = "Nyby, Christian";
  b.cast = {"Sheridan, Margaret", "Tobey, Kenneth"};
  b.description =
      "Scientists at the pole find a giant frozen in the ice; when it thaws, "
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
    s.description =
        std::string("A future with people and their planet, version ") + std::to_string(i) + ".";
    spec.shows.push_back(s);
  }
  return spec;
}

// Tables as people's files have them, one of each dialect and of each
// refusal; the first byte tells fuzz_csv how to feed them (pieces of 1 to
// 64 bytes, and in its top bit windows-1252).
const std::vector<std::string>& CsvSeeds() {
  static const std::vector<std::string> seeds = {
      "\x3Ftitle;year;genre;rating;stars;cast;description\r\n"
      "Le Voyage;1902;Fantasy;NR;3,5;\"M\xc3\xa9li\xc3\xa8s, Georges; Bernon, Bleuette\";"
      "\"Six astronomers\r\nfly to the \"\"Moon\"\".\"\r\n;;;;;;\r\n",
      "\x01Title\tYear\tGenre\tCertification\tRunning Time\tDirectors\tAlt Titles\n"
      "Metropolis\t1927\tDrama\tNR\t153\tLang, Fritz; Other, A.\t\\-; Metropolis II\n"
      "AC\\\\DC\t1970\t12\t255\t\t\tsalt \\; pepper\n\n",
      "\x3F\xef\xbb\xbfsep=,\r\ntitle,year,genre,rating,Notes,,\r\n"
      "\"Them!\",1954,Giant Monster,NR,x,,\r\n",
      "\x90title,year,genre,rating\nTh\xe9me,1960,Drama,G\n",
      "\x02title,year\n\"open,1\nab\"c,2\n\"a\"b,3\n",
      "\x3Ftitle,director,coDirectors,Director\n\"A\",\"X; Y\",Z,W\n",
  };
  return seeds;
}

using velmora::fuzz::KeyChunk;
using velmora::fuzz::KeyInput;

std::vector<KeyInput> KeySeeds() {
  const std::string typed = "Abc 1~\r\t\x7f\b\x03\x1a";
  const std::string keys = "\x1b[A\x1bOB\x1b[5~\x1b[1;5C\x1b[[A\x1bOP\x1b[21~\x1b[?1;2c";
  const std::string mouse =
      "\x1b[<0;5;3M\x1b[<0;5;3m\x1b[<64;40;10M\x1b[<65;40;10M\x1b[<32;7;7M\x1b[<2;300;99m";
  const std::string oldMouse = "\x1b[M %#\x1b[M#%#\x1b[M`!!\x1b[M \xff\xff";
  const std::string utf8 = "\xc3\xa9\xe2\x96\x91\xe2\x82\xac\xf0\x9f\x98\x80\xc3z\x80";
  const std::string overlong =
      "\x1b[" + std::string(40, '1') + "x\x1b[<" + std::string(30, ';') + "M";
  std::vector<KeyInput> seeds;
  for (const std::string& s : {typed, keys, mouse, oldMouse, utf8, overlong}) {
    seeds.push_back({true, false, {{s, true}}});
    seeds.push_back({true, true, {{s, false}}});
    // Split into single bytes, the wait running out behind the third.
    KeyInput split{true, false, {}};
    for (size_t i = 0; i < s.size(); ++i) split.chunks.push_back({s.substr(i, 1), i == 2});
    seeds.push_back(split);
  }
  seeds.push_back({false, false, {{utf8 + keys, false}}});
  // Characters of each multibyte set (丵, Ü, é in GB18030; é, £ in EUC-JP;
  // α, ° in Shift_JIS and Big5), whole, split and cut off by the wait.
  const std::string multibyte[] = {"\x81\x51\x81\x30\x89\x35\xa8\xa6q", "\x8f\xab\xb1\xa1\xf2q",
                                   "\x83\xbf\x81\x8bq", "\xa3\x5c\xa2\x58q"};
  for (uint8_t set = 1; set < velmora::fuzz::kMultibyteSetCount; ++set) {
    const std::string& s = multibyte[set - 1];
    seeds.push_back({false, false, {{s + keys, false}}, set});
    seeds.push_back(
        {false, true, {{s.substr(0, 1), true}, {s.substr(1, 2), false}, {s.substr(3), true}}, set});
  }
  // A lone Esc, then one cut off by the wait before its sequence goes on.
  seeds.push_back({true, false, {{"\x1b", true}, {"\x1b[<0;1", true}, {"2;3Mq", false}}});
  return seeds;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_seeds DIR\n");
    return 2;
  }
  const std::filesystem::path store = std::filesystem::path(argv[1]) / "fuzz_store";
  const std::filesystem::path sources = std::filesystem::path(argv[1]) / "fuzz_build";
  const std::filesystem::path keys = std::filesystem::path(argv[1]) / "fuzz_keys";
  const std::filesystem::path tables = std::filesystem::path(argv[1]) / "fuzz_csv";
  for (const auto& dir : {store, sources, keys, tables}) std::filesystem::create_directories(dir);
  int t = 0;
  for (const std::string& seed : CsvSeeds())
    std::ofstream(tables / ("seed-" + std::to_string(t++)), std::ios::binary) << seed;
  for (const CatalogueSpec& spec : {Small(), Many()}) {
    std::ostringstream out;
    velmora::CsvFilmWriter writer(out, t == 0);
    for (const ShowSpec& show : spec.shows) writer.Show(show);
    const std::string csv = out.str();
    // The first byte: pieces of 64 bytes, or of 5 in windows-1252.
    for (char how : {'\x3F', '\x84'})
      for (size_t size : {csv.size(), csv.size() / 2})
        std::ofstream(tables / ("seed-" + std::to_string(t++)), std::ios::binary)
            << how << csv.substr(0, size);
  }
  int k = 0;
  for (const KeyInput& in : KeySeeds()) {
    std::ofstream(keys / ("seed-" + std::to_string(k++)), std::ios::binary)
        << velmora::fuzz::JoinKeyInput(in);
  }
  int j = 0;
  for (const CatalogueSpec& spec : {Small(), Many()}) {
    const std::string json = velmora::CatalogueToJson(spec);
    for (size_t size : {json.size(), json.size() / 2})
      std::ofstream(sources / ("seed-" + std::to_string(j++)), std::ios::binary)
          << json.substr(0, size);
  }
  int n = 0;
  auto write = [&](const velmora::fuzz::FuzzInput& in) {
    std::ofstream(store / ("seed-" + std::to_string(n++)), std::ios::binary)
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
