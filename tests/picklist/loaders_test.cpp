// SPDX-License-Identifier: MIT
// The loaders over a small catalogue written with the catalogue builder: the
// loading boxes, each list's entries and values, and the return entries.
#include "picklist/loaders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "pick_rig.h"
#include "store/readers.h"
#include "support/temp_dir.h"
#include "tools/encode/catalogue_builder.h"
#include "tools/encode/catalogue_writer.h"

namespace velmora::test {
namespace {

// Writes a small demo catalogue to a temporary directory, opens it and checks the lists that the
// loaders chain from it. LoaderRig joins a headless machine, its heap and one pick list with a
// damaged copy of the catalogue, so the loaders also meet an unset title and links to shows that
// do not exist. The drill-downs take a position or a year, not a name, which is why Catalogue maps
// names to positions first. A list that is to survive a drill-down must be detached before the
// load and re-installed after the new list is freed.
const std::string kLongName = "Z" + std::string(199, 'q');

CatalogueSpec DemoSpec() {
  CatalogueSpec spec;
  // The order of the calls gives each show its number, counted from 0, on which the damage relies.
  auto show = [&](std::string title, std::vector<std::string> alts, uint16_t year,
                  std::string director, std::vector<std::string> cast, std::string description) {
    ShowSpec s;
    s.title = std::move(title);
    s.altTitles = std::move(alts);
    s.year = year;
    s.director = std::move(director);
    s.cast = std::move(cast);
    s.description = std::move(description);
    spec.shows.push_back(std::move(s));
  };
  show("Them!", {}, 1954, "Gordon Douglas", {"James Whitmore", "Edmund Gwenn"},
       "Giant ants rise from the desert sand.");
  show("The Thing", {"The Thing from Another World"}, 1951, "Christian Nyby",
       {"Kenneth Tobey", "James Whitmore"}, "An alien thaws in the arctic ice.");
  show("Unknown Origin", {}, 0, "", {"Nobody Known"}, "Lost reels.");
  // An actor named twice in one cast makes two links, so the drill-down lists this show twice.
  show("2001: A Space Odyssey", {}, 1968, "Stanley Kubrick", {"Keir Dullea", "Keir Dullea"},
       "A monolith and a computer.");
  // Its first alternate title is unset below, leaving only the second.
  show("Alien", {"Alien Cut", "Le Huitieme Passager"}, 1979, "Ridley Scott", {"Sigourney Weaver"},
       "An alien aboard the ship.");
  show("3 Dev Adam", {}, 973, "T. Fikret Ucak", {"Aytekin Akkaya"}, "A masked villain.");
  show("The Day the Earth Stood Still", {}, 1951, "Robert Wise", {"Michael Rennie", kLongName},
       "A visitor lands in the park; the park empties.");
  spec.unlinkedActors = {"Unseen Extra"};
  spec.unlinkedDirectors = {"Alan Smithee"};
  return spec;
}

// Index of "Alien" among the shows above, the fifth call; a show put in before it would send the
// damage to another record.
constexpr uint16_t kAlienShow = 4;

std::string Le16(uint32_t v) {
  // Low byte first, and bits above the 16th are dropped: 500, hex 01F4, becomes F4 01.
  return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
}
std::string Le32(uint32_t v) { return Le16(v & 0xFFFF) + Le16(v >> 16); }

// Name positions from the sequential readers.
std::map<std::string, int32_t> Positions(DataFiles& files, bool actors) {
  std::map<std::string, int32_t> out;
  auto next = actors ? ReadNextActor : ReadNextDirector;
  actors ? RewindActors(files) : RewindDirectors(files);
  // A position of -1 ends the names; emplace keeps the first position of a name met twice.
  for (TextItem item = next(files); item.pos != -1; item = next(files))
    out.emplace(item.text, item.pos);
  return out;
}

void Append(const std::filesystem::path& file, const std::string& bytes) {
  // The stream is a temporary, closed at the end of the statement, so the bytes are written out
  // before the files are opened again.
  std::ofstream(file, std::ios::binary | std::ios::app) << bytes;
}

// A catalogue written into a fresh temporary directory and opened; with
// damage, the demo's Alien keeps only its second alternate title, and an
// actor and a director gain links to shows that SHOWS.DAT does not hold.
struct Catalogue {
  explicit Catalogue(const CatalogueSpec& spec, bool damage = false) {
    CatalogueImage image;
    BuildError error;
    EXPECT_TRUE(BuildCatalogue(spec, image, error)) << error.Message();
    if (damage) {
      // Both bytes of the field go to FF, so the link to "Alien Cut" reads as unset while the
      // title itself stays in the catalogue.
      image.shows[kAlienShow * kShowRecordSize + 5] = '\xFF';
      image.shows[kAlienShow * kShowRecordSize + 6] = '\xFF';
    }
    std::string message;
    EXPECT_TRUE(WriteCatalogue(image, dir.string(), message)) << message;
    OpenDataFiles(files, process, dir.string());
    // Read before the links are added, which need two of the positions; these stay valid, because
    // bytes are only added at the end of the index files.
    actors = Positions(files, true);
    directors = Positions(files, false);
    if (damage) {
      CloseDataFiles(files);
      // An actor link is a 32-bit position and a 16-bit show number, 6 bytes; a director link has
      // a 16-bit position, 4 bytes in all. The demo has seven shows, so 500 and 600 name none.
      Append(dir / "STARS.IDX",
             Le32(static_cast<uint32_t>(actors.at("Sigourney Weaver"))) + Le16(500));
      Append(dir / "DIRECTOR.IDX",
             Le16(static_cast<uint32_t>(directors.at("Ridley Scott"))) + Le16(600));
      OpenDataFiles(files, process, dir.string());
    }
  }
  ~Catalogue() { CloseDataFiles(files); }
  Catalogue(const Catalogue&) = delete;
  Catalogue& operator=(const Catalogue&) = delete;

