// SPDX-License-Identifier: MIT
// The rules a source's fields follow whatever its syntax: each value as the
// syntax gives it (a text in UTF-8, a number and how it is written) made
// into what the catalogue stores, or refused, with every refusal and
// warning in the report under the film and field it belongs to.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "tools/encode/catalogue_builder.h"
#include "tools/encode/text_encoding.h"
#include "tools/json/title_collisions.h"

namespace velmora {

struct SourceOptions {
  // Text the format cannot hold is written in its nearest Latin form, each
  // change a warning, instead of being refused.
  bool transliterate = false;
};

// The fields of one film (film 0: the catalogue's own lists).
class FieldRules {
 public:
  // `compressor` is the source reader's, which every film's texts share.
  FieldRules(int film, BuildReport& report, const SourceOptions& options,
             const TextCompressor& compressor, TitleCollisions* titles = nullptr)
      : film_(film), report_(report), options_(options), compressor_(compressor), titles_(titles) {}

  void Refuse(const std::string& field, size_t entry, const std::string& reason) {
    report_.Refuse({film_, field, entry, reason});
  }

  // The text in what its kind stores; false, refused, when it cannot be
  // stored as that kind, as the builder would refuse it too, so that one run
  // names it beside the source's other problems.
  bool Text(const char* field, size_t entry, std::string_view utf8, TextKind kind,
            std::string& out);

  // A whole number of T's range: `whole` is the value when the number is
  // whole, `shown` the number as the source writes it.
  template <typename T>
  void Whole(const char* field, std::optional<double> whole, const std::string& shown, T& out) {
    const uint64_t most = std::numeric_limits<T>::max();
    if (!whole)
      Refuse(field, 0, "must be a whole number");
    else if (*whole < 0 || *whole > static_cast<double>(most))
      Refuse(field, 0, ShownText(shown) + " is not 0 to " + std::to_string(most));
    else
      out = static_cast<T>(*whole);
  }

  // A code by the name of its table; `quoted` is the name as the source
  // writes it, quotes included.
  template <size_t N>
  void CodeNamed(const char* field, const std::array<std::string_view, N>& table,
                 std::string_view name, const std::string& quoted, uint8_t& out) {
    for (size_t i = 0; i < N; ++i) {
      if (table[i] == name) {
        out = static_cast<uint8_t>(i);
        return;
      }
    }
    Refuse(field, 0,
           "unknown " + std::string(field) + " " + ShownText(quoted) + ": " + CodeChoice(table));
  }

  // A code by its number 0 to 255: a code beyond the table is kept as it
  // is, as a damaged or foreign catalogue may hold it. `whole` as for Whole
  // (none for a value that is no whole number).
  template <size_t N>
  void CodeNumbered(const char* field, const std::array<std::string_view, N>& table,
                    std::optional<double> whole, const std::string& shown, uint8_t& out) {
    if (whole && *whole >= 0 && *whole <= 255)
      out = static_cast<uint8_t>(*whole);
    else if (whole)
      Refuse(field, 0, ShownText(shown) + " is not " + CodeChoice(table));
    else
      Refuse(field, 0, "must be " + CodeChoice(table));
  }

  // Stars as a number of stars with one decimal.
  void Stars(double stars, const std::string& shown, uint8_t& out);

 private:
  template <size_t N>
  static std::string CodeChoice(const std::array<std::string_view, N>& table) {
    std::string names;
    for (size_t i = 0; i < N; ++i)
      names += std::string(i == 0 ? "" : ", ") + "\"" + std::string(table[i]) + "\"";
    return "one of " + names + ", or a number 0 to 255";
  }

  int film_;
  BuildReport& report_;
  const SourceOptions& options_;
  const TextCompressor& compressor_;
  TitleCollisions* titles_;  // where a film's titles are noted, if anywhere
};

}  // namespace velmora
