// SPDX-License-Identifier: MIT
// The velmora-catalogue program as a user runs it: exit statuses, messages,
// and that only build ever writes into a directory.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

#include "tool_fixture.h"
#include "tools/json/catalogue_json.h"

namespace velmora {
namespace {

// These tests start the built programs through the shell and judge them by exit status, standard
// output and standard error. RunTool hands its arguments to RunProgram, which quotes them,
// redirects both streams into scratch files and returns what it read back as an Outcome. Built
// prepares a catalogue for the tests that need one, and they check its status before going on.
// Where a command must leave the disk alone, a Snapshot taken before the run is compared with one
// taken after it. The scratch files are shared by successive runs, so runs must not overlap.
struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

// Inside single quotes the shell treats every character literally except the quote itself, which
// is written by closing, escaping and reopening: it's becomes 'it'\''s'. An empty argument becomes
// '' and so still reaches the program, which the cases with empty operands rely on.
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
  // The members declared below are initialised before this body runs, so dir exists by now. The
  // build's status is kept for the test to assert, because ASSERT macros cannot be used in a
  // constructor.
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
      {{"--help"}, 0, "usage: velmora-catalogue build [--transliterate] [--from csv|json]"},
      {{"build", "--help"}, 0, "  cast: Actors, Actor, Starring, Cast Members\n"},
      {{"build", "--help"}, 0, "Writes the eight catalogue files into DIR"},
      {{"dump", "x", "--help"}, 0, "usage: velmora-catalogue dump [--csv [--bom]] DIR"},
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
      {{"build", "/nonexistent/source.json", "/nonexistent/out"},
       2,
       "cannot read /nonexistent/source.json: No such file or directory"},
      {{"build", "films.xlsx", "out"},
       2,
       "cannot tell whether films.xlsx is CSV or JSON: give --from csv or --from json, or name "
       "it *.csv, *.tsv or *.json"},
      {{"build", "-", "out"}, 2, "cannot tell whether standard input is CSV or JSON"},
      {{"build", "--from", "xml", "a", "out"}, 2, "--from takes csv or json"},
      {{"build", "a", "out", "--from"}, 2, "--from takes csv or json"},
      {{"build", "--encoding=latin1", "a.json", "out"}, 2, "--encoding is for a CSV source"},
      {{"build", "--encoding", "", "a.csv", "out"}, 2, "--encoding takes the name of an encoding"},
      {{"dump", "--bom", "x"}, 2, "--bom is for dump --csv"},
      {{"dump", "--bom"}, 2, "--bom is for dump --csv"},
      {{"build", "--transliterate=yes", "a.json", "out"},
       2,
       "unknown option \"--transliterate=yes\""},
      {{"check", "--csv", "x"}, 2, "unknown option \"--csv\""},
      {{"dump", "--from=csv", "x"}, 2, "unknown option \"--from=csv\""},
  };
  for (const Case& c : cases) {
    Outcome o = RunTool(c.args);
    std::string joined;
    for (const std::string& a : c.args) joined += a + " ";
    EXPECT_EQ(o.status, c.status) << joined << o.err;
    EXPECT_NE((c.status == 0 ? o.out : o.err).find(c.text), std::string::npos)
        << joined << "\nstdout: " << o.out << "\nstderr: " << o.err;
  }
  // A wrong argument is one line and where the help is, not the usage.
  EXPECT_EQ(RunTool({"list", "x"}).err,
            "velmora-catalogue: unknown command \"list\"\n"
            "Try 'velmora-catalogue --help' for more information.\n");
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
    EXPECT_EQ(o.err, "velmora-catalogue: cannot open STARS.IDX in " + built.dir / "sound" +
                         ": No such file or directory\n");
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
  // CatalogueToJson wrote source.json, so equal bytes mean that dump keeps its layout and order as
  // well as the data.
  EXPECT_EQ(o.out, test::ReadBytes(built.dir.path() / "source.json"));

