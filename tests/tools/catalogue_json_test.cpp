// SPDX-License-Identifier: MIT
// The JSON form: what dump writes, build reads back; what build cannot take
// is refused with the show and field named; the demo sources survive build
// then dump unchanged.
#include "tools/json/catalogue_json.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "store/open_catalogue.h"
#include "store/records.h"
#include "tool_fixture.h"
#include "tools/encode/text_encoding.h"
#include "tools/json/json_number.h"
#include "tools/reading/catalogue_reading.h"

namespace velmora {
namespace {

// The outcome of one reading, with its messages already turned into text so that tests can compare
// whole lines. The result starts as kRefused, so a Read that was not filled in does not pass for a
// source that was read.
struct Read {
  SourceRead result = SourceRead::kRefused;
  CatalogueSpec spec;
  std::vector<std::string> refusals;
  std::vector<std::string> warnings;
  // Joins the refusals and then the warnings, one to a line, as the text of a failed assertion.
  // The "warning: " prefix tells the two kinds apart once they stand in one string.
  std::string All() const {
    std::string all;
    for (const std::string& line : refusals) all += line + "\n";
    for (const std::string& line : warnings) all += "warning: " + line + "\n";
    return all;
  }
};

// Runs CatalogueFromJson with a new spec and a new report per call, so a test that assigns to the
// same Read again carries nothing over from its last source. The report is local, so its lines are
// copied out before it goes. They are the report's own listing, which is cut off with a closing
// "and N more" line when there are too many.
Read ReadJson(std::string_view json, bool transliterate = false) {
  Read r;
  BuildReport report;
  r.result = CatalogueFromJson(json, r.spec, report, SourceOptions{transliterate});
  r.refusals = report.RefusalLines();
  r.warnings = report.WarningLines();
  return r;
}

// In memory a title holds code page 437 bytes, in the JSON it is UTF-8: the é of the second title
// is the byte 0x82 in the spec and the pair 0xC3 0xA9 in the text. Both sides are checked, since a
// fault made the same way in both directions would still read back the same.
TEST(CatalogueJson, WhatIsWrittenReadsBackTheSame) {
  const CatalogueSpec spec = test::SmallCatalogue();
  const std::string json = CatalogueToJson(spec);
  Read back = ReadJson(json);
  ASSERT_EQ(back.result, SourceRead::kRead) << back.All();
  // Comparing the two texts covers the fields the writer puts out without naming them one by one.
  // A field that the writer dropped would be absent from both, so the lines below look for some
  // values directly.
  EXPECT_EQ(CatalogueToJson(back.spec), json);
  EXPECT_EQ(back.spec.shows[1].title, "Th\x82me");
  EXPECT_NE(json.find("\"title\": \"Th\xC3\xA9me\""), std::string::npos);
  // The comma belongs to the search text: it ends the number, so 3.5 is not found inside a longer
  // one such as 3.55. The 4.0 below shows that whole star counts keep their decimal.
  EXPECT_NE(json.find("\"stars\": 3.5,"), std::string::npos);
  EXPECT_NE(json.find("\"stars\": 4.0,"), std::string::npos);
  EXPECT_NE(json.find("\"genre\": \"Documentary\""), std::string::npos);
  EXPECT_NE(json.find("\"rating\": \"DTV\""), std::string::npos);
}

TEST(CatalogueJson, OnlyTitleYearGenreAndRatingAreRequired) {
  Read r =
      ReadJson(R"({"shows": [{"title": "T", "year": 1999, "genre": "Spy", "rating": "EMPTY"}]})");
  ASSERT_EQ(r.result, SourceRead::kRead) << r.All();
  ASSERT_EQ(r.spec.shows.size(), 1u);
  const ShowSpec& s = r.spec.shows[0];
  // A name stands for its place in the genre table counted from 0: "Science Fiction" is 0, "Drama"
  // 5 and "Spy" 15. In the same way "EMPTY", first in the rating table, gives the 0 on the next
  // line.
  EXPECT_EQ(s.genre, 15);
  EXPECT_EQ(s.rating, 0);
  EXPECT_TRUE(s.altTitles.empty() && s.cast.empty() && s.director.empty() && s.description.empty());
  EXPECT_EQ(s.stars, 0);
  EXPECT_EQ(s.runtime, 0);

  // A whole number is one however it is written.
  r = ReadJson(R"({"shows": [{"title": "T", "year": 1.999e3, "genre": 15.0, "rating": 0,)"
               R"( "runtime": 90.0}]})");
  ASSERT_EQ(r.result, SourceRead::kRead) << r.All();
  EXPECT_EQ(r.spec.shows[0].year, 1999);
  EXPECT_EQ(r.spec.shows[0].genre, 15);
  EXPECT_EQ(r.spec.shows[0].runtime, 90);
  r = ReadJson(R"({"shows": [{"title": "T", "year": 19990000e-4, "genre": 150000000000e-10,)"
               R"( "rating": 0e-999999, "runtime": 0.9000000000000000000000e2}]})");
  // The exponents cancel against the zeros: 19990000e-4 is 1999 and 150000000000e-10 is 15. Zero
  // stays zero under the exponent of -999999, and the many zeros behind 0.9 add nothing to the 90
  // that e2 makes of it.
  ASSERT_EQ(r.result, SourceRead::kRead) << r.All();
  EXPECT_EQ(r.spec.shows[0].year, 1999);
  EXPECT_EQ(r.spec.shows[0].genre, 15);
  EXPECT_EQ(r.spec.shows[0].runtime, 90);
}

// Wholeness is the number's as written, not its double's: a double rounds
// a fraction far enough below 1 to nothing.
TEST(CatalogueJson, ANumberThatOnlyRoundsToAWholeOneIsRefused) {
  // One number put in place of a field's value in an otherwise sound film, and the start of the
  // reason expected for its refusal.
  struct Case {
    const char* field;
    const char* number;
    const char* reason;
  };
  // As doubles these would pass: 1e-400 is too small for one and becomes 0, and the others round
  // to 1956, 90 or 2. Genre and rating also take names, so their refusal begins "must be one of"
  // and goes on with the list, where year and runtime ask for a whole number.
  const Case cases[] = {
      {"year", "1956.00000000000000000001", "must be a whole number"},
      {"year", "1e-400", "must be a whole number"},
      {"year", "-1e-400", "must be a whole number"},
      {"year", "19560000000000000000001e-19", "must be a whole number"},
      {"runtime", "90.0000000000000000001", "must be a whole number"},
      {"genre", "2.0000000000000000001", "must be one of"},
      {"rating", "1e-400", "must be one of"},
  };
  for (const Case& c : cases) {
    std::string film = R"({"title": "T", "year": 1, "genre": 0, "rating": 0, "runtime": 0})";
    const std::string key = std::string("\"") + c.field + "\": ";
    // The old value runs from behind the key to the next comma or closing brace; runtime stands
    // last, so its value ends at the brace. A field named in a case has to be in the film text
    // above, or find gives npos and the sum wraps round to a place near the start.
    const size_t at = film.find(key) + key.size();
    film.replace(at, film.find_first_of(",}", at) - at, c.number);
    Read r = ReadJson(R"({"shows": [)" + film + "]}");
    EXPECT_EQ(r.result, SourceRead::kRefused) << film;
    // Exactly one refusal is wanted: the number is refused for its form, and no second complaint
    // about its range follows.
    ASSERT_EQ(r.refusals.size(), 1u) << film << "\n" << r.All();
    EXPECT_NE(r.refusals[0].find(std::string("field \"") + c.field + "\": " + c.reason),
              std::string::npos)
        << r.refusals[0];
  }
}

// WholeAsWritten works on the characters of a number. Trailing zeros and the exponent are weighed
// against each other: 19560e-1 is 1956 and 100e-2 is 1, while 120e-2 is 1.2 and 1.9561e3 is
// 1956.1. The longest exponents here are beyond a signed 64-bit integer, so an answer that first
// converted the exponent to one would fail.
TEST(JsonNumber, WholenessIsDecidedFromTheText) {
  const char* whole[] = {"0",
                         "-0",
                         "1956",
                         "1956.000",
                         "1.956e3",
                         "1.956E+3",
                         "19560e-1",
                         "0.0e-99999999999999999999",
                         "100e-2",
                         "-7.50e1",
                         "1e99999999999999999999"};
  // Besides true fractions this holds texts that are not JSON numbers, such as the empty text, a
  // lone minus, "1." and "1e+". They count as not whole, even where a laxer reader would take the
  // value for a whole one, as with "1.".
  const char* notWhole[] = {"1956.5",   "1956.00000000000000000001",
                            "1e-400",   "120e-2",
                            "0.1",      "5e-1",
                            "1.9561e3", "",
                            "-",        "1.",
                            ".5",       "1e",
                            "1e+",      "1x",
                            "01.5"};
  for (const char* t : whole) EXPECT_TRUE(WholeAsWritten(t)) << t;
  for (const char* t : notWhole) EXPECT_FALSE(WholeAsWritten(t)) << t;
}

// Each case has a single fault in the second of two films and gives the refusal expected for it,
// with the film's number, its title, the field and, in a list, the entry.
TEST(CatalogueJson, RefusesWhatCannotBeStored) {
  struct Case {
    std::string show;  // the fields of the second film
    std::string message;
  };
  // A complete film to which a case appends one more field. Cases about the title, year, genre or
  // rating write their film out in full, as a second value under the same key would be refused as
  // a duplicate as well.
  const std::string base = R"("title": "Two", "year": 1970, "genre": "Drama", "rating": "R")";
  // The tail shared by the genre refusals, whether they begin "unknown genre", "256 is not" or
  // "must be". It lists the table in code order, so a genre added to the table has to be added
  // here too.
  const std::string genres =
      "one of \"Science Fiction\", \"Fantasy\", \"Adventure\", \"Thriller\", \"Horror\", "
      "\"Drama\", \"Suspense\", \"Comedy\", \"Mystery\", \"Adult\", \"Musical\", \"Western\", "
      "\"Romance\", \"Monster\", \"Giant Monster\", \"Spy\", \"Action\", \"Documentary\", or a "
      "number 0 to 255";
  const std::string ratings =
      "one of \"EMPTY\", \"Unknown\", \"G\", \"PG\", \"PG-13\", \"R\", \"NC-17\", \"X\", \"NR\", "
      "\"TVM\", \"MFC\", \"DTV\", or a number 0 to 255";
  const Case cases[] = {
      {R"("year": 1970, "genre": "Drama", "rating": "R")", "film 2 \"\": field \"title\": missing"},
      {R"("title": "A\u001bB", "year": 1970, "genre": "Drama", "rating": "R")",
       "film 2 \"A<U+001B>B\": field \"title\": character \"<U+001B>\" (U+001B) at 2 is a "
       "control character, which no text holds; --transliterate has no form for character "
       "\"<U+001B>\" (U+001B) at 2"},
      {base + R"(, "description": "one\ttwo\nthree")",
       "film 2 \"Two\": field \"description\": character \"<U+0009>\" (U+0009) at 4 is a control "
       "character, which no text holds; 1 more cannot be held either; --transliterate has no "
       "form for character \"<U+0009>\" (U+0009) at 4"},
      {R"("title": 7, "year": 1970, "genre": "Drama", "rating": "R")",
       "film 2 \"\": field \"title\": must be a string"},
      {R"("title": "Two", "year": 65536, "genre": "Drama", "rating": "R")",
       "film 2 \"Two\": field \"year\": 65536 is not 0 to 65535"},
      {R"("title": "Two", "year": -1, "genre": "Drama", "rating": "R")",
       "film 2 \"Two\": field \"year\": -1 is not 0 to 65535"},
      {R"("title": "Two", "year": 1970.5, "genre": "Drama", "rating": "R")",
       "film 2 \"Two\": field \"year\": must be a whole number"},
      {R"("title": "Two", "year": 1970, "genre": "Space Opera", "rating": "R")",
       "film 2 \"Two\": field \"genre\": unknown genre \"Space Opera\": " + genres},
      {R"("title": "Two", "year": 1970, "genre": "drama", "rating": "R")",
       "film 2 \"Two\": field \"genre\": unknown genre \"drama\": " + genres},
      {R"("title": "Two", "year": 1970, "genre": 256, "rating": "R")",
       "film 2 \"Two\": field \"genre\": 256 is not " + genres},
      {R"("title": "Two", "year": 1970, "genre": -1, "rating": "R")",
       "film 2 \"Two\": field \"genre\": -1 is not " + genres},
      {R"("title": "Two", "year": 1970, "genre": 2.5, "rating": "R")",
       "film 2 \"Two\": field \"genre\": must be " + genres},
      {R"("title": "Two", "year": 1970, "genre": "Drama", "rating": "PG-15")",
       "film 2 \"Two\": field \"rating\": unknown rating \"PG-15\": " + ratings},
      {base + R"(, "stars": 3.55)",
       "film 2 \"Two\": field \"stars\": 3.55 is not a whole number of tenths"},
      {base + R"(, "stars": -0.5)", "film 2 \"Two\": field \"stars\": -0.5 is not 0.0 to 25.5"},
      {base + R"(, "stars": 25.6)", "film 2 \"Two\": field \"stars\": 25.6 is not 0.0 to 25.5"},
      {base + R"(, "runtime": 256)", "film 2 \"Two\": field \"runtime\": 256 is not 0 to 255"},
      {base + R"(, "runtime": 1e3)", "film 2 \"Two\": field \"runtime\": 1000.0 is not 0 to 255"},
      {base + R"(, "runtime": 18446744073709551616)",
       "film 2 \"Two\": field \"runtime\": 1.8446744073709552e+19 is not 0 to 255"},
      {base + R"(, "cast": ["A, B", 3])",
       "film 2 \"Two\": field \"cast\", entry 2: must be a string"},
      {base + R"(, "cast": "A, B")", "film 2 \"Two\": field \"cast\": must be an array of strings"},
      {base + R"(, "director": "Caf\u20ac")",
       "film 2 \"Two\": field \"director\": character \"\xE2\x82\xAC\" (U+20AC) at 4 is not ASCII, "
       "which names and descriptions hold only; --transliterate has no form for character "
       "\"\xE2\x82\xAC\" (U+20AC) at 4"},
      {base + R"(, "altTitles": ["\ud83d\ude80"])",
       "film 2 \"Two\": field \"altTitles\", entry 1: character \"\xF0\x9F\x9A\x80\" (U+1F680) at "
       "1 "
       "has no code page 437 form; --transliterate has no form for character "
       "\"\xF0\x9F\x9A\x80\" (U+1F680) at 1"},
      {base + R"(, "altTitles": ["a", "b", "c"])",
       "film 2 \"Two\": field \"altTitles\": 3 alternate titles, at most 2 fit"},
      {base + R"(, "altTitles": ["a", null])",
       "film 2 \"Two\": field \"altTitles\", entry 2: null stands only for a missing first "
       "alternate before a second"},
      {base + R"(, "alt_titles": [])",
       "film 2 \"Two\": field \"alt_titles\": unknown field (a film has title, altTitles, year, "
       "genre, rating, stars, runtime, director, coDirectors, cast and description)"},
      {base + R"(, "coDirectors": ["Wise, Robert"])",
       "film 2 \"Two\": field \"coDirectors\": co-directors without a director: the first is "
       "named in \"director\""},
      {base + R"(, "director": "", "coDirectors": ["Wise, Robert"])",
       "film 2 \"Two\": field \"coDirectors\": co-directors without a director"},
      {base + R"(, "\u001b[2J": 1)", "film 2 \"Two\": field \"\\u001b[2J\": unknown field (a film"},
      {R"("title": "Two", "year": 1970, "genre": "\u009b2J", "rating": "R")",
       "film 2 \"Two\": field \"genre\": unknown genre \"<U+009B>2J\": one of"},
      {base + R"(, "\u009b2J": 1)", "film 2 \"Two\": field \"<U+009B>2J\": unknown field"},
  };
  for (const Case& c : cases) {
    // The sound film in front makes the faulty one number 2, so a count that started from 0, or
    // did not move on, would show in the message.
    const std::string json = R"({"shows": [{"title": "One", "year": 1960, "genre": "Horror",)"
                             R"( "rating": "G"}, {)" +
                             c.show + "}]}";
    Read r = ReadJson(json);
    EXPECT_EQ(r.result, SourceRead::kRefused) << c.show;
    // Asserted and not just expected, because the next line reads the first refusal. It also holds
    // the reader to one refusal per fault, without others that follow from it.
    ASSERT_EQ(r.refusals.size(), 1u) << c.show << "\n" << r.All();
    // Only the beginning is compared, up to the length of the case's text. That lets a case stop
    // before a long list, as those ending in "unknown field" or "one of" do.
    EXPECT_EQ(r.refusals[0].substr(0, c.message.size()), c.message) << c.show;
  }
}

// Faults of the catalogue object itself, which are refused without a film's name. An empty string
// in "unlinkedActors" is let through, so in that case the unknown field is the only refusal.
TEST(CatalogueJson, RefusesACatalogueOfTheWrongShape) {
  const std::pair<const char*, const char*> cases[] = {
      {"[]", "the catalogue must be a JSON object"},
      {"{}", "field \"shows\": missing"},
      {R"({"shows": {}})", "field \"shows\": must be an array of objects"},
      {R"({"shows": [1]})", "field \"shows\", entry 1: must be an object"},
      {R"({"shows": [], "unlinkedActors": [""], "extra": 1})",
       "field \"extra\": unknown field (a catalogue has shows, unlinkedTitles, unlinkedActors and "
       "unlinkedDirectors)"},
      {R"({"shows": [], "unlinkedTitles": "x"})",
       "field \"unlinkedTitles\": must be an array of strings"},
  };
  for (const auto& [json, message] : cases) {
    Read r = ReadJson(json);
    EXPECT_EQ(r.result, SourceRead::kRefused) << json;
    // Here the whole list is compared, so these messages have to be complete, and a second refusal
    // fails the test.
    EXPECT_EQ(r.refusals, std::vector<std::string>{message}) << json;
  }
}

// A source that is not JSON is refused in one line with the place of the
// fault, never by an exception.
TEST(CatalogueJson, ParseProblemsGiveTheLineAndColumn) {
  // The sources are std::string because some hold NUL bytes: a C string would end at the first of
  // them and the rest would not be tested. Columns count characters: in the source with é and then
  // 0xFF the bad byte is the fifteenth byte but at column 14. In the last source the object is
  // level 1 and the bracket at column 8 level 2, so the bracket at column 39 opens level 33, one
  // more than is allowed.
  const std::pair<std::string, std::string> cases[] = {
      {"", "empty"},
      {" \n\t\r\n", "empty"},
      {"{\"shows\": [\n  {\"year\": 1e400}]}",
       "line 2, column 12: not valid JSON: number overflow parsing '1e400'"},
      {"{\"shows\": [\n  {\"year\": -1e400}]}",
       "line 2, column 12: not valid JSON: number overflow parsing '-1e400'"},
      {"{\"shows\": [\n",
       "line 2, column 1: not valid JSON: syntax error while parsing value - "
       "unexpected end of input; expected '[', '{', or a literal"},
      {"{\"shows\": []}" + std::string(1, '\0') + "{\"shows\": [1]}",
       "line 1, column 14: not valid JSON: bytes after the end of the document"},
      {"{\"shows\": []}\n" + std::string(1, '\0'),
       "line 2, column 1: not valid JSON: bytes after the end of the document"},
      {"{\"shows\": []} []",
       "line 1, column 15: not valid JSON: syntax error while parsing value - "
       "unexpected '['; expected end of input"},
      {"{\"shows\": [" + std::string(1, '\0') + "]}",
       "line 1, column 12: not valid JSON: a NUL byte inside the document"},
      {"{\"shows\": [\"\xC3\xA9\xFF\"]}",
       "line 1, column 14: not valid JSON: syntax error while "
       "parsing value - invalid string: ill-formed UTF-8 byte"},
      {"{\"s\xC3\xA9\": [" + std::string(40, '[') + std::string(40, ']') + "]}",
       "line 1, column 39: not valid JSON for a catalogue: nested deeper than 32 levels"},
  };
  for (const auto& [json, message] : cases) {
    Read r = ReadJson(json);
    // A source that does not parse has a result of its own, apart from kRefused, which is for
    // valid JSON that makes no catalogue.
    EXPECT_EQ(r.result, SourceRead::kNotJson) << json;
    ASSERT_EQ(r.refusals.size(), 1u) << json;
    EXPECT_EQ(r.refusals[0].substr(0, message.size()), message) << json;
  }
  // A string with no end is quoted from the source only in part.
  Read r = ReadJson("{\"shows\": [\"" + std::string(100000, 'x'));
  ASSERT_EQ(r.refusals.size(), 1u);
  // The source is over 100000 bytes long. The bound shows that the parser's message, which quotes
  // the text it was reading, is cut before it gets into the refusal.
  EXPECT_LT(r.refusals[0].size(), 200u);
}

TEST(CatalogueJson, ADuplicateKeyIsRefusedWithItsPlace) {
  Read r = ReadJson(
      "{\"shows\": [{\"title\": \"T\", \"year\": 1, \"genre\": 0, \"rating\": 0},\n"
      "  {\"title\": \"\\u00c9t\\u00e9\", \"year\": 1, \"year\": 2, \"genre\": 0, "
      "\"rating\": 0, \"cast\": [{\"a\": 1, \"a\": 2}]}]}");
  EXPECT_EQ(r.result, SourceRead::kRefused);
  EXPECT_EQ(r.refusals,
            (std::vector<std::string>{
                "film 2 \"\xC3\x89t\xC3\xA9\": field \"year\": duplicate key \"year\" "
                "at line 2, column 41",
                "film 2 \"\xC3\x89t\xC3\xA9\": field \"cast\", entry 1: duplicate key "
                "\"a\" at line 2, column 95",
                "film 2 \"\xC3\x89t\xC3\xA9\": field \"cast\", entry 1: must be a string",
            }))
      << r.All();
  // Within a film that is no object, as everywhere.
  r = ReadJson(R"({"shows": [[{"a": 1, "a": 2}]]})");
  // The entry is an array, so no film is read from it, yet its contents are still searched for
  // repeated keys. The duplicate is reported under the film's number with an empty name, behind
  // the refusal of the entry's kind.
  EXPECT_EQ(r.refusals, (std::vector<std::string>{
                            "field \"shows\", entry 1: must be an object",
                            "film 1 \"\": duplicate key \"a\" at line 1, column 22",
                        }))
      << r.All();
  // Inside values that nothing reads but their kind, at any depth; the same
  // key in two objects side by side is none.
  r = ReadJson(R"({"shows": [{"title": "T", "year": 1, "genre": 0, "rating": 0,
    "x": [{"k": 1}, {"k": 1, "j": {"z": [{"y": 1, "y": 2}]}, "k": 2}], "title": {"a": [], "a": 1}}],
    "extra": {"e": {"g": 1, "g": 2}}})");
  // Within the film the duplicates come in the order of their places: "y" at column 51 before "k"
  // at column 62, though "y" lies deeper. The "k" of the first object in the list does not count
  // against the second object. The later "title" replaces "T", and as it is an object the film is
  // named "" throughout.
  EXPECT_EQ(
      r.refusals,
      (std::vector<std::string>{
          "field \"extra\": duplicate key \"g\" at line 3, column 29",
          "field \"extra\": unknown field (a catalogue has shows, unlinkedTitles, "
          "unlinkedActors and unlinkedDirectors)",
          "film 1 \"\": field \"x\", entry 2: duplicate key \"y\" at line 2, column 51",
          "film 1 \"\": field \"x\", entry 2: duplicate key \"k\" at line 2, column 62",
          "film 1 \"\": field \"title\": duplicate key \"title\" at line 2, column 72",
          "film 1 \"\": field \"title\": duplicate key \"a\" at line 2, column 91",
          "film 1 \"\": field \"x\": unknown field (a film has title, altTitles, year, genre, "
          "rating, stars, runtime, director, coDirectors, cast and description)",
          "film 1 \"\": field \"title\": must be a string",
      }))
      << r.All();
  // Fields of other names are refused in the order of their names, each
  // once, a repeated one also as a duplicate.
  r = ReadJson(R"({"zz": 1, "shows": [{"zeta": [1], "title": "T", "alpha": {"b": 1}, "year": 1,
    "genre": 0, "rating": 0, "zeta": 2, "Zeta": 3}], "aa": {}})");
  const std::string film =
      " (a film has title, altTitles, year, genre, rating, stars, runtime, "
      "director, coDirectors, cast and description)";
  const std::string catalogue =
      " (a catalogue has shows, unlinkedTitles, unlinkedActors and unlinkedDirectors)";
  // The order of names is that of their bytes, in which capitals come before small letters:
  // "Zeta", "alpha", "zeta". The repeated "zeta" gives one duplicate and one unknown field, not
  // two unknown ones.
  EXPECT_EQ(r.refusals, (std::vector<std::string>{
                            "field \"aa\": unknown field" + catalogue,
                            "field \"zz\": unknown field" + catalogue,
                            "film 1 \"T\": field \"zeta\": duplicate key \"zeta\" at line 2, "
                            "column 30",
                            "film 1 \"T\": field \"Zeta\": unknown field" + film,
                            "film 1 \"T\": field \"alpha\": unknown field" + film,
                            "film 1 \"T\": field \"zeta\": unknown field" + film,
                        }))
      << r.All();
  // The last "shows" would win, and the films of the first are never read:
  // their duplicate keys are refused all the same.
  r = ReadJson(R"({"shows": [{"title": "T", "title": "U"}], "shows": []})");
  // The catalogue's own duplicate comes first although it stands later in the line, at column 43
  // against 27: refusals are grouped by what they belong to before they are ordered by place.
  EXPECT_EQ(r.refusals,
            (std::vector<std::string>{
                "field \"shows\": duplicate key \"shows\" at line 1, column 43",
                "film 1 \"\": field \"title\": duplicate key \"title\" at line 1, column 27",
            }))
      << r.All();
}

