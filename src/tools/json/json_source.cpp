// SPDX-License-Identifier: MIT
// The JSON source parsed through the library's event interface, which
// reports every problem with its byte position instead of throwing, into a
// document built here.
#include "tools/json/json_source.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "tools/encode/catalogue_builder.h"
#include "tools/encode/source_text.h"
#include "tools/encode/text_encoding.h"
#include "tools/json/json_number.h"

namespace velmora {
namespace {

using Json = nlohmann::json;

// A catalogue is four levels deep (catalogue, shows, film, cast); anything
// much deeper is not one, and is stopped before it costs memory.
constexpr size_t kMostDepth = 32;

// A character pointer that notes how far the parser has read, so that the
// events know where in the text they stand: at an event the parser has read
// just past the token it reports.
class TrackedChar {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  TrackedChar(const char* at, const char** furthest) : at_(at), furthest_(furthest) {}
  reference operator*() const { return *at_; }
  TrackedChar& operator++() {
    *furthest_ = ++at_;
    return *this;
  }
  TrackedChar operator++(int) {
    TrackedChar before = *this;
    ++*this;
    return before;
  }
  bool operator==(const TrackedChar& other) const { return at_ == other.at_; }
  bool operator!=(const TrackedChar& other) const { return at_ != other.at_; }

 private:
  const char* at_;
  const char** furthest_;
};

// The library's message without its own prefix and place, and with the
// text it quotes from the source shortened.
std::string LibraryReason(const std::string& what) {
  std::string reason = what;
  if (reason.starts_with("[json.exception.")) {
    size_t end = reason.find("] ");
    if (end != std::string::npos) reason.erase(0, end + 2);
  }
  if (reason.starts_with("parse error")) {
    size_t colon = reason.find(": ");
    if (colon != std::string::npos) reason.erase(0, colon + 2);
  }
  size_t quote = reason.find('\'');
  if (quote == std::string::npos) return ShownText(reason);
  return PrintableUtf8(reason.substr(0, quote + 1)) + ShownText(reason.substr(quote + 1));
}

// A number whose text is not whole, though its double is (1e-400 is 0),
// becomes the nearest double off that whole number, so that the document's
// readers, which see only doubles, do not take it for a whole one.
double KeptOffWhole(double v, const std::string& text) {
  if (!std::isfinite(v) || v != std::floor(v) || WholeAsWritten(text)) return v;
  return std::nextafter(v, std::signbit(v) ? -HUGE_VAL : HUGE_VAL);
}

class DocumentBuilder {
 public:
  DocumentBuilder(std::string_view text, const char* const& furthest, ParsedSource& out,
                  const FilmStream* films)
      : text_(text), furthest_(furthest), out_(out), places_(text), films_(films) {}

  bool null() { return Added(Json(nullptr)); }
  bool boolean(bool v) { return Added(Json(v)); }
  bool number_integer(Json::number_integer_t v) { return Added(Json(v)); }
  bool number_unsigned(Json::number_unsigned_t v) { return Added(Json(v)); }
  bool number_float(Json::number_float_t v, const std::string& text) {
    return Added(Json(KeptOffWhole(v, text)));
  }
  bool string(std::string& v) {
    if (StreamedTexts* list = levels_.empty() ? nullptr : levels_.back().streamed) {
      list->texts.push_back(v);
      list->kinds.push_back(StreamedTexts::kText);
      ++levels_.back().count;
      return true;
    }
    return Added(Json(std::move(v)));
  }
  bool binary(Json::binary_t&) { return Added(Json()); }  // never in JSON text

  bool start_object(std::size_t) { return Open(Json::object()); }
  bool start_array(std::size_t) { return Open(Json::array()); }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }

  bool key(std::string& k) {
    Level& level = levels_.back();
    level.unknownValue = level.unknown != nullptr && !Known(level.known, k);
    bool again;
    if (level.unknownValue)
      again = !level.unknown->Insert(k).second;
    else
      again = level.node != nullptr ? level.node->contains(k) : !level.keys.Insert(k).second;
    if (again) Duplicate(k);
    level.key = std::move(k);
    return true;
  }

