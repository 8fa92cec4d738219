// SPDX-License-Identifier: MIT
// One film read by the rules of a JSON source's film, from its JSON object:
// for a source of another syntax that gives each of its films as the JSON
// object a JSON source would hold, so that both follow one set of rules.
#pragma once

#include <nlohmann/json.hpp>

#include "tools/encode/catalogue_builder.h"
#include "tools/json/field_rules.h"
#include "tools/json/json_source.h"
#include "tools/json/title_collisions.h"

namespace velmora {

// The film's fields into show, every refusal and warning in the report
// under film (from 1); its titles noted in `titles` where given, which
// transliteration wants. The values of its lists are in `lists`, in the
// order of kStreamedFilmKeys, as the JSON source streams them; the object
// holds an empty array under the key of each list it has. The texts are
// coded with the source reader's `compressor`.
void FilmFromObject(const nlohmann::json& object, const StreamedTexts (&lists)[3], int film,
                    ShowSpec& show, BuildReport& report, const SourceOptions& options,
                    const TextCompressor& compressor, TitleCollisions* titles);

}  // namespace velmora