// The films and the unlinked lists are read as the source is parsed, not
// kept in its document: what each element is and where it stands is kept
// all the same, in refusals that come in the order of a whole reading (the
// catalogue's own first, then the films', then the lists').
TEST(CatalogueJson, FilmsAndListsReadAsTheyComeKeepTheirPlaces) {
  Read r = ReadJson(R"({"unlinkedTitles": ["ok", 5, {"a": 1, "a": 2}, "fine"],
    "shows": [{"title": "One", "year": 1, "genre": "Drama", "rating": "G"}, 7,
              {"title": "Three", "year": 1, "genre": "Drama", "rating": "G", "cast": ["A, B", 2]}],
    "extra": 1})");
  EXPECT_EQ(r.result, SourceRead::kRefused);
  // The 7 between the films is refused but keeps its number, so the film behind it is film 3. The
  // two refusals of entry 3 stand far apart: its duplicate key comes with the catalogue's own
  // problems, its wrong kind with those of the list at the end.
  EXPECT_EQ(r.refusals,
            (std::vector<std::string>{
                "field \"unlinkedTitles\", entry 3: duplicate key \"a\" at line 1, column 39",
                "field \"extra\": unknown field (a catalogue has shows, unlinkedTitles, "
                "unlinkedActors and unlinkedDirectors)",
                "field \"shows\", entry 2: must be an object",
                "film 3 \"Three\": field \"cast\", entry 2: must be a string",
                "field \"unlinkedTitles\", entry 2: must be a string",
                "field \"unlinkedTitles\", entry 3: must be a string",
            }))
      << r.All();
  // A sound source gives every film and entry in order.
  r = ReadJson(R"({"unlinkedActors": ["Doe, Jo", ""], "shows": [
    {"title": "One", "year": 1, "genre": "Drama", "rating": "G"},
    {"title": "Two", "year": 2, "genre": "Drama", "rating": "G"}]})");
  ASSERT_EQ(r.result, SourceRead::kRead) << r.All();
  ASSERT_EQ(r.spec.shows.size(), 2u);
  EXPECT_EQ(r.spec.shows[1].title, "Two");
  // The empty name is kept as an entry of its own. Reading does not object to it; it is the build
  // that warns of a blank line.
  EXPECT_EQ(r.spec.unlinkedActors, (std::vector<std::string>{"Doe, Jo", ""}));
  // A film's lists are its own: none is taken from the film before, and a
  // second list under one key replaces the first (and is refused there).
  r = ReadJson(R"({"shows": [
    {"title": "One", "year": 1, "genre": "Drama", "rating": "G", "cast": ["A", "B"],
     "altTitles": ["Uno"], "director": "D", "coDirectors": ["E"]},
    {"title": "Two", "year": 2, "genre": "Drama", "rating": "G"},
    {"title": "Three", "year": 3, "genre": "Drama", "rating": "G", "altTitles": [null, "Drei"],
     "cast": [["C"], "D", null]},
    {"title": "Four", "year": 4, "genre": "Drama", "rating": "G", "cast": ["F"], "cast": ["G", 1],
     "altTitles": [null, null, "x"]}]})");
  // The entry number in the last refusal belongs to the second "cast" of film 4, ["G", 1], as the
  // first list is gone by then. Its three alternate titles are refused for their number alone,
  // without a word on the nulls among them.
  EXPECT_EQ(r.refusals,
            (std::vector<std::string>{
                "film 3 \"Three\": field \"cast\", entry 1: must be a string",
                "film 3 \"Three\": field \"cast\", entry 3: must be a string",
                "film 4 \"Four\": field \"cast\": duplicate key \"cast\" at line 7, column 82",
                "film 4 \"Four\": field \"altTitles\": 3 alternate titles, at most 2 fit",
                "film 4 \"Four\": field \"cast\", entry 2: must be a string",
            }))
      << r.All();
  // Nearly the same films without the faults, so that the reading succeeds and the spec can be
  // looked at. The film with no lists follows one that has them, which is where a list left over
  // from the film before would show.
  r = ReadJson(R"({"shows": [
    {"title": "One", "year": 1, "genre": "Drama", "rating": "G", "cast": ["A", "B"],
     "altTitles": ["Uno"], "director": "D", "coDirectors": ["E"]},
    {"title": "Two", "year": 2, "genre": "Drama", "rating": "G"},
    {"title": "Three", "year": 3, "genre": "Drama", "rating": "G", "altTitles": [null, "Drei"]}]})");
  ASSERT_EQ(r.result, SourceRead::kRead) << r.All();
  EXPECT_EQ(r.spec.shows[0].cast, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(r.spec.shows[0].coDirectors, (std::vector<std::string>{"E"}));
  EXPECT_TRUE(r.spec.shows[1].cast.empty() && r.spec.shows[1].altTitles.empty() &&
              r.spec.shows[1].coDirectors.empty());
  // The null is not stored as an entry: the list holds "Drei" alone, and the flag says that it is
  // the second alternate. Code that uses altTitles has to look at the flag before it takes the
  // first entry for the first alternate.
  EXPECT_TRUE(r.spec.shows[2].secondAltTitleOnly);
  EXPECT_EQ(r.spec.shows[2].altTitles, (std::vector<std::string>{"Drei"}));
  // Films beyond what fits are counted, not read.
  std::string many = R"({"shows": [)";
  // One film more than the 65536 that 16-bit show numbers can tell apart. Each has a title of the
  // wrong kind and lacks its other required fields, so if any were read, its refusals would stand
  // beside the one expected.
  for (int i = 0; i < 65537; ++i) many += std::string(i == 0 ? "" : ",") + R"({"title": 1})";
  r = ReadJson(many + "]}");
  EXPECT_EQ(r.refusals,
            std::vector<std::string>{"field \"shows\": 65537 films, at most 65536 fit"});
}

