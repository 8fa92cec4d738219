// SPDX-License-Identifier: MIT
// NFC, code page 437 and transliteration of source text, with ICU.
#include "tools/json/text_conversion.h"

#include <unicode/normalizer2.h>
#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <memory>
#include <optional>

#include "platform/text/cp437.h"
#include "platform/text/printable_text.h"
#include "tools/encode/catalogue_builder.h"
#include "tools/encode/text_encoding.h"

namespace velmora {
namespace {

// Far more UTF-8 than any stored text can come from, even with combining
// marks: a longer text is refused before ICU sees it.
constexpr size_t kMostSourceBytes = 1 << 16;

const icu::Normalizer2* Nfc() {
  static const icu::Normalizer2* nfc = [] {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* n = icu::Normalizer2::getNFCInstance(status);
    return U_SUCCESS(status) ? n : nullptr;
  }();
  return nfc;
}

const icu::Transliterator* ToLatin() {
  static const std::unique_ptr<icu::Transliterator> latin = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> t(
        icu::Transliterator::createInstance("Any-Latin; Latin-ASCII", UTRANS_FORWARD, status));
    if (U_FAILURE(status)) t.reset();
    return t;
  }();
  return latin.get();
}

// The stored byte of a character, or -1 when the kind of text cannot hold it.
int StoredByte(UChar32 cp, TextKind kind) {
  int byte = UnicodeToCp437(static_cast<char32_t>(cp));
  if (byte <= 0) return -1;
  if (kind != TextKind::kTitle && byte > 127) return -1;
  return byte;
}

// The run of characters as stored bytes; false when one cannot be held.
bool Stored(const icu::UnicodeString& run, TextKind kind, std::string& out) {
  out.clear();
  for (int32_t i = 0; i < run.length(); i = run.moveIndex32(i, 1)) {
    int byte = StoredByte(run.char32At(i), kind);
    if (byte < 0) return false;
    out += static_cast<char>(byte);
  }
  return true;
}

std::string Utf8(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

// A character of the source and its place, counted in characters from 1.
struct Placed {
  UChar32 cp = 0;
  size_t at = 0;
};

// What a scan of a text finds: the text as stored as written and with every
// run of what cannot be held transliterated, and what cannot be held.
struct Scan {
  std::string stored;
  std::string withLatin;
  size_t refused = 0;                  // characters that cannot be held as written
  std::optional<Placed> firstRefused;  // the first of them
  std::optional<Placed> latinFails;    // the first of a run with no form even transliterated
  bool noLatin = false;                // the transliteration it needed cannot be made
};

constexpr const char* kNoIcuData = "ICU's normalisation or transliteration data cannot be loaded";

// Checks the source text and puts it in NFC; false with the reason when it
// is malformed, far too long, or ICU cannot take it.
bool Normalize(std::string_view utf8, icu::UnicodeString& text, std::string& reason) {
  size_t bad = 0;
  if (!IsUtf8(utf8, bad)) {
    reason = MalformedUtf8(bad);
    return false;
  }
  if (utf8.size() > kMostSourceBytes) {
    reason = "text of " + std::to_string(utf8.size()) + " bytes, far more than fits";
    return false;
  }
  if (Nfc() == nullptr) {
    reason = kNoIcuData;
    return false;
  }
  UErrorCode status = U_ZERO_ERROR;
  text = Nfc()->normalize(icu::UnicodeString::fromUTF8(
                              icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size()))),
                          status);
  if (U_FAILURE(status)) {
    reason = "cannot be put in Unicode NFC";
    return false;
  }
  return true;
}