  bool parse_error(std::size_t position, const std::string& token,
                   const nlohmann::detail::exception& e) {
    // position counts the bytes read, the one at fault the last of them;
    // a number too large is placed at its start.
    size_t at = position > 0 ? position - 1 : 0;
    if (at < text_.size() && text_[at] == '\0') {
      problem_ = places_.Of(at) + ": not valid JSON: a NUL byte inside the document";
      return false;
    }
    if (e.id == 406 && token.size() <= at + 1) at = at + 1 - token.size();
    problem_ = places_.Of(at) + ": not valid JSON: " + LibraryReason(e.what());
    return false;
  }

  const std::string& problem() const { return problem_; }

 private:
  struct Level {
    Json* node;                         // none for a container whose insides nothing reads
    std::string key;                    // for an object: the key of the value that comes next
    StreamedTexts* streamed = nullptr;  // for a streamed list: where its texts go
    bool films = false;                 // the streamed "shows" array
    bool array = false;                 // an array, else an object
    size_t count = 0;                   // for an array: the elements it has had
    TextSet keys;                       // for an object without a node: its keys so far
    // For the catalogue and a film: its fields, and where the keys of other
    // names go instead of the document; whether the value that comes next
    // is under such a key.
    const std::vector<std::string_view>* known = nullptr;
    TextSet* unknown = nullptr;
    bool unknownValue = false;
  };

  static bool Known(const std::vector<std::string_view>* known, std::string_view key) {
    return std::find(known->begin(), known->end(), key) != known->end();
  }

  size_t Here() const { return static_cast<size_t>(furthest_ - text_.data()); }

  // A film of the streamed "shows" array begins at the next value.
  bool InStreamedFilms() const { return levels_.size() == 2 && levels_[1].films; }

  // Where the strings of the array under `key` go, if it is one of `keys`:
  // emptied, as a second array under a key replaces the first in an object.
  template <size_t N>
  static StreamedTexts* Streamed(const char* const (&keys)[N], StreamedTexts (&lists)[N],
                                 const std::string& key) {
    for (size_t k = 0; k < N; ++k)
      if (key == keys[k]) {
        lists[k] = StreamedTexts{};
        return &lists[k];
      }
    return nullptr;
  }

  // A value without children: the parse goes on.
  bool Added(Json value) {
    Add(std::move(value));
    return true;
  }

  Json* Add(Json value) {
    if (levels_.empty()) {
      out_.document = std::move(value);
      return &out_.document;
    }
    Level& level = levels_.back();
    if (level.node == nullptr || level.unknownValue) {
      ++level.count;
      return nullptr;
    }
    if (level.streamed != nullptr) {
      level.streamed->kinds.push_back(value.is_null()         ? StreamedTexts::kNull
                                      : value.is_structured() ? StreamedTexts::kContainer
                                                              : StreamedTexts::kOtherValue);
      ++level.count;
      return nullptr;
    }
    if (level.node->is_array()) {
      ++level.count;
      level.node->push_back(std::move(value));
      Json* added = &level.node->back();
      // A film that is no container is complete at once.
      if (level.films && !added->is_structured()) {
        FilmDone(level);
        return nullptr;
      }
      return added;
    }
    Json& slot = (*level.node)[level.key];
    slot = std::move(value);
    return &slot;
  }