// One run names every problem, each film by its number from 1 and its title
// as the source writes it, long texts shortened.
TEST(CatalogueJson, EveryProblemIsListedUpToABound) {
  Read r = ReadJson(R"({"shows": [
    {"title": "Солярис", "year": 1972, "genre": "Drama", "rating": "G", "stars": 5.55},
    {"title": "Fine", "year": 1, "genre": "Drama", "rating": "G"},
    {"title": "Long", "year": 1, "genre": "Drama", "rating": "G", "description": ")" +
                    std::string(3000, 'x') + R"("},
    {"title": ")" + std::string(500, 'L') +
                    R"(", "year": "x", "genre": "Drama", "rating": "G"}],
    "unlinkedActors": ["ok", "Ne\u00efl"]})");
  EXPECT_EQ(r.result, SourceRead::kRefused);
  // The texts are measured and quoted in different ways. The quoted title is cut to 60 characters
  // and dots, while the refusal gives the full 500 bytes. The description of 3000 letters would
  // just fill the buffer, but its terminator and padding bring it to 3008. The sound film 2 gives
  // no line and still counts, and an entry of an unlinked list is named without a film.
  EXPECT_EQ(
      r.refusals,
      (std::vector<std::string>{
          "film 1 \"Солярис\": field \"title\": character \"С\" (U+0421) at 1 and 6 more "
          "have no code page 437 form; --transliterate would write \"Solaris\"",
          "film 1 \"Солярис\": field \"stars\": 5.55 is not a whole number of tenths",
          // Of a text's length, as well as of its characters.
          "film 3 \"Long\": field \"description\": decodes to 3008 bytes with its terminator "
          "and padding, the reader's buffer holds 3000",
          "film 4 \"" + std::string(60, 'L') +
              "...\": field \"title\": text of 500 bytes, at "
              "most 255 fit",
          "film 4 \"" + std::string(60, 'L') + "...\": field \"year\": must be a whole number",
          "field \"unlinkedActors\", entry 2: character \"\xC3\xAF\" (U+00EF) at 3 is not "
          "ASCII, which names and descriptions hold only; --transliterate would write "
          "\"Neil\"",
      }))
      << r.All();

  std::string many = R"({"shows": [)";
  // Sixty films with three refusals each make 180, and the expected last line is worked out from
  // that. The total has to stay above BuildReport::kListed: with a larger limit the loop needs
  // more films and the 180 below has to change with it.
  for (int i = 0; i < 60; ++i) many += std::string(i ? "," : "") + R"({"title": "T", "year": -1})";
  r = ReadJson(many + "]}");
  // Three refusals a film: year, genre and rating.
  ASSERT_EQ(r.refusals.size(), BuildReport::kListed + 1);
  EXPECT_EQ(r.refusals.back(),
            "and " + std::to_string(180 - BuildReport::kListed) + " more refusals");
}

