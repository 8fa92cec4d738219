// velmora-catalogue: builds a catalogue from its JSON source, and dumps,
// checks and searches an existing one without changing it.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "store/description_search.h"
#include "store/open_catalogue.h"
#include "store/readers.h"
#include "tools/catalogue_builder.h"
#include "tools/catalogue_json.h"
#include "tools/catalogue_reading.h"
#include "tools/text_encoding.h"

namespace velmora {
namespace {

// These are the exit statuses, which the help texts below spell out for users; a change here has
// to be made there too.
constexpr int kOk = 0;
constexpr int kFindings = 1;  // check found damage, a build was refused, search found nothing
constexpr int kUnusable = 2;  // wrong arguments, or input that cannot be read

// Goes to standard error after a complaint about the arguments, and to standard output ahead of
// kHelp when help is asked for.
const char kUsage[] =
    "usage: velmora-catalogue build SOURCE.json DIR\n"
    "       velmora-catalogue dump DIR\n"
    "       velmora-catalogue check DIR\n"
    "       velmora-catalogue search DIR TEXT\n"
    "       velmora-catalogue [COMMAND] --help\n"
    "       velmora-catalogue --version\n";

const char kHelp[] =
    "Makes, dumps, checks and searches Velmora catalogues: the eight files\n"
    "SHOWS.DAT, STARS.DAT, DESCPT.DAT, TITLES.DAT, DIRECTOR.DAT, STARS.IDX,\n"
    "DIRECTOR.IDX and TITLES.IDX in one directory.\n"
    "\n"
    "  build SOURCE.json DIR  write the eight files from a JSON source\n"
    "  dump DIR               print the catalogue as JSON of the same shape\n"
    "  check DIR              print the findings of damage, one a line\n"
    "  search DIR TEXT        print the titles of the shows whose description\n"
    "                         contains TEXT, ignoring case\n"
    "\n"
    "dump, check and search never create or change a file. Exit status: 0 on\n"
    "success, 1 when check has findings, a build is refused or search finds\n"
    "nothing, 2 for wrong arguments (a build target that is not a directory\n"
    "among them) or input that cannot be read. `velmora-catalogue COMMAND\n"
    "--help` tells more about each command.\n";

const char kBuildHelp[] =
    "usage: velmora-catalogue build SOURCE.json DIR\n"
    "\n"
    "Writes the eight catalogue files into DIR, which is made if missing, from\n"
    "a UTF-8 JSON source:\n"
    "  {\"shows\": [{\"title\": \"...\", \"altTitles\": [\"...\"], \"year\": 1956,\n"
    "              \"genre\": \"Science Fiction\", \"rating\": \"G\", \"stars\": 3.5,\n"
    "              \"runtime\": 98, \"director\": \"Surname, Given\",\n"
    "              \"cast\": [\"Surname, Given\"], \"description\": \"...\"}],\n"
    "   \"unlinkedTitles\": [], \"unlinkedActors\": [], \"unlinkedDirectors\": []}\n"
    "title, year (0 to 65535), genre and rating are required; altTitles holds\n"
    "at most two; stars are 0.0 to 25.5 in tenths, runtime 0 (unknown) to 255.\n"
    "Genre and rating are names of the show view's tables. Every text must have\n"
    "a code page 437 form; names and descriptions only codes 1 to 127.\n"
    "A source the format cannot carry is refused with a message naming the\n"
    "show, the field and the reason (exit status 1), and then nothing in DIR\n"
    "changes: the files are written into a hidden directory on DIR's own file\n"
    "system and moved in only when all is well, each in place of the file of\n"
    "that name in any case of spelling (shows.dat stays shows.dat). Ctrl-C,\n"
    "SIGTERM or SIGHUP during the build leave DIR as it was or wholly new, with\n"
    "no temporary files. DIR must be a directory or not exist (exit status 2\n"
    "otherwise).\n";

const char kDumpHelp[] =
    "usage: velmora-catalogue dump DIR\n"
    "\n"
    "Prints the catalogue in DIR as the JSON that build reads: every show as\n"
    "the browser shows it, then the title, actor and director entries that no\n"
    "show names. Building the dump gives the same files again.\n";

const char kCheckHelp[] =
    "usage: velmora-catalogue check DIR\n"
    "\n"
    "Prints one line per finding, with the file and the record or byte: partial\n"
    "records, entries past the end of their file, descriptions without their\n"
    "end, links to shows, titles or names that do not exist, STARS.IDX out of\n"
    "show order, a CastStart that is not the show's first link, titles without\n"
    "a link, shows no title opens, shows of year 0, genres and ratings outside\n"
    "their tables. Findings are printed as they are found; after 20 of one kind\n"
    "in one file, one line counts the rest. Exit status 0 when clean, 1 with\n"
    "findings, 2 when the catalogue cannot be read.\n";

const char kSearchHelp[] =
    "usage: velmora-catalogue search DIR TEXT\n"
    "\n"
    "Prints the main title of every show whose description contains TEXT,\n"
    "ignoring the case of ASCII letters, in show order. Exit status 0 when a\n"
    "show is found, 1 when none is, 2 for a TEXT that cannot be searched for or\n"
    "a catalogue that cannot be read.\n";

// For problems with the arguments: the message is followed by the usage text. It returns the
// status, so a caller can report and leave in one statement.
int Usage(const std::string& problem) {
  std::cerr << "velmora-catalogue: " << problem << "\n" << kUsage;
  return kUnusable;
}

// For problems met while doing the work, where the usage text would not help. The caller picks the
// status, since a refused build and an unreadable input differ.
int Fail(const std::string& message, int status) {
  std::cerr << "velmora-catalogue: " << message << "\n";
  return status;
}

bool WantsHelp(const std::vector<std::string>& args) {
  for (const std::string& a : args)
    if (a == "--help" || a == "-h") return true;
  return false;
}

bool Open(DataFiles& files, const std::string& dir, std::string& error) {
  return OpenCatalogueReadOnly(files, dir, error);
}

// A target that exists must be a directory, and so must what lies above it.
bool UsableTarget(const std::string& dir) {
  struct stat st {};
  // stat follows symbolic links, so a link to a directory is accepted as a directory.
  if (::stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  // ENOTDIR means that something above the target is not a directory, as in "notes.txt/cat" where
  // notes.txt is a plain file. Other errors pass here, above all that of a missing target, because
  // build may make DIR.
  return errno != ENOTDIR;
}

int Build(const std::string& source, const std::string& dir) {
  // Both checks on DIR come before the source is read, so a wrong target is reported as a usage
  // error whatever the source holds.
  if (dir.empty()) return Usage("DIR must not be empty");
  if (!UsableTarget(dir)) return Usage("DIR " + dir + " is not a directory");
  std::ifstream in(source, std::ios::binary);
  std::stringstream text;
  // Inserting a stream buffer sets the fail bit when no character arrives, so an empty source file
  // ends here too, with status 2.
  if (!in || !(text << in.rdbuf()) || in.bad()) return Fail("cannot read " + source, kUnusable);
  CatalogueSpec spec;
  BuildError error;
  if (!CatalogueFromJson(text.str(), spec, error)) {
    // An error that names neither a show nor a field concerns the source as a whole and counts as
    // unreadable input, status 2. One tied to a show or a field is a refused build, status 1.
    bool unreadable = error.show < 0 && error.field.empty();
    return Fail(source + ": " + error.Message(), unreadable ? kUnusable : kFindings);
  }
  // The whole image is made in memory first. DIR is handed only to WriteCatalogue, the last step,
  // so a source refused by the JSON reader or by BuildCatalogue leaves DIR untouched.
  CatalogueImage image;
  if (!BuildCatalogue(spec, image, error))
    return Fail(source + ": " + error.Message(), kFindings);
  std::string message;
  if (!WriteCatalogue(image, dir, message)) return Fail(message, kFindings);
  return kOk;
}

int Dump(const std::string& dir) {
  DataFiles files;
  std::string error;
  if (!Open(files, dir, error)) return Fail(error, kUnusable);
  // The JSON text is complete before any of it is printed, so running out of memory while making
  // it leaves no partial output.
  std::cout << CatalogueToJson(DumpCatalogue(files));
  return kOk;
}

int Check(const std::string& dir) {
  DataFiles files;
  std::string error;
  if (!Open(files, dir, error)) return Fail(error, kUnusable);
  // The findings go straight to standard output as CheckCatalogue meets them; here only a result
  // of 0 counts as a clean catalogue.
  return CheckCatalogue(files, std::cout) == 0 ? kOk : kFindings;
}

int Search(const std::string& dir, const std::string& text) {
  std::string pattern, reason;
  // TEXT is converted because the search runs on code page 437 bytes. It is checked before the
  // catalogue is opened, so a bad TEXT is reported even when DIR cannot be read either.
  if (!Utf8ToCp437(text, pattern, reason)) return Usage("TEXT: " + reason);
  if (pattern.empty()) return Usage("TEXT must not be empty");
  // Code page 437 takes one byte for each character, so the size after conversion counts
  // characters: "é" is two bytes in the UTF-8 argument but one here.
  if (pattern.size() > kMaxTextLength) return Usage("TEXT is longer than 255 characters");
  DataFiles files;
  std::string error;
  if (!Open(files, dir, error)) return Fail(error, kUnusable);
  // Titles are gathered here and written in one go after the loop.
  std::string out;
  bool found = false;
  // Each call gives the next matching show at or after the given number, and a negative result
  // ends the loop. Going on from s + 1 is what makes progress: from s, the same show would be
  // found again. After a hit on show 4 the search resumes at 5, so titles come in show order.
  for (int32_t s = SearchDescriptions(files, pattern, 0); s >= 0;
       s = SearchDescriptions(files, pattern, s + 1)) {
    ShowRecord record;
    ReadShow(files, static_cast<uint16_t>(s), record);
    // The show record holds the position of its title, not the text. The title is stored in code
    // page 437 and is converted for a UTF-8 terminal.
    out += Cp437ToUtf8(TitleAt(files, record.TitlePos));
    out += '\n';
    found = true;
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  return found ? kOk : kFindings;
}

struct Command {
  const char* name;
  // The exact number of operands, counted after "--" has been taken out; Run refuses any other
  // number, so the command functions can index them freely.
  size_t operands;
  const char* help;
};

// Run looks up names, operand counts and help texts here, but picks the function by name at its
// end. A new command needs both a row here and a branch there.
constexpr Command kCommands[] = {
    {"build", 2, kBuildHelp},
    {"dump", 1, kDumpHelp},
    {"check", 1, kCheckHelp},
    {"search", 2, kSearchHelp},
};

int Run(const std::vector<std::string>& args) {
  if (args.empty()) return Usage("no command given");
  // Help as the first argument is general help, and anything after it is ignored. After a command
  // name it gives that command's own help instead.
  if (args[0] == "--help" || args[0] == "-h") {
    std::cout << kUsage << "\n" << kHelp;
    return kOk;
  }
  if (args[0] == "--version") {
    if (args.size() > 1) return Usage("--version takes no operands");
    std::cout << "velmora-catalogue " VELMORA_VERSION "\n";
    return kOk;
  }
  const Command* command = nullptr;
  for (const Command& c : kCommands)
    if (args[0] == c.name) command = &c;
  if (command == nullptr) return Usage("unknown command \"" + args[0] + "\"");
  std::vector<std::string> operands(args.begin() + 1, args.end());
  // Help is looked for before operands are counted, so "build --help" works without SOURCE.json
  // and DIR.
  if (WantsHelp(operands)) {
    std::cout << command->help;
    return kOk;
  }
  // Everything after "--" is an operand, even when it starts with a dash.
  std::vector<std::string> plain;
  // Turns true at the first "--", which is itself dropped. A later "--" is then an ordinary
  // operand.
  bool optionsEnd = false;
  for (const std::string& a : operands) {
    if (!optionsEnd && a == "--") {
      optionsEnd = true;
    } else if (!optionsEnd && a.size() > 1 && a[0] == '-') {
      // A lone "-" does not come here, since it has only one character; it is kept as an operand.
      // To search for "-x", write: search DIR -- -x.
      return Usage("unknown option \"" + a + "\"");
    } else {
      plain.push_back(a);
    }
  }
  // Checked before the dispatch below, which reads plain[0] and, for build and search, plain[1]
  // without looking at the size.
  if (plain.size() != command->operands)
    return Usage(std::string(command->name) + " takes " + std::to_string(command->operands) +
                 (command->operands == 1 ? " operand" : " operands"));
  const std::string name = command->name;
  if (name == "build") return Build(plain[0], plain[1]);
  if (name == "dump") return Dump(plain[0]);
  if (name == "check") return Check(plain[0]);
  // Only search is left at this point. A command added to the table without a branch above would
  // end up here and be run as a search.
  return Search(plain[0], plain[1]);
}

}  // namespace
}  // namespace velmora

int main(int argc, char** argv) {
  try {
    // The program's own name in argv[0] is left out, so args[0] is the command.
    std::vector<std::string> args(argv + 1, argv + argc);
    return velmora::Run(args);
  } catch (const std::bad_alloc&) {
    // Dump and check hold a whole catalogue in memory.
    std::cerr << "velmora-catalogue: out of memory\n";
    // Running out of memory shares status 2 with unreadable input, so that a script does not take
    // it for findings or an empty search result.
    return velmora::kUnusable;
  }
}
