// SPDX-License-Identifier: MIT
// velmora-catalogue: builds a catalogue from its JSON source, and dumps,
// checks and searches an existing one without changing it.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <new>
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

constexpr int kOk = 0;
constexpr int kFindings = 1;  // check found damage, a build was refused, search found nothing
constexpr int kUnusable = 2;  // wrong arguments, or input that cannot be read

const char kUsage[] =
    "usage: velmora-catalogue build [--transliterate] SOURCE.json DIR\n"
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
    "a directory among them) or input that cannot be read, a source that is\n"
    "empty or not JSON included. `velmora-catalogue COMMAND --help` tells more\n"
    "about each command.\n";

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
    "name without its accent), each change a warning.\n"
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
    "into a hidden directory on DIR's own file system and moved in only when\n"
    "all is well, each in place of the file of that name in any case of\n"
    "spelling (shows.dat stays shows.dat). Ctrl-C, SIGTERM or SIGHUP during the\n"
    "build leave DIR as it was or wholly new, with no temporary files. DIR must\n"
    "be a directory or not exist (exit status 2 otherwise).\n";

const char kDumpHelp[] =
    "usage: velmora-catalogue dump DIR\n"
    "\n"
    "Prints the catalogue in DIR as the JSON that build reads: every show as\n"
    "the browser shows it, then the title, actor and director entries that no\n"
    "show names (unlinkedTitles, unlinkedActors, unlinkedDirectors). A second\n"
    "alternate title without a first is written as [null, \"...\"], a genre or\n"
    "rating code beyond its table as its number, the directors linked to a\n"
    "show after the first as coDirectors (only where there are any). Building\n"
    "the dump gives the same files again.\n";

const char kCheckHelp[] =
    "usage: velmora-catalogue check DIR\n"
    "\n"
    "Prints one line per finding, with the file and the record or byte: partial\n"
    "records, entries past the end of their file, descriptions without their\n"
    "end, links to shows, titles or names that do not exist, STARS.IDX out of\n"
    "show order, a CastStart that is not the show's first link, shows no title\n"
    "opens. Findings are printed as they are found; after 20 of one kind in one\n"
    "file, one line counts the rest. Then lines starting \"warning: \" for what\n"
    "build warns of, found in the files: empty titles and names, stars above\n"
    "4.0, genres and ratings beyond their tables, year 0, a second alternate\n"
    "title without a first (listed in search results and year drill-downs, not\n"
    "on the detail screen), titles without a link; after 20 of one kind in one\n"
    "file, one line counts the rest. Exit status 0 when there are no findings\n"
    "(warnings or not), 1 with findings, 2 when the catalogue cannot be read.\n";

const char kSearchHelp[] =
    "usage: velmora-catalogue search DIR TEXT\n"
    "\n"
    "Prints the main title of every show whose description contains TEXT,\n"
    "ignoring the case of ASCII letters, in show order. Exit status 0 when a\n"
    "show is found, 1 when none is, 2 for a TEXT that cannot be searched for or\n"
    "a catalogue that cannot be read.\n";

int Usage(const std::string& problem) {
  std::cerr << "velmora-catalogue: " << problem << "\n" << kUsage;
  return kUnusable;
}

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
  if (::stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  return errno != ENOTDIR;
}

// The whole file; false with the reason when it cannot be read.
bool ReadSource(const std::string& path, std::string& text, std::string& error) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) {
    error = std::strerror(errno);
    return false;
  }
  char chunk[1 << 16];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) text.append(chunk, n);
  const bool failed = std::ferror(f) != 0;
  const int err = errno;
  std::fclose(f);
  if (failed) error = std::strerror(err);
  return !failed;
}

int Build(const std::string& source, const std::string& dir, bool transliterate) {
  if (dir.empty()) return Usage("DIR must not be empty");
  if (!UsableTarget(dir)) return Usage("DIR " + PrintableUtf8(dir) + " is not a directory");
  const std::string name = PrintableUtf8(source);
  std::string text, reason;
  if (!ReadSource(source, text, reason))
    return Fail("cannot read " + name + ": " + reason, kUnusable);
  CatalogueSpec spec;
  BuildReport report;
  const SourceRead read = CatalogueFromJson(text, spec, report, SourceOptions{transliterate});
  text = std::string();
  CatalogueImage image;
  const bool built = read == SourceRead::kRead && BuildCatalogue(spec, image, report);
  for (const std::string& line : report.RefusalLines())
    std::cerr << "velmora-catalogue: " << name << ": " << line << "\n";
  for (const std::string& line : report.WarningLines())
    std::cerr << "velmora-catalogue: " << name << ": warning: " << line << "\n";
  if (!built) return read == SourceRead::kNotJson ? kUnusable : kFindings;
  std::string message;
  if (!WriteCatalogue(image, dir, message)) return Fail(message, kFindings);
  return kOk;
}

int Dump(const std::string& dir) {
  DataFiles files;
  std::string error;
  if (!Open(files, dir, error)) return Fail(error, kUnusable);
  std::cout << CatalogueToJson(DumpCatalogue(files));
  return kOk;
}

int Check(const std::string& dir) {
  DataFiles files;
  std::string error;
  if (!Open(files, dir, error)) return Fail(error, kUnusable);
  const uint64_t findings = CheckCatalogue(files, std::cout);
  for (const std::string& line : CatalogueWarnings(files)) std::cout << line << "\n";
  return findings == 0 ? kOk : kFindings;
}

int Search(const std::string& dir, const std::string& text) {
  std::string pattern, reason;
  if (!Utf8ToCp437(text, pattern, reason)) return Usage("TEXT: " + reason);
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
  std::fwrite(out.data(), 1, out.size(), stdout);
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
      return Usage("unknown option \"" + PrintableUtf8(a) + "\"");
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

}  // namespace
}  // namespace velmora

int main(int argc, char** argv) {
  try {
    std::vector<std::string> args(argv + 1, argv + argc);
    return velmora::Run(args);
  } catch (const std::bad_alloc&) {
    // Dump and check hold a whole catalogue in memory.
    std::cerr << "velmora-catalogue: out of memory\n";
    return velmora::kUnusable;
  }
}
