// SPDX-License-Identifier: MIT
// Headings matched to the film fields, and rows made into the JSON values
// that the film rules of the JSON source read: a table written by the CSV
// writer, read back and given to those rules, is the catalogue it was.
#include "tools/csv/csv_film.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "tool_fixture.h"
#include "tools/csv/csv_table.h"
#include "tools/csv/csv_writer.h"
#include "tools/json/catalogue_json.h"

namespace velmora {
namespace {

using Json = nlohmann::json;

struct Table {
  bool ok = false;
  std::string problem;
  CsvHeader header;
  std::vector<CsvFilm> films;
  char separator = 0;
};

// An empty encoding skips Decode, and the text is then taken as UTF-8. Decode has to come before
// the first Feed; if it fails, nothing is fed, ok stays false and problem holds its reason.
Table ReadTable(std::string_view text, const std::string& encoding = "") {
  Table t;
  // Both callbacks copy what they are given, so the Table stays usable after the reader is gone.
  CsvTableReader reader([&](const CsvHeader& h) { t.header = h; },
                        [&](CsvFilm& f) { t.films.push_back(f); });
  std::string reason;
  if (!encoding.empty() && !reader.Decode(encoding, reason)) {
    t.problem = reason;
    return t;
  }
  // Finish is skipped when Feed fails. Problem is read after both, so it covers a failure in
  // either.
  t.ok = reader.Feed(text) && reader.Finish();
  t.problem = reader.Problem();
  t.separator = reader.Separator();
  return t;
}

// A source read by the rules of the JSON source, with its refusals.
struct Rules {
  SourceRead result = SourceRead::kRefused;
  CatalogueSpec spec;
  std::string refusals;
};

// The refusals are joined one to a line so that a failed assertion can print them as its message.
Rules ByJsonRules(const std::string& json) {
  Rules r;
  BuildReport report;
  r.result = CatalogueFromJson(json, r.spec, report);
  for (const std::string& line : report.RefusalLines()) r.refusals += line + "\n";
  return r;
}

// The films as the shows of a JSON source.
Rules FromJsonRules(const Table& table) {
  // Json::array() makes a table without films give "shows": [] where a default Json would give
  // null.
  Json shows = Json::array();
  for (const CsvFilm& film : table.films) shows.push_back(film.Whole());
  return ByJsonRules(Json{{"shows", shows}}.dump());
}

TEST(CsvColumns, HeadingsAreMatchedInAnyCaseWithoutSpacesUnderscoresOrHyphens) {
  struct Case {
    std::string_view heading;
    std::string_view key;  // empty: no field
  };
  // Case, spaces, underscores and hyphens are ignored, but the rest must match a listed name in
  // full: "Titles" finds no field although "title" and "Alt Titles" do.
  const Case cases[] = {
      {"title", "title"},
      {"TITLE", "title"},
      {"Name", "title"},
      {"Alt Titles", "altTitles"},
      {"alt_titles", "altTitles"},
      {"ALT-TITLES", "altTitles"},
      {"altTitles", "altTitles"},
      {"Also Known As", "altTitles"},
      {"Release Year", "year"},
      {"Genre", "genre"},
      {"Certification", "rating"},
      {"Rating", "rating"},
      {"Stars", "stars"},
      {"Star Rating", "stars"},
      {"Running Time", "runtime"},
      {"Length", "runtime"},
      {"Directors", "director"},
      {"Co-Directors", "coDirectors"},
      {"Actors", "cast"},
      {"Starring", "cast"},
      {" Cast ", "cast"},
      {"Plot", "description"},
      {"Synopsis", "description"},
      {"Summary", "description"},
      {"Score", ""},
      {"Titles", ""},
      {"Notes", ""},
  };
  for (const Case& c : cases) {
    CsvRow row;
    row.cells.push_back({std::string(c.heading), 1, 1});
    const CsvHeader header = ReadHeader(row);
    ASSERT_EQ(header.columns.size(), 1u);
    // An unknown heading still takes up a column in the header, marked as not known, so the
    // columns after it keep their positions.
    EXPECT_EQ(header.columns[0].known, !c.key.empty()) << c.heading;
    if (header.columns[0].known) {
      EXPECT_EQ(CsvFieldKey(header.columns[0].field), c.key) << c.heading;
    }
  }
}

TEST(CsvColumns, EveryNameInTheTableIsItsOwnFieldsAlone) {
  std::map<std::string, std::string> fieldOf;
  for (const CsvFieldNames& names : CsvFieldTable()) {
    std::vector<std::string_view> all = names.also;
    all.push_back(names.key);
    for (std::string_view name : all) {
      // emplace leaves an existing entry alone and returns it, so the message can name the field
      // that took the heading first. Names are compared in their matched form, so two spellings
      // that differ just by case or a hyphen collide here, even within one field.
      const auto [at, fresh] = fieldOf.emplace(MatchedHeading(name), std::string(names.key));
      EXPECT_TRUE(fresh) << name << " is both " << at->second << " and " << names.key;
      CsvRow row;
      row.cells.push_back({std::string(name), 1, 1});
      const CsvHeader header = ReadHeader(row);
      ASSERT_TRUE(header.columns[0].known) << name;
      EXPECT_EQ(CsvFieldKey(header.columns[0].field), names.key) << name;
    }
  }
  // The index pins the order of the table as well as the form of the line: the field's key, then
  // its other names.
  EXPECT_EQ(CsvColumnNameLines()[9], "cast: Actors, Actor, Starring, Cast Members");
}

TEST(CsvColumns, AColumnGivenTwiceIsRefusedAndAnUnknownOneWarned) {
  // A refused heading does not stop the reading: ok is true and the film arrives, with the refusal
  // kept in the header for the caller to act on.
  const Table t = ReadTable("Title;Notes;Director;;Directors;year\nA;x;B;;C;1\n");
  ASSERT_TRUE(t.ok) << t.problem;
  ASSERT_EQ(t.header.refusals.size(), 1u);
  // The column counts characters in the line, not cells: "Title;" takes 1 to 6, "Notes;" 7 to 12,
  // "Director;" 13 to 21 and the empty heading's semicolon 22, so "Directors" starts at 23. The
  // reasons below count cells instead, as in "column 3".
  EXPECT_EQ(t.header.refusals[0].column, 23u);
  EXPECT_EQ(t.header.refusals[0].reason,
            "column \"Directors\" is \"director\" again, which column 3 \"Director\" holds");
  ASSERT_EQ(t.header.warnings.size(), 2u);
  EXPECT_EQ(t.header.warnings[0].reason, "unknown column \"Notes\": its cells are not read");
  EXPECT_EQ(t.header.warnings[1].reason, "column 4 has no heading: its cells are not read");
  // Only the first of the two is read.
  ASSERT_EQ(t.films.size(), 1u);
  EXPECT_EQ(t.films[0].Whole(), (Json{{"title", "A"}, {"director", "B"}, {"year", 1}}));
  // A heading is shown printable.
  const Table control = ReadTable("title,\"a\x1b[2Jb\"\n");
  ASSERT_EQ(control.header.warnings.size(), 1u);
  EXPECT_EQ(control.header.warnings[0].reason.find('\x1b'), std::string::npos);
}

TEST(CsvFilm, CellsBecomeTheJsonValuesOfTheirFields) {
  // The semicolons of the header settle the separator, which is what lets "3,5" be read as 3.5.
  // Cells that hold a semicolon of their own, such as the lists of names, have to be quoted.
  const Table t = ReadTable(
      "Title;Year;Genre;Rating;Stars;Runtime;Director;Cast;Alt Titles;Plot\n"
      "Forbidden Planet;1956;Science Fiction;NR;3,5;98;Wilcox, Fred M.;"
      "\"Pidgeon, Walter; Francis, Anne\";\"\\-; Fatal Planet\";\"A far\nplanet.\"\n"
      "Odd;1956.0;200;7;x;;\"A; B; C\";;;\n"
      "Empty;1970;Drama;G;;;;;;\n");
  ASSERT_TRUE(t.ok) << t.problem;
  EXPECT_EQ(t.separator, ';');
  ASSERT_EQ(t.films.size(), 3u);
  EXPECT_EQ(t.films[0].Whole(), (Json{{"title", "Forbidden Planet"},
                                      {"year", 1956},
                                      {"genre", "Science Fiction"},
                                      {"rating", "NR"},
                                      {"stars", 3.5},
                                      {"runtime", 98},
                                      {"director", "Wilcox, Fred M."},
                                      {"cast", {"Pidgeon, Walter", "Francis, Anne"}},
                                      {"altTitles", {nullptr, "Fatal Planet"}},
                                      {"description", "A far\nplanet."}}));
  // Codes as numbers, a number that is not one left a string for the rules
  // to refuse, and the directors after the first as co-directors.
  EXPECT_EQ(t.films[1].Whole(), (Json{{"title", "Odd"},
                                      {"year", 1956.0},
                                      {"genre", 200},
                                      {"rating", 7},
                                      {"stars", "x"},
                                      {"director", "A"},
                                      {"coDirectors", {"B", "C"}}}));
  EXPECT_EQ(t.films[1].line, 4u);
  EXPECT_EQ(t.films[1].number, 2u);
  // These co-directors came out of the Director cell, so their place names that heading, and a
  // message about them can point at the cell the user filled in.
  EXPECT_EQ(t.films[1].places.at("coDirectors").heading, "Director");
  // "Odd;" takes columns 1 to 4, "1956.0;" 5 to 11, "200;" 12 to 15 and "7;" 16 and 17, which puts
  // "x" at 18.
  EXPECT_EQ(t.films[1].places.at("stars").column, 18u);
  // An empty cell leaves its key out of the object, rather than giving null or an empty string.
  // The title is the exception, as the untitled film below shows.
  EXPECT_EQ(t.films[2].Whole(),
            (Json{{"title", "Empty"}, {"year", 1970}, {"genre", "Drama"}, {"rating", "G"}}));
  // An empty title is given, as the catalogue may hold one.
  const Table untitled = ReadTable("year,title\n1970\n");
  ASSERT_EQ(untitled.films.size(), 1u);
  EXPECT_EQ(untitled.films[0].Whole(), (Json{{"year", 1970}, {"title", ""}}));
}

TEST(CsvFilm, CoDirectorsInBothTheDirectorCellAndTheirOwnColumnAreRefused) {
  // "X; Y" already yields Y as a co-director, so Z in the other column would compete for the same
  // key. The refusal belongs to the film, which is still delivered.
  const Table both = ReadTable("title,director,co-directors\nA,\"X; Y\",Z\n");
  ASSERT_EQ(both.films.size(), 1u);
  ASSERT_EQ(both.films[0].refusals.size(), 1u);
  EXPECT_EQ(both.films[0].refusals[0].key, "coDirectors");
  EXPECT_NE(both.films[0].refusals[0].reason.find("\"director\" and in \"co-directors\""),
            std::string::npos);
  const Table apart = ReadTable("title,director,co-directors\nA,X,\"Y; Z\"\n");
  ASSERT_EQ(apart.films.size(), 1u);
  EXPECT_TRUE(apart.films[0].refusals.empty());
  // A braced list of two plain strings is a JSON array; nlohmann makes an object just when each
  // element is itself a pair that starts with a string.
  EXPECT_EQ(apart.films[0].Whole()["coDirectors"], (Json{"Y", "Z"}));
}

// What the JSON rules make of the films equals the catalogue written: its
// shows (a table holds no unlinked entries).
void ExpectRoundTrip(const CatalogueSpec& spec, bool bom) {
  std::ostringstream csv;
  CsvFilmWriter writer(csv, bom);
  for (const ShowSpec& show : spec.shows) writer.Show(show);
  const Table t = ReadTable(csv.str());
  ASSERT_TRUE(t.ok) << t.problem;
  EXPECT_TRUE(t.header.refusals.empty());
  // No warnings means that each heading the writer puts out is one the reader knows.
  EXPECT_TRUE(t.header.warnings.empty());
  const Rules back = FromJsonRules(t);
  ASSERT_EQ(back.result, SourceRead::kRead) << back.refusals;
  // The source rebuilt from the table has nothing but shows, so the expected side is cut down to
  // the same before the two are compared as JSON.
  CatalogueSpec shows;
  shows.shows = spec.shows;
  EXPECT_EQ(CatalogueToJson(back.spec), CatalogueToJson(shows));
}

TEST(CsvFilm, WhatTheWriterWritesTheJsonRulesReadBackTheSame) {
  ExpectRoundTrip(test::SmallCatalogue(), false);
  // Every awkward text a list or a cell may hold.
  CatalogueSpec odd;
  ShowSpec s;
  s.title = " \"Quoted\", with a comma ";
  s.altTitles = {"one; two"};
  s.secondAltTitleOnly = true;
  // 65535 and the 255s below are the largest values that sixteen and eight bits can hold.
  s.year = 65535;
  s.genre = 200;
  s.rating = 255;
  s.stars = 255;
  s.runtime = 255;
  // The director cell is split as a list when read, so a backslash or semicolon in a name has to
  // survive the same escaping as in the cast.
  s.director = "Back\\slash";
  s.coDirectors = {"", " Spaced "};
  // The text "\-" would come back as an absent entry if its backslash were written unescaped, and
  // the leading "" would be lost if empty entries were dropped.
  s.cast = {"", "a;b", "\\-", "Smith, J."};
  s.description = "Line one\nline two, \"quoted\"\r\nthree";
  odd.shows = {s, ShowSpec{}};
  // One empty name has to stay distinct from an empty cast, whose cell is blank.
  odd.shows[1].cast = {""};
  odd.shows[1].altTitles = {"", ""};
  ExpectRoundTrip(odd, true);
  // A cast cell of megabytes, as the format lets a film have.
  CatalogueSpec large;
  large.shows.emplace_back().title = "Crowd";
  // 5000 names of over 240 bytes make a single cell of more than 1.2 million bytes. The number at
  // the end of each name makes a lost or swapped entry show up in the comparison.
  for (int i = 0; i < 5000; ++i)
    large.shows[0].cast.push_back(std::string(240, 'x') + ", " + std::to_string(i));
  ExpectRoundTrip(large, false);
  // Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
  // string here, which the ASSERT on the result then has to catch.
  std::ifstream in(std::string(VELMORA_SOURCE_DIR) + "/data/demo.json", std::ios::binary);
  const Rules demo = ByJsonRules(std::string(std::istreambuf_iterator<char>(in), {}));
  ASSERT_EQ(demo.result, SourceRead::kRead) << demo.refusals;
  ExpectRoundTrip(demo.spec, false);
}

TEST(CsvFilm, ANamedEncodingIsReadThroughTheConverter) {
  const Table latin = ReadTable("title;year\nTh\xE9me;1960\n", "windows-1252");
  ASSERT_TRUE(latin.ok) << latin.problem;
  ASSERT_EQ(latin.films.size(), 1u);
  EXPECT_EQ(latin.films[0].Whole()["title"], "Th\xC3\xA9me");
  // The length is given because the text is full of zero bytes, at which a plain C string would
  // end: 2 bytes of byte order mark, 10 for "title", 2 for the line end, 2 for the letter and 2
  // for the last line end make 18.
  const std::string utf16("\xFF\xFEt\0i\0t\0l\0e\0\n\0\xE9\0\n\0", 18);
  const Table wide = ReadTable(utf16, "UTF-16");
  ASSERT_TRUE(wide.ok) << wide.problem;
  ASSERT_EQ(wide.films.size(), 1u);
  EXPECT_EQ(wide.films[0].Whole()["title"], "\xC3\xA9");
  // A character of two UTF-16 units where the converter's buffer of 4096
  // fills between them, whole and fed in pieces.
  std::string units = std::string("\xFF\xFEt\0i\0t\0l\0e\0\n\0", 14);
  // This brings the input to 14 + 2 * 4089 = 8192 bytes. As UTF-8, "title", its line end and the
  // letters come to 4095 bytes, so the next character, which needs four, cannot fit into what is
  // left of 4096.
  for (int i = 0; i < 4089; ++i) units += std::string("a\0", 2);
  units += std::string("\x3D\xD8\x00\xDE\n\0", 6);  // U+1F600
  const std::string want = std::string(4089, 'a') + "\xF0\x9F\x98\x80";
  // Comparing inside EXPECT_TRUE keeps a failure from printing two strings of 4 KB.
  EXPECT_TRUE(ReadTable(units, "UTF-16").films.at(0).Whole()["title"] == want);
  // The pair starts at byte 8192, so the cuts fall inside its first unit, between the two units
  // and inside the second. The reader has to carry the unfinished bytes over to the next Feed.
  for (size_t cut : {size_t{8193}, size_t{8194}, size_t{8195}}) {
    Table t;
    CsvTableReader reader([&](const CsvHeader&) {}, [&](CsvFilm& f) { t.films.push_back(f); });
    std::string reason;
    ASSERT_TRUE(reader.Decode("UTF-16", reason));
    ASSERT_TRUE(reader.Feed(std::string_view(units).substr(0, cut)) &&
                reader.Feed(std::string_view(units).substr(cut)) && reader.Finish())
        << reader.Problem();
    EXPECT_TRUE(t.films.at(0).Whole()["title"] == want) << cut;
  }
  // A byte the encoding lacks, by its line; a name the converter lacks.
  const Table ascii = ReadTable("title\nA\nB\x80\n", "US-ASCII");
  EXPECT_FALSE(ascii.ok);
  EXPECT_EQ(ascii.problem, "line 3: 0x80 is no character in US-ASCII");
  // An unknown name is refused by Decode itself, so the problem carries no line number, unlike the
  // bad byte above.
  EXPECT_EQ(ReadTable("title\n", "no-such-code").problem, "unknown encoding \"no-such-code\"");
  // Without one, the UTF-8 check names the byte and the way out.
  const Table plain = ReadTable("title\nTh\xE9me\n");
  EXPECT_FALSE(plain.ok);
  EXPECT_NE(plain.problem.find("line 2, column 3: not UTF-8"), std::string::npos) << plain.problem;
}

}  // namespace
}  // namespace velmora
