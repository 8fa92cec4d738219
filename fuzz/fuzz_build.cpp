// SPDX-License-Identifier: MIT
// Fuzzing of build's source: any bytes, read as the JSON source with and
// without transliteration, are either refused with printable message lines,
// or give a catalogue that check finds free of damage and whose dump is the
// source in its normal form.
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "store/open_catalogue.h"
#include "tools/encode/catalogue_builder.h"
#include "tools/encode/text_encoding.h"
#include "tools/json/catalogue_json.h"
#include "tools/reading/catalogue_reading.h"

namespace velmora {
namespace {

// A line names at most three texts of the source (the film's title, the
// field and a value or key), each cut to 60 characters that become at most
// 8 bytes each when made printable, beside a reason and a list of genres.
constexpr size_t kLongestLine = 2000;

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

// One directory for every catalogue built, removed when the fuzzer ends.
// Held by a pointer that is never freed, so that it outlives the handler.
const std::filesystem::path& WorkDir() {
  static const std::filesystem::path* dir = [] {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "velmora-fuzz-build-XXXXXX").string();
    Check(::mkdtemp(pattern.data()) != nullptr);
    auto* path = new std::filesystem::path(pattern);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(*dir, ec);
    });
    return path;
  }();
  return *dir;
}

// Well-formed UTF-8 with nothing a terminal would act on.
void CheckLines(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    Check(!line.empty() && line.size() <= kLongestLine);
    size_t bad = 0;
    Check(IsUtf8(line, bad));
    Check(PrintableUtf8(line) == line);
  }
}

void CheckBuilt(const CatalogueSpec& spec, const CatalogueImage& image) {
  const std::filesystem::path& dir = WorkDir();
  const std::vector<const std::string*> files = ImageFiles(image);
  for (size_t i = 0; i < files.size(); ++i)
    std::ofstream(dir / CatalogueFileNames()[i], std::ios::binary | std::ios::trunc) << *files[i];
  DataFiles opened;
  std::string error;
  Check(OpenCatalogueReadOnly(opened, dir.string(), error));
  Check(CheckCatalogue(opened).empty());
  CheckLines(CatalogueWarnings(opened));
  Check(CatalogueToJson(DumpCatalogue(opened)) == CatalogueToJson(spec));
}

}  // namespace
}  // namespace velmora

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace velmora;
  const std::string_view source(reinterpret_cast<const char*>(data), size);
  for (bool transliterate : {false, true}) {
    CatalogueSpec spec;
    BuildReport report;
    const SourceRead read = CatalogueFromJson(source, spec, report, SourceOptions{transliterate});
    CheckLines(report.WarningLines());
    CatalogueImage image;
    if (read != SourceRead::kRead || !BuildCatalogue(spec, image, report)) {
      Check(report.Refusals() > 0);
      CheckLines(report.RefusalLines());
      continue;
    }
    Check(report.Refusals() == 0);
    CheckLines(report.WarningLines());
    CheckBuilt(spec, image);
  }
  return 0;
}
