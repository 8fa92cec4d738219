// Reading a catalogue back for the maintainers' tool: its contents as a
// CatalogueSpec, and the findings of a check for damage. Both only read the
// open files.
#pragma once

#include <string>
#include <vector>

#include "store/data_files.h"
#include "tools/catalogue_builder.h"

namespace velmora {

// The catalogue as the browser shows it: each show with its main title, the
// alternate titles it shows, the first director linked, the cast as read from
// CastStart and the description; then, in file order, the title, actor and
// director entries that no show names in this way.
CatalogueSpec DumpCatalogue(DataFiles& files);

// One line per finding, "FILE record N: ..." or "FILE byte N: ...", for
// everything that would make the browser show something oddly or miss it.
// Empty for a sound catalogue.
std::vector<std::string> CheckCatalogue(DataFiles& files);

// One line per warning, "warning: FILE record N: ..." or "warning: FILE byte
// N: ...", for what the format holds but the browser shows badly: empty
// titles and names, stars above 4.0, genres and ratings beyond their tables,
// year 0, a second alternate title without a first, titles that open no
// show. After 20 of one kind in one file, one line counts the rest.
std::vector<std::string> CatalogueWarnings(DataFiles& files);

}  // namespace velmora
