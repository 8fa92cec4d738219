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

}  // namespace velmora
