// Reading and writing the JSON form of a catalogue.
#include "tools/catalogue_json.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "showview/show_tables.h"
#include "tools/text_encoding.h"

namespace velmora {
namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// A stand-in for a title that cannot be converted, so that messages about it
// can still name it.
std::string LossyCp437(const std::string& utf8) {
  std::string out, reason;
  if (Utf8ToCp437(utf8, out, reason)) return out;
  std::string ascii;
  for (char c : utf8) ascii += static_cast<unsigned char>(c) < 0x80 ? c : '?';
  return ascii;
}

// The match is exact, case included, and gives the position in the table, which is the number a
// show stores. No match gives -1.
template <size_t N>
int IndexOf(const std::array<std::string_view, N>& table, const std::string& name) {
  for (size_t i = 0; i < N; ++i)
    if (table[i] == name) return static_cast<int>(i);
  return -1;
}

// Reads the fields of one object, each once, and knows where it is for
// messages.
class Reader {
 public:
  // The object and the error are held by reference, so both must outlive the Reader. The show
  // number and title only label messages; -1 stands for the top level, outside the shows.
  Reader(const Json& object, int show, std::string title, BuildError& error)
      : object_(object), show_(show), title_(std::move(title)), error_(error) {}

  // Field names and values of the source in a message are made printable,
  // so that nothing of the source acts on the terminal.
  bool Fail(const std::string& field, const std::string& reason) {
    // The result is false in every case, so a caller can report and leave in one step with "return
    // Fail(...)".
    error_ = BuildError{show_, title_, PrintableUtf8(field), PrintableUtf8(reason)};
    return false;
  }

  // Refuses fields that nothing reads: a misspelt name would otherwise lose
  // its value without a word.
  bool OnlyKnown(std::initializer_list<const char*> known) {
    for (const auto& item : object_.items()) {
      bool found = false;
      for (const char* k : known) found = found || item.key() == k;
      if (found) continue;
      // The name as JSON writes it, so that no control character of it
      // reaches the terminal.
      std::string name = Json(item.key()).dump();
      // dump() puts quotes around the name; the substr takes off the first and last character,
      // leaving the escapes inside.
      return Fail(name.substr(1, name.size() - 2), "unknown field");
    }
    return true;
  }

  // The pointer leads into the parsed document and holds only as long as that does. A field set to
  // null is found, not missing, so the type checks of the callers refuse it.
  const Json* Find(const char* field) {
    auto it = object_.find(field);
    return it == object_.end() ? nullptr : &*it;
  }

  bool Value(const std::string& field, const Json& value, std::string& out) {
    if (!value.is_string()) return Fail(field, "must be a string");
    std::string reason;
    if (!Utf8ToCp437(value.get_ref<const std::string&>(), out, reason)) return Fail(field, reason);
    return true;
  }

  bool Text(const char* field, bool required, std::string& out) {
    const Json* value = Find(field);
    // A missing optional field succeeds and leaves out as the caller set it; a missing required
    // one goes through Fail, which gives false.
    if (value == nullptr) return !required || Fail(field, "missing");
    return Value(field, *value, out);
  }

  bool Texts(const char* field, std::vector<std::string>& out) {
    const Json* value = Find(field);
    if (value == nullptr) return true;
    if (!value->is_array()) return Fail(field, "must be an array of strings");
    // Sized before the loop so that out[i] exists for each entry. After a refusal the list is
    // partly filled, and the caller must drop it.
    out.resize(value->size());
    for (size_t i = 0; i < value->size(); ++i)
      if (!Value(std::string(field) + "[" + std::to_string(i) + "]", (*value)[i], out[i]))
        return false;
    return true;
  }

  bool Whole(const char* field, bool required, int64_t most, int64_t& out) {
    const Json* value = Find(field);
    if (value == nullptr) return !required || Fail(field, "missing");
    // The test is on how the number was parsed, not on its value: 1990.0 is a floating-point
    // number and is refused, 1990 is accepted.
    if (!value->is_number_integer()) return Fail(field, "must be a whole number");
    // An unsigned value is compared as unsigned first: 18446744073709551615 read as int64_t would
    // become -1. Past this test the value is known to fit int64_t.
    if (value->is_number_unsigned() ? value->get<uint64_t>() > static_cast<uint64_t>(most)
                                    : (value->get<int64_t>() < 0 || value->get<int64_t>() > most))
      return Fail(field, value->dump() + " is not 0 to " + std::to_string(most));
    out = value->get<int64_t>();
    return true;
  }

  template <size_t N>
  bool Name(const char* field, const std::array<std::string_view, N>& table, uint8_t& out) {
    const Json* value = Find(field);
    if (value == nullptr) return Fail(field, "missing");
    if (!value->is_string()) return Fail(field, "must be a name of its table");
    int index = IndexOf(table, value->get<std::string>());
    if (index < 0) return Fail(field, "unknown " + std::string(field) + " " + value->dump());
    out = static_cast<uint8_t>(index);
    return true;
  }

  // Stars are stored as tenths in one byte, so 3.5 becomes 35 and 25.5 is the most that fits. A
  // missing field leaves the value as it was.
  bool Stars(uint8_t& out) {
    const Json* value = Find("stars");
    if (value == nullptr) return true;
    if (!value->is_number()) return Fail("stars", "must be a number");
    double stars = value->get<double>();
    double tenths = std::round(stars * 10);
    // This must come before the cast below, since converting a double outside the range of uint8_t
    // is undefined.
    if (!(tenths >= 0 && tenths <= 255))
      return Fail("stars", value->dump() + " is not 0.0 to 25.5");
    // The tolerance lets through the tiny error of binary fractions but not a second decimal: 3.75
    // gives 37.5, which rounds to 38 and is off by 0.5.
    if (std::fabs(stars * 10 - tenths) > 1e-6)
      return Fail("stars", value->dump() + " is not a whole number of tenths");
    out = static_cast<uint8_t>(tenths);
    return true;
  }

