// SPDX-License-Identifier: MIT
// The sequential passes, the positional readers and the five index scans.
#include "store/readers.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "fixture_files.h"

namespace velmora {
namespace {

using test::ActorLink;
using test::Bytes;
using test::DirectorLink;
using test::Entry;
using test::FixtureFiles;
using test::RawEntry;
using test::Show;
using test::Shows;
using test::TextFile;
using test::TitleLink;

// The three text files read alike; each kind names its file, its pass and its
// positional reader.
struct TextKind {
  const char* file;
  DataFile DataFiles::*member;
  std::function<void(DataFiles&)> rewind;
  std::function<TextItem(DataFiles&)> next;
  // Takes the byte position that next reports as pos and needs no rewind before it.
  std::function<std::string(DataFiles&, int32_t)> at;
};

const TextKind kTextKinds[] = {
    {"TITLES.DAT", &DataFiles::titles, RewindTitles, ReadNextTitle, TitleAt},
    {"STARS.DAT", &DataFiles::stars, RewindActors, ReadNextActor, ActorAt},
    {"DIRECTOR.DAT", &DataFiles::directors, RewindDirectors, ReadNextDirector, DirectorAt},
};

// True for the two files whose texts may hold name codes; in a title the same bytes come back
// unchanged.
bool IsName(const TextKind& kind) { return std::string(kind.file) != "TITLES.DAT"; }

// Positions count from the start of the file, header included: "Alien" stands at 2 and takes a
// length byte and five characters, so the empty entry is at 8 and, being one byte long, puts the
// third at 9.
TEST(TextReaders, PassGivesEachEntryAtItsTextPosThenTheEndAgainAndAgain) {
  for (const TextKind& kind : kTextKinds) {
    SCOPED_TRACE(kind.file);
    // A name code expands only in the name files.
    std::string coded = Bytes({'X', 128});
    // Code 128 stands for "John" in the name files, so two stored bytes become five characters
    // there.
    std::string expected = IsName(kind) ? "XJohn" : coded;
    FixtureFiles f({{kind.file, TextFile({Entry("Alien"), Entry(""), Entry(coded)})}});

    kind.rewind(f.files);
    std::vector<TextItem> items;
    for (int i = 0; i < 3; ++i) items.push_back(kind.next(f.files));
    EXPECT_EQ(items[0].text, "Alien");
    EXPECT_EQ(items[0].pos, 2);
    EXPECT_EQ(items[1].text, "");
    EXPECT_EQ(items[1].pos, 8);
    EXPECT_EQ(items[2].text, expected);
    EXPECT_EQ(items[2].pos, 9);
    // An empty entry and the end both give the text "", so only pos -1 tells a caller to stop. The
    // second call checks that reading at the end does not start over.
    for (int i = 0; i < 2; ++i) {
      TextItem end = kind.next(f.files);
      EXPECT_EQ(end.text, "");
      EXPECT_EQ(end.pos, -1);
    }
    // The pass is at its end by now, which must not matter to a reader that is given its position.
    for (const TextItem& item : items) EXPECT_EQ(kind.at(f.files, item.pos), item.text);

    kind.rewind(f.files);
    EXPECT_EQ(kind.next(f.files).pos, 2) << "a rewind starts the pass again";
  }
}

TEST(TextReaders, HeaderOnlyFileHasNoEntries) {
  for (const TextKind& kind : kTextKinds) {
    FixtureFiles f({});  // created with its two header bytes
    kind.rewind(f.files);
    EXPECT_EQ(kind.next(f.files).pos, -1) << kind.file;
  }
}

TEST(TextReaders, PositionOutsideTheFileGivesTheEmptyText) {
  for (const TextKind& kind : kTextKinds) {
    // Two header bytes, a length byte and four characters make bytes 0 to 6, so 7 is the first
    // position outside.
    FixtureFiles f({{kind.file, TextFile({Entry("Them")})}});  // 7 bytes
    for (int32_t pos : {-1, -100, 7, 8, 1 << 30})
      EXPECT_EQ(kind.at(f.files, pos), "") << kind.file << " at " << pos;
  }
}

TEST(TextReaders, EntryCutByTheEndOfTheFileGivesWhatIsThere) {
  // Length 10, but only three bytes follow: decoded with the key 10.
  std::string cut = Bytes({10, 'a' ^ 10, 'b' ^ 10, 'c' ^ 10});
  for (const TextKind& kind : kTextKinds) {
    FixtureFiles f({{kind.file, TextFile({Entry("ok"), cut})}});
    kind.rewind(f.files);
    EXPECT_EQ(kind.next(f.files).text, "ok");
    // The entry "ok" takes bytes 2 to 4, so the cut one starts at 5. Its key comes from the length
    // byte, 10, and not from the three bytes found; a key of 3 would garble the text.
    TextItem item = kind.next(f.files);
    EXPECT_EQ(item.text, "abc") << kind.file;
    EXPECT_EQ(item.pos, 5);
    EXPECT_EQ(kind.next(f.files).pos, -1);
    EXPECT_EQ(kind.at(f.files, 5), "abc");
  }
}

// Another program may truncate a text file while it is read: the pass ends
// where the file now ends, with no empty entry for each byte that is gone.
TEST(TextReaders, PassOverAFileCutShortWhileOpenEndsThere) {
  for (const TextKind& kind : kTextKinds) {
    FixtureFiles f({{kind.file, TextFile({Entry("Alien"), Entry("Them"), Entry("Tarantula")})}});
    const DataFile& file = f.files.*kind.member;
    ASSERT_EQ(::truncate(file.file.Path().c_str(), 2 + 6 + 5), 0);  // behind "Them"
    kind.rewind(f.files);
    std::vector<std::string> passed;
    for (TextItem t = kind.next(f.files); t.pos >= 0 && passed.size() < 50; t = kind.next(f.files))
      passed.push_back(std::to_string(t.pos) + " " + t.text);
    EXPECT_EQ(passed, (std::vector<std::string>{"2 Alien", "8 Them"})) << kind.file;
    EXPECT_EQ(kind.at(f.files, 13), "") << kind.file;
  }
}

TEST(TextReaders, LinkIntoTheMiddleOfAnEntryReadsWhateverStartsThere) {
  FixtureFiles f({{"TITLES.DAT", TextFile({Entry("hi")})}});
  // At byte 3 the stored 'h' (106) is taken as a length byte; one byte follows.
  const int length = 'h' ^ 2;
  // The byte that follows is the stored 'i', 105 ^ 2 = 107. Unscrambled with the supposed length
  // 106 as key it gives the single byte 1.
  EXPECT_EQ(TitleAt(f.files, 3), Bytes({('i' ^ 2) ^ length}));
}

// A cast shown or dumped names entries all over STARS.DAT: each look-up
// reads its own entry, not a block of the file around it.
TEST(TextReaders, LookUpsByPositionReadOnlyTheirEntries) {
  constexpr int kEntries = 4000;  // 164 KB, over two blocks of reading
  auto name = [](int k) {
    const std::string text = "Actor " + std::to_string(k);
    return text + std::string(40 - text.size(), '.');
  };
  std::string file = TextFile({});
  for (int k = 0; k < kEntries; ++k) file += Entry(name(k));
  FixtureFiles f({{"STARS.DAT", file}});
  DataFile& stars = f.files.stars;
  constexpr int kLookUps = 60;
  for (int i = 0; i < kLookUps; ++i) {
    const int k = (i * 1237) % kEntries;
    EXPECT_EQ(ActorAt(f.files, 2 + 41 * k), name(k));
  }
  EXPECT_LE(stars.file.Fetched(), kLookUps * 256 + 64 * 1024);

  const int64_t before = stars.file.Fetched();
  RewindActors(f.files);
  int passed = 0;
  while (ReadNextActor(f.files).pos >= 0) ++passed;
  EXPECT_EQ(passed, kEntries);
  EXPECT_LE(stars.file.Fetched() - before, stars.file.Size() + stars.file.Size() / 100);
}

// The fields are set to values other than 0, so that a test can tell a field that was kept from
// one that was cleared.
ShowRecord MakeShow(uint16_t year, uint8_t rating) {
  ShowRecord r;
  r.Year = year;
  r.Rating = rating;
  r.TitlePos = 2;
  r.CastStart = 7;
  r.DescStart = 3;
  return r;
}

TEST(ShowReaders, PassesGiveEveryShowThenTheEnd) {
  // A trailing partial record is not a show.
  FixtureFiles f({{"SHOWS.DAT", Show(MakeShow(1951, 3)) + Show(MakeShow(1979, 5)) + "partial"}});

  RewindShows(f.files);
  EXPECT_EQ(ReadNextYear(f.files).year, 1951);
  YearItem second = ReadNextYear(f.files);
  EXPECT_EQ(second.year, 1979);
  EXPECT_EQ(second.showNo, 1);
  // The end is a year of 0 together with showNo -1, and it repeats however often the pass is
  // asked.
  for (int i = 0; i < 2; ++i) {
    YearItem end = ReadNextYear(f.files);
    EXPECT_EQ(end.year, 0);
    EXPECT_EQ(end.showNo, -1);
  }

  // The year pass has run to the end of the file, so without this rewind the first ReadNextShow
  // would not give show 0.
  RewindShows(f.files);
  ShowRecord r;
  EXPECT_EQ(ReadNextShow(f.files, r), 0);
  EXPECT_EQ(ReadNextShow(f.files, r), 1);
  EXPECT_EQ(r.Year, 1979);
  EXPECT_EQ(r.CastStart, 7);
  // The record still holds show 1 from the last successful read; Rating 5 and DescStart 3 below
  // are its values.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(ReadNextShow(f.files, r), -1);
    EXPECT_EQ(r.Year, 0) << "the end sets only the Year";
    EXPECT_EQ(r.Rating, 5);
    EXPECT_EQ(r.DescStart, 3);
  }
}

TEST(ShowReaders, ReadShowOutsideTheFileClearsOnlyTheRating) {
  FixtureFiles f({{"SHOWS.DAT", Show(MakeShow(1951, 3)) + Show(MakeShow(1979, 5))}});
  ShowRecord r;
  ReadShow(f.files, 1, r);
  EXPECT_EQ(r.Year, 1979);
  EXPECT_EQ(r.Rating, 5);
  EXPECT_TRUE(ShowExists(f.files, 1));
  // With two shows in the file, 2 is the first number outside and 65535 the largest that a showNo
  // can hold.
  for (uint16_t showNo : {uint16_t{2}, uint16_t{65535}}) {
    ReadShow(f.files, showNo, r);
    EXPECT_EQ(r.Rating, 0);
    EXPECT_EQ(r.Year, 1979) << "the rest is kept";
    EXPECT_FALSE(ShowExists(f.files, showNo));
  }
}

TEST(ShowReaders, ShowsBeyondA16BitShowNoAreNotRead) {
  std::string shows;
  for (int s = 0; s < 65537; ++s) shows += Show(MakeShow(static_cast<uint16_t>(1900 + s % 100), 1));
  FixtureFiles f({{"SHOWS.DAT", shows}});
  RewindShows(f.files);
  int32_t last = -1;
  for (YearItem y = ReadNextYear(f.files); y.showNo >= 0; y = ReadNextYear(f.files))
    last = y.showNo;
  EXPECT_EQ(last, 65535);
}

TEST(ReadersOnUnopenedFiles, GiveTheEndValues) {
  DataFiles files;  // nothing opened: every file reads as empty
  RewindTitles(files);
  EXPECT_EQ(ReadNextTitle(files).pos, -1);
  EXPECT_EQ(ActorAt(files, 2), "");
  RewindShows(files);
  EXPECT_EQ(ReadNextYear(files).showNo, -1);
  int32_t resume = 0;
  EXPECT_EQ(FindShowOfTitle(files, 2, resume), -1);
  // On an empty file the number of links is 0, so Resume stays there.
  EXPECT_EQ(resume, 0);
}

// The files given in memory read as the same files on disk: units, sizes,
// reads across the block size and past the end, an empty file, a partial
// record and an entry cut by the end of its file.
TEST(ReadersOnFilesInMemory, ReadAsTheSameFilesOnDisk) {
  const std::string bigTitle = std::string(70000, 'x');
  const test::FileMap map = {
      {"SHOWS.DAT", Show(MakeShow(1951, 3)) + Show(MakeShow(1979, 5)) + "partial"},
      {"STARS.DAT", TextFile({Entry("Nielsen, Leslie"), Entry("Francis, Anne")})},
      {"DESCPT.DAT", ""},
      {"TITLES.DAT", TextFile({Entry("Forbidden Planet")}) + bigTitle + Bytes({200, 'a'})},
      {"DIRECTOR.DAT", TextFile({})},
      {"STARS.IDX", ActorLink(2, 0) + ActorLink(18, 1)},
      {"DIRECTOR.IDX", DirectorLink(2, 1) + "x"},
      {"TITLES.IDX", TitleLink(2, 0) + TitleLink(70019, 1)},
  };
  FixtureFiles disk(map);
  std::array<std::string_view, kCatalogueFiles.size()> bytes;
  std::array<const char*, kCatalogueFiles.size()> names;
  for (size_t i = 0; i < bytes.size(); ++i) {
    names[i] = kCatalogueFiles[i].name;
    bytes[i] = map.at(names[i]);
  }
  DataFiles memory;
  OpenDataFilesInMemory(memory, bytes);

  auto each = [](DataFiles& d) {
    return std::array<DataFile*, 8>{&d.shows,     &d.stars,      &d.descriptions,  &d.titles,
                                    &d.directors, &d.starsIndex, &d.directorIndex, &d.titlesIndex};
  };
  for (size_t i = 0; i < 8; ++i) {
    DataFile& a = *each(disk.files)[i];
    DataFile& b = *each(memory)[i];
    EXPECT_TRUE(b.file.IsOpen()) << names[i] << ", even when empty";
    EXPECT_EQ(b.file.Path(), names[i]);
    EXPECT_EQ(b.unit, a.unit) << names[i];
    EXPECT_EQ(b.Records(), a.Records()) << names[i];
    for (int64_t pos :
         {int64_t{-1}, int64_t{0}, int64_t{65530}, a.file.Size() - 3, a.file.Size()}) {
      uint8_t x[16] = {}, y[16] = {};
      const size_t got = a.file.ReadAt(pos, x, sizeof x);
      EXPECT_EQ(b.file.ReadAt(pos, y, sizeof y), got) << names[i] << " at " << pos;
      EXPECT_EQ(std::string(x, x + got), std::string(y, y + got)) << names[i] << " at " << pos;
    }
  }
  std::vector<std::string> seen[2];
  int k = 0;
  for (DataFiles* d : {&disk.files, &memory}) {
    std::vector<std::string>& out = seen[k++];
    RewindTitles(*d);
    for (TextItem t = ReadNextTitle(*d); t.pos >= 0; t = ReadNextTitle(*d))
      out.push_back(std::to_string(t.pos) + " " + t.text);
    out.push_back(TitleAt(*d, 70019));  // cut by the end of the file
    out.push_back(ActorAt(*d, 18));
    int32_t resume = 0;
    out.push_back(std::to_string(FindShowOfTitle(*d, 70019, resume)));
    ShowRecord r;
    ReadShow(*d, 1, r);
    out.push_back(std::to_string(r.Year));
  }
  EXPECT_EQ(seen[1], seen[0]);
  ASSERT_GT(seen[0].size(), 5u);
  EXPECT_EQ(seen[0].front(), "2 Forbidden Planet");
  EXPECT_EQ(seen[0].end()[-3], "Francis, Anne");
  EXPECT_EQ(seen[0].back(), "1979");
  CloseDataFiles(memory);
  EXPECT_FALSE(memory.titles.file.IsOpen());
  EXPECT_EQ(memory.titles.file.Size(), 0);
}

// STARS.IDX: show 5 with actors A and B, then show 7 with actor C.
constexpr uint32_t kA = 2, kB = 20, kC = 40;
// Resume counts links, not bytes: A is link 0, B link 1 and C link 2. The links stand in rising
// order of show, which NextCastMember relies on when it stops at a larger show number.
const std::string kCast = ActorLink(kA, 5) + ActorLink(kB, 5) + ActorLink(kC, 7);

TEST(NextCastMember, GivesTheCastOfOneShowAndStopsAtTheNext) {
  FixtureFiles f({{"STARS.IDX", kCast}, {"SHOWS.DAT", Shows(10)}});
  struct Step {
    int32_t result;
    int32_t resume;
  };
  struct Case {
    uint16_t show;
    int32_t resume;
    std::vector<Step> steps;
  } cases[] = {
      {5, 0, {{kA, 1}, {kB, 2}, {-1, 2}}},  // stops at C's link
      {6, 0, {{-1, 0}}},                    // passes over show 5, stops at 7: Resume as on entry
      {7, 0, {{kC, 3}, {-1, 3}}},           // then the end of the file
      {7, 2, {{kC, 3}}},                    // from its CastStart
      {8, 0, {{-1, 3}}},
  };
  for (const Case& c : cases) {
    int32_t resume = c.resume;
    for (size_t i = 0; i < c.steps.size(); ++i) {
      EXPECT_EQ(NextCastMember(f.files, c.show, resume), c.steps[i].result)
          << "show " << c.show << " call " << i;
      EXPECT_EQ(resume, c.steps[i].resume) << "show " << c.show << " call " << i;
    }
  }
}

// Another program may truncate STARS.IDX while the browser has it open: the
// scans end where the file now ends, and a link that is gone is no link (of
// actor 0 to show 0, as nothing read would give it).
TEST(IndexScans, EndWhereAFileCutShortWhileOpenNowEnds) {
  std::string links;
  for (int i = 0; i < 1000; ++i) links += ActorLink(kA, 0);
  // One show, whose cast from CastStart 0 the scan may follow.
  FixtureFiles f({{"STARS.IDX", links}, {"SHOWS.DAT", Shows(1)}});
  ASSERT_EQ(::truncate(f.files.starsIndex.file.Path().c_str(), 2 * kActorLinkSize), 0);
  int32_t resume = 0;
  std::vector<int32_t> cast;
  for (int32_t a = NextCastMember(f.files, 0, resume); a >= 0 && cast.size() < 1000;
       a = NextCastMember(f.files, 0, resume))
    cast.push_back(a);
  EXPECT_EQ(cast, (std::vector<int32_t>{kA, kA}));
}

TEST(FindShowOfActor, GivesEveryShowInFileOrderMatchingAll32Bits) {
  const uint32_t actor = 0x10002;
  FixtureFiles f({{"STARS.IDX", ActorLink(actor, 1) + ActorLink(0x2, 2) + ActorLink(actor, 4) +
                                    ActorLink(0x20002, 4) + ActorLink(actor, 9)},
                  {"SHOWS.DAT", Shows(10)}});
  int32_t resume = 0;
  std::vector<int32_t> shows;
  for (int i = 0; i < 4; ++i) shows.push_back(FindShowOfActor(f.files, actor, resume));
  EXPECT_EQ(shows, (std::vector<int32_t>{1, 4, 9, -1}));
  EXPECT_EQ(resume, 5);
}

TEST(DirectorScans, MatchTheirKeyAndGiveTheOtherField) {
  FixtureFiles f({{"DIRECTOR.IDX", DirectorLink(30, 4) + DirectorLink(50, 2) +
                                       DirectorLink(30, 65535) + DirectorLink(60, 4)},
                  {"SHOWS.DAT", Shows(10)}});
  int32_t resume = 0;
  EXPECT_EQ(FindDirectorOfShow(f.files, 4, resume), 30) << "the first of two";
  resume = 0;
  EXPECT_EQ(FindDirectorOfShow(f.files, 3, resume), -1);
  EXPECT_EQ(resume, 4);

  resume = 0;
  EXPECT_EQ(FindShowOfDirector(f.files, 30, resume), 4);
  EXPECT_EQ(FindShowOfDirector(f.files, 30, resume), 65535) << "widened with zeros";
  EXPECT_EQ(resume, 3);
  EXPECT_EQ(FindShowOfDirector(f.files, 30, resume), -1);
}

TEST(FindShowOfTitle, MatchesAll32Bits) {
  FixtureFiles f({{"TITLES.IDX", TitleLink(0x10005, 1) + TitleLink(5, 2) + TitleLink(9, 3)},
                  {"SHOWS.DAT", Shows(10)}});
  int32_t resume = 0;
  EXPECT_EQ(FindShowOfTitle(f.files, 5, resume), 2);
  EXPECT_EQ(resume, 2);
  resume = 0;
  EXPECT_EQ(FindShowOfTitle(f.files, 0x10005, resume), 1);
}

// The Resume rules are the same for all five scans.
using Scan = std::function<int32_t(DataFiles&, int32_t&)>;
struct NamedScan {
  const char* name;
  Scan scan;
};
// The fixed keys give all five scans one signature. NextCastMember asks for show 0, which every
// link in the test below holds, so a -1 from it means that no link was accepted, not that none
// matched.
const NamedScan kScans[] = {
    {"FindShowOfActor", [](DataFiles& d, int32_t& r) { return FindShowOfActor(d, 99, r); }},
    {"NextCastMember", [](DataFiles& d, int32_t& r) { return NextCastMember(d, 0, r); }},
    {"FindShowOfDirector", [](DataFiles& d, int32_t& r) { return FindShowOfDirector(d, 99, r); }},
    {"FindDirectorOfShow", [](DataFiles& d, int32_t& r) { return FindDirectorOfShow(d, 99, r); }},
    {"FindShowOfTitle", [](DataFiles& d, int32_t& r) { return FindShowOfTitle(d, 99, r); }},
};

TEST(IndexScans, ResumeAtOrBeyondTheEndOrNegative) {
  // Three links each (all for show 0, none matching 99), and a trailing
  // partial link that is not a record.
  FixtureFiles f(
      {{"STARS.IDX", ActorLink(1, 0) + ActorLink(2, 0) + ActorLink(3, 0) + "xx"},
       {"DIRECTOR.IDX", DirectorLink(1, 0) + DirectorLink(2, 0) + DirectorLink(3, 0) + "x"},
       {"TITLES.IDX", TitleLink(1, 0) + TitleLink(2, 0) + TitleLink(3, 0) + "xxx"},
       {"SHOWS.DAT", Shows(10)}});
  struct Case {
    int32_t resume;
    int32_t after;
  } cases[] = {{3, 3}, {4, 4}, {1000, 1000}, {-1, 3}, {-2147483647 - 1, 3}};
  for (const NamedScan& s : kScans) {
    for (const Case& c : cases) {
      int32_t resume = c.resume;
      EXPECT_EQ(s.scan(f.files, resume), -1) << s.name << " from " << c.resume;
      EXPECT_EQ(resume, c.after) << s.name << " from " << c.resume;
    }
  }
  int32_t resume = 0;
  EXPECT_EQ(NextCastMember(f.files, 0, resume), 1);
}

// A show record whose CastStart is given.
std::string ShowCastFrom(int32_t castStart) {
  ShowRecord r;
  r.CastStart = castStart;
  return Show(r);
}

std::string Repeat(const std::string& link, int64_t n) {
  std::string out;
  for (int64_t i = 0; i < n; ++i) out += link;
  return out;
}

// What a record reaches of each index: three title links and 255 director
// links a show, and the links up to the highest CastStart with a cast of
// 65535 behind it; nothing without a show or a CastStart, and never more
// than the file holds.
TEST(IndexReachOf, FollowsTheShowsAndTheirCastStarts) {
  const std::string manyActors = Repeat(ActorLink(2, 0), 70000);
  const std::string manyDirectors = Repeat(DirectorLink(2, 0), 600);
  const std::string manyTitles = Repeat(TitleLink(2, 0), 10);
  struct Case {
    const char* what;
    std::string shows;
    IndexReach reach;
  } cases[] = {
      {"no shows", "", {0, 0, 0}},
      {"two shows", ShowCastFrom(0) + ShowCastFrom(10), {10 + 65535, 510, 6}},
      {"a CastStart beyond the file", ShowCastFrom(0) + ShowCastFrom(1 << 30), {70000, 510, 6}},
      {"only negative CastStarts", ShowCastFrom(-5), {0, 255, 3}},
      {"many shows", Shows(5), {65535, 600, 10}},
  };
  for (const Case& c : cases) {
    FixtureFiles f({{"SHOWS.DAT", c.shows},
                    {"STARS.IDX", manyActors},
                    {"DIRECTOR.IDX", manyDirectors},
                    {"TITLES.IDX", manyTitles}});
    const IndexReach reach = IndexReachOf(f.files);
    EXPECT_EQ(reach.actorLinks, c.reach.actorLinks) << c.what;
    EXPECT_EQ(reach.directorLinks, c.reach.directorLinks) << c.what;
    EXPECT_EQ(reach.titleLinks, c.reach.titleLinks) << c.what;
  }
}

// A link behind the reach is never found, the last one within it is; a
// long scan calls whileScanning every 4096 links.
TEST(IndexScans, StopAtTheReachAndPaceTheirWay) {
  // One show: 3 title links and 255 director links reach; its CastStart 0,
  // 65535 actor links.
  FixtureFiles f(
      {{"SHOWS.DAT", Shows(1)},
       {"TITLES.IDX", Repeat(TitleLink(9, 0), 2) + TitleLink(5, 0) + TitleLink(6, 0)},
       {"DIRECTOR.IDX", Repeat(DirectorLink(9, 0), 254) + DirectorLink(5, 0) + DirectorLink(6, 0)},
       {"STARS.IDX", Repeat(ActorLink(9, 0), 65534) + ActorLink(5, 0) + ActorLink(6, 0)}});
  int paces = 0;
  f.files.whileScanning = [&paces] { ++paces; };
  struct Case {
    const char* what;
    std::function<int32_t(int32_t, int32_t&)> scan;
    int32_t last;  // the record of the link of 5, the last within reach
  } cases[] = {
      {"titles", [&](int32_t p, int32_t& r) { return FindShowOfTitle(f.files, p, r); }, 2},
      {"directors",
       [&](int32_t p, int32_t& r) {
         return FindShowOfDirector(f.files, static_cast<uint16_t>(p), r);
       },
       254},
      {"actors", [&](int32_t p, int32_t& r) { return FindShowOfActor(f.files, p, r); }, 65534},
  };
  for (const Case& c : cases) {
    int32_t resume = 0;
    EXPECT_EQ(c.scan(5, resume), 0) << c.what;
    EXPECT_EQ(resume, c.last + 1) << c.what;
    resume = 0;
    EXPECT_EQ(c.scan(6, resume), -1) << c.what << ": the link behind the reach";
    EXPECT_EQ(resume, c.last + 1) << c.what;
  }
  // At each multiple of 4096 links passed: the start of each of the six
  // scans, and 15 more in each of the two over 65535 actor links.
  EXPECT_EQ(paces, 6 + 2 * 15);
  int32_t resume = 0;
  int members = 0;
  while (NextCastMember(f.files, 0, resume) != -1) ++members;
  EXPECT_EQ(members, 65535);
}

}  // namespace
}  // namespace velmora
