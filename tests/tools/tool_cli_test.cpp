// SPDX-License-Identifier: MIT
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

// Runs program with args, after prefix (a command that runs the rest).
Outcome RunProgram(const std::string& prefix, const std::string& program,
            const std::vector<std::string>& args) {
  static test::TempDir scratch;
  std::string command = prefix + Quote(program);
  for (const std::string& a : args) command += " " + Quote(a);
  command += " >" + Quote(scratch / "out") + " 2>" + Quote(scratch / "err");
  int raw = std::system(command.c_str());
  Outcome o;
  o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  o.out = test::ReadBytes(scratch / "out");
  o.err = test::ReadBytes(scratch / "err");
  return o;
}

Outcome RunTool(const std::vector<std::string>& args) {
  return RunProgram("", VELMORA_CATALOGUE_TOOL, args);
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
      {{"--help"}, 0, "usage: velmora-catalogue build [--transliterate] SOURCE.json DIR"},
      {{"build", "--help"}, 0, "Writes the eight catalogue files into DIR"},
      {{"dump", "x", "--help"}, 0, "usage: velmora-catalogue dump DIR"},
      {{"check", "-h"}, 0, "usage: velmora-catalogue check DIR"},
      {{"search", "--help"}, 0, "usage: velmora-catalogue search DIR TEXT"},
      {{}, 2, "no command given"},
      {{"list", "x"}, 2, "unknown command \"list\""},
      {{"build", "only.json"}, 2, "build takes 2 operands"},
      {{"check", "a", "b"}, 2, "check takes 1 operand"},
      {{"dump", "--pretty", "x"}, 2, "unknown option \"--pretty\""},
      {{"dump", "--transliterate", "x"}, 2, "unknown option \"--transliterate\""},
      {{"search", ".", ""}, 2, "TEXT must not be empty"},
      {{"--version", "x"}, 2, "--version takes no operands"},
      {{"build", "source.json", ""}, 2, "DIR must not be empty"},
      {{"build", "/nonexistent/source.json", "/nonexistent/out"}, 2,
       "cannot read /nonexistent/source.json: No such file or directory"},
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
  // The small catalogue's title that belongs to no show is no damage, but
  // the browser lists a title that opens nothing: a warning.
  EXPECT_EQ(o.status, 0);
  EXPECT_NE(o.out.find("warning: TITLES.DAT byte "), std::string::npos) << o.out;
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
  // Nothing found is status 1, as with grep.
  o = RunTool({"search", built.dir / "cat", "nowhere at all"});
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "");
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
  EXPECT_NE(o.err.find("bad.json: film 3 \"Rocketship\": field \"cast\", entry 3: character "
                       "\"\xC3\xA9\" (U+00E9) at 4 is not ASCII, which names and descriptions hold "
                       "only; --transliterate would write \"Cafe, Ann\""),
            std::string::npos)
      << o.err;
  o = RunTool({"build", built.dir / "broken.json", built.dir / "cat"});
  EXPECT_EQ(o.status, 2);
  EXPECT_NE(o.err.find("not valid JSON"), std::string::npos) << o.err;
  o = RunTool({"build", built.dir / "bad.json", built.dir / "new"});
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(test::Snapshot(built.dir.path()), before) << "no files, no directories left behind";
}

// A build that runs out of memory, here under a small address space, says so
// and leaves the target as it was; the JSON document it holds then is taken
// apart without the memory its own destructor would ask for.
TEST(CatalogueTool, ABuildOutOfMemorySaysSoAndWritesNothing) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
#else
  Built built;
  ASSERT_EQ(built.status, 0);
  std::string source = "{\"shows\": [";
  for (int i = 0; i < 65536; ++i)
    source += std::string(i == 0 ? "" : ",") + "{\"title\": \"T" + std::to_string(i) +
              "\", \"year\": 1999, \"genre\": \"Drama\", \"rating\": \"G\", \"cast\": "
              "[\"A, B\", \"C, D\", \"E, F\"], \"description\": \"" + std::string(100, 'x') + "\"}";
  test::WriteBytes(built.dir / "big.json", source + "]}");
  const auto before = test::Snapshot(built.dir / "cat");
  for (const char* limit : {"60000", "80000"}) {
    Outcome o = RunProgram(std::string("ulimit -v ") + limit + "; ", VELMORA_CATALOGUE_TOOL,
                           {"build", built.dir / "big.json", built.dir / "cat"});
    EXPECT_EQ(o.status, 2) << limit << " kB: " << o.err;
    EXPECT_EQ(o.err, "velmora-catalogue: out of memory\n") << limit << " kB";
    EXPECT_EQ(test::Snapshot(built.dir / "cat"), before) << limit << " kB";
  }
#endif
}

