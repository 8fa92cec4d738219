// SPDX-License-Identifier: MIT
// Reading the JSON form of a catalogue, a film at a time as it is parsed.
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <new>
#include <nlohmann/json.hpp>
#include <optional>

#include "store/show_tables.h"
#include "tools/encode/text_encoding.h"
#include "tools/json/catalogue_json.h"
#include "tools/json/field_rules.h"
#include "tools/json/film_object.h"
#include "tools/json/json_source.h"
#include "tools/json/text_conversion.h"
#include "tools/json/title_collisions.h"

namespace velmora {
namespace {

using Json = nlohmann::json;

constexpr size_t kMostFilms = static_cast<size_t>(kMaxShows);

template <size_t N>
std::string Listed(const char* const (&names)[N]) {
  std::string out;
  for (size_t i = 0; i < N; ++i)
    out += std::string(i == 0 ? "" : i + 1 == N ? " and " : ", ") + names[i];
  return out;
}

// A key as JSON writes it, so that no control character of it reaches the
// terminal.
std::string KeyName(const std::string& key) {
  std::string name = Json(key).dump(-1, ' ', false, Json::error_handler_t::replace);
  return name.substr(1, name.size() - 2);
}

// The value of a JSON number that is whole, however it is written (1970,
// 1970.0, 1.97e3); none for anything else. A double holds every value that
// is in range anywhere here exactly.
std::optional<double> WholeNumber(const Json& value) {
  if (value.is_number_unsigned()) return static_cast<double>(value.get<uint64_t>());
  if (value.is_number_integer()) return static_cast<double>(value.get<int64_t>());
  if (value.is_number_float()) {
    const double d = value.get<double>();
    if (std::isfinite(d) && d == std::floor(d)) return d;
  }
  return std::nullopt;
}

// Duplicate keys by the film they stand in (0 for the catalogue), as notes.
// Of the duplicates from `from` on; the films' notes are wanted while the
// source is still being parsed.
void AddDuplicateNotes(const ParsedSource& parsed, size_t first,
                       std::map<int, std::vector<SourceNote>>& notes) {
  for (size_t i = first; i < parsed.duplicates.size(); ++i) {
    const DuplicateKey& d = parsed.duplicates[i];
    std::vector<Json> path = d.path;
    path.push_back(d.key);
    int film = 0;
    size_t from = 0;
    if (path.size() >= 3 && path[0] == "shows" && path[1].is_number()) {
      film = static_cast<int>(path[1].get<size_t>()) + 1;
      from = 2;
    }
    SourceNote note{film, "", 0,
                    "duplicate key \"" + ShownText(KeyName(d.key)) + "\" at " + d.place};
    if (path[from].is_string()) note.field = KeyName(path[from].get<std::string>());
    if (from + 1 < path.size() && path[from + 1].is_number())
      note.entry = path[from + 1].get<size_t>() + 1;
    notes[film].push_back(std::move(note));
  }
}

// Whether a field's absence is refused.
enum class Presence { kRequired, kOptional };

// Reads the fields of one object, each once, as JSON gives them, and has
// the rules of the fields make them into the catalogue's values; a field
// that cannot be read is refused and the others are still read.
class Reader {
 public:
  Reader(const Json& object, int film, BuildReport& report, const SourceOptions& options,
         const TextCompressor& compressor, TitleCollisions* titles = nullptr)
      : object_(object), rules_(film, report, options, compressor, titles) {}

  void Refuse(const std::string& field, size_t entry, const std::string& reason) {
    rules_.Refuse(field, entry, reason);
  }

  // Refuses fields that nothing reads: a misspelt name would otherwise lose
  // its value without a word. The parse kept their keys out of the
  // document: refused in the order of their names, as the document's object
  // keeps its keys.
  template <size_t N>
  void OnlyKnown(const char* const (&known)[N], const char* what, const TextSet& unknown) {
    std::vector<size_t> order(unknown.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](size_t a, size_t b) { return unknown[a] < unknown[b]; });
    const std::string reason =
        std::string("unknown field (") + what + " has " + Listed(known) + ")";
    for (size_t i : order) Refuse(KeyName(std::string(unknown[i])), 0, reason);
  }

  const Json* Find(const char* field) const {
    auto it = object_.find(field);
    return it == object_.end() ? nullptr : &*it;
  }