// Text is put in NFC before conversion; what the format cannot hold is,
// with --transliterate, written in its nearest Latin form with a warning.
TEST(CatalogueJson, TextIsNormalisedAndTransliteratedOnRequest) {
  // One text for one field, read both with and without --transliterate. Where changed is false the
  // two readings have to give the same bytes and no warning.
  struct Case {
    const char* field;
    std::string json;    // the field's JSON value
    std::string stored;  // code page 437, as read with --transliterate
    bool changed;        // a warning says so
  };
  // What a field can hold decides the outcome: é has a code page 437 byte, 0x82, and stays in a
  // title, but a director's name is ASCII and gets a plain e with a warning. In the title with
  // both Greek letters the Ω is kept as 0xEA and the Δ alone becomes D, so conversion goes by
  // character and not by text.
  const Case cases[] = {
      {"title", R"("Cafe\u0301")", "Caf\x82", false},  // decomposed é
      {"title", R"("M\u00e9li\u00e8s")", "M\x82li\x8As", false},
      {"title", R"("Солярис")", "Solaris", true},
      {"title", R"("Alien \u2014 The Cut")", "Alien - The Cut", true},
      {"title", R"("\u03a9 \u0394")", "\xEA D", true},  // Ω in code page 437, Δ not
      {"director", R"("Me\u0301lie\u0300s, Georges")", "Melies, Georges", true},
      {"description", R"("A na\u00efve \u201cquote\u201d.")", "A naive \"quote\".", true},
      {"cast", R"(["Тарковский, Андрей"])", "Tarkovskij, Andrej", true},
  };
  for (const Case& c : cases) {
    std::string film = R"({"title": "T", "year": 1, "genre": 0, "rating": 0})";
    film.insert(film.size() - 1, std::string(", \"") + c.field + "\": " + c.json);
    // The title is already in the film above, and a second one would be refused as a duplicate
    // key, so for this field the film is written anew. The field is made a std::string before it
    // is compared, since == on two C strings compares their addresses.
    if (std::string(c.field) == "title")
      film = R"({"title": )" + c.json + R"(, "year": 1, "genre": 0, "rating": 0})";
    const std::string json = R"({"shows": [)" + film + "]}";
    for (bool transliterate : {false, true}) {
      SCOPED_TRACE(json + (transliterate ? " with --transliterate" : ""));
      Read r = ReadJson(json, transliterate);
      // Text that fits is read under either setting, text that does not fit only with
      // transliteration. The other branch is thus the changed text without the option, which has
      // to be refused.
      if (!c.changed || transliterate) {
        ASSERT_EQ(r.result, SourceRead::kRead) << r.All();
        const ShowSpec& s = r.spec.shows[0];
        // Checked with ASSERT because cast[0] is read just below, which needs the entry to be
        // there. For the other fields it shows that no cast has appeared from elsewhere.
        ASSERT_EQ(s.cast.size(), std::string(c.field) == "cast" ? 1u : 0u);
        const std::string got(std::string(c.field) == "title"      ? s.title
                              : std::string(c.field) == "director" ? s.director
                              : std::string(c.field) == "cast"     ? s.cast[0]
                                                                   : s.description);
        EXPECT_EQ(got, c.stored);
        EXPECT_EQ(r.warnings.size(), c.changed ? 1u : 0u) << r.All();
        if (c.changed) {
          EXPECT_NE(r.warnings[0].find(std::string("field \"") + c.field + "\""),
                    std::string::npos);
        }
      } else {
        ASSERT_EQ(r.refusals.size(), 1u) << r.All();
        // The expected text is held in code page 437 and the refusal is UTF-8, so it is converted
        // before the search; for "\xEA D" that gives "Ω D". The refusal thus offers the same text
        // that the option goes on to store.
        const std::string would = "--transliterate would write \"" + Cp437ToUtf8(c.stored) + "\"";
        EXPECT_NE(r.refusals[0].find(would), std::string::npos) << r.All();
      }
    }
  }
  Read r = ReadJson(
      R"({"shows": [{"title": "Солярис \ud83d\ude80", "year": 1, "genre": 0, "rating": 0}]})",
      true);
  EXPECT_EQ(r.refusals, std::vector<std::string>{
                            "film 1 \"Солярис \xF0\x9F\x9A\x80\": field \"title\": character "
                            "\"\xF0\x9F\x9A\x80\" (U+1F680) at 9 has no code page 437 form, nor a "
                            "transliteration"});
}

