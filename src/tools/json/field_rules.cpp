// SPDX-License-Identifier: MIT
// The rules of a source's fields that are not templates.
#include "tools/json/field_rules.h"

#include <cmath>

#include "tools/encode/text_encoding.h"
#include "tools/json/text_conversion.h"

namespace velmora {

bool FieldRules::Text(const char* field, size_t entry, std::string_view utf8, TextKind kind,
                      std::string& out) {
  ConvertedText text;
  std::string refusal;
  const Unheld unheld = options_.transliterate ? Unheld::kTransliterated : Unheld::kRefused;
  // CanStore runs only once ConvertText has succeeded, since it judges the converted bytes in
  // `text.stored`; whichever fails leaves its reason in `refusal`, and `out` keeps its earlier
  // value.
  if (!ConvertText(utf8, kind, unheld, text, refusal) ||
      !CanStore(compressor_, text.stored, kind, refusal)) {
    Refuse(field, entry, refusal);
    return false;
  }
  // The move empties `text.stored` of any dependable value, so the warning and the title note
  // below read `out`.
  out = std::move(text.stored);
  if (text.transliterated)
    report_.Warn({film_, field, entry, "written as \"" + ShownText(Cp437ToUtf8(out)) + "\""});
  if (titles_ != nullptr && kind == TextKind::kTitle && film_ > 0)
    titles_->Add(film_, field, entry, utf8, out, text.transliterated);
  return true;
}

void FieldRules::Stars(double stars, const std::string& shown, uint8_t& out) {
  const double tenths = std::round(stars * 10);
  // Written as a negation so that NaN, which fails both comparisons, is refused too. The range is
  // tested after rounding: 25.54 gives 255 and passes here, then is refused below for being 0.4
  // off a whole tenth.
  if (!(tenths >= 0 && tenths <= 255))
    Refuse("stars", 0, ShownText(shown) + " is not 0.0 to 25.5");
  else if (std::fabs(stars * 10 - tenths) > 1e-6)
    Refuse("stars", 0, ShownText(shown) + " is not a whole number of tenths");
  else
    out = static_cast<uint8_t>(tenths);
}

}  // namespace velmora
