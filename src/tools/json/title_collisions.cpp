// SPDX-License-Identifier: MIT
// Finding the titles that transliteration made equal, in one pass in source
// order, however many titles are alike.
#include "tools/json/title_collisions.h"

#include "tools/encode/text_encoding.h"

namespace velmora {

void TitleCollisions::Add(int film, const char* field, size_t entry, std::string_view source,
                          const std::string& stored, bool transliterated) {
  // The field pointer is stored, not the text behind it, so it must outlive this object, as a
  // string literal does.
  titles_.push_back(Title{film, field, entry, std::string(source), stored, transliterated});
}

void TitleCollisions::Report(BuildReport& report) {
  for (size_t i = reported_; i < titles_.size(); ++i) {
    const Title& later = titles_[i];
    // The key is a view into the stored string of the title held in titles_, so that string must
    // stay unchanged for as long as seen_ is used.
    Seen& s = seen_[later.stored];
    auto collides = [&](size_t j) {
      return j != kNone && (titles_[j].transliterated || later.transliterated) &&
             titles_[j].source != later.source;
    };
    // One of the film's own first, then one of another film.
    size_t earlier = kNone;
    // Goes from the older to the newer, so the older of two matches in the film is the one named.
    for (size_t j : s.recent)
      if (earlier == kNone && j != kNone && titles_[j].film == later.film && collides(j))
        earlier = j;
    if (earlier == kNone) {
      // Two candidates suffice: if the first has this title's source, otherSource differs from it.
      // With "Koš", "Kos", "Koš" from three films, all stored as "Kos", the second matches title 0
      // through transliterated, and the third skips title 0 and matches title 1.
      if (later.transliterated)
        earlier = collides(s.first) ? s.first : collides(s.otherSource) ? s.otherSource : kNone;
      else if (collides(s.transliterated))
        earlier = s.transliterated;
    }
    // Recorded only after the search, so a title is never compared with itself; first must be set
    // before otherSource is tested against it.
    if (s.first == kNone) s.first = i;
    if (s.otherSource == kNone && titles_[s.first].source != later.source) s.otherSource = i;
    if (s.transliterated == kNone && later.transliterated) s.transliterated = i;
    s.recent[0] = s.recent[1];
    s.recent[1] = i;
    if (earlier == kNone) continue;

    const Title& e = titles_[earlier];
    const bool isTitle = std::string_view(e.field) == "title";
    std::string reason =
        "\"" + ShownText(Cp437ToUtf8(later.stored)) + "\" once transliterated is the same as ";
    if (e.film == later.film) {
      reason += (isTitle ? std::string("the film's title")
                         : "its alternate title " + std::to_string(e.entry)) +
                " \"" + ShownText(e.source) +
                "\": the title list shows the film twice under one name, and the detail screen "
                "repeats it";
    } else {
      reason += std::string(isTitle ? "the title" : "an alternate title") + " \"" +
                ShownText(e.source) + "\" of film " + std::to_string(e.film) +
                ": the title list shows two films under one name";
    }
    report.Warn({later.film, later.field, later.entry, reason});
  }
  // seen_ is kept between calls, so later films are still compared with these titles.
  reported_ = titles_.size();
}

}  // namespace velmora
