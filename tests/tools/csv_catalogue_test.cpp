// SPDX-License-Identifier: MIT
// A catalogue read from CSV: the dump's table builds the same files again,
// every dialect reads the same films, and every refusal names its line,
// column and value, by the rules a JSON source follows.
#include "tools/csv/csv_catalogue.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "store/open_catalogue.h"
#include "tool_fixture.h"
#include "tools/csv/csv_columns.h"
#include "tools/csv/csv_writer.h"
#include "tools/encode/catalogue_files.h"
#include "tools/json/catalogue_json.h"
#include "tools/reading/catalogue_reading.h"

namespace velmora {
namespace {

// What one reading left behind: the result, the films and the report's lines in their order. The
// result starts as kRefused, so a Read that was never filled in cannot pass for a success.
struct Read {
  SourceRead result = SourceRead::kRefused;
  CatalogueSpec spec;
  std::vector<std::string> refusals, warnings;
  // Joined for failure messages: a test that expected kRead shows why the table was turned down,
  // with warnings marked so that they are not taken for refusals.
  std::string All() const {
    std::string all;
    for (const std::string& line : refusals) all += line + "\n";
    for (const std::string& line : warnings) all += "warning: " + line + "\n";
    return all;
  }
};

// Each call has its own BuildReport, so the lines compared by a test come from this table alone.
// The report is turned into text here and dropped; a test that goes on to build with the same
// report has to call CatalogueFromCsv itself.
Read ReadCsv(std::string_view csv, bool transliterate = false, const std::string& encoding = "") {
  Read r;
  BuildReport report;
  r.result = CatalogueFromCsv(csv, encoding, r.spec, report, SourceOptions{transliterate});
  r.refusals = report.RefusalLines();
  r.warnings = report.WarningLines();
  return r;
}

// ImageFiles gives pointers into the image. The bytes are copied out so that two images compare by
// content; comparing the pointers would compare addresses and never match.
std::vector<std::string> Files(const CatalogueImage& image) {
  std::vector<std::string> files;
  for (const std::string* file : ImageFiles(image)) files.push_back(*file);
  return files;
}

// The catalogue built, written, dumped as CSV and the table built again:
// the same eight files.
void ExpectCsvRoundTrip(const CatalogueSpec& spec) {
  CatalogueImage image;
  BuildReport report;
  // ASSERT_TRUE in a helper returns from the helper only, and the calling test goes on. The
  // message is evaluated on failure alone, which is when a first refusal to quote is expected.
  ASSERT_TRUE(BuildCatalogue(spec, image, report)) << report.RefusalLines().front();
  test::TempDir dir;
  test::WriteImage(image, dir / "cat");
  DataFiles files;
  std::string error;
  ASSERT_TRUE(OpenCatalogueReadOnly(files, dir / "cat", error)) << error;
  std::ostringstream csv;
  CsvFilmWriter writer(csv, false);
  // Only the films go into the table. Whatever else a catalogue holds has no row here, so a spec
  // that passes this check must not depend on it.
  for (const ShowSpec& show : DumpCatalogue(files).shows) writer.Show(show);
  // Read without transliteration: each text the writer puts out has to be accepted as it stands,
  // not replaced by a similar one.
  Read read = ReadCsv(csv.str());
  ASSERT_EQ(read.result, SourceRead::kRead) << read.All();
  CatalogueImage again;
  BuildReport second;
  ASSERT_TRUE(BuildCatalogue(read.spec, again, second));
  // The files are compared inside EXPECT_TRUE because EXPECT_EQ would print their whole binary
  // contents on a mismatch.
  EXPECT_TRUE(Files(again) == Files(image));
}

TEST(CsvCatalogue, TheSmallCatalogueWithoutUnlinkedEntriesBuildsTheSameFilesFromItsTable) {
  CatalogueSpec spec = test::SmallCatalogue();
  // The writer is handed films alone, so entries that belong to no film would be gone from the
  // second build and its files would differ. The three lists are emptied before the first build
  // for that reason.
  spec.unlinkedTitles = {};
  spec.unlinkedActors = {};
  spec.unlinkedDirectors = {};
  ExpectCsvRoundTrip(spec);
}

// Texts that are syntax in a cell or a list, or that a reader might take
// for something else, and codes beyond their tables.
TEST(CsvCatalogue, AwkwardTextsAndCodesComeBackFromTheTable) {
  CatalogueSpec spec;
  ShowSpec a;
  a.title = "\"Quoted\", with a comma";
  a.altTitles = {"Second; only"};
  a.secondAltTitleOnly = true;
  a.year = 0;
  // Past the last entry of the genre table, which is 17, so the table has to carry the number
  // itself; the second film takes 17, the last code with a name.
  a.genre = 200;
  a.rating = 255;
  // The director and the co-directors share one cell, the first value being the director. The
  // outer blanks belong to the name, although a blank after a separating semicolon is normally
  // dropped.
  a.director = " Lead\\Spaced ";
  a.coDirectors = {"Co; Two", "\\-", ""};
  // Five names that must come back as five: a semicolon also separates the values of a cell, and a
  // name of one blank or with a blank at its end would be lost if values were simply split and
  // trimmed.
  a.cast = {";", " ", "AC\\DC", "-", "Smith; "};
  a.description = " 0012, 1e3, 3/4, =1+1 ";
  ShowSpec b;
  b.title = "";
  // Two empty titles are not the same as no alternative titles, so the cell has to keep their
  // number.
  b.altTitles = {"", ""};
  b.year = 65535;
  b.genre = 17;
  b.rating = 11;
  b.stars = 255;
  b.runtime = 255;
  // A cast of one empty name must stay distinct from an empty cast, though both could look like an
  // empty cell.
  b.cast = {""};
  spec.shows = {a, b};
  ExpectCsvRoundTrip(spec);
}

// The format at its limits: every film it holds, then titles and
// descriptions that fill their files as far as the show records' 16-bit
// positions reach (the films of the first all but the last without either),
// each text as long as it may be (a description as long as its coding
// leaves room for), every code.
constexpr size_t kLongestDescription = 2990;

// Film i of a generated catalogue, the same on each call. The remainders run the codes through
// their ranges and make films share names, for example 1000 different first actors over 65534
// films.
ShowSpec LimitsFilm(int i) {
  ShowSpec show;
  // The largest i used is 65533, so the top 16-bit year would not come up by itself; film 1 takes
  // it in place of year 1.
  show.year = static_cast<uint16_t>(i == 1 ? 65535 : i);
  show.genre = static_cast<uint8_t>(i % 256);
  show.rating = static_cast<uint8_t>(i % 13);
  show.stars = static_cast<uint8_t>(i % 256);
  show.runtime = static_cast<uint8_t>(i % 256);
  if (i % 3 == 0) {
    // At most 2 digits and 250 semicolons, 252 bytes in all. Each semicolon is part of the name
    // and must not split the cell.
    show.director = std::to_string(i % 50) + std::string(250, ';');
    show.coDirectors = {"Co " + std::to_string(i % 9), std::string(255, '\\')};
  }
  show.cast = {"Actor " + std::to_string(i % 1000), "Actor; " + std::to_string(i % 77)};
  return show;
}

TEST(CsvCatalogue, CataloguesAtTheFormatsLimitsBuildTheSameFilesFromTheirTables) {
  CatalogueSpec everyFilm;
  // As many as TITLES.DAT holds the empty titles of, behind its first entries.
  for (int i = 0; i < 65534; ++i) everyFilm.shows.push_back(LimitsFilm(i));
  // The worst case for quoting: a quote inside a quoted cell is written twice, so 2990 characters
  // take 5980 in the table and must shrink back to 2990.
  everyFilm.shows.back().description = std::string(kLongestDescription, '"');
  ExpectCsvRoundTrip(everyFilm);
  CatalogueSpec longTitles;
  for (int i = 0; i < 200; ++i) {
    // The reference is good until the vector grows again, so it is used within this turn of the
    // loop only.
    ShowSpec& show = longTitles.shows.emplace_back(LimitsFilm(i));
    const std::string n = std::to_string(i);
    // The number keeps the titles distinct and the fill brings each to exactly 255 bytes: 1 + 254
    // for film 7, 3 + 252 for film 123. Odd films use the catalogue's byte for an accented e,
    // which the table must carry as UTF-8, since it is read back with no encoding named.
    show.title = n + std::string(255 - n.size(), i % 2 ? '\x82' : ',');
    if (i % 10 == 0) show.altTitles = {std::string(255, 'a'), std::string(255, '"')};
    show.description = std::string(kLongestDescription, i % 2 ? 'd' : ',');
    // Six characters replace six, so the length stays 2990. The cell now begins with a blank
    // followed by a quote, which must be read as text and not as the start of a quoted cell.
    show.description.replace(0, 6, " \"a\",b");
  }
  ExpectCsvRoundTrip(longTitles);
}

// The same film in every dialect a spreadsheet writes: the same catalogue.
TEST(CsvCatalogue, EveryDialectReadsTheSameFilms) {
  const std::string comma =
      "Title,Year,Genre,Rating,Stars,Director,Cast,Description\r\n"
      "\"Them, Again\",1954,Horror,G,3.5,\"Douglas, Gordon; Hope, Bob\","
      "\"Whitmore, James; Gwenn, Edmund\",\"Giant \"\"ants\"\".\"\r\n"
      "Second,1955,Drama,PG,,,,\r\n";
  // After the plain table come a byte order mark, semicolons with a decimal comma, a "sep=" line
  // with empty columns and rows at the end, and tabs with other headings. In the last, the second
  // film's row simply stops after its rating, and the cells left out count as empty.
  const std::string cases[] = {
      comma,
      "\xEF\xBB\xBF" + comma,
      "title;year;genre;rating;stars;director;cast;description\n"
      "\"Them, Again\";1954;Horror;G;3,5;\"Douglas, Gordon; Hope, Bob\";"
      "\"Whitmore, James; Gwenn, Edmund\";\"Giant \"\"ants\"\".\"\n"
      "Second;1955;Drama;PG;;;;\n",
      "sep=;\r\nTitle;Year;Genre;Rating;Stars;Director;Cast;Description;;\r\n"
      "Them, Again;1954;Horror;G;3,5;\"Douglas, Gordon; Hope, Bob\";"
      "\"Whitmore, James; Gwenn, Edmund\";\"Giant \"\"ants\"\".\";;\r\n"
      "Second;1955;Drama;PG;;;;;;\r\n;;;;;;;;;\r\n;;;;;;;;;\r\n",
      "Name\tRelease Year\tCategory\tCertification\tStar Rating\tDirectors\tStarring\tPlot\n"
      "Them, Again\t1954\tHorror\tG\t3.5\tDouglas, Gordon; Hope, Bob\t"
      "Whitmore, James; Gwenn, Edmund\t\"Giant \"\"ants\"\".\"\nSecond\t1955\tDrama\tPG\n\n",
  };
  // The reference reading is checked value by value first. Otherwise a mistake common to all
  // dialects would go unnoticed, as the loop only compares them with each other.
  const Read expected = ReadCsv(comma);
  ASSERT_EQ(expected.result, SourceRead::kRead) << expected.All();
  ASSERT_EQ(expected.spec.shows.size(), 2u);
  const ShowSpec& show = expected.spec.shows[0];
  EXPECT_EQ(show.title, "Them, Again");
  // Stars are held in tenths: 3.5, or 3,5 in the semicolon tables, becomes 35.
  EXPECT_EQ(show.stars, 35);
  EXPECT_EQ(show.director, "Douglas, Gordon");
  EXPECT_EQ(show.coDirectors, (TextList{"Hope, Bob"}));
  EXPECT_EQ(show.cast, (TextList{"Whitmore, James", "Gwenn, Edmund"}));
  EXPECT_EQ(show.description, "Giant \"ants\".");
  for (const std::string& csv : cases) {
    SCOPED_TRACE(csv);
    const Read read = ReadCsv(csv);
    ASSERT_EQ(read.result, SourceRead::kRead) << read.All();
    // Comparing the JSON text covers the whole spec at once, and a failure shows the differing
    // field readably.
    EXPECT_EQ(CatalogueToJson(read.spec), CatalogueToJson(expected.spec));
  }
}

// The rules are the JSON source's: the same text is converted and warned
// of alike, and only the place in the message differs.
TEST(CsvCatalogue, TextIsConvertedAndTransliteratedAsJsonDoesIt) {
  // Three kinds of conversion in one title: a letter followed by a combining accent, a dash
  // outside ASCII, and Cyrillic letters.
  const std::string title = "Cafe\xCC\x81 \xE2\x80\x94 \xD0\x9C\xD0\xB8\xD1\x80";  // e + U+0301
  const Read csv =
      ReadCsv("title,year,genre,rating,cast\n" + title + ",1,Drama,G,Bj\xC3\xB6rk\n", true);
  BuildReport report;
  CatalogueSpec spec;
  ASSERT_EQ(CatalogueFromJson("{\"shows\": [{\"title\": \"" + title +
                                  "\", \"year\": 1, \"genre\": \"Drama\", \"rating\": \"G\", "
                                  "\"cast\": [\"Bj\xC3\xB6rk\"]}]}",
                              spec, report, SourceOptions{true}),
            SourceRead::kRead);
  ASSERT_EQ(csv.result, SourceRead::kRead) << csv.All();
  EXPECT_EQ(CatalogueToJson(csv.spec), CatalogueToJson(spec));
  const std::vector<std::string> json = report.WarningLines();
  // The counts are asserted before the lists are indexed: one warning for the title and one for
  // the cast name.
  ASSERT_EQ(csv.warnings.size(), json.size());
  ASSERT_EQ(json.size(), 2u);
  const std::string shown = "\"" + title + "\"";  // as written
  // The JSON line's own place is cut off: from "field" on, the text after the next ": " is the
  // message proper, and it must follow the CSV's place word for word.
  EXPECT_EQ(csv.warnings[0], "line 2 " + shown + ", column \"title\": " +
                                 json[0].substr(json[0].find(": ", json[0].find("field")) + 2));
  // Here the place alone is compared, up to the first colon. That works because neither the title
  // nor the name contains one.
  EXPECT_EQ(csv.warnings[1].substr(0, csv.warnings[1].find(':')),
            "line 2 " + shown + ", column \"cast\", value 1 \"Bj\xC3\xB6rk\"");
}

TEST(CsvCatalogue, EveryRefusalNamesItsLineColumnAndValue) {
  // The result tells two failures apart: kRefused when the table could be split into cells but a
  // heading or value is not acceptable, kNotJson when the text is no proper table, in which case a
  // single refusal gives the spot.
  struct Case {
    std::string csv;
    SourceRead result;
    std::vector<std::string> refusals;
  };
  // These headings are other accepted names for the columns, and the refusals quote them as the
  // file spells them, "Year" and not "year".
  const std::string head = "Name,Year,Genre,Rating,Stars,Directors,Actors,Plot\n";
  // Columns in a place are counted in characters from 1: in "Title,Genre,Rating,Film" the heading
  // Film starts at 20, and in the row with the stray text the y after the closing quote is
  // character 19.
  const Case cases[] = {
      {head + "Them!,19x4,Horror,G,,,,\n",
       SourceRead::kRefused,
       {"line 2 \"Them!\", column \"Year\" \"19x4\": must be a whole number"}},
      // The row's cells stand on the lines where they start.
      {head + "\"Two\nLines\",1954,Sci-Fi,G,4.05,,,\n",
       SourceRead::kRefused,
       {"line 2 \"Two<U+000A>Lines\", column \"Name\": character \"<U+000A>\" "
        "(U+000A) at 4 is a control character, which no text holds; --transliterate has no form "
        "for character \"<U+000A>\" (U+000A) at 4",
        "line 3 \"Two<U+000A>Lines\", column \"Genre\": unknown genre \"Sci-Fi\": one of "
        "\"Science Fiction\", \"Fantasy\", \"Adventure\", \"Thriller\", \"Horror\", \"Drama\", "
        "\"Suspense\", \"Comedy\", \"Mystery\", \"Adult\", \"Musical\", \"Western\", \"Romance\", "
        "\"Monster\", \"Giant Monster\", \"Spy\", \"Action\", \"Documentary\", or a number 0 to "
        "255",
        "line 3 \"Two<U+000A>Lines\", column \"Stars\" \"4.05\": 4.05 is not a whole number of "
        "tenths"}},
      // Co-director n of the director cell is its value n + 1.
      {head + "A,1,Drama,G,,\"Lang, Fritz; Ulmer, Edgar; Ren\xC3\xA9\",\"Ok; K\xC3\xB6r\",\n",
       SourceRead::kRefused,
       {"line 2 \"A\", column \"Directors\", value 3 \"Ren\xC3\xA9\": character \"\xC3\xA9\" "
        "(U+00E9) at 4 is not ASCII, which names and descriptions hold only; --transliterate "
        "would write \"Rene\"",
        "line 2 \"A\", column \"Actors\", value 2 \"K\xC3\xB6r\": character \"\xC3\xB6\" (U+00F6) "
        "at 2 is not ASCII, which names and descriptions hold only; --transliterate would write "
        "\"Kor\""}},
      {head + "A,,Drama,,,,,\n",
       SourceRead::kRefused,
       {"line 2 \"A\", column \"Year\": missing", "line 2 \"A\", column \"Rating\": missing"}},
      {"Title,Genre,Rating,Film\nA,Drama,G,B\n",
       SourceRead::kRefused,
       {"line 1, column 20: column \"Film\" is \"title\" again, which column 1 \"Title\" holds",
        "line 1: no column holds the films' year, which every film needs (its heading is one of "
        "\"year\", \"Release Year\", \"Year Released\")"}},
      {head + "A,1,Drama,G,,,,\nB,2,Drama,G,,,,\"x\"y\n",
       SourceRead::kNotJson,
       {"line 3, column 19: text after the quote that ends the cell: a quote inside a quoted "
        "cell is written twice"}},
      {head + "A,1,Drama,G,,,,,extra\n",
       SourceRead::kNotJson,
       {"line 2, column 17: a row with more cells than the header's 8 headings"}},
      {"", SourceRead::kNotJson, {"line 1, column 1: empty: the first row must name the columns"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.csv);
    const Read read = ReadCsv(c.csv);
    EXPECT_EQ(read.result, c.result);
    // The whole list is compared, so an additional refusal or a changed order fails as well.
    EXPECT_EQ(read.refusals, c.refusals);
  }
}

// The build's own notes, made once the table is read, name the cell's line
// too.
TEST(CsvCatalogue, TheBuildsNotesNameTheLineTheCellStandsOn) {
  CatalogueSpec spec;
  BuildReport report;
  ASSERT_EQ(CatalogueFromCsv("Notes,title,year,genre,rating\n\"two\nlines\",A,1,200,G\n", "", spec,
                             report),
            SourceRead::kRead);
  CatalogueImage image;
  // The report filled by the reading is passed on to the build. It has to be the same object:
  // through it the build's note about film data finds its way back to a line and column of the
  // table.
  ASSERT_TRUE(BuildCatalogue(spec, image, report));
  const std::vector<std::string> warnings = report.WarningLines();
  // The first warning is the reader's, for the unknown column "Notes"; the second is the build's.
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_EQ(warnings[1],
            "line 3 \"A\", column \"genre\": genre 200 is beyond the genre table (0 to 17) and "
            "shown as \"Unknown\"");
}

TEST(CsvCatalogue, RefusalsAreListedUpToABoundAndTooManyRowsAreCounted) {
  std::string csv = "title,year,genre,rating\n";
  // Rows 0 to 59 have a year that is no number and the rest are well formed, so beyond those 60
  // refusals only the number of rows adds one, 61 in all.
  for (int i = 0; i < 65537; ++i)
    csv += "T" + std::to_string(i) + (i < 60 ? ",x" : ",1") + ",0,0\n";
  const Read read = ReadCsv(csv);
  EXPECT_EQ(read.result, SourceRead::kRefused);
  // Fifty refusals are listed and one closing line counts the others.
  ASSERT_EQ(read.refusals.size(), 51u);
  EXPECT_EQ(read.refusals[0], "line 2 \"T0\", column \"year\" \"x\": must be a whole number");
  // Ten more years, and the count of the rows.
  EXPECT_EQ(read.refusals[50], "and 11 more refusals");
}

TEST(CsvCatalogue, AnUnknownColumnIsAWarningAndItsCellsAreNotRead) {
  // The unread cell contains a line break inside quotes. It must still be parsed as one cell, or
  // its second half would start a row of its own. The second film has no such cell at all.
  const Read read = ReadCsv("title,year,genre,rating,Colour\nA,1,Drama,G,\"B\nW\"\nB,2,Drama,G\n");
  ASSERT_EQ(read.result, SourceRead::kRead) << read.All();
  EXPECT_EQ(read.warnings,
            std::vector<std::string>{"line 1, column 25: unknown column \"Colour\": its cells "
                                     "are not read"});
  ASSERT_EQ(read.spec.shows.size(), 2u);
  EXPECT_EQ(read.spec.shows[1].title, "B");
}

TEST(CsvCatalogue, ANamedEncodingIsReadAndAnUnknownOneRefused) {
  // The byte 0xE9 is an accented e in windows-1252. In UTF-8 it would open a longer sequence,
  // which the comma after it cannot continue.
  const std::string csv = "title,year,genre,rating\nCaf\xE9,1,Drama,G\n";
  const Read plain = ReadCsv(csv);
  EXPECT_EQ(plain.result, SourceRead::kNotJson);
  ASSERT_EQ(plain.refusals.size(), 1u);
  EXPECT_TRUE(plain.refusals[0].starts_with("line 2, column 4: not UTF-8 (byte 0xE9)"))
      << plain.refusals[0];
  const Read western = ReadCsv(csv, false, "windows-1252");
  ASSERT_EQ(western.result, SourceRead::kRead) << western.All();
  // One byte in, another out: the text is converted to the catalogue's own character code, not
  // copied.
  EXPECT_EQ(western.spec.shows[0].title, "Caf\x82");
  const Read unknown = ReadCsv(csv, false, "no-such-encoding");
  EXPECT_EQ(unknown.result, SourceRead::kNotJson);
  EXPECT_EQ(unknown.refusals.size(), 1u);
}

// The README lists the column names of the one table the header is matched
// against, so that the documents say what build takes.
TEST(CsvCatalogue, TheReadmeListsEveryColumnName) {
  const std::string readme =
      test::ReadBytes(std::filesystem::path(VELMORA_SOURCE_DIR) / "README.md");
  const size_t from = readme.find("## From a spreadsheet");
  ASSERT_NE(from, std::string::npos);
  // If no further heading follows, find returns npos and the count becomes huge; substr then stops
  // at the end of the text, so a last section works too.
  const std::string section = readme.substr(from, readme.find("\n## ", from + 1) - from);
  // Names wrapped onto the next line are joined again.
  std::string joined;
  // A line break and the indentation after it become one blank, so a list wrapped in the README
  // reads as a single line and can be searched for whole.
  for (size_t i = 0; i < section.size(); ++i) {
    if (section[i] != '\n') {
      joined += section[i];
      continue;
    }
    joined += ' ';
    while (i + 1 < section.size() && section[i + 1] == ' ') ++i;
  }
  // The check runs from the table to the README: a name added to the table fails until it is
  // documented, while additional text in the README goes unnoticed.
  for (const CsvFieldNames& names : CsvFieldTable()) {
    std::string line = "    " + std::string(names.key) + ":";
    for (size_t i = 0; i < names.also.size(); ++i)
      line += std::string(i == 0 ? " " : ", ") + std::string(names.also[i]);
    // The four blanks of indentation are dropped from the search text because the joining above
    // has reduced them to one. For the year the text sought is "year: Release Year, Year
    // Released", in the table's order.
    EXPECT_NE(joined.find(line.substr(4)), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace velmora