// Characters the text cannot hold come in runs; each run is transliterated
// as a whole, so that a word keeps its context. The transliterator, costly
// to make (most of a short run's time), is made only for a text that has
// such a run.
Scan ScanText(const icu::UnicodeString& text, TextKind kind) {
  Scan scan;
  std::string runBytes;
  size_t charNo = 0;
  int32_t i = 0;
  while (i < text.length()) {
    const UChar32 cp = text.char32At(i);
    ++charNo;
    const int byte = StoredByte(cp, kind);
    if (byte >= 0) {
      scan.stored += static_cast<char>(byte);
      scan.withLatin += static_cast<char>(byte);
      i = text.moveIndex32(i, 1);
      continue;
    }
    const int32_t start = i;
    const Placed first{cp, charNo};
    size_t count = 0;
    while (i < text.length() && StoredByte(text.char32At(i), kind) < 0) {
      i = text.moveIndex32(i, 1);
      ++count;
    }
    charNo += count - 1;
    if (!scan.firstRefused) scan.firstRefused = first;
    scan.refused += count;
    const icu::Transliterator* latin = ToLatin();
    if (latin == nullptr) {
      scan.noLatin = true;
      return scan;
    }
    icu::UnicodeString run(text, start, i - start);
    latin->transliterate(run);
    if (Stored(run, kind, runBytes))
      scan.withLatin += runBytes;
    else if (!scan.latinFails)
      scan.latinFails = first;
  }
  return scan;
}

// What is said of a character that cannot be held: "character "x" (U+0078)
// at 3", then what its kind of text holds, " has no code page 437 form".
std::string Character(const Placed& c) {
  return "character \"" + ShownText(Utf8(icu::UnicodeString(c.cp))) + "\" (" +
         CodePointName(static_cast<char32_t>(c.cp)) + ") at " + std::to_string(c.at);
}
// A control character is named as one, since no kind of text holds it.
// Plural, behind "character ... and N": " more have no code page 437 form"
// (kept as one text, so that no piece of a word stands apart in the
// program).
std::string Target(UChar32 cp, TextKind kind, bool plural) {
  if (IsControlCharacter(static_cast<char32_t>(cp)))
    return " is a control character, which no text holds";
  if (kind == TextKind::kTitle)
    return plural ? " more have no code page 437 form" : " has no code page 437 form";
  return plural ? " more are not ASCII, which names and descriptions hold only"
                : " is not ASCII, which names and descriptions hold only";
}

// The refusal of a text the scan found characters in that cannot be held:
// with transliteration, the first that has no form even so; without, the
// first and how many more, and what transliteration would do.
std::string Refusal(const Scan& scan, TextKind kind, Unheld unheld) {
  if (unheld == Unheld::kTransliterated) {
    const Placed& failing = *scan.latinFails;
    std::string reason = Character(failing) + Target(failing.cp, kind, false);
    if (!IsControlCharacter(static_cast<char32_t>(failing.cp))) reason += ", nor a transliteration";
    return reason;
  }
  const Placed& first = *scan.firstRefused;
  std::string reason = Character(first);
  if (IsControlCharacter(static_cast<char32_t>(first.cp))) {
    reason += Target(first.cp, kind, false);
    if (scan.refused > 1)
      reason += "; " + std::to_string(scan.refused - 1) + " more cannot be held either";
  } else {
    if (scan.refused > 1) reason += " and " + std::to_string(scan.refused - 1);
    reason += Target(first.cp, kind, scan.refused > 1);
  }
  if (scan.latinFails)
    reason += "; --transliterate has no form for " + Character(*scan.latinFails);
  else
    reason += "; --transliterate would write \"" + ShownText(Cp437ToUtf8(scan.withLatin)) + "\"";
  return reason;
}

}  // namespace

bool ConvertText(std::string_view utf8, TextKind kind, Unheld unheld, ConvertedText& out,
                 std::string& reason) {
  icu::UnicodeString text;
  if (!Normalize(utf8, text, reason)) return false;
  Scan scan = ScanText(text, kind);
  if (scan.noLatin) {
    reason = kNoIcuData;
    return false;
  }
  if (!scan.firstRefused) {
    out = {std::move(scan.stored), false};
    return true;
  }
  if (unheld == Unheld::kTransliterated && !scan.latinFails) {
    out = {std::move(scan.withLatin), true};
    return true;
  }
  reason = Refusal(scan, kind, unheld);
  return false;
}

}  // namespace velmora