// Transliteration can make titles that the source wrote apart the same; a
// title the source wrote twice is no news.
TEST(CatalogueJson, TitlesThatTransliterationMadeTheSameAreWarnedOf) {
  // Writes one film as JSON. The alternates are given as a finished JSON array with its brackets,
  // and an empty text leaves the field out.
  auto film = [](const std::string& title, const std::string& alts = "") {
    return R"({"title": ")" + title + R"(", "year": 1, "genre": 0, "rating": 0)" +
           (alts.empty() ? "" : R"(, "altTitles": )" + alts) + "}";
  };
  struct Case {
    std::vector<std::string> films;
    std::vector<std::string> collisions;  // the warnings other than "written as"
  };
  // A collision is reported at the later of the two titles and names the earlier one. In the third
  // case the second "Aelita" is written like the film's title, which is no news, but it does
  // collide with alternate 1, written "Аэлита". In the fourth, film 3 is spelt like the alternate
  // of film 2 and is therefore warned of against film 1 alone.
  const Case cases[] = {
      {{film("Солярис", R"(["Solaris"])")},
       {"film 1 \"Солярис\": field \"altTitles\", entry 1: \"Solaris\" once transliterated is "
        "the same as the film's title \"Солярис\": the title list shows the film twice under one "
        "name, and the detail screen repeats it"}},
      {{film("Solaris", R"(["Солярис", "Solaris 1972"])")},
       {"film 1 \"Solaris\": field \"altTitles\", entry 1: \"Solaris\" once transliterated is "
        "the same as the film's title \"Solaris\""}},
      {{film("Aelita", R"(["Аэлита", "Aelita"])")},
       {"film 1 \"Aelita\": field \"altTitles\", entry 1: \"Aelita\" once transliterated is "
        "the same as the film's title \"Aelita\"",
        "film 1 \"Aelita\": field \"altTitles\", entry 2: \"Aelita\" once transliterated is "
        "the same as its alternate title 1 \"Аэлита\""}},
      {{film("Solaris"), film("Other", R"(["Солярис"])"), film("Солярис")},
       {"film 2 \"Other\": field \"altTitles\", entry 1: \"Solaris\" once transliterated is the "
        "same as the title \"Solaris\" of film 1: the title list shows two films under one name",
        "film 3 \"Солярис\": field \"title\": \"Solaris\" once transliterated is the same as the "
        "title \"Solaris\" of film 1"}},
      // Written the same in the source: no warning between films 1 and 2, or 3
      // and 4, but each of 3 and 4 against 1.
      {{film("Солярис"), film("Солярис"), film("Solaris"), film("Solaris")},
       {"film 3 \"Solaris\": field \"title\": \"Solaris\" once transliterated is the same as the "
        "title \"Солярис\" of film 1",
        "film 4 \"Solaris\": field \"title\": \"Solaris\" once transliterated is the same as the "
        "title \"Солярис\" of film 1"}},
      {{film("Solaris", R"(["Solaris"])"), film("Solaris")}, {}},
  };
  for (const Case& c : cases) {
    std::string json = R"({"shows": [)";
    for (size_t i = 0; i < c.films.size(); ++i) json += (i == 0 ? "" : ", ") + c.films[i];
    json += "]}";
    Read r = ReadJson(json, true);
    ASSERT_EQ(r.result, SourceRead::kRead) << json << "\n" << r.All();
    // What is left after the warnings that a text was "written as" another, which come with the
    // transliteration itself and are not the subject here.
    std::vector<std::string> collisions;
    for (const std::string& w : r.warnings)
      if (w.find("written as") == std::string::npos) collisions.push_back(w);
    ASSERT_EQ(collisions.size(), c.collisions.size()) << json << "\n" << r.All();
    for (size_t i = 0; i < collisions.size(); ++i)
      EXPECT_EQ(collisions[i].substr(0, c.collisions[i].size()), c.collisions[i]) << json;
    // Nothing is transliterated without the option, so no titles are made the same. Those sources
    // with Cyrillic text are refused in this reading, and even then no warning may come with the
    // refusal.
    EXPECT_EQ(ReadJson(json, false).warnings.size(), 0u) << "without transliteration, " << json;
  }
  // Each film's warnings stand together, so that the first listed of a long
  // source hold its collisions too.
  Read r = ReadJson(
      R"({"shows": [)" + film("Солярис", R"(["Solaris"])") + ", " + film("Аэлита") + "]}", true);
  // In order: the title of film 1 written in Latin letters, its collision with its own alternate,
  // then the title of film 2. If collisions were gathered after the last film, index 1 would hold
  // the warning of film 2.
  ASSERT_EQ(r.warnings.size(), 3u) << r.All();
  EXPECT_NE(
      r.warnings[1].find("film 1 \"Солярис\": field \"altTitles\", entry 1: \"Solaris\" once"),
      std::string::npos)
      << r.All();
}

