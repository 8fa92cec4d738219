// SPDX-License-Identifier: MIT
// Reading a catalogue back for the maintainers' tool: its contents as a
// CatalogueSpec, and the findings of a check for damage. Both only read the
// open files.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "store/data_files.h"
#include "tools/encode/catalogue_builder.h"
#include "tools/reading/catalogue_reach.h"

namespace velmora {

// The catalogue as the browser shows it: each show with its main title, the
// alternate titles it shows, the first director linked, the co-directors
// (its other links that name an entry of DIRECTOR.DAT, which list the show
// under that director), the cast as read from CastStart and the description;
// then, in file order, the title, actor and director entries that no show
// names in this way. Only what can be reached is read: each file up to its
// reach (catalogue_reach.h).
CatalogueSpec DumpCatalogue(DataFiles& files);

// The same handed on as it is read, a show, a name or an entry at a time,
// so that a dump of any size holds no more than one show and one name: first
// every show, then the unlinked titles, actors and directors, in this order.
// A show comes without its co-directors and cast, which its sources give one
// after the other (true and the next name, false at the end), co-directors
// first; what the visit leaves of them is read after it.
using ShowVisit = std::function<void(const ShowSpec& show, const NameSource& coDirectors,
                                     const NameSource& cast)>;
using UnlinkedVisit = std::function<void(UnlinkedList, const std::string&)>;
// A command that reads the catalogue more than once finds its reach once,
// with ReachOf, and hands it to each.
void DumpCatalogue(DataFiles& files, const CatalogueReach& reach, const ShowVisit& visitShow,
                   const UnlinkedVisit& visitUnlinked);

// Writes one line per finding to out as it is found, "FILE record N: ..." or
// "FILE byte N: ...", for everything that would make the browser show
// something oddly or miss it, and one for the bytes of a file behind what
// can be reached, which are not read. Of one kind of finding about one file only the
// first 20 are written, and at the end of the pass over that file one line
// "FILE: N more findings like the one at record R (what it found), not
// listed" counts the rest. Gives the number of findings, written or counted: 0 for a sound
// catalogue.
uint64_t CheckCatalogue(DataFiles& files, const CatalogueReach& reach, std::ostream& out);

// Whether CheckCatalogue would find anything: the check ends at the first
// finding.
bool CatalogueDamaged(DataFiles& files, const CatalogueReach& reach);

// The lines that CheckCatalogue writes, the reach found for them.
std::vector<std::string> CheckCatalogue(DataFiles& files);

// One line per warning, "warning: FILE record N: ..." or "warning: FILE byte
// N: ...", for what the format holds but the browser shows badly: empty
// titles and names, stars above 4.0, genres and ratings beyond their tables,
// year 0, a second alternate title without a first, titles that open no
// show. After 20 of one kind in one file, one line counts the rest.
std::vector<std::string> CatalogueWarnings(DataFiles& files, const CatalogueReach& reach);
std::vector<std::string> CatalogueWarnings(DataFiles& files);

}  // namespace velmora
