// SPDX-License-Identifier: MIT
// velmora-catalogue: builds a catalogue from its JSON source, and dumps,
// checks and searches an existing one without changing it.
#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <new>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/host/out_of_memory.h"
#include "store/description_search.h"
#include "store/open_catalogue.h"
#include "store/readers.h"
#include "tools/csv/csv_catalogue.h"
#include "tools/csv/csv_columns.h"
#include "tools/csv/csv_writer.h"
#include "tools/encode/catalogue_builder.h"
#include "tools/encode/catalogue_writer.h"
#include "tools/encode/source_text.h"
#include "tools/encode/text_encoding.h"
#include "tools/json/catalogue_json.h"
#include "tools/json/text_conversion.h"
#include "tools/reading/catalogue_reading.h"
#include "tools/standard_output.h"

namespace velmora {
namespace {

// These are the exit statuses, which the help texts below spell out for users; a change here has
// to be made there too.
constexpr int kOk = 0;
constexpr int kFindings = 1;  // check found damage, a build was refused, search found nothing
constexpr int kUnusable = 2;  // wrong arguments, or input that cannot be read

constexpr char kProgram[] = "velmora-catalogue";

const char kUsage[] =
    "usage: velmora-catalogue build [--transliterate] [--from csv|json]\n"
    "                               [--encoding NAME] SOURCE DIR\n"
    "       velmora-catalogue dump [--csv [--bom]] DIR\n"
    "       velmora-catalogue check DIR\n"
    "       velmora-catalogue search DIR TEXT\n"
    "       velmora-catalogue [COMMAND] -h | --help\n"
    "       velmora-catalogue --version\n";

const char kHelp[] =
    "Makes, dumps, checks and searches Velmora catalogues: the eight files\n"
    "SHOWS.DAT, STARS.DAT, DESCPT.DAT, TITLES.DAT, DIRECTOR.DAT, STARS.IDX,\n"
    "DIRECTOR.IDX and TITLES.IDX in one directory.\n"
    "\n"
    "  build SOURCE DIR       write the eight files from a JSON or CSV source\n"
    "                         (--transliterate: store what the format cannot\n"
    "                         hold in its nearest Latin form)\n"
    "  dump DIR               print the catalogue as JSON of the same shape\n"
    "                         (--csv: its films as CSV)\n"
    "  check DIR              print the findings of damage, one a line\n"
    "  search DIR TEXT        print the titles of the shows whose description\n"
    "                         contains TEXT, ignoring case\n"
    "\n"
    "dump, check and search never create or change a file. Exit status: 0 on\n"
    "success (warnings included), 1 when check has findings, a build is refused\n"
    "or search finds nothing, 2 for wrong arguments (a build target that is not\n"
    "a directory among them), input that cannot be read, a source that is\n"
    "empty or not JSON or CSV included, standard output that cannot be written\n"
    "(a closed pipe ends the output without a word), or memory that runs out.\n"
    "`velmora-catalogue COMMAND --help` (or -h) tells more about each command.\n";

const char kBuildHelp[] =
    "usage: velmora-catalogue build [--transliterate] [--from csv|json]\n"
    "                               [--encoding NAME] SOURCE DIR\n"
    "\n"
    "Writes the eight catalogue files into DIR, which is made if missing, from\n"
    "a JSON or CSV source: SOURCE.json, or a table SOURCE.csv or SOURCE.tsv\n"
    "(any case), or any name with --from json or --from csv; - is standard\n"
    "input, which needs --from. A UTF-8 JSON source:\n"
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
    "A CSV source is a table: one header row, then one film a row, the\n"
    "separator a comma, a semicolon or a tab (the one the header holds most\n"
    "of, or as a first line sep=; names it), in UTF-8 with or without a\n"
    "byte-order mark, or in the encoding --encoding names (windows-1252, latin1\n"
    "or any the ICU converter knows). Columns are matched by their headings,\n"
    "in any order and case, spaces, _ and - left out; the names taken are\n"
    "listed below. A column of another name is a warning and not read; a\n"
    "field given by two columns is refused. altTitles, director, coDirectors\n"
    "and cast are lists in one cell, their values separated by \";\" (\"Pidgeon, Walter;\n"
    "Francis, Anne\"): the first director is the director, the rest\n"
    "co-directors. In a value, \\; is a \";\", \\\\ a backslash, \"\\ \" a space at\n"
    "either end, and \\- alone no value (a second alternate title without a\n"
    "first). Numbers may have a decimal comma where cells are not separated\n"
    "by commas. An empty cell leaves its field out. Refusals name the line\n"
    "of the file the cell stands on, the film's title, the column by its\n"
    "heading, and the value. A table holds films only: no unlinked entries.\n"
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
    "usage: velmora-catalogue dump [--csv [--bom]] DIR\n"
    "\n"
    "Prints the catalogue in DIR as the JSON that build reads: every show as\n"
    "the browser shows it, then the title, actor and director entries that no\n"
    "show names (unlinkedTitles, unlinkedActors, unlinkedDirectors). A second\n"
    "alternate title without a first is written as [null, \"...\"], a genre or\n"
    "rating code beyond its table as its number, the directors linked to a\n"
    "show after the first as coDirectors (only where there are any). Building\n"
    "the dump gives the same files again. A catalogue that check finds damaged\n"
    "is dumped all the same, with a warning on standard error (exit status 0).\n"
    "\n"
    "--csv writes the films as the table build reads instead (RFC 4180: comma\n"
    "separated, quotes only where a cell needs them, rows ended by CRLF as the\n"
    "RFC and spreadsheet programs write them, UTF-8 without a byte-order mark\n"
    "unless --bom asks for one, which Excel needs to read UTF-8), headed by the\n"
    "JSON keys, the co-directors in the director cell behind the first.\n"
    "Building it gives the same files again when the catalogue has no\n"
    "unlinked entries; a table has no place for them, and a warning on\n"
    "standard error counts those it leaves out (the JSON dump holds them).\n";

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
  // stat follows symbolic links, so a link to a directory is accepted as a directory.
  if (::stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  // ENOTDIR means that something above the target is not a directory, as in "notes.txt/cat" where
  // notes.txt is a plain file. Other errors pass here, above all that of a missing target, because
  // build may make DIR.
  return errno != ENOTDIR;
}

// How the source is to be read.
enum class SourceKind { kUnknown, kJson, kCsv };

struct BuildOptions {
  bool transliterate = false;
  SourceKind from = SourceKind::kUnknown;  // by the source's name unless given
  std::string encoding;                    // of a CSV source; empty: UTF-8
};

// The kind told by the name's extension, in any case.
SourceKind KindByName(const std::string& source) {
  const size_t slash = source.rfind('/');
  const size_t dot = source.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
    return SourceKind::kUnknown;
  std::string extension = source.substr(dot + 1);
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (extension == "json") return SourceKind::kJson;
  if (extension == "csv" || extension == "tsv") return SourceKind::kCsv;
  return SourceKind::kUnknown;
}

// The exit status of a source that cannot be read, or 0.
int SourceFailure(SourceFault fault, const std::string& name, const std::string& problem) {
  switch (fault) {
    case SourceFault::kNone: return 0;
    case SourceFault::kUnreadable: return Fail("cannot read " + name + ": " + problem, kUnusable);
    case SourceFault::kNul:
    case SourceFault::kTooLarge: return Fail(name + ": " + problem, kUnusable);
  }
  return kUnusable;
}

// The source read and made into a catalogue, with every problem of it in the
// report; its text is gone before the catalogue is built. The exit status
// when it cannot be read, or 0. "-" is standard input. A table is read as a
// stream, a row held at a time; JSON whole.
int ReadSource(const std::string& source, const std::string& name, const BuildOptions& options,
               CatalogueSpec& spec, BuildReport& report, SourceRead& read) {
  const std::string path = source == "-" ? "/dev/stdin" : source;
  const SourceOptions rules{options.transliterate};
  std::string text, problem;
  if (options.from == SourceKind::kCsv) {
    SourceFault fault = SourceFault::kNone;
    read = CatalogueFromCsv(
        [&](const TakePiece& take) {
          fault = ReadSourcePieces(path, take, problem);
          return fault == SourceFault::kNone;
        },
        options.encoding, spec, report, rules);
    return SourceFailure(fault, name, problem);
  }
  if (const int status = SourceFailure(ReadSourceText(path, text, problem), name, problem))
    return status;
  read = CatalogueFromJson(text, spec, report, rules);
  return 0;
}

int Build(const std::string& source, const std::string& dir, BuildOptions options) {
  if (dir.empty()) return Usage("DIR must not be empty");
  if (!UsableTarget(dir)) return Usage("DIR " + dir + " is not a directory");
  const std::string name = source == "-" ? "standard input" : source;
  if (options.from == SourceKind::kUnknown) options.from = KindByName(source);
  if (options.from == SourceKind::kUnknown)
    return Usage("cannot tell whether " + name +
                 " is CSV or JSON: give --from csv or --from json, or name it *.csv, *.tsv or "
                 "*.json");
  if (options.from == SourceKind::kJson && !options.encoding.empty())
    return Usage("--encoding is for a CSV source; JSON is UTF-8");
  CatalogueSpec spec;
  BuildReport report;
  SourceRead read = SourceRead::kNotJson;
  if (const int status = ReadSource(source, name, options, spec, report, read)) return status;
  CatalogueImage image;
  const bool built = read == SourceRead::kRead && BuildCatalogue(spec, image, report);
  for (const std::string& line : report.RefusalLines()) Say(name + ": " + line);
  for (const std::string& line : report.WarningLines()) Say(name + ": warning: " + line);
  if (!built) return read == SourceRead::kNotJson ? kUnusable : kFindings;
  std::string message;
  if (!WriteCatalogue(image, dir, message)) return Fail(message, kFindings);
  return kOk;
}

// The shows as a table of films, a show in memory at a time. The unlinked
// entries have no place in it: their count is told, and the JSON dump that
// holds them named.
void DumpCsv(DataFiles& files, const CatalogueReach& reach, bool byteOrderMark) {
  CsvFilmWriter writer(std::cout, byteOrderMark);
  size_t unlinked[3] = {};
  DumpCatalogue(
      files, reach,
      [&](const ShowSpec& show, const NameSource& coDirectors, const NameSource& cast) {
        ShowSpec whole = show;
        for (std::string name; coDirectors(name);) whole.coDirectors.push_back(name);
        for (std::string name; cast(name);) whole.cast.push_back(name);
        writer.Show(whole);
      },
      [&](UnlinkedList list, const std::string&) { ++unlinked[static_cast<int>(list)]; });
  if (unlinked[0] + unlinked[1] + unlinked[2] > 0)
    Say("warning: the CSV leaves out " + std::to_string(unlinked[0]) + " unlinked titles, " +
        std::to_string(unlinked[1]) + " unlinked actors and " + std::to_string(unlinked[2]) +
        " unlinked directors, which a table of films has no place for; `velmora-catalogue dump` "
        "writes them in its JSON");
}

void DumpJson(DataFiles& files, const CatalogueReach& reach) {
  CatalogueJsonWriter writer(std::cout);
  DumpCatalogue(
      files, reach,
      [&](const ShowSpec& show, const NameSource& coDirectors, const NameSource& cast) {
        writer.Show(show, coDirectors, cast);
      },
      [&](UnlinkedList list, const std::string& text) { writer.Unlinked(list, text); });
  writer.Finish();
}

// A damaged catalogue is still dumped, as the best copy there is, and said
// to be damaged, so that the dump is not taken for the whole of it.
int Dump(const std::string& dir, bool csv, bool byteOrderMark) {
  DataFiles files;
  std::string error;
  if (!Open(files, dir, error)) return Fail(error, kUnusable);
  const CatalogueReach reach = ReachOf(files);
  // Written as it is read: the dump holds one show in memory at a time.
  if (csv)
    DumpCsv(files, reach, byteOrderMark);
  else
    DumpJson(files, reach);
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
  if (ConvertText(text, TextKind::kDescription, Unheld::kRefused, converted, reason)) {
    pattern = std::move(converted.stored);
    return true;
  }
  problem =
      "TEXT cannot be in any description: " + reason.substr(0, reason.find("; --transliterate"));
  std::string latinReason;
  if (ConvertText(text, TextKind::kDescription, Unheld::kTransliterated, converted, latinReason))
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

// A line of the help, indented by two and wrapped after a comma to fit 80
// columns, each further line indented by four.
std::string Wrapped(const std::string& line) {
  std::string out = "  ";
  size_t width = 2;
  for (size_t from = 0; from < line.size();) {
    size_t end = line.find(", ", from);
    end = end == std::string::npos ? line.size() : end + 1;
    const std::string word = line.substr(from, end - from);
    if (width + word.size() > 79) {
      out += "\n   ";
      width = 3;
    }
    out += word;
    width += word.size();
    from = end;
  }
  return out + "\n";
}

struct Options {
  BuildOptions build;
  bool csv = false, bom = false;  // dump's
};

// An option of a command: a flag, or one that takes a value, given as
// "--name VALUE" or "--name=VALUE". `take` puts it into the options, the
// value null where none follows; it returns the exit status of a wrong one,
// or 0.
struct CommandOption {
  const char* name;
  bool takesValue;
  int (*take)(const std::string* value, Options& options);
};

constexpr CommandOption kBuildOptions[] = {
    {"--transliterate", false,
     [](const std::string*, Options& o) {
       o.build.transliterate = true;
       return 0;
     }},
    {"--from", true,
     [](const std::string* value, Options& o) {
       if (value == nullptr || (*value != "csv" && *value != "json"))
         return Usage("--from takes csv or json");
       o.build.from = *value == "csv" ? SourceKind::kCsv : SourceKind::kJson;
       return 0;
     }},
    {"--encoding", true,
     [](const std::string* value, Options& o) {
       if (value == nullptr || value->empty())
         return Usage("--encoding takes the name of an encoding, for instance windows-1252");
       o.build.encoding = *value;
       return 0;
     }},
};

constexpr CommandOption kDumpOptions[] = {
    {"--csv", false,
     [](const std::string*, Options& o) {
       o.csv = true;
       return 0;
     }},
    {"--bom", false,
     [](const std::string*, Options& o) {
       o.bom = true;
       return 0;
     }},
};

using Operands = std::vector<std::string>;

// A command: its operands, its help, its options, what it asks of their
// mix before its operands are counted (null: nothing), and what runs it.
struct Command {
  const char* name;
  size_t operands;
  const char* help;
  std::span<const CommandOption> options;
  int (*checkOptions)(const Options& options);
  int (*run)(const Operands& operands, const Options& options);
  void (*moreHelp)();  // printed after the help; null for none
};

// From the one table the header is matched against.
void CsvColumnsHelp() {
  std::cout << "\nThe columns of a CSV source, by the JSON key and the other headings\n"
               "taken for it:\n";
  for (const std::string& line : CsvColumnNameLines()) std::cout << Wrapped(line);
}

const Command kCommands[] = {
    {"build", 2, kBuildHelp, kBuildOptions, nullptr,
     [](const Operands& plain, const Options& o) { return Build(plain[0], plain[1], o.build); },
     CsvColumnsHelp},
    {"dump", 1, kDumpHelp, kDumpOptions,
     [](const Options& o) { return o.bom && !o.csv ? Usage("--bom is for dump --csv") : 0; },
     [](const Operands& plain, const Options& o) { return Dump(plain[0], o.csv, o.bom); }, nullptr},
    {"check",
     1,
     kCheckHelp,
     {},
     nullptr,
     [](const Operands& plain, const Options&) { return Check(plain[0]); },
     nullptr},
    {"search",
     2,
     kSearchHelp,
     {},
     nullptr,
     [](const Operands& plain, const Options&) { return Search(plain[0], plain[1]); },
     nullptr},
};

// The option at operands[i] (and its value after it, if it takes one) into
// options, by the command's table; the exit status of a wrong one, or 0.
int TakeOption(const Command& command, const Operands& operands, size_t& i, Options& options) {
  const std::string& a = operands[i];
  for (const CommandOption& option : command.options) {
    const std::string name = option.name;
    if (a == name && !option.takesValue) return option.take(nullptr, options);
    if (!option.takesValue) continue;
    if (a.rfind(name + "=", 0) == 0) {
      const std::string value = a.substr(name.size() + 1);
      return option.take(&value, options);
    }
    if (a == name) return option.take(i + 1 == operands.size() ? nullptr : &operands[++i], options);
  }
  return Usage("unknown option \"" + a + "\"");
}

// The operands after the command into its options and its plain operands;
// the exit status of a wrong option, or 0. Everything after "--" is an
// operand, even when it starts with a dash.
int SplitOperands(const Command& command, const Operands& operands, Operands& plain,
                  Options& options) {
  bool optionsEnd = false;
  for (size_t i = 0; i < operands.size(); ++i) {
    const std::string& a = operands[i];
    if (!optionsEnd && a == "--") {
      optionsEnd = true;
    } else if (!optionsEnd && a.size() > 1 && a[0] == '-') {
      if (const int status = TakeOption(command, operands, i, options)) return status;
    } else {
      plain.push_back(a);
    }
  }
  return command.checkOptions == nullptr ? 0 : command.checkOptions(options);
}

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
  const Operands operands(args.begin() + 1, args.end());
  if (WantsHelp(operands)) {
    std::cout << command->help;
    if (command->moreHelp != nullptr) command->moreHelp();
    return kOk;
  }
  Operands plain;
  Options options;
  if (const int status = SplitOperands(*command, operands, plain, options)) return status;
  if (plain.size() != command->operands)
    return Usage(std::string(command->name) + " takes " + std::to_string(command->operands) +
                 (command->operands == 1 ? " operand" : " operands"));
  return command->run(plain, options);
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