  bool Open(Json container) {
    if (levels_.size() >= kMostDepth) {
      problem_ = places_.Of(Here() - 1) + ": not valid JSON for a catalogue: nested deeper than " +
                 std::to_string(kMostDepth) + " levels";
      return false;
    }
    StreamedTexts* streamed = nullptr;
    bool films = false;
    if (InStreamedFilms() && container.is_object())
      for (StreamedTexts& list : out_.filmLists) list = StreamedTexts{};
    if (levels_.size() == 3 && levels_[1].films && container.is_array())
      streamed = Streamed(kStreamedFilmKeys, out_.filmLists, levels_[2].key);
    if (levels_.size() == 1 && levels_[0].node->is_object() && container.is_array()) {
      streamed = Streamed(ParsedSource::kStreamedKeys, out_.streamed, levels_[0].key);
      if (films_ != nullptr && levels_[0].key == "shows") {
        films = true;
        if (out_.filmsStreamed) films_->restart();
        out_.filmsStreamed = true;
        out_.films = 0;
      }
    }
    // Of the films, their lists and the catalogue's, the insides are read;
    // of any other container only its kind, so its insides are not kept.
    const bool read =
        films_ == nullptr || levels_.empty() || films || streamed != nullptr || InStreamedFilms();
    const bool array = container.is_array();
    const std::vector<std::string_view>* known = nullptr;
    TextSet* unknown = nullptr;
    if (films_ != nullptr && !array && (levels_.empty() || InStreamedFilms())) {
      static const std::vector<std::string_view> catalogueFields(std::begin(kCatalogueFields),
                                                                 std::end(kCatalogueFields));
      static const std::vector<std::string_view> filmFields(std::begin(kFilmFields),
                                                            std::end(kFilmFields));
      known = levels_.empty() ? &catalogueFields : &filmFields;
      unknown = levels_.empty() ? &out_.unknownCatalogueKeys : &out_.unknownFilmKeys;
      *unknown = TextSet{};
    }
    Json* node = Add(std::move(container));
    levels_.push_back(
        Level{read ? node : nullptr, {}, streamed, films, array, 0, {}, known, unknown});
    return true;
  }

  bool Close() {
    levels_.pop_back();
    if (!levels_.empty() && levels_.back().films) FilmDone(levels_.back());
    return true;
  }

  // The film just completed at the back of the "shows" array goes to the
  // stream and out of the document.
  void FilmDone(Level& shows) {
    out_.films = shows.count;
    films_->film(shows.node->back(), shows.count - 1);
    shows.node->erase(shows.node->size() - 1);
    // Its lists too, now that they are read.
    for (StreamedTexts& list : out_.filmLists) list = StreamedTexts{};
    out_.unknownFilmKeys = TextSet{};
  }

  // The key's opening quote: the first quote before its closing one that no
  // backslash escapes.
  size_t KeyStart() const {
    size_t close = Here() - 1;
    for (size_t i = close; i-- > 0;) {
      if (text_[i] != '"') continue;
      size_t slashes = 0;
      while (i > slashes && text_[i - 1 - slashes] == '\\') ++slashes;
      if (slashes % 2 == 0) return i;
    }
    return close;
  }

  void Duplicate(const std::string& k) {
    if (out_.duplicateCount++ >= ParsedSource::kKeptDuplicates) return;
    DuplicateKey d;
    for (size_t i = 0; i + 1 < levels_.size(); ++i) {
      if (levels_[i].array)
        d.path.push_back(levels_[i].count - 1);
      else
        d.path.push_back(levels_[i].key);
    }
    d.key = k;
    d.place = places_.Of(KeyStart());
    out_.duplicates.push_back(std::move(d));
  }

  std::string_view text_;
  const char* const& furthest_;
  ParsedSource& out_;
  SourcePlaces places_;
  std::vector<Level> levels_;
  std::string problem_;
  const FilmStream* films_;
};

}  // namespace

bool ParseSource(std::string_view text, ParsedSource& parsed, std::string& problem,
                 const FilmStream* films) {
  parsed = ParsedSource{};
  const char* furthest = text.data();
  DocumentBuilder builder(text, furthest, parsed, films);
  TrackedChar first(text.data(), &furthest), last(text.data() + text.size(), &furthest);
  const bool ok = Json::sax_parse(first, last, &builder, Json::input_format_t::json, true, false);
  if (!ok) {
    problem = builder.problem();
    if (problem.empty())
      problem =
          SourcePlaces(text).Of(static_cast<size_t>(furthest - text.data())) + ": not valid JSON";
    return false;
  }
  // The library takes a NUL byte for the end of the text: whatever stands
  // from there on is refused, as any other byte after the document is.
  const size_t end = static_cast<size_t>(furthest - text.data());
  if (end < text.size() || (end > 0 && text[end - 1] == '\0')) {
    problem = SourcePlaces(text).Of(end > 0 ? end - 1 : 0) +
              ": not valid JSON: bytes after the end of the document";
    return false;
  }
  return true;
}

}  // namespace velmora