  // "monster" is stored as one dictionary code; the search sees the text.
  o = RunTool({"search", built.dir / "cat", "MONSTER FROM"});
  // The text stands in lower case in the description, so this match also needs case to be ignored.
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out, "Forbidden Planet\n");
  // Descriptions are searched, not titles: "Rocketship" has a t but an empty description, so it is
  // missing here, while "Short." brings in the second show. The title stored with byte 82 hex is
  // printed as UTF-8.
  o = RunTool({"search", built.dir / "cat", "t"});
  EXPECT_EQ(o.out, "Forbidden Planet\nTh\xC3\xA9me\n");
  // Nothing found is status 1, as with grep.
  o = RunTool({"search", built.dir / "cat", "nowhere at all"});
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(test::Snapshot(built.dir.path()), before);
}

// The CSV form through the program: the dump's table builds the same files,
// from a file or standard input, and what it leaves out is told.
TEST(CatalogueTool, DumpCsvBuildsTheSameFilesAndTellsWhatItLeavesOut) {
  Built built;
  ASSERT_EQ(built.status, 0);
  Outcome o = RunTool({"dump", "--csv", built.dir / "cat"});
  EXPECT_EQ(o.status, 0);
  EXPECT_TRUE(
      o.out.starts_with("title,altTitles,year,genre,rating,stars,runtime,director,cast,"
                        "description\r\nForbidden Planet,Fatal Planet,1956,"))
      << o.out;
  EXPECT_EQ(o.err,
            "velmora-catalogue: warning: the CSV leaves out 1 unlinked titles, 1 unlinked actors "
            "and 1 unlinked directors, which a table of films has no place for; "
            "`velmora-catalogue dump` writes them in its JSON\n");
  EXPECT_EQ(RunTool({"dump", "--bom", "--csv", built.dir / "cat"}).out, "\xEF\xBB\xBF" + o.out);
  // Without the unlinked entries, the table is the whole catalogue.
  CatalogueSpec spec = test::SmallCatalogue();
  spec.unlinkedTitles = {};
  spec.unlinkedActors = {};
  spec.unlinkedDirectors = {};
  test::WriteBytes(built.dir / "linked.json", CatalogueToJson(spec));
  ASSERT_EQ(RunTool({"build", built.dir / "linked.json", built.dir / "json"}).status, 0);
  o = RunTool({"dump", "--csv", built.dir / "json"});
  EXPECT_EQ(o.err, "");
  test::WriteBytes(built.dir / "films.TSV", o.out);
  o = RunTool({"build", built.dir / "films.TSV", built.dir / "csv"});
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(test::Snapshot(built.dir / "csv"), test::Snapshot(built.dir / "json"));
  o = RunProgram("cat " + Quote(built.dir / "films.TSV") + " | ", VELMORA_CATALOGUE_TOOL,
                 {"build", "--from", "csv", "-", built.dir / "stdin"});
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(test::Snapshot(built.dir / "stdin"), test::Snapshot(built.dir / "json"));
  // Refusals are named by the source's name and their place in the table.
  test::WriteBytes(built.dir / "bad.dat", "title,year,genre,rating\nA,x,Drama,G\n");
  o = RunProgram("", VELMORA_CATALOGUE_TOOL,
                 {"build", "--from=csv", built.dir / "bad.dat", built.dir / "csv"});
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, "velmora-catalogue: " + (built.dir / "bad.dat") +
                       ": line 2 \"A\", column \"year\" \"x\": must be a whole number\n");
  EXPECT_EQ(test::Snapshot(built.dir / "csv"), test::Snapshot(built.dir / "json"));
}