// Build, dump, build again: the dump is the source in its normal form, and
// the second build gives the same bytes.
void ExpectRoundTrip(const std::string& source) {
  Read read = ReadJson(source);
  // An ASSERT in this helper leaves the helper and not the test that called it. A caller that goes
  // on to use the source therefore has to read it again and assert on its own.
  ASSERT_EQ(read.result, SourceRead::kRead) << read.All();
  const CatalogueSpec& spec = read.spec;
  BuildError error;
  CatalogueImage image;
  ASSERT_TRUE(BuildCatalogue(spec, image, error)) << error.Message();
  test::TempDir dir;
  test::WriteImage(image, dir.path());
  DataFiles files;
  std::string message;
  ASSERT_TRUE(OpenCatalogueReadOnly(files, dir.path().string(), message)) << message;
  const std::string dumped = CatalogueToJson(DumpCatalogue(files));
  // The dump is compared with the spec written out again and not with the source text, which may
  // have its own spacing, order of fields or codes in place of names.
  EXPECT_EQ(dumped, CatalogueToJson(spec));
  Read again = ReadJson(dumped);
  ASSERT_EQ(again.result, SourceRead::kRead) << again.All();
  CatalogueImage second;
  ASSERT_TRUE(BuildCatalogue(again.spec, second, error)) << error.Message();
  // The bytes are compared as well as the JSON because they show what the JSON does not, such as
  // the positions and order of entries. The files are matched by index, so ImageFiles and
  // CatalogueFileNames have to keep the same order for a failure to name the right file.
  const auto a = ImageFiles(image), b = ImageFiles(second);
  for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(*a[i], *b[i]) << CatalogueFileNames()[i];
}