  bool Convert(const char* field, size_t entry, const Json& value, TextKind kind,
               std::string& out) {
    if (!value.is_string()) {
      Refuse(field, entry, "must be a string");
      return false;
    }
    return rules_.Text(field, entry, value.get_ref<const std::string&>(), kind, out);
  }

  void Text(const char* field, Presence presence, TextKind kind, std::string& out) {
    const Json* value = Find(field);
    if (value == nullptr) {
      if (presence == Presence::kRequired) Refuse(field, 0, "missing");
      return;
    }
    Convert(field, 0, *value, kind, out);
  }

  // A list whose strings were kept out of the document as it was parsed,
  // each refused text kept as an empty one, so that the others keep their
  // places.
  void Texts(const char* field, TextKind kind, const StreamedTexts& streamed, TextList& out) {
    const Json* value = Find(field);
    if (value == nullptr) return;
    if (!value->is_array()) {
      Refuse(field, 0, "must be an array of strings");
      return;
    }
    std::string converted;
    EachElement(streamed, [&](size_t i, const Json* other, std::string_view text) {
      converted.clear();
      ListText(field, i, other, text, kind, converted);
      out.push_back(converted);
    });
  }

  // Up to two titles; a null first one stands for none before a second.
  void AltTitles(ShowSpec& show, const StreamedTexts& streamed) {
    const Json* value = Find("altTitles");
    if (value == nullptr) return;
    if (!value->is_array()) {
      Refuse("altTitles", 0, "must be an array of at most two strings");
      return;
    }
    const size_t n = streamed.kinds.size();
    if (n > 2) {
      Refuse("altTitles", 0, std::to_string(n) + " alternate titles, at most 2 fit");
      return;
    }
    EachElement(streamed, [&](size_t i, const Json* other, std::string_view text) {
      const bool null = other != nullptr && other->is_null();
      if (i == 1 && null && n == 2) {
        show.secondAltTitleOnly = true;
        return;
      }
      std::string title;
      if (null)
        Refuse("altTitles", i, "null stands only for a missing first alternate before a second");
      else if (ListText("altTitles", i, other, text, TextKind::kTitle, title))
        show.altTitles.push_back(std::move(title));
    });
  }

  template <typename T>
  void Whole(const char* field, Presence presence, T& out) {
    const Json* value = Find(field);
    if (value == nullptr) {
      if (presence == Presence::kRequired) Refuse(field, 0, "missing");
      return;
    }
    rules_.Whole(field, WholeNumber(*value), value->dump(), out);
  }

  // A name of its table, or a code 0 to 255.
  template <size_t N>
  void Code(const char* field, const std::array<std::string_view, N>& table, uint8_t& out) {
    const Json* value = Find(field);
    if (value == nullptr) {
      Refuse(field, 0, "missing");
      return;
    }
    if (value->is_string())
      rules_.CodeNamed(field, table, value->get_ref<const std::string&>(),
                       value->dump(-1, ' ', false, Json::error_handler_t::replace), out);
    else
      rules_.CodeNumbered(field, table, WholeNumber(*value), value->dump(), out);
  }

  void Stars(uint8_t& out) {
    const Json* value = Find("stars");
    if (value == nullptr) return;
    if (!value->is_number()) {
      Refuse("stars", 0, "must be a number");
      return;
    }
    rules_.Stars(value->get<double>(), value->dump(), out);
  }

 private:
  // Each element of a streamed list in turn, from 1: a string as its text,
  // any other value as one of its kind, which is all that is said of it.
  template <typename Visit>
  static void EachElement(const StreamedTexts& streamed, Visit visit) {
    static const Json null(nullptr), other(false);
    size_t text = 0;
    for (size_t i = 0; i < streamed.kinds.size(); ++i) {
      if (streamed.kinds[i] == StreamedTexts::kText)
        visit(i + 1, nullptr, streamed.texts[text++]);
      else
        visit(i + 1, streamed.kinds[i] == StreamedTexts::kNull ? &null : &other,
              std::string_view());
    }
  }

  bool ListText(const char* field, size_t entry, const Json* other, std::string_view text,
                TextKind kind, std::string& out) {
    return other == nullptr ? rules_.Text(field, entry, text, kind, out)
                            : Convert(field, entry, *other, kind, out);
  }

