// SPDX-License-Identifier: MIT
// velmora-catalogue: builds a catalogue from its JSON source, and dumps,
// checks and searches an existing one without changing it.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/out_of_memory.h"
#include "store/description_search.h"
#include "store/open_catalogue.h"
#include "store/readers.h"
#include "tools/encode/catalogue_builder.h"
#include "tools/encode/catalogue_writer.h"
#include "tools/encode/source_text.h"
#include "tools/json/catalogue_json.h"
#include "tools/reading/catalogue_reading.h"
#include "tools/standard_output.h"
#include "tools/json/text_conversion.h"
#include "tools/encode/text_encoding.h"

namespace velmora {
namespace {

constexpr int kOk = 0;
constexpr int kFindings = 1;  // check found damage, a build was refused, search found nothing
constexpr int kUnusable = 2;  // wrong arguments, or input that cannot be read

constexpr char kProgram[] = "velmora-catalogue";

const char kUsage[] =
    "usage: velmora-catalogue build [--transliterate] SOURCE.json DIR\n"
    "       velmora-catalogue dump DIR\n"
    "       velmora-catalogue check DIR\n"
    "       velmora-catalogue search DIR TEXT\n"
    "       velmora-catalogue [COMMAND] -h | --help\n"
    "       velmora-catalogue --version\n";

const char kHelp[] =
    "Makes, dumps, checks and searches Velmora catalogues: the eight files\n"
    "SHOWS.DAT, STARS.DAT, DESCPT.DAT, TITLES.DAT, DIRECTOR.DAT, STARS.IDX,\n"
    "DIRECTOR.IDX and TITLES.IDX in one directory.\n"
    "\n"
    "  build SOURCE.json DIR  write the eight files from a JSON source\n"
    "                         (--transliterate: store what the format cannot\n"
    "                         hold in its nearest Latin form)\n"
    "  dump DIR               print the catalogue as JSON of the same shape\n"
    "  check DIR              print the findings of damage, one a line\n"
    "  search DIR TEXT        print the titles of the shows whose description\n"
    "                         contains TEXT, ignoring case\n"
    "\n"
    "dump, check and search never create or change a file. Exit status: 0 on\n"
    "success (warnings included), 1 when check has findings, a build is refused\n"
    "or search finds nothing, 2 for wrong arguments (a build target that is not\n"
    "a directory among them), input that cannot be read, a source that is\n"
    "empty or not JSON included, standard output that cannot be written (a\n"
    "closed pipe ends the output without a word), or memory that runs out.\n"
    "`velmora-catalogue COMMAND --help` (or -h) tells more about each command.\n";

const char kBuildHelp[] =
    "usage: velmora-catalogue build [--transliterate] SOURCE.json DIR\n"
    "\n"
    "Writes the eight catalogue files into DIR, which is made if missing, from\n"
    "a UTF-8 JSON source:\n"
    "  {\"shows\": [{\"title\": \"...\", \"altTitles\": [\"...\"], \"year\": 1956,\n"
    "              \"genre\": \"Science Fiction\", \"rating\": \"G\", \"stars\": 3.5,\n"
    "              \"runtime\": 98, \"director\": \"Surname, Given\",\n"
    "              \"cast\": [\"Surname, Given\"], \"description\": \"...\"}],\n"
    "   \"unlinkedTitles\": [], \"unlinkedActors\": [], \"unlinkedDirectors\": []}\n"
    "title, year (0 to 65535), genre and rating are required. altTitles holds\n"
    "at most two; [null, \"...\"] is a second alternate title without a first.\n"
    "coDirectors (optional) names the directors after the first, under whom\n"
    "the director list shows the film too; the detail screen shows the first.\n"
    "stars are 0.0 to 25.5 in tenths, runtime 0 (unknown) to 255. A genre is\n"
    "one of Science Fiction, Fantasy, Adventure, Thriller, Horror, Drama,\n"
    "Suspense, Comedy, Mystery, Adult, Musical, Western, Romance, Monster,\n"
    "Giant Monster, Spy, Action, Documentary; a rating one of EMPTY, Unknown, G,\n"
    "PG, PG-13, R, NC-17, X, NR, TVM, MFC, DTV; either may also be a number 0\n"
    "to 255, its code (one beyond its table is shown as \"Unknown\").\n"
    "\n"
    "Text is put in Unicode NFC. Titles hold code page 437; names and\n"
    "descriptions ASCII only (codes 1 to 127). Without --transliterate other\n"
    "characters are refused, each refusal saying what --transliterate would\n"
    "write; with it they are written in their nearest Latin form (other\n"
    "scripts in Latin letters, an em dash as \"-\", an accented letter of a\n"
    "name without its accent), each change a warning, and so is a title made\n"
    "the same as another of its film's or another film's title.\n"
    "\n"
    "Every problem of the source is listed (the first 50, then a count), each\n"
    "naming the film by its number from 1 and its title, the field and the\n"
    "reason; the build is then refused (exit status 1, 2 for a source that is\n"
    "empty or not JSON). Warnings, on standard error with exit status 0, tell\n"
    "of what the format holds but the browser shows badly: empty titles and\n"
    "names, stars above 4.0, genres and ratings beyond their tables, year 0, a\n"
    "second alternate title without a first, and unlinked titles, which are\n"
    "listed but open nothing.\n"
    "\n"
    "Nothing in DIR changes unless the build succeeds: the files are written\n"
    "into a hidden directory beside DIR, with links to DIR's other files, and\n"
    "the two directories change places in one step, so that a reader sees the\n"
    "old catalogue or the new one, even after a SIGKILL or a power cut. Where\n"
    "they cannot (DIR is a mount point or the working directory, its parent is\n"
    "not writable, its file system cannot exchange directories, or DIR holds a\n"
    "directory, or other files on a file system without hard links), the\n"
    "hidden directory is inside DIR, the replaced files are kept there\n"
    "(copied where there are no hard links), and the files move in one by one\n"
    "after a record of the moves: a build cut short there is finished by the\n"
    "next build into DIR, and check reports it meanwhile. Each file replaces\n"
    "the file of that name in any case of spelling (shows.dat stays\n"
    "shows.dat). Ctrl-C, SIGTERM or SIGHUP during the build leave DIR as it was\n"
    "or wholly new, with no temporary files. A build into a DIR that another\n"
    "build is writing is refused (exit status 1); the next build removes what\n"
    "a killed one left. DIR must be a directory or not exist (exit status 2\n"
    "otherwise).\n";

const char kDumpHelp[] =
    "usage: velmora-catalogue dump DIR\n"
    "\n"
    "Prints the catalogue in DIR as the JSON that build reads: every show as\n"
    "the browser shows it, then the title, actor and director entries that no\n"
    "show names (unlinkedTitles, unlinkedActors, unlinkedDirectors). A second\n"
    "alternate title without a first is written as [null, \"...\"], a genre or\n"
    "rating code beyond its table as its number, the directors linked to a\n"
    "show after the first as coDirectors (only where there are any). Building\n"
    "the dump gives the same files again. A catalogue that check finds damaged\n"
    "is dumped all the same, with a warning on standard error (exit status 0).\n";

const char kCheckHelp[] =
    "usage: velmora-catalogue check DIR\n"
    "\n"
    "Prints one line per finding, with the file and the record or byte: partial\n"
    "records, entries past the end of their file, descriptions without their\n"
    "end, links to shows, titles or names that do not exist, STARS.IDX out of\n"
    "show order, a CastStart that is not the show's first link, shows no title\n"
    "opens, and the bytes of a file behind what a record can address or the\n"
    "browser's list of the file can hold, which are not read. Findings are\n"
    "printed as they are found; after 20 of one kind in one file, one line\n"
    "counts the rest. Then lines starting \"warning: \" for what\n"
    "build warns of, found in the files: empty titles and names, stars above\n"
    "4.0, genres and ratings beyond their tables, year 0, a second alternate\n"
    "title without a first (listed in search results and year drill-downs, not\n"
    "on the detail screen), titles without a link; after 20 of one kind in one\n"
    "file, one line counts the rest. A build cut short in the middle of a\n"
    "file-by-file switch is reported as one line, \"DIR: an interrupted build\",\n"
    "instead of the damage it leaves; the next build into DIR finishes it.\n"
    "Exit status 0 when there are no findings (warnings or not), 1 with\n"
    "findings or an interrupted build, 2 when the catalogue cannot be read.\n";

const char kSearchHelp[] =
    "usage: velmora-catalogue search DIR TEXT\n"
    "\n"
    "Prints the main title of every show whose description contains TEXT,\n"
    "ignoring the case of ASCII letters, in show order. TEXT is taken as build\n"
    "stores a description, in Unicode NFC and ASCII; a TEXT that no description\n"
    "can hold is refused. Exit status 0 when a show is found, 1 when none is, 2\n"
    "for a TEXT that cannot be searched for or a catalogue that cannot be read.\n";

// Every message goes out through here: one line for each line of text,
// with nothing in it that a terminal would act on, whatever names, paths or
// texts of the input it quotes.
void Say(const std::string& message) {
  size_t from = 0;
  for (size_t end; (end = message.find('\n', from)) != std::string::npos; from = end + 1)
    std::cerr << "velmora-catalogue: " << PrintableUtf8(message.substr(from, end - from)) << "\n";
  std::cerr << "velmora-catalogue: " << PrintableUtf8(message.substr(from)) << "\n";
}

// A wrong argument: what is wrong in one line and where the help is, as
// velmora itself says it.
int Usage(const std::string& problem) {
  Say(problem);
  std::cerr << "Try 'velmora-catalogue --help' for more information.\n";
  return kUnusable;
}

int Fail(const std::string& message, int status) {
  Say(message);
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
  if (::stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  return errno != ENOTDIR;
}

// The source read and made into a catalogue, with every problem of it in the
// report; its text is gone before the catalogue is built. The exit status
// when it cannot be read, or 0.
int ReadSource(const std::string& source, bool transliterate, CatalogueSpec& spec,
               BuildReport& report, SourceRead& read) {
  std::string text, problem;
  switch (ReadSourceText(source, text, problem)) {
    case SourceFault::kNone: break;
    case SourceFault::kUnreadable: return Fail("cannot read " + source + ": " + problem, kUnusable);
    case SourceFault::kNul:
    case SourceFault::kTooLarge: return Fail(source + ": " + problem, kUnusable);
  }
  read = CatalogueFromJson(text, spec, report, SourceOptions{transliterate});
  return 0;
}

int Build(const std::string& source, const std::string& dir, bool transliterate) {
  if (dir.empty()) return Usage("DIR must not be empty");
  if (!UsableTarget(dir)) return Usage("DIR " + dir + " is not a directory");
  const std::string& name = source;
  CatalogueSpec spec;
  BuildReport report;
  SourceRead read = SourceRead::kNotJson;
  if (const int status = ReadSource(source, transliterate, spec, report, read)) return status;
  CatalogueImage image;
  const bool built = read == SourceRead::kRead && BuildCatalogue(spec, image, report);
  for (const std::string& line : report.RefusalLines()) Say(name + ": " + line);
  for (const std::string& line : report.WarningLines()) Say(name + ": warning: " + line);
  if (!built) return read == SourceRead::kNotJson ? kUnusable : kFindings;
  std::string message;
  if (!WriteCatalogue(image, dir, message)) return Fail(message, kFindings);
  return kOk;
}

// A damaged catalogue is still dumped, as the best copy there is, and said
// to be damaged, so that the dump is not taken for the whole of it.
int Dump(const std::string& dir) {
  DataFiles files;
  std::string error;
  if (!Open(files, dir, error)) return Fail(error, kUnusable);
  const CatalogueReach reach = ReachOf(files);
  // Written as it is read: the dump holds one show in memory at a time.
  CatalogueJsonWriter writer(std::cout);
  DumpCatalogue(
      files, reach,
      [&](const ShowSpec& show, const NameSource& coDirectors, const NameSource& cast) {
        writer.Show(show, coDirectors, cast);
      },
      [&](UnlinkedList list, const std::string& text) {
        writer.Unlinked(list, text);
      });
  writer.Finish();
  if (CatalogueDamaged(files, reach))
    Say("warning: the catalogue in " + dir +
        " has damage, which `velmora-catalogue check` lists; the dump holds what the browser "
        "shows of it");
  return kOk;
}

int Check(const std::string& dir) {
  // A file-by-file switch cut short leaves files of two builds: the damage
  // a check would find there is that, and the next build mends it.
  if (CatalogueSwitchInterrupted(dir)) {
    std::cout << PrintableUtf8(dir.empty() ? "." : dir)
              << ": an interrupted build; until the next build into it finishes the switch, "
                 "its files may be of two catalogues\n";
    return kFindings;
  }
  DataFiles files;
  std::string error;
  if (!Open(files, dir, error)) return Fail(error, kUnusable);
  const CatalogueReach reach = ReachOf(files);
  const uint64_t findings = CheckCatalogue(files, reach, std::cout);
  for (const std::string& line : CatalogueWarnings(files, reach)) std::cout << line << "\n";
  return findings == 0 ? kOk : kFindings;
}

// The text as a build stores a description: in Unicode NFC, and ASCII, which
// is all that a description holds; a text beyond that is in no catalogue.
bool SearchedText(const std::string& text, std::string& pattern, std::string& problem) {
  ConvertedText converted;
  std::string reason;
  if (ConvertText(text, TextKind::kDescription, false, converted, reason)) {
    pattern = std::move(converted.stored);
    return true;
  }
  problem = "TEXT cannot be in any description: " + reason.substr(0, reason.find("; --transliterate"));
  std::string latinReason;
  if (ConvertText(text, TextKind::kDescription, true, converted, latinReason))
    problem += "; build --transliterate stores it as \"" + Cp437ToUtf8(converted.stored) + "\"";
  return false;
}

int Search(const std::string& dir, const std::string& text) {
  std::string pattern, problem;
  if (!SearchedText(text, pattern, problem)) return Fail(problem, kUnusable);
  if (pattern.empty()) return Usage("TEXT must not be empty");
  if (pattern.size() > kMaxTextLength) return Usage("TEXT is longer than 255 characters");
  DataFiles files;
  std::string error;
  if (!Open(files, dir, error)) return Fail(error, kUnusable);
  std::string out;
  bool found = false;
  const DescriptionSearch search(pattern);
  for (int32_t s = search.FindFrom(files, 0); s >= 0; s = search.FindFrom(files, s + 1)) {
    ShowRecord record;
    ReadShow(files, static_cast<uint16_t>(s), record);
    out += Cp437ToUtf8(TitleAt(files, record.TitlePos));
    out += '\n';
    found = true;
  }
  std::cout << out;
  return found ? kOk : kFindings;
}

struct Command {
  const char* name;
  size_t operands;
  const char* help;
};

constexpr Command kCommands[] = {
    {"build", 2, kBuildHelp},
    {"dump", 1, kDumpHelp},
    {"check", 1, kCheckHelp},
    {"search", 2, kSearchHelp},
};

int Run(const std::vector<std::string>& args) {
  if (args.empty()) return Usage("no command given");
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
  if (WantsHelp(operands)) {
    std::cout << command->help;
    return kOk;
  }
  // Everything after "--" is an operand, even when it starts with a dash.
  std::vector<std::string> plain;
  bool optionsEnd = false;
  bool transliterate = false;
  const std::string name = command->name;
  for (const std::string& a : operands) {
    if (!optionsEnd && a == "--") {
      optionsEnd = true;
    } else if (!optionsEnd && a == "--transliterate" && name == "build") {
      transliterate = true;
    } else if (!optionsEnd && a.size() > 1 && a[0] == '-') {
      return Usage("unknown option \"" + a + "\"");
    } else {
      plain.push_back(a);
    }
  }
  if (plain.size() != command->operands)
    return Usage(std::string(command->name) + " takes " + std::to_string(command->operands) +
                 (command->operands == 1 ? " operand" : " operands"));
  if (name == "build") return Build(plain[0], plain[1], transliterate);
  if (name == "dump") return Dump(plain[0]);
  if (name == "check") return Check(plain[0]);
  return Search(plain[0], plain[1]);
}

// Runs the command with all output going through one buffer that keeps the
// first write error, so that a full disk is reported, and a reader that has
// gone is not.
int RunWithOutput(int argc, char** argv) {
  StandardOutput out;
  std::streambuf* const console = std::cout.rdbuf(&out);
  int status;
  try {
    std::vector<std::string> args(argv + 1, argv + argc);
    status = Run(args);
  } catch (const std::bad_alloc&) {
    // Dump and check hold a whole catalogue in memory.
    ReportOutOfMemory(kProgram);
    status = kUnusable;
  } catch (const std::length_error&) {
    // A size that no allocation can give.
    ReportOutOfMemory(kProgram);
    status = kUnusable;
  }
  const int error = out.Finish();
  std::cout.rdbuf(console);
  if (error == 0) return status;
  if (error != EPIPE)
    std::cerr << kProgram << ": cannot write to standard output: " << std::strerror(error) << "\n";
  return kUnusable;
}

}  // namespace
}  // namespace velmora

int main(int argc, char** argv) {
  // Memory can run out before the first handler below is entered, or be too
  // short even for the exception that tells of it.
  velmora::EndOnTerminate(velmora::kProgram, velmora::kUnusable);
  try {
    return velmora::RunWithOutput(argc, argv);
  } catch (const std::bad_alloc&) {
    velmora::ReportOutOfMemory(velmora::kProgram);
  } catch (const std::length_error&) {
    velmora::ReportOutOfMemory(velmora::kProgram);
  }
  return velmora::kUnusable;
}