  // The order matters: dir is made from temp, and both outlive the closing of the files in the
  // destructor.
  TempDir temp{"pick"};
  std::filesystem::path dir = temp.path() / "catalogue";
  Process process;
  DataFiles files;
  std::map<std::string, int32_t> actors, directors;
};

struct LoaderRig : PickRig {
  explicit LoaderRig(const CatalogueSpec& spec = DemoSpec(), int mode = kModeColour)
      : PickRig(Heap::kProgramBudget, mode), catalogue(spec, true) {}
  Catalogue catalogue;
  ListContext ctx{shell, machine.heap, catalogue.files, list};
};

// A braced list inside EXPECT_EQ would be split at its commas by the preprocessor; the parentheses
// of this call keep it one argument.
std::vector<std::string> Titles(std::initializer_list<std::string> texts) { return texts; }

TEST(MainLists, ShowTheirBoxAndLeaveNormalColours) {
  const struct {
    void (*load)(ListContext&);
    int screenCol;  // the window's column 25 or 23 on the screen, from 0
    std::string box;
  } cases[] = {
      {LoadTitleList, 25, "  Reading Title List  "},
      {LoadActorList, 25, "  Reading Actor List  "},
      {LoadDirectorList, 23, "  Reading Director List  "},
      {LoadYearList, 25, "  Reading Year List  "},
  };
  for (int mode : {kModeColour, kModeMono}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.box);
      LoaderRig rig(DemoSpec(), mode);
      c.load(rig.ctx);
      const TextScreen& s = rig.machine.screen;
      // Window row 20 is screen row 21 (from 1).
      const std::string line(c.box.size(), '\xCD');
      EXPECT_EQ(RowText(s, 20).substr(static_cast<size_t>(c.screenCol)), "\xC9" + line + "\xBB");
      EXPECT_EQ(RowText(s, 21).substr(static_cast<size_t>(c.screenCol)), "\xBA" + c.box + "\xBA");
      EXPECT_EQ(RowText(s, 22).substr(static_cast<size_t>(c.screenCol)), "\xC8" + line + "\xBC");
      EXPECT_EQ(s.At(c.screenCol + 3, 21).attr,
                mode == kModeColour ? 0x4F : 0x70);  // 0 on 15, blink bit dropped
      EXPECT_EQ(rig.machine.console.TextAttr(), 0x1F);
      EXPECT_EQ(rig.keys.waited, false);
    }
  }
}

