// SPDX-License-Identifier: MIT
// NFC, code page 437 and transliteration of source text, with ICU.
#include "tools/json/text_conversion.h"

#include <unicode/normalizer2.h>
#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <cstdio>
#include <memory>

#include "platform/cp437.h"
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

// C0 and C1 controls and DEL: code page 437 shows glyphs in their place,
// but the characters themselves are never text.
bool IsControl(UChar32 cp) { return cp < 0x20 || (cp >= 0x7F && cp < 0xA0); }

std::string CodePoint(UChar32 cp) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(cp));
  return hex;
}

}  // namespace

ConvertedText ConvertText(std::string_view utf8, TextKind kind, bool transliterate) {
  ConvertedText result;
  size_t bad = 0;
  if (!IsUtf8(utf8, bad)) {
    result.reason = "malformed UTF-8 at byte " + std::to_string(bad + 1);
    return result;
  }
  if (utf8.size() > kMostSourceBytes) {
    result.reason = "text of " + std::to_string(utf8.size()) + " bytes, far more than fits";
    return result;
  }
  const icu::Normalizer2* nfc = Nfc();
  const icu::Transliterator* latin = ToLatin();
  if (nfc == nullptr || latin == nullptr) {
    result.reason = "ICU's normalisation or transliteration data cannot be loaded";
    return result;
  }
  UErrorCode status = U_ZERO_ERROR;
  const icu::UnicodeString text =
      nfc->normalize(icu::UnicodeString::fromUTF8(
                         icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size()))),
                     status);
  if (U_FAILURE(status)) {
    result.reason = "cannot be put in Unicode NFC";
    return result;
  }

  // Characters the text cannot hold come in runs; each run is transliterated
  // as a whole, so that a word keeps its context.
  std::string stored, withLatin, runBytes;
  size_t refused = 0;       // characters that cannot be held as written
  UChar32 first = 0;        // the first of them
  size_t firstAt = 0;       // its place, counted in characters from 1
  bool latinFails = false;  // some run has no form even transliterated
  UChar32 failing = 0;
  size_t failingAt = 0;
  size_t charNo = 0;
  int32_t i = 0;
  while (i < text.length()) {
    UChar32 cp = text.char32At(i);
    ++charNo;
    int byte = StoredByte(cp, kind);
    if (byte >= 0) {
      stored += static_cast<char>(byte);
      withLatin += static_cast<char>(byte);
      i = text.moveIndex32(i, 1);
      continue;
    }
    const int32_t start = i;
    const size_t startNo = charNo;
    size_t count = 0;
    while (i < text.length() && StoredByte(text.char32At(i), kind) < 0) {
      i = text.moveIndex32(i, 1);
      ++count;
    }
    charNo += count - 1;
    if (refused == 0) first = cp, firstAt = startNo;
    refused += count;
    icu::UnicodeString run(text, start, i - start);
    latin->transliterate(run);
    if (Stored(run, kind, runBytes)) {
      withLatin += runBytes;
    } else if (!latinFails) {
      latinFails = true;
      failing = cp;
      failingAt = startNo;
    }
  }
  if (refused == 0) {
    result.ok = true;
    result.stored = std::move(stored);
    return result;
  }
  if (transliterate && !latinFails) {
    result.ok = true;
    result.transliterated = true;
    result.stored = std::move(withLatin);
    return result;
  }

  // "character "x" (U+0078) at 3 [and 2 more] has no code page 437 form";
  // a control character is named as one, since no kind of text holds it.
  auto target = [&](UChar32 cp, bool plural) {
    if (IsControl(cp)) return std::string(" is a control character, which no text holds");
    if (kind == TextKind::kTitle)
      return std::string(plural ? " have" : " has") + " no code page 437 form";
    return std::string(plural ? " are" : " is") +
           " not ASCII, which names and descriptions hold only";
  };
  auto character = [&](UChar32 cp, size_t at) {
    return "character \"" + ShownText(Utf8(icu::UnicodeString(cp))) + "\" (" + CodePoint(cp) +
           ") at " + std::to_string(at);
  };
  if (transliterate) {
    result.reason = character(failing, failingAt) + target(failing, false);
    if (!IsControl(failing)) result.reason += ", nor a transliteration";
    return result;
  }
  result.reason = character(first, firstAt);
  if (IsControl(first)) {
    result.reason += target(first, false);
    if (refused > 1)
      result.reason += "; " + std::to_string(refused - 1) + " more cannot be held either";
  } else {
    if (refused > 1) result.reason += " and " + std::to_string(refused - 1) + " more";
    result.reason += target(first, refused > 1);
  }
  if (latinFails)
    result.reason += "; --transliterate has no form for " + character(failing, failingAt);
  else
    result.reason += "; --transliterate would write \"" + ShownText(Cp437ToUtf8(withLatin)) + "\"";
  return result;
}

}  // namespace velmora
