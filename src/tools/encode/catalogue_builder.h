// SPDX-License-Identifier: MIT
// Writing a catalogue: the exact inverse of the store's decoding. Shows go in
// as plain records with code page 437 texts; out come the eight files' bytes.
// Used by velmora-catalogue build, and by tests and benchmarks to make their
// catalogues in code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// One show, with its texts in code page 437 (not yet scrambled or coded).
struct ShowSpec {
  std::string title;
  std::vector<std::string> altTitles;  // none, one or two
  // The one title in altTitles is the second alternate (AltTitle2) behind no
  // first one (AltTitle1 none), as a damaged or foreign catalogue may hold.
  bool secondAltTitleOnly = false;
  uint16_t year = 0;
  uint8_t genre = 0;   // index into the genre table; beyond it, shown as "Unknown"
  uint8_t rating = 0;  // index into the rating table; beyond it, shown as "Unknown"
  uint8_t stars = 0;   // tenths of a star
  uint8_t runtime = 0; // minutes, 0 unknown
  std::string director;            // empty: no director link
  // Directors linked to the show after the first: the director list names
  // the show under each, the detail screen shows only the first. Empty
  // unless director is set.
  std::vector<std::string> coDirectors;
  std::vector<std::string> cast;   // in billing order
  std::string description;
};

// A list of texts kept end to end in one buffer: a text costs its bytes
// and one position, so that a list of millions of short texts, as a damaged
// catalogue may hold, takes little more than the texts themselves.
class TextList {
 public:
  TextList() = default;
  TextList(std::initializer_list<std::string_view> texts) {
    for (std::string_view t : texts) push_back(t);
  }
  TextList& operator=(std::initializer_list<std::string_view> texts) {
    clear();
    for (std::string_view t : texts) push_back(t);
    return *this;
  }

  void push_back(std::string_view text) {
    bytes_.append(text);
    ends_.push_back(bytes_.size());
  }
  void assign(size_t n, std::string_view text) {
    clear();
    for (size_t i = 0; i < n; ++i) push_back(text);
  }
  void clear() {
    bytes_.clear();
    ends_.clear();
  }
  size_t size() const { return ends_.size(); }
  bool empty() const { return ends_.empty(); }
  std::string_view operator[](size_t i) const {
    const size_t start = i == 0 ? 0 : ends_[i - 1];
    return std::string_view(bytes_).substr(start, ends_[i] - start);
  }
  std::string_view back() const { return (*this)[size() - 1]; }

  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = std::string_view;
    using difference_type = std::ptrdiff_t;
    using pointer = const std::string_view*;
    using reference = std::string_view;
    const_iterator() = default;
    const_iterator(const TextList* list, size_t i) : list_(list), i_(i) {}
    std::string_view operator*() const { return (*list_)[i_]; }
    const_iterator& operator++() {
      ++i_;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator before = *this;
      ++i_;
      return before;
    }
    bool operator==(const const_iterator& other) const { return i_ == other.i_; }

   private:
    const TextList* list_ = nullptr;
    size_t i_ = 0;
  };
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size()}; }

  friend bool operator==(const TextList& a, const TextList& b) {
    return a.ends_ == b.ends_ && a.bytes_ == b.bytes_;
  }
  friend bool operator==(const TextList& a, const std::vector<std::string>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < b.size(); ++i)
      if (a[i] != b[i]) return false;
    return true;
  }

 private:
  std::string bytes_;
  std::vector<size_t> ends_;
};

struct CatalogueSpec {
  std::vector<ShowSpec> shows;
  // Entries that belong to no show: stored in their files, linked nowhere.
  TextList unlinkedTitles;
  TextList unlinkedActors;
  TextList unlinkedDirectors;
};

// The contents of the eight files.
struct CatalogueImage {
  std::string shows;          // SHOWS.DAT
  std::string stars;          // STARS.DAT
  std::string descriptions;   // DESCPT.DAT
  std::string titles;         // TITLES.DAT
  std::string directors;      // DIRECTOR.DAT
  std::string starsIndex;     // STARS.IDX
  std::string directorIndex;  // DIRECTOR.IDX
  std::string titlesIndex;    // TITLES.IDX
};

// Where in a catalogue's source a refusal or a warning points, and why.
struct SourceNote {
  int film = 0;        // from 1, in source order; 0 for the catalogue as a whole
  std::string field;   // empty for the film or the catalogue as a whole
  size_t entry = 0;    // from 1 in a list-valued field; 0 for the field itself
  std::string reason;  // UTF-8 with nothing a terminal would act on
};

// The refusals and warnings of reading and building one catalogue, each as
// one line naming the film by its number and its title as written in the
// source, the field and the reason: "film 2 \"Title\": field \"cast\", entry
// 3: reason". The first kListed of each kind are kept, the rest only counted.
class BuildReport {
 public:
  static constexpr size_t kListed = 50;

  // The film's title as the source writes it (UTF-8), for the lines about
  // it; shortened to a length a message line can carry.
  void NameFilm(int film, std::string_view title);
  bool Named(int film) const { return titles_.contains(film); }