// Build's refusals and warnings go to standard error; a source that is not
// JSON ends with status 2, one that is refused with 1, warnings alone with 0.
TEST(CatalogueTool, BuildTellsEveryProblemAndWarning) {
  test::TempDir dir;
  struct Case {
    std::string source;
    std::vector<std::string> options;
    int status;
    std::string text;  // in stderr
  };
  const std::string film = R"("year": 1972, "genre": "Drama", "rating": "G")";
  const Case cases[] = {
      {"", {}, 2, "source.json: empty\n"},
      {"{\"shows\": [{\"year\": 1e400}]}", {}, 2,
       "source.json: line 1, column 21: not valid JSON: number overflow parsing '1e400'\n"},
      {R"({"shows": [], "shows": []})", {}, 1,
       "source.json: field \"shows\": duplicate key \"shows\" at line 1, column 15\n"},
      {R"({"shows": [{"title": "Солярис", )" + film + "}]}", {}, 1,
       "source.json: film 1 \"Солярис\": field \"title\": character \"С\" (U+0421) at 1 and 6 "
       "more have no code page 437 form; --transliterate would write \"Solaris\"\n"},
      {R"({"shows": [{"title": "Солярис", )" + film + "}]}", {"--transliterate"}, 0,
       "source.json: warning: film 1 \"Солярис\": field \"title\": written as \"Solaris\"\n"},
      {R"({"shows": [{"title": "", "stars": 4.5, )" + film + "}]}", {}, 0,
       "source.json: warning: film 1 \"\": field \"stars\": 4.5 stars, above the top of the "
       "scale of four\nvelmora-catalogue: " + dir / "source.json" +
           ": warning: film 1 \"\": field \"title\": empty title, listed as a blank line\n"},
  };
  for (const Case& c : cases) {
    test::WriteBytes(dir / "source.json", c.source);
    std::filesystem::remove_all(dir / "cat");
    std::vector<std::string> args = {"build"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back(dir / "source.json");
    args.push_back(dir / "cat");
    Outcome o = RunTool(args);
    EXPECT_EQ(o.status, c.status) << c.source << "\n" << o.err;
    EXPECT_NE(o.err.find(c.text), std::string::npos) << c.source << "\n" << o.err;
    EXPECT_EQ(std::filesystem::exists(dir / "cat"), c.status == 0) << c.source;
  }
  // A built catalogue's warnings are the check's warnings too.
  Outcome o = RunTool({"check", dir / "cat"});
  EXPECT_EQ(o.status, 0);
  EXPECT_NE(o.out.find("warning: SHOWS.DAT record 0: 4.5 stars, above the top of the scale of four\n"),
            std::string::npos)
      << o.out;
  EXPECT_NE(o.out.find("warning: TITLES.DAT byte 2: empty title, listed as a blank line\n"),
            std::string::npos)
      << o.out;
}

TEST(CatalogueTool, VersionIsTheBrowsersVersion) {
  Outcome browser = RunProgram("", VELMORA_PROGRAM, {"--version"});
  Outcome tool = RunTool({"--version"});
  ASSERT_EQ(browser.status, 0);
  ASSERT_EQ(browser.out.rfind("velmora ", 0), 0u) << browser.out;
  EXPECT_EQ(tool.status, 0) << tool.err;
  EXPECT_EQ(tool.out, "velmora-catalogue " + browser.out.substr(8));
}

TEST(CatalogueTool, ABuildTargetThatIsNoDirectoryIsAWrongArgument) {
  test::TempDir dir;
  test::WriteBytes(dir / "source.json", CatalogueToJson(test::SmallCatalogue()));
  test::WriteBytes(dir / "plain", "not a catalogue");
  const auto before = test::Snapshot(dir.path());
  for (const std::string& target : {dir / "plain", dir / "plain/cat"}) {
    Outcome o = RunTool({"build", dir / "source.json", target});
    EXPECT_EQ(o.status, 2) << target << "\n" << o.err;
    EXPECT_NE(o.err.find(target + " is not a directory"), std::string::npos) << o.err;
  }
  EXPECT_EQ(test::Snapshot(dir.path()), before);
}

// A build onto a mount point of its own: run in a private mount namespace
// (unshare), where a tmpfs is mounted on the target for this run alone.
TEST(CatalogueTool, ABuildOntoAMountPointStaysOnItsFileSystem) {
  Built built;
  ASSERT_EQ(built.status, 0);
  const std::string target = built.dir / "mounted";
  std::filesystem::create_directory(target);
  std::string prefix;
  for (const char* unshare : {"unshare --mount --map-root-user", "unshare --mount"}) {
    if (std::system((std::string(unshare) + " true >/dev/null 2>&1").c_str()) == 0) {
      prefix = unshare;
      break;
    }
  }
  if (prefix.empty()) GTEST_SKIP() << "no private mount namespace here (unshare)";
  // Builds onto the mount, then checks it, then lists it with its hidden entries.
  const std::string script =
      "mount -t tmpfs none \"$1\" || exit 99; \"$2\" build \"$3\" \"$1\" || exit $?; "
      "\"$2\" check \"$1\" >/dev/null; echo $?; ls -A \"$1\"";
  Outcome o = RunProgram(prefix + " sh -c " + Quote(script) + " sh " + Quote(target) + " ", VELMORA_CATALOGUE_TOOL,
                  {built.dir / "source.json"});
  if (o.status == 99) GTEST_SKIP() << "tmpfs cannot be mounted here: " << o.err;
  EXPECT_EQ(o.status, 0) << o.err;
  // The small catalogue's unlinked title is a warning, no finding.
  EXPECT_EQ(o.out,
            "0\nDESCPT.DAT\nDIRECTOR.DAT\nDIRECTOR.IDX\nSHOWS.DAT\nSTARS.DAT\nSTARS.IDX\n"
            "TITLES.DAT\nTITLES.IDX\n")
      << o.err;
  EXPECT_TRUE(std::filesystem::is_empty(target)) << "the mount was this run's alone";
}

}  // namespace
}  // namespace velmora