// A table in a named encoding is read through the converter as it comes,
// a UTF-16 one too, whose NUL bytes are no NUL characters.
TEST(CatalogueTool, ATableInANamedEncodingBuilds) {
  test::TempDir dir;
  const std::string utf8 = "title,year,genre,rating\r\nTh\xC3\xA9me,1960,Drama,G\r\n";
  std::string utf16 = "\xFF\xFE";  // little-endian, as its byte-order mark says
  for (char c : std::string("title,year,genre,rating\r\nTh\xE9me,1960,Drama,G\r\n")) {
    utf16 += c;
    utf16 += '\0';
  }
  test::WriteBytes(dir / "utf8.csv", utf8);
  test::WriteBytes(dir / "utf16.csv", utf16);
  test::WriteBytes(dir / "latin1.csv", "title,year,genre,rating\nTh\xE9me,1960,Drama,G\n");
  ASSERT_EQ(RunTool({"build", dir / "utf8.csv", dir / "utf8"}).status, 0);
  const std::pair<const char*, const char*> cases[] = {{"utf16.csv", "UTF-16"},
                                                       {"latin1.csv", "latin1"}};
  for (const auto& [source, encoding] : cases) {
    const Outcome o = RunTool(
        {"build", "--encoding", encoding, dir / source, dir / (source + std::string(".cat"))});
    EXPECT_EQ(o.status, 0) << source << ": " << o.err;
    EXPECT_EQ(test::Snapshot(dir / (source + std::string(".cat"))), test::Snapshot(dir / "utf8"))
        << source;
  }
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
              "[\"A, B\", \"C, D\", \"E, F\"], \"description\": \"" +
              std::string(100, 'x') + "\"}";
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

// An endless source is refused at its first NUL byte, not read until memory
// runs out, and a NUL in a file is refused alike, with its place; the
// catalogue is left as it was.
TEST(CatalogueTool, ASourceIsRefusedAtItsFirstNulByte) {
  Built built;
  ASSERT_EQ(built.status, 0);
  test::WriteBytes(built.dir / "nul.json", "{\"shows\": [\n  {}" + std::string(1, '\0') + "]}");
  const auto before = test::Snapshot(built.dir / "cat");
  test::WriteBytes(built.dir / "nul.csv", "title,year,genre,rating\nA," + std::string(1, '\0'));
  struct Case {
    std::vector<std::string> source;
    std::string message;
  };
  const Case cases[] = {
      {{"--from", "json", "/dev/zero"},
       "/dev/zero: line 1, column 1: a NUL byte, which no source holds"},
      {{built.dir / "nul.json"},
       built.dir / "nul.json" + ": line 2, column 5: a NUL byte, which no source holds"},
      {{"--from=csv", "/dev/zero"},
       "/dev/zero: line 1, column 1: a NUL byte, which text never holds"},
      {{built.dir / "nul.csv"},
       built.dir / "nul.csv" + ": line 2, column 3: a NUL byte, which text never holds"},
  };
  // The limit ends a read without end, should there be one (the address
  // sanitizer needs more address space than it leaves).
#if defined(__SANITIZE_ADDRESS__)
  const std::string limit;
#else
  const std::string limit = "ulimit -v 400000; ";
#endif
  for (const Case& c : cases) {
    std::vector<std::string> args = {"build"};
    args.insert(args.end(), c.source.begin(), c.source.end());
    args.push_back(built.dir / "cat");
    Outcome o = RunProgram(limit, VELMORA_CATALOGUE_TOOL, args);
    EXPECT_EQ(o.status, 2) << c.message;
    EXPECT_EQ(o.err, "velmora-catalogue: " + c.message + "\n");
    EXPECT_EQ(test::Snapshot(built.dir / "cat"), before) << c.message;
  }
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
      {"{\"shows\": [{\"year\": 1e400}]}",
       {},
       2,
       "source.json: line 1, column 21: not valid JSON: number overflow parsing '1e400'\n"},
      {R"({"shows": [], "shows": []})",
       {},
       1,
       "source.json: field \"shows\": duplicate key \"shows\" at line 1, column 15\n"},
      {R"({"shows": [{"title": "Солярис", )" + film + "}]}",
       {},
       1,
       "source.json: film 1 \"Солярис\": field \"title\": character \"С\" (U+0421) at 1 and 6 "
       "more have no code page 437 form; --transliterate would write \"Solaris\"\n"},
      {R"({"shows": [{"title": "Солярис", )" + film + "}]}",
       {"--transliterate"},
       0,
       "source.json: warning: film 1 \"Солярис\": field \"title\": written as \"Solaris\"\n"},
      {R"({"shows": [{"title": "", "stars": 4.5, )" + film + "}]}",
       {},
       0,
       "source.json: warning: film 1 \"\": field \"stars\": 4.5 stars, above the top of the "
       "scale of four\nvelmora-catalogue: " +
           dir / "source.json" +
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
  EXPECT_NE(
      o.out.find("warning: SHOWS.DAT record 0: 4.5 stars, above the top of the scale of four\n"),
      std::string::npos)
      << o.out;
  EXPECT_NE(o.out.find("warning: TITLES.DAT byte 2: empty title, listed as a blank line\n"),
            std::string::npos)
      << o.out;
}

// A shell script run with the tool as "$0" and the given operands as "$1"
// on, its standard output and error kept as the tool's are.
Outcome RunScript(const std::string& script, const std::vector<std::string>& operands,
                  const std::string& prefix = "") {
  return RunProgram(prefix + "sh -c " + Quote(script) + " ", VELMORA_CATALOGUE_TOOL, operands);
}

// Whatever the input, no message carries a bidirectional control raw: each
// is escaped as the control characters are.
TEST(CatalogueTool, MessagesShowBidirectionalControlsEscaped) {
  Built built;
  ASSERT_EQ(built.status, 0);
  const std::string rlo = "\u202E", lri = "\u2066", lrm = "\u200E", alm = "\u061C";
  test::WriteBytes(built.dir / "bidi.json", R"({"shows": [{"title": "abc)" + rlo +
                                                R"(def", "year": 1, "genre": 0,)"
                                                R"( "rating": 0, "cast": ["x)" +
                                                lri + R"(y"]}]})");
  test::WriteBytes(built.dir / ("named" + lrm + ".json"), "{");
  const std::vector<std::string> runs[] = {
      {"build", built.dir / "bidi.json", built.dir / "out"},
      {"build", "--transliterate", built.dir / "bidi.json", built.dir / "out"},
      {"build", built.dir / ("named" + lrm + ".json"), built.dir / "out"},
      {"list" + rlo},
      {"dump", "--x" + alm, "x"},
      {"check", built.dir / ("no" + rlo + "where")},
      {"search", built.dir / "cat", "a" + rlo + "b"},
      {"build", built.dir / "bidi.json", built.dir / ("plain" + lri + ".json")},
  };
  test::WriteBytes(built.dir / ("plain" + lri + ".json"), "not a directory");
  for (const auto& args : runs) {
    Outcome o = RunTool(args);
    SCOPED_TRACE(o.err);
    EXPECT_NE(o.status, 0);
    for (const std::string& raw : {rlo, lri, lrm, alm})
      EXPECT_EQ(o.err.find(raw), std::string::npos);
    EXPECT_NE(o.err.find("<U+"), std::string::npos);
  }
  Outcome o = RunTool(runs[0]);
  EXPECT_NE(o.err.find("film 1 \"abc<U+202E>def\": field \"title\": character \"<U+202E>\" "
                       "(U+202E) at 4"),
            std::string::npos)
      << o.err;
}