 private:
  const Json& object_;
  int show_;
  std::string title_;
  BuildError& error_;
};

bool ReadShow(const Json& object, int n, ShowSpec& show, BuildError& error) {
  if (!object.is_object()) {
    error = BuildError{n, "", "shows[" + std::to_string(n) + "]", "must be an object"};
    return false;
  }
  std::string title;
  // The title is fetched before any check, so that a message about an unknown field or about the
  // title itself can name the show.
  if (auto it = object.find("title"); it != object.end() && it->is_string())
    title = LossyCp437(it->get<std::string>());
  Reader r(object, n, title, error);
  int64_t year = 0, runtime = 0;
  // The chain stops at the first failure, so the order here decides which error is reported.
  // Unknown fields come first, before any value is stored.
  if (!r.OnlyKnown({"title", "altTitles", "year", "genre", "rating", "stars", "runtime",
                    "director", "cast", "description"}) ||
      !r.Text("title", true, show.title) || !r.Texts("altTitles", show.altTitles) ||
      !r.Whole("year", true, 65535, year) || !r.Name("genre", GenreTable, show.genre) ||
      !r.Name("rating", RatingTable, show.rating) || !r.Stars(show.stars) ||
      !r.Whole("runtime", false, 255, runtime) || !r.Text("director", false, show.director) ||
      !r.Texts("cast", show.cast) || !r.Text("description", false, show.description))
    return false;
  // The limits given to Whole above, 65535 and 255, are what keep these two casts from losing
  // anything. A missing runtime stays 0.
  show.year = static_cast<uint16_t>(year);
  show.runtime = static_cast<uint8_t>(runtime);
  return true;
}

OrderedJson TextArray(const std::vector<std::string>& texts) {
  OrderedJson array = OrderedJson::array();
  for (const std::string& t : texts) array.push_back(Cp437ToUtf8(t));
  return array;
}

template <size_t N>
OrderedJson NameOrNumber(const std::array<std::string_view, N>& table, uint8_t index) {
  // The bound is checked before the table is read, so a stored number beyond the table's end is
  // passed on as a number.
  if (index < N) return std::string(table[index]);
  return index;
}

}  // namespace

bool CatalogueFromJson(std::string_view text, CatalogueSpec& spec, BuildError& error) {
  Json root;
  try {
    root = Json::parse(text);
  } catch (const Json::parse_error& e) {
    error = BuildError{-1, "", "", "not valid JSON: " + PrintableUtf8(e.what())};
    return false;
  }
  if (!root.is_object()) {
    error = BuildError{-1, "", "", "the catalogue must be a JSON object"};
    return false;
  }
  // Everything is read into a local catalogue, so a refusal at any point leaves the caller's spec
  // untouched.
  CatalogueSpec out;
  Reader top(root, -1, "", error);
  if (!top.OnlyKnown({"shows", "unlinkedTitles", "unlinkedActors", "unlinkedDirectors"}))
    return false;
  const Json* shows = top.Find("shows");
  if (shows == nullptr) return top.Fail("shows", "missing");
  if (!shows->is_array()) return top.Fail("shows", "must be an array of objects");
  // The count is checked again by the builder; here it keeps a huge source
  // from being converted first.
  if (shows->size() > 65536)
    return top.Fail("shows", std::to_string(shows->size()) + " shows, at most 65536 fit");
  // An empty array passes and gives a catalogue without shows. Each show starts from its defaults,
  // which stay wherever an optional field is missing.
  out.shows.resize(shows->size());
  for (size_t i = 0; i < shows->size(); ++i)
    if (!ReadShow((*shows)[i], static_cast<int>(i), out.shows[i], error)) return false;
  if (!top.Texts("unlinkedTitles", out.unlinkedTitles) ||
      !top.Texts("unlinkedActors", out.unlinkedActors) ||
      !top.Texts("unlinkedDirectors", out.unlinkedDirectors))
    return false;
  spec = std::move(out);
  return true;
}

std::string CatalogueToJson(const CatalogueSpec& spec) {
  OrderedJson shows = OrderedJson::array();
  for (const ShowSpec& show : spec.shows) {
    // An ordered object keeps its fields in the order they are assigned, so the lines below set
    // the order in the output; a plain Json would sort them by name.
    OrderedJson s;
    s["title"] = Cp437ToUtf8(show.title);
    s["altTitles"] = TextArray(show.altTitles);
    s["year"] = show.year;
    s["genre"] = NameOrNumber(GenreTable, show.genre);
    s["rating"] = NameOrNumber(RatingTable, show.rating);
    // Dividing by 10.0 rather than 10 keeps the decimal: 35 is written as 3.5, which Stars turns
    // back into 35.
    s["stars"] = show.stars / 10.0;
    s["runtime"] = show.runtime;
    s["director"] = Cp437ToUtf8(show.director);
    s["cast"] = TextArray(show.cast);
    s["description"] = Cp437ToUtf8(show.description);
    shows.push_back(std::move(s));
  }
  OrderedJson root;
  root["shows"] = std::move(shows);
  root["unlinkedTitles"] = TextArray(spec.unlinkedTitles);
  root["unlinkedActors"] = TextArray(spec.unlinkedActors);
  root["unlinkedDirectors"] = TextArray(spec.unlinkedDirectors);
  return root.dump(2) + "\n";
}

}  // namespace velmora