TEST(CatalogueJson, ASmallCatalogueSurvivesBuildAndDump) {
  ExpectRoundTrip(CatalogueToJson(test::SmallCatalogue()));
}

// What a damaged or foreign catalogue may hold comes back too: a second
// alternate title behind none, genre and rating codes beyond their tables,
// and more than one director linked to a film.
TEST(CatalogueJson, WhatTheBrowserShowsBadlySurvivesBuildAndDump) {
  // The codes lie on both sides of the tables' ends: genre 17 is the last with a name and rating
  // 12 the first without one. "Wise, Robert" is both the director and a co-director of the first
  // film, so a link to the same person twice has to survive too.
  const std::string source = R"({"shows": [
    {"title": "Main", "altTitles": [null, "Second"], "year": 1, "genre": 200, "rating": 255,
     "director": "Wise, Robert", "coDirectors": ["Robbins, Jerome", "Wise, Robert"]},
    {"title": "Other", "altTitles": ["First"], "year": 2, "genre": 17, "rating": 12,
     "director": "Robbins, Jerome"}]})";
  ExpectRoundTrip(source);
  Read read = ReadJson(source);
  ASSERT_EQ(read.result, SourceRead::kRead) << read.All();
  CatalogueImage image;
  BuildReport report;
  ASSERT_TRUE(BuildCatalogue(read.spec, image, report));
  const ShowRecord first = UnpackShowRecord(reinterpret_cast<const uint8_t*>(image.shows.data()));
  EXPECT_EQ(first.AltTitle1, kNoAltTitle);
  // Positions count from the start of the titles file, where the first entry is at 2. "Main" takes
  // five bytes, one more than its letters, so the next entry is at 7. The alternate that is not
  // there takes up no room.
  EXPECT_EQ(first.AltTitle2, 2 + 5);  // behind the main title's entry
  EXPECT_EQ(first.Genre, 200);
  EXPECT_EQ(first.Rating, 255);
  const std::string json = CatalogueToJson(read.spec);
  // The null has to be written out: without it "Second" would read back as the first alternate and
  // the rebuilt record would differ.
  EXPECT_NE(json.find("\"altTitles\": [\n        null,\n        \"Second\"\n      ]"),
            std::string::npos)
      << json;
  // A code beyond its table has no name to write and stays a number, which the reader takes back
  // as it is. Genre 17 was given as a number as well but comes out under its name.
  EXPECT_NE(json.find("\"genre\": 200,"), std::string::npos);
  EXPECT_NE(json.find("\"genre\": \"Documentary\","), std::string::npos);
  EXPECT_NE(json.find("\"rating\": 12,"), std::string::npos);
  // Each director once in DIRECTOR.DAT, a link for each of the film's.
  EXPECT_EQ(image.directorIndex.size(), 4u * kDirectorLinkSize);
  // The first and the last place being the same means that the key is written once, for the first
  // film; the second has one director and gets no empty list.
  EXPECT_EQ(json.find("coDirectors"), json.rfind("coDirectors")) << "only where there are any";
}

