// SPDX-License-Identifier: MIT
// The detail screen of one show: titles, year, genre, rating, running time,
// stars, director, the cast two to a line and the word-wrapped description.
#include "showview/show_view.h"

#include <string>

#include "shell/screen_frame.h"
#include "store/readers.h"
#include "store/records.h"
#include "store/show_tables.h"
#include "store/text_decoding.h"

namespace velmora {

namespace {

constexpr size_t kTitleBreak = 64;      // a longer title is broken once
constexpr size_t kMaxNameLength = 128;  // actor names are held cut to this
constexpr size_t kMaxWordLength = 128;  // the pending word of the wrap
constexpr int kCastColumn = 31;         // each cast name is padded to this width
constexpr int kRatingColumn = 62;
constexpr int kLastColumn = 78;  // the last column of the inner window

void WriteNumber(Console& con, unsigned value) { con.Write(std::to_string(value)); }

void WriteBlanks(Console& con, size_t count) { con.Write(std::string(count, ' ')); }

// The cast, two names to a line; the first line starts after the label, the
// others under it.
void WriteCast(Shell& shell, DataFiles& files, uint16_t showNo, int32_t castStart) {
  Console& con = shell.con;
  con.Write(" Cast     : ");
  int32_t resume = castStart;
  int k = 1;
  for (int32_t actor = NextCastMember(files, showNo, resume); actor != -1;
       actor = NextCastMember(files, showNo, resume)) {
    if (k % 2 == 1 && k > 1) WriteBlanks(con, 12);
    std::string name = ActorAt(files, actor);
    if (name.size() > kMaxNameLength) name.resize(kMaxNameLength);
    con.Write(name);
    if (name.size() < kCastColumn) WriteBlanks(con, kCastColumn - name.size());
    ++k;
    if (k % 2 == 1) con.WriteLn();
  }
  if (con.WhereX() != 1) con.WriteLn();
  con.WriteLn();
}

// The description, written character by character. Every line starts with one
// blank and column 78 is never written: a word that would reach it is taken
// back from the line and written again at the start of the next one. A word
// that fills a whole line by itself (76 characters after the leading blank)
// cannot move; it is broken there and goes on at the next line.
void WriteDescription(Console& con, const DescriptionBuffer& text) {
  con.Write(' ');
  std::string word;
  for (uint8_t c : text) {
    if (c == 0) break;
    con.Write(c);
    if (word.size() < kMaxWordLength) word += static_cast<char>(c);
    if (c == ' ') {
      word.clear();
      // No line starts with two blanks: the next character covers this one.
      if (con.WhereX() == 3) con.Backspace();
    }
    if (con.WhereX() != kLastColumn) continue;
    const bool fillsLine = word.size() >= static_cast<size_t>(kLastColumn - 2);
    if (!word.empty() && !fillsLine) {
      for (size_t i = 0; i < word.size(); ++i) {
        con.Backspace();
        con.Write(' ');
        con.Backspace();
      }
      con.WriteLn();
      con.Write(' ');
      con.Write(word);
    } else {
      con.WriteLn();
      con.Write(' ');
    }
    word.clear();
  }
}

}  // namespace

void WriteLabelledTitle(Shell& shell, std::string_view label, std::string_view title) {
  Console& con = shell.con;
  con.Write(label);
  if (title.size() > kTitleBreak) {
    // The last blank at or before position 64, counted from 1; with none
    // there, the title is broken after its 64th character.
    size_t p = kTitleBreak;
    for (size_t pos = kTitleBreak; pos >= 1; --pos) {
      if (title[pos - 1] == ' ') {
        p = pos;
        break;
      }
    }
    con.WriteLn(title.substr(0, p));
    WriteBlanks(con, label.size());
    title = title.substr(p);
  }
  con.WriteLn(title);
}

void OpenShowView(Shell& shell, DataFiles& files, int32_t titlePos) {
  Console& con = shell.con;
  con.ClrScr();

  int32_t resume = 0;
  const int32_t found = FindShowOfTitle(files, titlePos, resume);
  // A link to a show that SHOWS.DAT does not hold counts as no link.
  if (found < 0 || found > 0xFFFF || !ShowExists(files, static_cast<uint16_t>(found))) return;
  const auto showNo = static_cast<uint16_t>(found);

  ShowRecord show;
  ReadShow(files, showNo, show);
  int32_t directorResume = 0;
  const int32_t directorPos = FindDirectorOfShow(files, showNo, directorResume);
  const std::string director = directorPos == -1 ? std::string() : DirectorAt(files, directorPos);

  WriteLabelledTitle(shell, " Title    : ", TitleAt(files, show.TitlePos));
  if (show.AltTitle1 != kNoAltTitle) {
    WriteLabelledTitle(shell, " Alt-Title: ", TitleAt(files, show.AltTitle1));
    if (show.AltTitle2 != kNoAltTitle)
      WriteLabelledTitle(shell, " Alt-Title: ", TitleAt(files, show.AltTitle2));
  }
  con.WriteLn();

  con.Write(" Year     : ");
  WriteNumber(con, show.Year);
  con.Write("               Type  : ");
  con.Write(GenreName(show.Genre));
  con.GotoXY(kRatingColumn, con.WhereY());
  con.Write("Rating: ");
  con.WriteLn(RatingName(show.Rating));

  // The stars label always starts in column 24.
  if (show.Runtime > 0) {
    con.Write(" Runtime  : ");
    WriteNumber(con, show.Runtime);
    con.Write(" minutes");
  } else {
    con.Write(" Runtime  : ? minutes");
  }
  if (show.Runtime < 100) con.Write(' ');
  if (show.Runtime < 10) con.Write(' ');
  con.Write("        Stars : ");
  WriteNumber(con, show.Stars / 10u);
  con.Write('.');
  WriteNumber(con, show.Stars % 10u);
  con.WriteLn(" out of four");

  con.Write(" Director : ");
  con.WriteLn(director);

  WriteCast(shell, files, showNo, show.CastStart);

  con.WriteLn(" Description:");
  DescriptionBuffer description{};
  ReadDescription(files, show.DescStart, description);
  WriteDescription(con, description);
  con.WriteLn();
  WaitKeyAndFlush(shell);
}

}  // namespace velmora