// A write error on standard output is a message and status 2, as a disk
// that is full gives it; a reader that has gone ends the output quietly,
// whether the closed pipe's signal ends the tool or is ignored.
TEST(CatalogueTool, WriteErrorsAreToldAndAClosedPipeIsNot) {
  Built built;
  ASSERT_EQ(built.status, 0);
  const std::string cat = built.dir / "cat";
  const std::vector<std::string> commands[] = {
      {"check", cat}, {"dump", cat}, {"search", cat, "e"}, {"--help"}, {"dump", "--help"}};
  for (const auto& args : commands) {
    std::vector<std::string> operands = args;
    Outcome o = RunScript("exec \"$0\" \"$@\" >/dev/full", operands);
    EXPECT_EQ(o.status, 2) << args[0] << o.err;
    EXPECT_EQ(o.err,
              "velmora-catalogue: cannot write to standard output: No space left on "
              "device\n")
        << args[0];
  }
  for (const char* trap : {"", "trap '' PIPE; "}) {
    // The reader has gone before the first write.
    const std::string script =
        std::string(trap) + "(sleep 0.2; \"$0\" \"$@\"; echo $? >\"$STATUS\") | true";
    for (const auto& args : commands) {
      std::filesystem::remove(built.dir.path() / "status");
      Outcome o = RunScript(script, args, "STATUS=" + Quote(built.dir / "status") + " ");
      EXPECT_EQ(o.err, "") << trap << args[0];
      const std::string status = test::ReadBytes(built.dir.path() / "status");
      EXPECT_EQ(status, *trap ? "2\n" : "141\n") << trap << args[0];
    }
  }
}