// Build takes, with a warning each, what the browser shows badly.
TEST(CatalogueJson, WarningsTellWhatTheBrowserShowsBadly) {
  // The first film gathers what is warned of, the second stands just inside the limits: 4.0 stars,
  // genre 0 and rating 0 give no warning where 4.1, 18 and 12 do.
  Read read = ReadJson(R"({"shows": [
    {"title": "", "altTitles": [null, "Second"], "year": 0, "genre": 18, "rating": 12,
     "stars": 4.1, "cast": ["Ok, Name", ""]},
    {"title": "Fine", "year": 1999, "genre": 0, "rating": 0, "stars": 4.0}],
    "unlinkedTitles": ["Loose"], "unlinkedActors": [""]})");
  ASSERT_EQ(read.result, SourceRead::kRead) << read.All();
  CatalogueImage image;
  BuildReport report;
  // Reading and building report separately: this report is new, so the warnings below come from
  // BuildCatalogue alone. It still returns true, as a warning does not stop a build.
  ASSERT_TRUE(BuildCatalogue(read.spec, image, report));
  EXPECT_EQ(report.RefusalLines(), std::vector<std::string>{});
  // The list is compared whole and in order, so a new warning, or a check moved to another place
  // in the build, changes this test. The film's warnings come before those of the unlinked lists,
  // and entries are counted from 1.
  EXPECT_EQ(report.WarningLines(),
            (std::vector<std::string>{
                "film 1 \"\": field \"altTitles\", entry 2: a second alternate title without a "
                "first: listed in search results and year drill-downs, but not shown on the detail "
                "screen",
                "film 1 \"\": field \"genre\": genre 18 is beyond the genre table (0 to 17) and "
                "shown as \"Unknown\"",
                "film 1 \"\": field \"rating\": rating 12 is beyond the rating table (0 to 11) and "
                "shown as \"Unknown\"",
                "film 1 \"\": field \"stars\": 4.1 stars, above the top of the scale of four",
                "film 1 \"\": field \"year\": year 0, listed as 0 (no year known)",
                "film 1 \"\": field \"title\": empty title, listed as a blank line",
                "film 1 \"\": field \"cast\", entry 2: empty name, listed as a blank line",
                "field \"unlinkedTitles\", entry 1: a title of no film: listed, but opens nothing",
                "field \"unlinkedActors\", entry 1: empty name, listed as a blank line",
            }));
}

TEST(CatalogueJson, TheDemoCataloguesSurviveBuildAndDump) {
  const std::filesystem::path data = std::filesystem::path(VELMORA_SOURCE_DIR) / "data";
  std::vector<std::filesystem::path> sources;
  // Without the data directory the list stays empty and the test is skipped below, since iterating
  // over a directory that does not exist would throw.
  if (std::filesystem::is_directory(data))
    for (const auto& e : std::filesystem::directory_iterator(data))
      if (e.path().extension() == ".json" && e.path().stem().string().starts_with("demo"))
        sources.push_back(e.path());
  if (sources.empty()) GTEST_SKIP() << "no demo catalogue in " << data;
  for (const auto& source : sources) {
    // The order in which a directory is iterated is unspecified, so the path is put into each
    // failure message to tell which source it came from.
    SCOPED_TRACE(source.string());
    const std::string bytes = test::ReadBytes(source);
    ExpectRoundTrip(bytes);
    // The demo source is kept in the dump's own form, so a dump of the built
    // catalogue gives back the file byte for byte.
    Read read = ReadJson(bytes);
    ASSERT_EQ(read.result, SourceRead::kRead) << read.All();
    std::string normal = CatalogueToJson(read.spec);
    // Allows for a writer that does not end its text with a newline, while the file on disk is
    // expected to end with one. It is added only where it is lacking, so the comparison does not
    // depend on which of the two the writer does.
    if (!normal.ends_with('\n')) normal += '\n';
    // This is stricter than the round trip, which accepts any valid form. A demo source edited by
    // hand has to keep the writer's layout, field order, names for known codes and number forms,
    // or it fails here although it still builds.
    EXPECT_EQ(normal, bytes);
  }
}

}  // namespace
}  // namespace velmora