  const Json& object_;
  FieldRules rules_;
};

// The film's lists are those streamed from it (ParsedSource::filmLists), and
// so are the keys of other names.
void ReadFilm(const Json& object, int film, ShowSpec& show, BuildReport& report,
              const SourceOptions& options, const TextCompressor& compressor,
              const std::vector<SourceNote>& duplicates, TitleCollisions* titles,
              const StreamedTexts (&lists)[3], const TextSet& unknownKeys) {
  auto title = object.is_object() ? object.find("title") : object.end();
  report.NameFilm(film,
                  title != object.end() && title->is_string() ? title->get<std::string>() : "");
  if (!object.is_object())
    report.Refuse({0, "shows", static_cast<size_t>(film), "must be an object"});
  for (const SourceNote& note : duplicates) report.Refuse(note);
  if (!object.is_object()) return;
  Reader r(object, film, report, options, compressor, titles);
  r.OnlyKnown(kFilmFields, "a film", unknownKeys);
  r.Text("title", Presence::kRequired, TextKind::kTitle, show.title);
  r.AltTitles(show, lists[0]);
  r.Whole("year", Presence::kRequired, show.year);
  r.Code("genre", GenreTable, show.genre);
  r.Code("rating", RatingTable, show.rating);
  r.Stars(show.stars);
  r.Whole("runtime", Presence::kOptional, show.runtime);
  r.Text("director", Presence::kOptional, TextKind::kName, show.director);
  r.Texts("coDirectors", TextKind::kName, lists[1], show.coDirectors);
  if (!show.coDirectors.empty() && show.director.empty()) {
    // Missing or empty, rather than refused above.
    const Json* director = r.Find("director");
    if (director == nullptr ||
        (director->is_string() && director->get_ref<const std::string&>().empty()))
      r.Refuse("coDirectors", 0,
               "co-directors without a director: the first is named in \"director\"");
  }
  r.Texts("cast", TextKind::kName, lists[2], show.cast);
  r.Text("description", Presence::kOptional, TextKind::kDescription, show.description);
}

}  // namespace

void FilmFromObject(const Json& object, const StreamedTexts (&lists)[3], int film, ShowSpec& show,
                    BuildReport& report, const SourceOptions& options,
                    const TextCompressor& compressor, TitleCollisions* titles) {
  static const std::vector<SourceNote> noDuplicates;
  static const TextSet noUnknownKeys;
  ReadFilm(object, film, show, report, options, compressor, noDuplicates, titles, lists,
           noUnknownKeys);
}

namespace {

// Takes a document apart from its leaves up, without taking any memory: the
// library's own destructor sets aside room for the children of a container
// before it frees them, which it cannot do once memory has run out. The
// depth is bounded by the parse.
void Dismantle(Json& value) {
  if (value.is_array()) {
    while (!value.empty()) {
      Dismantle(value.back());
      value.erase(value.size() - 1);
    }
  } else if (value.is_object()) {
    while (!value.empty()) {
      Dismantle(value.begin().value());
      value.erase(value.begin());
    }
  }
}

// The films of the source, each read as soon as the parse has it into a
// report of its own, which follows the catalogue's refusals once the parse
// is over; so the document holds no more than one film.
class FilmsRead {
 public:
  FilmsRead(const ParsedSource& parsed, const SourceOptions& options)
      : parsed_(parsed), options_(options) {
    stream_.film = [this](Json& film, size_t index) { Read(film, index); };
    stream_.restart = [this] { Restart(); };
  }
  const FilmStream& Stream() const { return stream_; }
  const TextCompressor& Compressor() const { return compressor_; }

  // The duplicate keys the parse found since the last film, by film.
  std::map<int, std::vector<SourceNote>>& Duplicates() {
    AddDuplicateNotes(parsed_, duplicatesNoted_, duplicates_);
    duplicatesNoted_ = parsed_.duplicates.size();
    return duplicates_;
  }
  std::vector<ShowSpec> TakeFilms() { return std::move(films_); }
  const BuildReport& Report() const { return report_; }

 private:
  void Read(Json& film, size_t index) {
    Duplicates();
    // Beyond what fits no film is read: the count is the refusal.
    if (index >= kMostFilms) tooMany_ = true;
    if (tooMany_) return;
    static const std::vector<SourceNote> none;
    const int n = static_cast<int>(index) + 1;
    auto found = duplicates_.find(n);
    ReadFilm(film, n, films_.emplace_back(), report_, options_, compressor_,
             found == duplicates_.end() ? none : found->second,
             options_.transliterate ? collisions_.get() : nullptr, parsed_.filmLists,
             parsed_.unknownFilmKeys);
    collisions_->Report(report_);
  }
  // A second "shows" array replaces the first.
  void Restart() {
    films_.clear();
    report_ = BuildReport{};
    collisions_ = std::make_unique<TitleCollisions>();
    tooMany_ = false;
  }