// The reason the system gives for a directory or a file that cannot be
// read, for each of them; a directory that cannot be listed still gives its
// files under their exact names.
TEST(CatalogueTool, WhatCannotBeReadIsToldWithTheSystemsReason) {
  Built built;
  ASSERT_EQ(built.status, 0);
  const std::string cat = built.dir / "cat";
  const std::string two = built.dir / "two";
  std::filesystem::copy(cat, two);
  std::filesystem::remove(built.dir.path() / "two" / "SHOWS.DAT");
  std::filesystem::remove(built.dir.path() / "two" / "TITLES.IDX");
  std::filesystem::create_directory(built.dir.path() / "two" / "TITLES.IDX");
  struct Case {
    std::string dir;
    std::string err;
  };
  const Case cases[] = {
      {built.dir / "missing", "cannot read " + built.dir / "missing" + ": no such directory\n"},
      {cat + "/SHOWS.DAT", "cannot read " + cat + "/SHOWS.DAT: not a directory\n"},
      {cat + "/SHOWS.DAT/x", "cannot read " + cat + "/SHOWS.DAT/x: no such directory\n"},
      {two, "cannot open SHOWS.DAT in " + two +
                ": No such file or directory\n"
                "velmora-catalogue: cannot open TITLES.IDX in " +
                two + ": not a regular file\n"},
  };
  for (const Case& c : cases) {
    for (const char* command : {"check", "dump"}) {
      Outcome o = RunTool({command, c.dir});
      EXPECT_EQ(o.status, 2) << command;
      EXPECT_EQ(o.err, "velmora-catalogue: " + c.err) << command;
    }
  }

  // Permissions, as a user they bind: root passes over them.
  const std::string prefix =
      ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
  if (RunProgram(prefix, VELMORA_CATALOGUE_TOOL, {"--version"}).status != 0)
    GTEST_SKIP() << "cannot run the tool as another user here";
  std::filesystem::permissions(built.dir.path(), std::filesystem::perms::owner_all |
                                                     std::filesystem::perms::group_exec |
                                                     std::filesystem::perms::others_exec);
  std::filesystem::permissions(built.dir.path() / "cat" / "STARS.DAT",
                               std::filesystem::perms::none);
  Outcome o = RunProgram(prefix, VELMORA_CATALOGUE_TOOL, {"check", cat});
  EXPECT_EQ(o.status, 2);
  EXPECT_EQ(o.err, "velmora-catalogue: cannot open STARS.DAT in " + cat + ": Permission denied\n");
  std::filesystem::permissions(built.dir.path() / "cat", std::filesystem::perms::owner_all |
                                                             std::filesystem::perms::others_exec);
  o = RunProgram(prefix, VELMORA_CATALOGUE_TOOL, {"dump", cat});
  EXPECT_EQ(o.status, 2);
  EXPECT_EQ(o.err, "velmora-catalogue: cannot list " + cat +
                       ": Permission denied\n"
                       "velmora-catalogue: cannot open STARS.DAT in " +
                       cat + ": Permission denied\n");
  std::filesystem::permissions(built.dir.path() / "cat", std::filesystem::perms::owner_all);
  o = RunProgram(prefix, VELMORA_CATALOGUE_TOOL, {"check", cat});
  EXPECT_EQ(o.status, 2);
  std::string expected = "velmora-catalogue: cannot list " + cat + ": Permission denied\n";
  for (const std::string& name : CatalogueFileNames())
    expected += "velmora-catalogue: cannot open " + name + " in " + cat + ": Permission denied\n";
  EXPECT_EQ(o.err, expected);
}