TEST(MainLists, HoldEveryEntryWithItsPositionInOrder) {
  LoaderRig rig;
  DataFiles& f = rig.catalogue.files;
  LoadTitleList(rig.ctx);
  // Title keys give the order: 2001 sorts as TWOTHOUSAND AND ONE, so after "Them!", while "3 Dev
  // Adam" keeps its digit and stays ahead of the letters. "Alien Cut" is listed though the damage
  // cut its link to the show.
  EXPECT_EQ(Texts(rig.list.head),
            Titles({"3 Dev Adam", "Alien", "Alien Cut", "Le Huitieme Passager",
                    "The Day the Earth Stood Still", "The Thing", "The Thing from Another World",
                    "Them!", "2001: A Space Odyssey", "Unknown Origin"}));
  for (const PickNode* n = rig.list.head; n; n = n->next) EXPECT_EQ(TitleAt(f, n->value), n->text);
  EXPECT_EQ(rig.list.entriesPerPage, 46);
  EXPECT_EQ(rig.list.pageCount, 1);
  EXPECT_EQ(rig.list.lastPageCount, 10);

  LoadActorList(rig.ctx);
  EXPECT_EQ(Texts(rig.list.head),
            Titles({"Aytekin Akkaya", "Edmund Gwenn", "James Whitmore", "Keir Dullea",
                    "Kenneth Tobey", "Michael Rennie", "Nobody Known", "Sigourney Weaver",
                    "Unseen Extra", kLongName}));  // the long name kept whole
  for (const PickNode* n = rig.list.head; n; n = n->next) EXPECT_EQ(ActorAt(f, n->value), n->text);

  LoadDirectorList(rig.ctx);
  EXPECT_EQ(Texts(rig.list.head),
            Titles({"Alan Smithee", "Christian Nyby", "Gordon Douglas", "Ridley Scott",
                    "Robert Wise", "Stanley Kubrick", "T. Fikret Ucak"}));
  for (const PickNode* n = rig.list.head; n; n = n->next)
    EXPECT_EQ(DirectorAt(f, n->value), n->text);
  EXPECT_EQ(rig.list.entriesPerPage, 46);

  // One entry per year, ordered as text.
  LoadYearList(rig.ctx);
  // Two shows of 1951 give one entry, and 973 comes last because the character 9 follows 1.
  const std::vector<ChainEntry> years = {{"0", 0},       {"1951", 1951}, {"1954", 1954},
                                         {"1968", 1968}, {"1979", 1979}, {"973", 973}};
  EXPECT_EQ(Entries(rig.list.head), years);
  EXPECT_EQ(rig.list.entriesPerPage, 110);

  // Each load released the list before it.
  size_t bytes = 0;
  // An entry costs its text and 9 bytes: 20 characters and 6 times 9 make 74, with nothing left of
  // the three lists before.
  for (const auto& y : years) bytes += ListEntryCost(y.text);
  EXPECT_EQ(rig.machine.heap.Used(), bytes);
}

TEST(MainLists, AnEmptyCatalogueGivesEmptyLists) {
  for (auto load : {LoadTitleList, LoadActorList, LoadDirectorList, LoadYearList}) {
    PickRig rig;
    // Left undamaged, since the damage needs Alien's record and two names of the demo.
    Catalogue empty{CatalogueSpec{}};
    ListContext ctx{rig.shell, rig.machine.heap, empty.files, rig.list};
    load(ctx);
    EXPECT_EQ(rig.list.head, nullptr);
    EXPECT_EQ(rig.list.pageCount, 0);
    EXPECT_EQ(rig.list.lastPageCount, 0);
  }
}

// A drill-down list's texts and that every title's value is its position.
void ExpectTitles(LoaderRig& rig, const std::vector<std::string>& texts) {
  EXPECT_EQ(Texts(rig.list.head), texts);
  for (const PickNode* n = rig.list.head; n; n = n->next) {
    // -1 is no position, so it marks the return entry, which must not be looked up as a title.
    if (n->value == -1) {
      EXPECT_EQ(n->text.substr(0, 11), "<RETURN TO ");
    } else {
      EXPECT_EQ(TitleAt(rig.catalogue.files, n->value), n->text);
    }
  }
  EXPECT_EQ(rig.list.entriesPerPage, 46);
  EXPECT_EQ(rig.list.pageCount, 1);
  EXPECT_EQ(rig.list.lastPageCount, texts.size());
}

