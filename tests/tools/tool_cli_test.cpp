// The velmora-catalogue program as a user runs it: exit statuses, messages,
// and that only build ever writes into a directory.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>

#include "tool_fixture.h"
#include "tools/catalogue_json.h"

namespace velmora {
namespace {

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

std::string Quote(const std::string& arg) {
  std::string q = "'";
  for (char c : arg) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

Outcome RunTool(const std::vector<std::string>& args) {
  static test::TempDir scratch;
  std::string command = Quote(VELMORA_CATALOGUE_TOOL);
  for (const std::string& a : args) command += " " + Quote(a);
  command += " >" + Quote(scratch / "out") + " 2>" + Quote(scratch / "err");
  int raw = std::system(command.c_str());
  Outcome o;
  o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  o.out = test::ReadBytes(scratch / "out");
  o.err = test::ReadBytes(scratch / "err");
  return o;
}

// A directory holding the small catalogue, built by the program itself.
struct Built {
  Built() {
    test::WriteBytes(dir / "source.json", CatalogueToJson(test::SmallCatalogue()));
    status = RunTool({"build", dir / "source.json", dir / "cat"}).status;
  }
  test::TempDir dir;
  int status = -1;
};

TEST(CatalogueTool, ArgumentsAreCheckedAndHelpIsThere) {
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* text;  // in stdout for status 0, in stderr otherwise
  };
  const Case cases[] = {
      {{"--help"}, 0, "usage: velmora-catalogue build SOURCE.json DIR"},
      {{"build", "--help"}, 0, "Writes the eight catalogue files into DIR"},
      {{"dump", "x", "--help"}, 0, "usage: velmora-catalogue dump DIR"},
      {{"check", "-h"}, 0, "usage: velmora-catalogue check DIR"},
      {{"search", "--help"}, 0, "usage: velmora-catalogue search DIR TEXT"},
      {{}, 2, "no command given"},
      {{"list", "x"}, 2, "unknown command \"list\""},
      {{"build", "only.json"}, 2, "build takes 2 operands"},
      {{"check", "a", "b"}, 2, "check takes 1 operand"},
      {{"dump", "--pretty", "x"}, 2, "unknown option \"--pretty\""},
      {{"search", ".", ""}, 2, "TEXT must not be empty"},
      {{"build", "/nonexistent/source.json", "/nonexistent/out"}, 2,
       "cannot read /nonexistent/source.json"},
  };
  for (const Case& c : cases) {
    Outcome o = RunTool(c.args);
    std::string joined;
    for (const std::string& a : c.args) joined += a + " ";
    EXPECT_EQ(o.status, c.status) << joined << o.err;
    EXPECT_NE((c.status == 0 ? o.out : o.err).find(c.text), std::string::npos)
        << joined << "\nstdout: " << o.out << "\nstderr: " << o.err;
  }
}

TEST(CatalogueTool, CheckTellsSoundDamagedAndUnreadableApart) {
  Built built;
  ASSERT_EQ(built.status, 0);
  const std::string cat = built.dir / "cat";
  Outcome o = RunTool({"check", cat});
  // The small catalogue's title that belongs to no show is its one finding.
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.out.find("title \"Lost Title\" has no link in TITLES.IDX"), std::string::npos)
      << o.out;

  CatalogueSpec sound = test::SmallCatalogue();
  sound.unlinkedTitles.clear();
  test::WriteBytes(built.dir / "sound.json", CatalogueToJson(sound));
  ASSERT_EQ(RunTool({"build", built.dir / "sound.json", built.dir / "sound"}).status, 0);
  o = RunTool({"check", built.dir / "sound"});
  EXPECT_EQ(o.status, 0) << o.out;
  EXPECT_EQ(o.out, "");

  std::filesystem::remove(built.dir.path() / "sound" / "STARS.IDX");
  const auto before = test::Snapshot(built.dir.path() / "sound");
  for (const char* command : {"check", "dump"}) {
    o = RunTool({command, built.dir / "sound"});
    EXPECT_EQ(o.status, 2) << command;
    EXPECT_NE(o.err.find("no STARS.IDX in "), std::string::npos) << o.err;
  }
  o = RunTool({"search", built.dir / "sound", "planet"});
  EXPECT_EQ(o.status, 2);
  EXPECT_EQ(test::Snapshot(built.dir.path() / "sound"), before) << "nothing is created";
}

TEST(CatalogueTool, DumpGivesTheSourceBackAndSearchFindsTitles) {
  Built built;
  ASSERT_EQ(built.status, 0);
  const auto before = test::Snapshot(built.dir.path());
  Outcome o = RunTool({"dump", built.dir / "cat"});
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out, test::ReadBytes(built.dir.path() / "source.json"));

  // "monster" is stored as one dictionary code; the search sees the text.
  o = RunTool({"search", built.dir / "cat", "MONSTER FROM"});
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out, "Forbidden Planet\n");
  o = RunTool({"search", built.dir / "cat", "t"});
  EXPECT_EQ(o.out, "Forbidden Planet\nTh\xC3\xA9me\n");
  o = RunTool({"search", built.dir / "cat", "nowhere at all"});
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(test::Snapshot(built.dir.path()), before);
}

TEST(CatalogueTool, ARefusedBuildChangesNothing) {
  Built built;
  ASSERT_EQ(built.status, 0);
  CatalogueSpec bad = test::SmallCatalogue();
  bad.shows[2].cast.push_back("Caf\x82, Ann");
  test::WriteBytes(built.dir / "bad.json", CatalogueToJson(bad));
  test::WriteBytes(built.dir / "broken.json", "{\"shows\": [");
  const auto before = test::Snapshot(built.dir.path());

  Outcome o = RunTool({"build", built.dir / "bad.json", built.dir / "cat"});
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.err.find("show 2 \"Rocketship\": field \"cast[2]\": character \"\xC3\xA9\" (130) at 4: names "
                      "and descriptions hold only codes 1 to 127"),
            std::string::npos)
      << o.err;
  o = RunTool({"build", built.dir / "broken.json", built.dir / "cat"});
  EXPECT_EQ(o.status, 2);
  EXPECT_NE(o.err.find("not valid JSON"), std::string::npos) << o.err;
  o = RunTool({"build", built.dir / "bad.json", built.dir / "new"});
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(test::Snapshot(built.dir.path()), before) << "no files, no directories left behind";
}

}  // namespace
}  // namespace velmora
