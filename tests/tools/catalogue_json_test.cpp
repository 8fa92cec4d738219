// The JSON form: what dump writes, build reads back; what build cannot take
// is refused with the show and field named; the demo sources survive build
// then dump unchanged.
#include "tools/catalogue_json.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "store/open_catalogue.h"
#include "tools/catalogue_reading.h"
#include "tool_fixture.h"

namespace velmora {
namespace {

TEST(CatalogueJson, WhatIsWrittenReadsBackTheSame) {
  const CatalogueSpec spec = test::SmallCatalogue();
  const std::string json = CatalogueToJson(spec);
  CatalogueSpec back;
  BuildError error;
  ASSERT_TRUE(CatalogueFromJson(json, back, error)) << error.Message();
  EXPECT_EQ(CatalogueToJson(back), json);
  EXPECT_EQ(back.shows[1].title, "Th\x82me");
  EXPECT_NE(json.find("\"title\": \"Th\xC3\xA9me\""), std::string::npos);
  EXPECT_NE(json.find("\"stars\": 3.5,"), std::string::npos);
  EXPECT_NE(json.find("\"stars\": 4.0,"), std::string::npos);
  EXPECT_NE(json.find("\"genre\": \"Documentary\""), std::string::npos);
  EXPECT_NE(json.find("\"rating\": \"DTV\""), std::string::npos);
}

TEST(CatalogueJson, OnlyTitleYearGenreAndRatingAreRequired) {
  CatalogueSpec spec;
  BuildError error;
  ASSERT_TRUE(CatalogueFromJson(
      R"({"shows": [{"title": "T", "year": 1999, "genre": "Spy", "rating": "EMPTY"}]})", spec,
      error))
      << error.Message();
  ASSERT_EQ(spec.shows.size(), 1u);
  const ShowSpec& s = spec.shows[0];
  EXPECT_EQ(s.genre, 15);
  EXPECT_EQ(s.rating, 0);
  EXPECT_TRUE(s.altTitles.empty() && s.cast.empty() && s.director.empty() &&
              s.description.empty());
  EXPECT_EQ(s.stars, 0);
  EXPECT_EQ(s.runtime, 0);
}

TEST(CatalogueJson, RefusesWhatCannotBeStored) {
  struct Case {
    std::string show;  // the fields of the second show
    std::string message;
  };
  const std::string base = R"("title": "Two", "year": 1970, "genre": "Drama", "rating": "R")";
  const Case cases[] = {
      {R"("year": 1970, "genre": "Drama", "rating": "R")", "show 1 \"\": field \"title\": missing"},
      {R"("title": "A\u001bB", "year": 1970, "genre": "Drama", "rating": "R")",
       "show 1 \"A\xE2\x86\x90" "B\": field \"title\": character U+001B has no code page 437 form"},
      {R"("title": 7, "year": 1970, "genre": "Drama", "rating": "R")",
       "show 1 \"\": field \"title\": must be a string"},
      {R"("title": "Two", "year": 65536, "genre": "Drama", "rating": "R")",
       "show 1 \"Two\": field \"year\": 65536 is not 0 to 65535"},
      {R"("title": "Two", "year": -1, "genre": "Drama", "rating": "R")",
       "show 1 \"Two\": field \"year\": -1 is not 0 to 65535"},
      {R"("title": "Two", "year": 1970.5, "genre": "Drama", "rating": "R")",
       "show 1 \"Two\": field \"year\": must be a whole number"},
      {R"("title": "Two", "year": 1970, "genre": "Space Opera", "rating": "R")",
       "show 1 \"Two\": field \"genre\": unknown genre \"Space Opera\""},
      {R"("title": "Two", "year": 1970, "genre": "drama", "rating": "R")",
       "show 1 \"Two\": field \"genre\": unknown genre \"drama\""},
      {R"("title": "Two", "year": 1970, "genre": "Drama", "rating": "PG-15")",
       "show 1 \"Two\": field \"rating\": unknown rating \"PG-15\""},
      {base + R"(, "stars": 3.55)", "show 1 \"Two\": field \"stars\": 3.55 is not a whole number of tenths"},
      {base + R"(, "stars": -0.5)", "show 1 \"Two\": field \"stars\": -0.5 is not 0.0 to 25.5"},
      {base + R"(, "stars": 25.6)", "show 1 \"Two\": field \"stars\": 25.6 is not 0.0 to 25.5"},
      {base + R"(, "runtime": 256)", "show 1 \"Two\": field \"runtime\": 256 is not 0 to 255"},
      {base + R"(, "cast": ["A, B", 3])", "show 1 \"Two\": field \"cast[1]\": must be a string"},
      {base + R"(, "cast": "A, B")", "show 1 \"Two\": field \"cast\": must be an array of strings"},
      {base + R"(, "director": "Caf\u20ac")",
       "show 1 \"Two\": field \"director\": character U+20AC has no code page 437 form"},
      {base + R"(, "altTitles": ["\ud83d\ude80"])",
       "show 1 \"Two\": field \"altTitles[0]\": character U+1F680 has no code page 437 form"},
      {base + R"(, "alt_titles": [])", "show 1 \"Two\": field \"alt_titles\": unknown field"},
      {base + R"(, "\u001b[2J": 1)", "show 1 \"Two\": field \"\\u001b[2J\": unknown field"},
      {R"("title": "Two", "year": 1970, "genre": "\u009b2J", "rating": "R")",
       "show 1 \"Two\": field \"genre\": unknown genre \"<U+009B>2J\""},
      {base + R"(, "\u009b2J": 1)", "show 1 \"Two\": field \"<U+009B>2J\": unknown field"},
  };
  for (const Case& c : cases) {
    const std::string json = R"({"shows": [{"title": "One", "year": 1960, "genre": "Horror",)"
                             R"( "rating": "G"}, {)" + c.show + "}]}";
    CatalogueSpec spec;
    BuildError error;
    EXPECT_FALSE(CatalogueFromJson(json, spec, error)) << c.show;
    EXPECT_EQ(error.Message(), c.message) << c.show;
  }
}

TEST(CatalogueJson, RefusesACatalogueOfTheWrongShape) {
  const std::pair<const char*, const char*> cases[] = {
      {"[]", "the catalogue must be a JSON object"},
      {"{}", "field \"shows\": missing"},
      {R"({"shows": {}})", "field \"shows\": must be an array of objects"},
      {R"({"shows": [1]})", "show 0 \"\": field \"shows[0]\": must be an object"},
      {R"({"shows": [], "unlinkedActors": [""], "extra": 1})", "field \"extra\": unknown field"},
      {R"({"shows": [], "unlinkedTitles": "x"})",
       "field \"unlinkedTitles\": must be an array of strings"},
  };
  for (const auto& [json, message] : cases) {
    CatalogueSpec spec;
    BuildError error;
    EXPECT_FALSE(CatalogueFromJson(json, spec, error)) << json;
    EXPECT_EQ(error.Message(), message) << json;
  }
  CatalogueSpec spec;
  BuildError error;
  EXPECT_FALSE(CatalogueFromJson(R"({"shows": [)", spec, error));
  EXPECT_EQ(error.Message().rfind("not valid JSON: ", 0), 0u) << error.Message();
  // The parser's message quotes the source: bytes that would act on a
  // terminal do not come through.
  for (const char* json : {"{\"shows\": [\x1B[2J", "{\"shows\": [{\"title\": \"\x9B" "2J"}) {
    EXPECT_FALSE(CatalogueFromJson(json, spec, error));
    for (char c : error.Message()) {
      const auto b = static_cast<uint8_t>(c);
      EXPECT_TRUE(b >= 0x20 && b != 0x7F && (b < 0x80 || b > 0x9F)) << error.Message();
    }
  }
}

// Build, dump, build again: the dump is the source in its normal form, and
// the second build gives the same bytes.
void ExpectRoundTrip(const std::string& source) {
  CatalogueSpec spec;
  BuildError error;
  ASSERT_TRUE(CatalogueFromJson(source, spec, error)) << error.Message();
  CatalogueImage image;
  ASSERT_TRUE(BuildCatalogue(spec, image, error)) << error.Message();
  test::TempDir dir;
  test::WriteImage(image, dir.path());
  DataFiles files;
  std::string message;
  ASSERT_TRUE(OpenCatalogueReadOnly(files, dir.path().string(), message)) << message;
  const std::string dumped = CatalogueToJson(DumpCatalogue(files));
  EXPECT_EQ(dumped, CatalogueToJson(spec));
  CatalogueSpec again;
  ASSERT_TRUE(CatalogueFromJson(dumped, again, error)) << error.Message();
  CatalogueImage second;
  ASSERT_TRUE(BuildCatalogue(again, second, error)) << error.Message();
  const auto a = ImageFiles(image), b = ImageFiles(second);
  for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(*a[i], *b[i]) << CatalogueFileNames()[i];
}

TEST(CatalogueJson, ASmallCatalogueSurvivesBuildAndDump) {
  ExpectRoundTrip(CatalogueToJson(test::SmallCatalogue()));
}

TEST(CatalogueJson, TheDemoCataloguesSurviveBuildAndDump) {
  const std::filesystem::path data = std::filesystem::path(VELMORA_SOURCE_DIR) / "data";
  std::vector<std::filesystem::path> sources;
  if (std::filesystem::is_directory(data))
    for (const auto& e : std::filesystem::directory_iterator(data))
      if (e.path().extension() == ".json" && e.path().stem().string().starts_with("demo"))
        sources.push_back(e.path());
  if (sources.empty()) GTEST_SKIP() << "no demo catalogue in " << data;
  for (const auto& source : sources) {
    SCOPED_TRACE(source.string());
    const std::string bytes = test::ReadBytes(source);
    ExpectRoundTrip(bytes);
    // The demo source is kept in the dump's own form, so a dump of the built
    // catalogue gives back the file byte for byte.
    CatalogueSpec spec;
    BuildError error;
    ASSERT_TRUE(CatalogueFromJson(bytes, spec, error)) << error.Message();
    std::string normal = CatalogueToJson(spec);
    if (!normal.ends_with('\n')) normal += '\n';
    EXPECT_EQ(normal, bytes);
  }
}

}  // namespace
}  // namespace velmora