// Search looks for the text as a build stores a description: in Unicode
// NFC, and ASCII; a text that no description can hold is refused.
TEST(CatalogueTool, SearchTakesTheTextAsDescriptionsAreStored) {
  test::TempDir dir;
  test::WriteBytes(dir / "source.json",
                   R"({"shows": [{"title": "Les S\u00e9l\u00e9nites", "year": 1901, "genre": 0,)"
                   R"( "rating": 0, "description": "Selenites; in Kelvin."}]})");
  ASSERT_EQ(RunTool({"build", dir / "source.json", dir / "cat"}).status, 0);
  // The Kelvin sign and the Greek question mark are K and ; in NFC.
  Outcome o = RunTool({"search", dir / "cat", "selenites\u037E in \u212Aelvin"});
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, "Les S\u00e9l\u00e9nites\n");
  struct Case {
    std::string text;
    std::string err;
  };
  const Case cases[] = {
      {"S\u00e9l\u00e9nites",
       "TEXT cannot be in any description: character \"\u00e9\" (U+00E9) at 2 and 1 more are not "
       "ASCII, which names and descriptions hold only; build --transliterate stores it as "
       "\"Selenites\""},
      {"Se\u0301le\u0301nites", "character \"\u00e9\" (U+00E9) at 2 and 1 more are not ASCII"},
      {"\u20AC",
       "TEXT cannot be in any description: character \"\u20AC\" (U+20AC) at 1 is not "
       "ASCII, which names and descriptions hold only\n"},
      {"a\tb", "character \"<U+0009>\" (U+0009) at 2 is a control character, which no text holds"},
      {"\xC3", "TEXT cannot be in any description: malformed UTF-8 at byte 1\n"},
  };
  for (const Case& c : cases) {
    o = RunTool({"search", dir / "cat", c.text});
    EXPECT_EQ(o.status, 2) << c.text;
    EXPECT_EQ(o.out, "");
    EXPECT_NE(o.err.find(c.err), std::string::npos) << o.err;
  }
}

// A damaged catalogue is dumped all the same, with a word that it is.
TEST(CatalogueTool, DumpSaysWhenTheCatalogueHasDamage) {
  Built built;
  ASSERT_EQ(built.status, 0);
  Outcome o = RunTool({"dump", built.dir / "cat"});
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.err, "") << "warnings are no damage";
  const std::string table = RunTool({"dump", "--csv", built.dir / "cat"}).out;
  const auto shows = built.dir.path() / "cat" / "SHOWS.DAT";
  test::WriteBytes(shows, test::ReadBytes(shows) + "partial");
  ASSERT_EQ(RunTool({"check", built.dir / "cat"}).status, 1);
  o = RunTool({"dump", built.dir / "cat"});
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out, test::ReadBytes(built.dir.path() / "source.json"));
  const std::string damage = "velmora-catalogue: warning: the catalogue in " + built.dir / "cat" +
                             " has damage, which `velmora-catalogue check` lists; the dump holds "
                             "what the browser shows of it\n";
  EXPECT_EQ(o.err, damage);
  o = RunTool({"dump", "--csv", built.dir / "cat"});
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out, table);
  EXPECT_TRUE(o.err.ends_with(damage)) << o.err;
}

TEST(CatalogueTool, VersionIsTheBrowsersVersion) {
  Outcome browser = RunProgram("", VELMORA_PROGRAM, {"--version"});
  Outcome tool = RunTool({"--version"});
  ASSERT_EQ(browser.status, 0);
  // rfind with position 0 tests for a prefix. It is asserted because substr(8) below cuts off
  // exactly these 8 characters and would throw on shorter output.
  ASSERT_EQ(browser.out.rfind("velmora ", 0), 0u) << browser.out;
  EXPECT_EQ(tool.status, 0) << tool.err;
  EXPECT_EQ(tool.out, "velmora-catalogue " + browser.out.substr(8));
}

