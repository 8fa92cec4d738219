// SPDX-License-Identifier: MIT
// The terminal front end on ncursesw: shows the text screen in a real terminal
// (centred in a larger window; glyphs as Unicode, or in an 8-bit locale's own
// set with the terminal's line drawing; PC colours; only changed cells sent;
// the cursor on the cell a screen reader should follow), decodes the keys and
// the mouse into the codes the program expects, and restores the terminal at
// every end.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/pc/keyboard.h"
#include "platform/pc/machine.h"

namespace velmora {

struct DecodedKey;

class TerminalFrontEnd : public KeySource, public Display {
 public:
  // Checks that standard input and output are a terminal that can address
  // the cursor, then takes it over. On failure gives null and a one-line
  // reason, having changed nothing. With mouse, the terminal is asked to
  // report the mouse while the program holds it; without, nothing is asked
  // and the terminal's own selection with the mouse goes on as ever.
  static std::unique_ptr<TerminalFrontEnd> Start(std::string& error, bool mouse = true);
  ~TerminalFrontEnd() override;

  // 3 for colour, 7 when the display is monochrome (NO_COLOR set and not
  // empty, or fewer than 8 colours).
  int Mode() const;

  // Connects the machine whose screen is shown and whose process a signal ends.
  void Attach(Machine& machine);

  // Reads and decodes the keys that have come in; when it polls it still lets
  // the short wait after an Esc run out (at most 40 ms), so that a lone Esc
  // that has come in counts as a key. A signal that would end the program
  // without a core dump (SIGTERM, SIGHUP, SIGINT, SIGPIPE, SIGUSR1 and the
  // like, the real-time ones too) ends the attached machine's process with
  // 128 + the signal's number; the terminal going away (end of input, a read
  // error) ends it with 129, as a hang-up. Ctrl-Z suspends; Ctrl-L, a resize
  // or a resume redraws the whole screen. While the window is too small for
  // the screen, every key but Ctrl-C is dropped.
  void Fetch(std::deque<uint8_t>& codes, bool& breakPressed, FetchMode mode) override;
  void TakeClicks(std::deque<ScreenPoint>& clicks) override;
  // Sends the cells changed since the last Present, and the cursor. With
  // VELMORA_TRACE_OUTPUT naming a file, appends the number of bytes sent to it.
  void Present() override;

  // Leaves full-screen mode, stops the mouse reports, restores the terminal's
  // settings as they were at the start, and leaves what the text screen last
  // showed on the terminal (or, in a window too small for it, the notice that
  // says so).
  // Touches nothing when the terminal was given back at a suspension and not
  // taken again, or when the program is not in the foreground.
  void Finish();

 private:
  TerminalFrontEnd() = default;
  // Ctrl-Z: gives the terminal back (mouse reports off), stops, and takes it
  // again on resume.
  void Suspend();
  // After a stop: ends at once on an end signal that came meanwhile; in the
  // background touches nothing and stops again; in the foreground takes the
  // terminal again and draws the whole screen.
  void Resume();
  // Ends the process for the first signal among signals that ends it.
  void EndOnSignal(const std::vector<int>& signals);
  // Acts on the signals that have come in: ends on one that ends the
  // program, redraws after a resize, takes the terminal again on resume,
  // suspends on SIGTSTP.
  void ActOnSignals();
  // Hands the keys decoded out as codes and the break, or acts on them
  // (suspend, repaint); the mouse's clicks are kept for TakeClicks.
  void HandOut(const std::vector<DecodedKey>& keys, std::deque<uint8_t>& codes, bool& breakPressed);
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace velmora