TEST(DrillDowns, ListTheShowsOfAnActorDirectorOrYear) {
  const std::string actor = "<RETURN TO ACTOR LIST>";
  const std::string director = "<RETURN TO DIRECTOR LIST>";
  const std::string year = "<RETURN TO YEAR LIST>";
  enum Kind { kActor, kDirector, kYear };
  // Return entries are sorted in with the titles: the character 3 comes before <, and both before
  // the letters, so "3 Dev Adam" stands above the return entry.
  const struct {
    Kind kind;
    std::string name;  // actor or director
    // Wider than the 16-bit year of a show, so a case can ask for 0x10000 + 1951 = 67487, which
    // must not match 1951.
    int32_t year;
    std::vector<std::string> texts;
  } cases[] = {
      {kActor, "James Whitmore", 0, {actor, "The Thing", "Them!"}},  // main titles only
      {kActor, "Keir Dullea", 0, {actor, "2001: A Space Odyssey", "2001: A Space Odyssey"}},
      {kActor, "Aytekin Akkaya", 0, {"3 Dev Adam", actor}},
      {kActor, "Unseen Extra", 0, {actor}},
      {kActor, "Sigourney Weaver", 0, {actor, "Alien"}},  // and a link to no show
      {kDirector, "Robert Wise", 0, {director, "The Day the Earth Stood Still"}},
      {kDirector, "Ridley Scott", 0, {director, "Alien"}},  // and a link to no show
      {kDirector, "Alan Smithee", 0, {director}},
      // Shows behind the show of year 0 are found, and the year 0 lists its own.
      {kYear,
       "",
       1951,
       {year, "The Day the Earth Stood Still", "The Thing", "The Thing from Another World"}},
      {kYear, "", 0, {year, "Unknown Origin"}},
      {kYear, "", 1979, {year, "Alien", "Le Huitieme Passager"}},
      {kYear, "", 973, {"3 Dev Adam", year}},
      {kYear, "", 0x10000 + 1951, {year}},  // both halves must match
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name + std::to_string(c.year));
    LoaderRig rig;
    // A year list has 110 entries to a page but ExpectTitles wants 46, so the loader has to set
    // its own number.
    rig.list.entriesPerPage = c.kind == kYear ? 110 : 46;  // kept from the list set aside
    switch (c.kind) {
      case kActor: LoadShowsOfActor(rig.ctx, rig.catalogue.actors.at(c.name)); break;
      case kDirector:
        // Only the low 16 bits of the value name the director.
        LoadShowsOfDirector(rig.ctx, rig.catalogue.directors.at(c.name) | 0x50000);
        break;
      case kYear: LoadShowsOfYear(rig.ctx, c.year); break;
    }
    ExpectTitles(rig, c.texts);
  }
}

TEST(SearchList, ListsTheTitlesOfMatchingShowsOnce) {
  const std::string back = "<RETURN TO PREVIOUS LIST>";
  // Upper and lower case count as equal, and a match brings in all the titles linked to the show:
  // "The Thing" is found by its description alone, yet its alternate title is listed too.
  const struct {
    std::string text;
    std::vector<std::string> texts;
  } cases[] = {
      // Main and alternate titles; Alien has only its second alternate.
      {"aLIEN",
       {back, "Alien", "Le Huitieme Passager", "The Thing", "The Thing from Another World"}},
      {"park", {back, "The Day the Earth Stood Still"}},  // twice in one description
      {"masked", {"3 Dev Adam", back}},
      {"xyzzy", {back}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    LoaderRig rig;
    LoadSearchList(rig.ctx, c.text);
    ExpectTitles(rig, c.texts);
  }
}

TEST(DrillDowns, BuildBesideTheListSetAsideAndNeedMemoryForBoth) {
  LoaderRig rig;
  LoadActorList(rig.ctx);
  const size_t actorBytes = rig.machine.heap.Used();
  const auto actors = Entries(rig.list.head);
  // Detaching empties the list without freeing its nodes, so the next load cannot release them and
  // the heap still counts them.
  PickNode* saved = DetachList(rig.list);
  LoadShowsOfActor(rig.ctx, rig.catalogue.actors.at("James Whitmore"));
  EXPECT_EQ(rig.machine.heap.Used(), actorBytes + ListEntryCost("<RETURN TO ACTOR LIST>") +
                                         ListEntryCost("The Thing") + ListEntryCost("Them!"));
  // The drill-down list has to be freed before the other takes its place, or nothing would lead to
  // its nodes any more.
  FreeList(rig.list, rig.machine.heap);
  ReinstallList(rig.list, saved, 46);
  EXPECT_EQ(Entries(rig.list.head), actors);
  EXPECT_EQ(rig.machine.heap.Used(), actorBytes);
}

}  // namespace
}  // namespace velmora::test