TEST(CatalogueTool, ABuildTargetThatIsNoDirectoryIsAWrongArgument) {
  test::TempDir dir;
  test::WriteBytes(dir / "source.json", CatalogueToJson(test::SmallCatalogue()));
  test::WriteBytes(dir / "plain", "not a catalogue");
  const auto before = test::Snapshot(dir.path());
  // The first target is itself a plain file, the second lies beneath one; the message must name
  // the target as given in both cases.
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
  Outcome o = RunProgram(prefix + " sh -c " + Quote(script) + " sh " + Quote(target) + " ",
                         VELMORA_CATALOGUE_TOOL, {built.dir / "source.json"});
  if (o.status == 99) GTEST_SKIP() << "tmpfs cannot be mounted here: " << o.err;
  EXPECT_EQ(o.status, 0) << o.err;
  // The small catalogue's unlinked title is a warning, no finding.
  EXPECT_EQ(o.out,
            "0\nDESCPT.DAT\nDIRECTOR.DAT\nDIRECTOR.IDX\nSHOWS.DAT\nSTARS.DAT\nSTARS.IDX\n"
            "TITLES.DAT\nTITLES.IDX\n")
      << o.err;
  EXPECT_TRUE(std::filesystem::is_empty(target)) << "the mount was this run's alone";
}

// The entries of dir that a reader sees (none of the hidden ones), with
// their bytes.
std::map<std::string, std::string> Listing(const std::filesystem::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().filename().string()[0] != '.')
      files[e.path().filename().string()] = test::ReadBytes(e.path());
  return files;
}

size_t HiddenEntries(const std::filesystem::path& dir) {
  size_t n = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    n += e.path().filename().string()[0] == '.';
  return n;
}

// A run of the program under strace, for injecting faults. The leak checker
// of a sanitizer build cannot work in a traced process, and is turned off.
constexpr char kTraced[] = "ASAN_OPTIONS=detect_leaks=0 strace -f -o /dev/null ";