  const ParsedSource& parsed_;
  const SourceOptions& options_;
  const TextCompressor compressor_;
  FilmStream stream_;
  std::vector<ShowSpec> films_;
  BuildReport report_;
  // Only transliteration makes titles equal that the source wrote otherwise.
  std::unique_ptr<TitleCollisions> collisions_ = std::make_unique<TitleCollisions>();
  std::map<int, std::vector<SourceNote>> duplicates_;
  size_t duplicatesNoted_ = 0;
  bool tooMany_ = false;
};

// The catalogue's own duplicate keys, with those beyond the ones kept
// counted all the same.
void RefuseCatalogueDuplicates(const ParsedSource& parsed,
                               std::map<int, std::vector<SourceNote>>& duplicates,
                               BuildReport& report) {
  for (const SourceNote& note : duplicates[0]) report.Refuse(note);
  for (size_t n = parsed.duplicates.size(); n < parsed.duplicateCount; ++n)
    report.Refuse({0, "", 0, "duplicate key"});
}

// The catalogue object's fields: the films already read, when "shows" is
// as it must be, and the unlinked lists.
void ReadCatalogue(const ParsedSource& parsed, FilmsRead& films, BuildReport& report,
                   const SourceOptions& options, CatalogueSpec& out) {
  Reader top(parsed.document, 0, report, options, films.Compressor());
  top.OnlyKnown(kCatalogueFields, "a catalogue", parsed.unknownCatalogueKeys);
  const Json* shows = top.Find("shows");
  if (shows == nullptr) {
    top.Refuse("shows", 0, "missing");
  } else if (!shows->is_array()) {
    top.Refuse("shows", 0, "must be an array of objects");
  } else if (parsed.films > kMostFilms) {
    // The builder checks the count again; here it keeps a huge source from
    // being converted first.
    top.Refuse(
        "shows", 0,
        std::to_string(parsed.films) + " films, at most " + std::to_string(kMaxShows) + " fit");
  } else {
    report.Append(films.Report());
    out.shows = films.TakeFilms();
  }
  // Duplicate keys in films that were not read, as in a "shows" that a
  // second one would replace.
  for (const auto& [film, notes] : films.Duplicates())
    if (film > static_cast<int>(out.shows.size()))
      for (const SourceNote& note : notes) report.Refuse(note);
  top.Texts("unlinkedTitles", TextKind::kTitle, parsed.streamed[0], out.unlinkedTitles);
  top.Texts("unlinkedActors", TextKind::kName, parsed.streamed[1], out.unlinkedActors);
  top.Texts("unlinkedDirectors", TextKind::kName, parsed.streamed[2], out.unlinkedDirectors);
}

SourceRead ReadDocument(std::string_view text, ParsedSource& parsed, CatalogueSpec& spec,
                        BuildReport& report, const SourceOptions& options) {
  FilmsRead films(parsed, options);
  std::string problem;
  if (!ParseSource(text, parsed, problem, &films.Stream())) {
    report.Refuse({0, "", 0, problem});
    return SourceRead::kNotJson;
  }
  if (!parsed.document.is_object()) {
    report.Refuse({0, "", 0, "the catalogue must be a JSON object"});
    return SourceRead::kRefused;
  }
  const size_t refusedBefore = report.Refusals();
  RefuseCatalogueDuplicates(parsed, films.Duplicates(), report);
  CatalogueSpec out;
  ReadCatalogue(parsed, films, report, options, out);
  if (report.Refusals() != refusedBefore) return SourceRead::kRefused;
  spec = std::move(out);
  return SourceRead::kRead;
}

}  // namespace

SourceRead CatalogueFromJson(std::string_view text, CatalogueSpec& spec, BuildReport& report,
                             const SourceOptions& options) {
  if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
    report.Refuse({0, "", 0, "empty"});
    return SourceRead::kNotJson;
  }
  ParsedSource parsed;
  try {
    return ReadDocument(text, parsed, spec, report, options);
  } catch (const std::bad_alloc&) {
    // Out of memory, which the caller reports: the document goes first, in a
    // way that needs none.
    Dismantle(parsed.document);
    throw;
  }
}

}  // namespace velmora
