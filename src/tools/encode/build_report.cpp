// SPDX-License-Identifier: MIT
// The report of a build and the source's text in its lines.
#include "tools/encode/build_report.h"

#include <utility>

#include "platform/text/printable_text.h"

namespace velmora {

void BuildReport::NameFilm(int film, std::string_view title) { titles_[film] = ShownText(title); }

void BuildReport::Add(Kind& kind, const SourceNote& note) {
  if (!kind.count.Count()) return;
  if (place_ && note.film > 0) {
    kind.lines.push_back(place_(note) + note.reason);
    return;
  }
  std::string line;
  if (note.film > 0) {
    auto title = titles_.find(note.film);
    line = "film " + std::to_string(note.film) + " \"" +
           (title == titles_.end() ? std::string() : title->second) + "\": ";
  }
  if (!note.field.empty()) {
    line += "field \"" + ShownText(note.field) + "\"";
    if (note.entry > 0) line += ", entry " + std::to_string(note.entry);
    line += ": ";
  }
  kind.lines.push_back(line + note.reason);
}

void BuildReport::Append(const BuildReport& other) {
  for (const auto& [film, title] : other.titles_) titles_.insert_or_assign(film, title);
  for (auto [to, from] :
       {std::pair{&refusals_, &other.refusals_}, {&warnings_, &other.warnings_}}) {
    for (const std::string& line : from->lines)
      if (to->lines.size() < kListed) to->lines.push_back(line);
    to->count.Add(from->count);
  }
}

std::vector<std::string> BuildReport::Lines(const Kind& kind, const char* name) {
  std::vector<std::string> lines = kind.lines;
  if (kind.count.Unlisted() > 0)
    lines.push_back("and " + std::to_string(kind.count.Unlisted()) + " more " + name);
  return lines;
}

std::string ShownText(std::string_view utf8) {
  // Cut on a character boundary of the source, then made printable, so that
  // a cut never splits a character and an escape is never cut in two.
  size_t end = 0, characters = 0;
  while (end < utf8.size() && characters < kShownCharacters) {
    ++end;
    while (end < utf8.size() && (static_cast<uint8_t>(utf8[end]) & 0xC0) == 0x80) ++end;
    ++characters;
  }
  std::string shown = PrintableUtf8(utf8.substr(0, end));
  if (end < utf8.size()) shown += "...";
  return shown;
}

}  // namespace velmora