// The real program killed (SIGKILL, through strace) on entering each call
// of the switch in turn: every fsync, link, rename, exchange and removal,
// the first, the second and so on until a build runs to its end. After
// each, the target holds the old catalogue or the new one, or check says
// that a build was interrupted (never a list of damage); the next build
// leaves the new catalogue and nothing hidden. The file-by-file switch is
// reached as a file system that refuses the exchange makes it, or has no
// hard links.
TEST(CatalogueTool, ABuildKilledAtAnyCallOfItsSwitchLeavesOneCatalogue) {
  if (std::system("strace -f -o /dev/null true >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "strace cannot trace here";
  test::TempDir dir;
  CatalogueSpec smaller = test::SmallCatalogue();
  smaller.shows.pop_back();
  test::WriteBytes(dir / "old.json", CatalogueToJson(test::SmallCatalogue()));
  test::WriteBytes(dir / "new.json", CatalogueToJson(smaller));
  const std::string cat = dir / "cat";
  ASSERT_EQ(RunTool({"build", dir / "new.json", cat}).status, 0);
  test::WriteBytes(dir.path() / "cat" / "NOTES.TXT", "kept");
  const auto fresh = Listing(cat);
  std::filesystem::remove_all(cat);
  ASSERT_EQ(RunTool({"build", dir / "old.json", cat}).status, 0);
  test::WriteBytes(dir.path() / "cat" / "NOTES.TXT", "kept");
  const auto old = Listing(cat);

  struct Way {
    const char* name;
    std::string injected;  // strace options that send the build this way
    std::vector<std::string> calls;
  };
  const Way ways[] = {
      {"exchange", "", {"fsync", "link", "renameat2", "unlinkat", "rmdir"}},
      {"no exchange", "-e inject=renameat2:error=EINVAL ", {"fsync", "link", "rename", "unlinkat"}},
      {"no hard links", "-e inject=link:error=EPERM ", {"fsync", "rename", "unlinkat"}},
  };
  for (const Way& way : ways) {
    int interrupted = 0;
    for (const std::string& call : way.calls) {
      for (int n = 1; n < 60; ++n) {
        const std::string where = std::string(way.name) + ", " + call + " " + std::to_string(n);
        const std::string prefix = std::string(kTraced) + way.injected + "-e inject=" + call +
                                   ":signal=KILL:when=" + std::to_string(n) + " ";
        const Outcome killed =
            RunProgram(prefix, VELMORA_CATALOGUE_TOOL, {"build", dir / "new.json", cat});
        const Outcome checked = RunTool({"check", cat});
        if (checked.status == 1) {
          EXPECT_EQ(checked.out, cat +
                                     ": an interrupted build; until the next build into it "
                                     "finishes the switch, its files may be of two catalogues\n")
              << where;
          ++interrupted;
        } else {
          EXPECT_EQ(checked.status, 0) << where << "\n" << checked.out << checked.err;
          const auto now = Listing(cat);
          EXPECT_TRUE(now == old || now == fresh) << where;
        }
        Outcome rebuilt = RunTool({"build", dir / "new.json", cat});
        EXPECT_EQ(rebuilt.status, 0) << where << "\n" << rebuilt.err;
        EXPECT_EQ(Listing(cat), fresh) << where;
        EXPECT_EQ(HiddenEntries(cat) + HiddenEntries(dir.path()), 0u) << where;
        ASSERT_EQ(RunTool({"build", dir / "old.json", cat}).status, 0) << where;
        if (killed.status != 128 + SIGKILL) {
          EXPECT_EQ(killed.status, 0) << where << "\n" << killed.err;
          break;
        }
      }
    }
    EXPECT_EQ(interrupted > 0, way.injected != "") << way.name;
  }
}

// A move that fails in a file-by-file switch takes back the moves before
// it, from the files kept as hard links or, without them, as copies: the
// build fails and the directory is as it was.
TEST(CatalogueTool, AFailedMoveInAFileByFileSwitchIsTakenBack) {
  if (std::system("strace -f -o /dev/null true >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "strace cannot trace here";
  Built built;
  ASSERT_EQ(built.status, 0);
  const std::string cat = built.dir / "cat";
  test::WriteBytes(built.dir.path() / "cat" / "NOTES.TXT", "kept");
  CatalogueSpec smaller = test::SmallCatalogue();
  smaller.shows.pop_back();
  test::WriteBytes(built.dir / "new.json", CatalogueToJson(smaller));
  const auto before = test::Snapshot(built.dir.path());
  // The fifth rename is one of the moves (after the record's, and the
  // hidden directory's from beside the target where it was written there).
  for (const char* way : {"-e inject=renameat2:error=EINVAL ", "-e inject=link:error=EPERM "}) {
    const std::string prefix = std::string(kTraced) + way + "-e inject=rename:error=EIO:when=5 ";
    Outcome o = RunProgram(prefix, VELMORA_CATALOGUE_TOOL, {"build", built.dir / "new.json", cat});
    EXPECT_EQ(o.status, 1) << way << o.err;
    EXPECT_NE(o.err.find("velmora-catalogue: cannot move the new file to " + cat + "/"),
              std::string::npos)
        << way << o.err;
    EXPECT_NE(o.err.find(".DAT: Input/output error\n"), std::string::npos) << way << o.err;
    EXPECT_EQ(test::Snapshot(built.dir.path()), before) << way;
  }
}

// A build into its own working directory switches file by file, so that
// the shell that started it is still in the catalogue afterwards.
TEST(CatalogueTool, ABuildIntoTheWorkingDirectoryLeavesTheShellInIt) {
  Built built;
  ASSERT_EQ(built.status, 0);
  struct stat before {
  }, after{};
  ASSERT_EQ(::stat((built.dir / "cat").c_str(), &before), 0);
  Outcome o = RunProgram("cd " + Quote(built.dir / "cat") + " && ", VELMORA_CATALOGUE_TOOL,
                         {"build", "../source.json", "."});
  EXPECT_EQ(o.status, 0) << o.err;
  ASSERT_EQ(::stat((built.dir / "cat").c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino) << "the same directory";
  EXPECT_EQ(RunTool({"check", built.dir / "cat"}).status, 0);
}

// A second build into a directory that another holds is refused at once,
// with exit status 1, and changes nothing.
TEST(CatalogueTool, ASecondBuildIntoTheSameDirectoryIsRefused) {
  Built built;
  ASSERT_EQ(built.status, 0);
  const std::string cat = built.dir / "cat";
  const int fd = ::open(cat.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  const auto before = test::Snapshot(built.dir.path());
  Outcome o = RunTool({"build", built.dir / "source.json", cat});
  ::close(fd);
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.err.find("\nvelmora-catalogue: another build is writing into " + cat +
                       "; try again when it has finished\n"),
            std::string::npos)
      << o.err;
  EXPECT_EQ(test::Snapshot(built.dir.path()), before);
}

}  // namespace
}  // namespace velmora
