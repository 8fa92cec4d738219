// SPDX-License-Identifier: MIT
// The messages of reading and building a catalogue: where in the source
// each points, and the report that keeps the first of each kind.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/findings/listed_count.h"

namespace velmora {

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

  // For a source that names the place of a film's note otherwise (a table
  // by its line and column): the start of the line, in place of "film N
  // \"Title\": field \"F\", entry E: ", for each note of a film made from
  // here on.
  using NotePlace = std::function<std::string(const SourceNote& note)>;
  void PlaceFilmNotes(NotePlace place) { place_ = std::move(place); }

  void Refuse(const SourceNote& note) { Add(refusals_, note); }
  void Warn(const SourceNote& note) { Add(warnings_, note); }
  // Takes on the film names, refusals and warnings of a report made apart,
  // behind its own, as if they had been made here in turn.
  void Append(const BuildReport& other);

  size_t Refusals() const { return refusals_.count.Total(); }
  size_t Warnings() const { return warnings_.count.Total(); }
  // The kept lines, then "and N more refusals" (or warnings) for the rest.
  std::vector<std::string> RefusalLines() const { return Lines(refusals_, "refusals"); }
  std::vector<std::string> WarningLines() const { return Lines(warnings_, "warnings"); }

 private:
  struct Kind {
    std::vector<std::string> lines;
    ListedCount count{kListed};
  };
  void Add(Kind& kind, const SourceNote& note);
  static std::vector<std::string> Lines(const Kind& kind, const char* name);

  std::map<int, std::string> titles_;
  NotePlace place_;
  Kind refusals_, warnings_;
};

// Text of the source for a message line: made printable, and cut after
// kShownCharacters characters with "..." for the rest.
inline constexpr size_t kShownCharacters = 60;
std::string ShownText(std::string_view utf8);

}  // namespace velmora