  void Refuse(const SourceNote& note) { Add(refusals_, note); }
  void Warn(const SourceNote& note) { Add(warnings_, note); }
  // Takes on the film names, refusals and warnings of a report made apart,
  // behind its own, as if they had been made here in turn.
  void Append(const BuildReport& other);

  size_t Refusals() const { return refusals_.count; }
  size_t Warnings() const { return warnings_.count; }
  // The kept lines, then "and N more refusals" (or warnings) for the rest.
  std::vector<std::string> RefusalLines() const { return Lines(refusals_, "refusals"); }
  std::vector<std::string> WarningLines() const { return Lines(warnings_, "warnings"); }

 private:
  struct Kind {
    std::vector<std::string> lines;
    size_t count = 0;
  };
  void Add(Kind& kind, const SourceNote& note);
  static std::vector<std::string> Lines(const Kind& kind, const char* name);

  std::map<int, std::string> titles_;
  Kind refusals_, warnings_;
};

// The kinds of stored text, by what each may hold: titles code page 437,
// names and descriptions its codes 1 to 127 (from 128 on their bytes are
// dictionary codes).
enum class TextKind { kTitle, kName, kDescription };

// Why a text in code page 437 cannot be stored as its kind, or empty when
// it can: a title or name of more than 255 bytes, a name or description
// byte outside 1 to 127, a description that with its terminator and padding
// decodes to more than the reader's buffer holds. A description that can be
// stored leaves its dictionary codes (unpadded) in descriptionCodes, where
// given, so that it is not coded twice.
std::string StoredTextRefusal(std::string_view text, TextKind kind,
                              std::string* descriptionCodes = nullptr);

// Encodes the catalogue; false when the format cannot carry it, with every
// refusal in the report. What the format carries but the browser shows
// badly is a warning: an empty title or name, stars above four, a genre or
// rating beyond its table, year 0, a second alternate title without a first,
// a title that opens no show.
bool BuildCatalogue(const CatalogueSpec& spec, CatalogueImage& image, BuildReport& report);

// For catalogues made in code: the refusals, one a line.
struct BuildError {
  std::string message;
  const std::string& Message() const { return message; }
};
bool BuildCatalogue(const CatalogueSpec& spec, CatalogueImage& image, BuildError& error);

// Text of the source for a message line: made printable, and cut after
// kShownCharacters characters with "..." for the rest.
inline constexpr size_t kShownCharacters = 60;
std::string ShownText(std::string_view utf8);

// The eight file names, in the order of CatalogueImage's fields.
const std::vector<std::string>& CatalogueFileNames();
std::vector<const std::string*> ImageFiles(const CatalogueImage& image);

// The steps of a write, each reported to WriteOptions::afterStep once done,
// with the file's number (0 to 7) for the steps of one file, else 0. For
// tests, which interrupt a write there.
enum class WriteStage {
  kFileWritten,      // the file is written and synced in the hidden directory
  kOthersLinked,     // the target's other files are linked into the hidden directory
  kExchanged,        // the hidden directory and the target have changed places
  kExchangeSynced,   // the exchange is on disk
  kOldRemoved,       // the old set, now in the hidden directory, is gone
  kRecordWritten,    // file by file: the record of the moves is written, not yet in force
  kRecordCommitted,  // the record is in force: from here on the switch is finished
  kFileMoved,        // the file is in place in the target
  kMovesSynced,      // every move is on disk
  kRecordRemoved,    // the switch is complete and its record gone
  kRenamed,          // a new target: the hidden directory has become the target
};
using WriteStep = std::function<void(WriteStage stage, int file)>;

struct WriteOptions {
  WriteStep afterStep;
  // Switch file by file, as where the directories cannot be exchanged. For
  // tests of that way.
  bool fileByFile = false;
};

// Writes the eight files into dir (created if missing) all or nothing. An
// existing dir is locked (flock on the directory), and a second write into
// it meanwhile is refused; a new one appears whole, and a write that finds
// it made meanwhile by another writes into it as an existing one. Holding the lock, it first finishes a
// switch that an earlier write left half done, and removes the hidden
// directories earlier writes left. The files are then written into a fresh
// hidden directory beside dir, with links to every other file dir holds,
// and the two directories change places in one step. Where they cannot (dir
// is a mount point or the working directory, its parent cannot be written,
// its file system does not exchange directories, it holds a directory or a
// file that cannot be linked) the hidden directory is inside dir, and the files move into place
// one by one after a synced record of the moves, which the next write or a
// check finds if they are cut short. Either way each file replaces the one
// the browser would read, under that file's name in whatever case it is
// spelled. SIGINT, SIGTERM and SIGHUP are held back meanwhile: one that
// comes before the switch removes the temporaries and leaves dir as it was,
// one that comes later lets the switch finish; either way it takes effect
// when WriteCatalogue returns. False with a message otherwise ("not a
// directory" where dir or a directory above it is a file).
bool WriteCatalogue(const CatalogueImage& image, const std::string& dir, std::string& error,
                    const WriteOptions& options = {});

// Whether dir holds the record of a file-by-file switch, which a write cut
// short there leaves (or one under way holds): dir may then hold files of
// two catalogues until the next write into it finishes the switch. Changes
// nothing.
bool CatalogueSwitchInterrupted(const std::string& dir);

}  // namespace velmora
