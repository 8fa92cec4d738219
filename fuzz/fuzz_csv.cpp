// SPDX-License-Identifier: MIT
// Fuzzing of the CSV source: any bytes, the first telling how they are fed,
// read as a table of films in UTF-8 or in windows-1252, give the same header,
// films and problem whether fed whole or in pieces; every message is
// printable UTF-8; a table that the film rules of the JSON source take is a
// catalogue that the CSV writer writes back to the same films; and the
// whole read as build does it, every note placed in the table, says only
// printable lines and reads what it says it read.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tools/csv/csv_catalogue.h"
#include "tools/csv/csv_table.h"
#include "tools/csv/csv_writer.h"
#include "tools/encode/text_encoding.h"
#include "tools/json/catalogue_json.h"

namespace velmora {
namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

void CheckMessage(const std::string& line) {
  size_t bad = 0;
  Check(!line.empty() && IsUtf8(line, bad) && PrintableUtf8(line) == line);
}

struct Table {
  bool ok = false;
  std::string problem;
  std::vector<std::string> notes;  // the header's
  std::vector<nlohmann::json> films;
  std::vector<size_t> lines;
  bool refused = false;  // a film's cells or the header refused
};

Table Read(std::string_view text, size_t chunk, const char* encoding) {
  Table t;
  CsvTableReader reader(
      [&](const CsvHeader& header) {
        for (const auto* notes : {&header.refusals, &header.warnings})
          for (const CsvHeaderNote& note : *notes) t.notes.push_back(note.reason);
        t.refused = !header.refusals.empty();
      },
      [&](CsvFilm& film) {
        Check(film.line >= (t.lines.empty() ? 2 : t.lines.back() + 1));
        t.lines.push_back(film.line);
        t.films.push_back(film.Whole());
        t.refused = t.refused || !film.refusals.empty();
      });
  std::string reason;
  if (encoding != nullptr) Check(reader.Decode(encoding, reason));
  bool ok = true;
  for (size_t at = 0; ok && at < text.size(); at += chunk) ok = reader.Feed(text.substr(at, chunk));
  t.ok = ok && reader.Finish();
  t.problem = reader.Problem();
  return t;
}

bool Same(const Table& a, const Table& b) {
  return a.ok == b.ok && a.problem == b.problem && a.notes == b.notes && a.films == b.films &&
         a.lines == b.lines;
}

// The films through the JSON rules; when they are taken, written as CSV and
// read again, they are the same catalogue.
void CheckRoundTrip(const Table& t) {
  if (!t.ok || t.refused) return;
  nlohmann::json shows = nlohmann::json::array();
  for (const nlohmann::json& film : t.films) shows.push_back(film);
  CatalogueSpec spec;
  BuildReport report;
  const std::string json = nlohmann::json{{"shows", shows}}.dump(
      -1, ' ', false, nlohmann::json::error_handler_t::replace);
  if (CatalogueFromJson(json, spec, report) != SourceRead::kRead) return;
  std::ostringstream csv;
  CsvFilmWriter writer(csv, false);
  for (const ShowSpec& show : spec.shows) writer.Show(show);
  const Table again = Read(csv.str(), csv.str().size() + 1, nullptr);
  Check(again.ok && !again.refused && again.notes.empty());
  nlohmann::json shows2 = nlohmann::json::array();
  for (const nlohmann::json& film : again.films) shows2.push_back(film);
  CatalogueSpec back;
  BuildReport report2;
  Check(CatalogueFromJson(nlohmann::json{{"shows", shows2}}.dump(), back, report2) ==
        SourceRead::kRead);
  Check(CatalogueToJson(back) == CatalogueToJson(spec));
}

// The read as build does it, then the build, whose notes the table places
// too.
void CheckCatalogue(std::string_view text, const char* encoding, const Table& table) {
  CatalogueSpec spec;
  BuildReport report;
  const SourceRead read = CatalogueFromCsv(text, encoding == nullptr ? "" : encoding, spec, report);
  Check((read == SourceRead::kNotJson) == !table.ok);
  if (read == SourceRead::kRead) {
    Check(spec.shows.size() == table.films.size());
    CatalogueImage image;
    BuildCatalogue(spec, image, report);
  }
  for (const std::string& line : report.RefusalLines()) CheckMessage(line);
  for (const std::string& line : report.WarningLines()) CheckMessage(line);
}

}  // namespace
}  // namespace velmora

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace velmora;
  if (size == 0) return 0;
  // Byte 0: the piece size (1 to 64) and, in its top bit, windows-1252.
  const size_t chunk = (data[0] & 0x3F) + 1;
  const char* encoding = (data[0] & 0x80) != 0 ? "windows-1252" : nullptr;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const Table whole = Read(text, text.size() + 1, encoding);
  Check(Same(whole, Read(text, chunk, encoding)));
  if (!whole.ok) CheckMessage(whole.problem);
  for (const std::string& note : whole.notes) CheckMessage(note);
  CheckRoundTrip(whole);
  CheckCatalogue(text, encoding, whole);
  return 0;
}
