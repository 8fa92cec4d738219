// SPDX-License-Identifier: MIT
// The terminal front end. Capabilities come from the terminal's description
// (terminfo, through ncursesw's terminal layer); the screen is composed by
// ScreenWriter and sent with one write per Present, so that only changed
// cells go out and the bytes sent can be counted. Keys are read raw from
// standard input and decoded by KeyDecoder; signals arrive through the
// self-pipe of terminal_signals.
#include "platform/terminal/terminal_front_end.h"

#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <term.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "platform/terminal/glyph_table.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/mouse_codes.h"
#include "platform/terminal/screen_writer.h"
#include "platform/terminal/terminal_capabilities.h"
#include "platform/terminal/terminal_signals.h"
#include "platform/text/printable_text.h"

namespace velmora {
namespace {

// How long a lone Esc waits for the rest of a sequence.
constexpr int kEscWaitMs = 40;
// Exit code when the terminal goes away (end of input or a read error):
// the same as for a hang-up signal.
constexpr int kTerminalGoneCode = 128 + SIGHUP;
// How long a program resumed in the background waits for an end signal
// before it stops again.
constexpr int kEndAfterResumeMs = 500;

// Stops the process with sig's default action, whatever its action was;
// execution goes on here when it is resumed.
void StopWith(int sig) {
  struct sigaction dfl {};
  struct sigaction before {};
  sigemptyset(&dfl.sa_mask);
  dfl.sa_handler = SIG_DFL;
  sigaction(sig, &dfl, &before);
  raise(sig);
  sigaction(sig, &before, nullptr);
}

// Whether another process group has the terminal in the foreground. A
// terminal that is not the process's controlling terminal has no foreground
// group to ask for (nor job control to fear), and counts as the program's.
bool InBackground() {
  const pid_t foreground = tcgetpgrp(STDIN_FILENO);
  return foreground >= 0 && foreground != getpgrp();
}

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

std::string Capability(const char* name) {
  char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return {};
  return s;
}

// Sets up the description of the terminal that TERM names, for standard
// output, and gives TERM; null, with the reason, when standard input and
// output are no terminal or the terminal is unknown.
const char* SetUpDescription(std::string& error) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    error = "standard input and output must be a terminal";
    return nullptr;
  }
  const char* termName = std::getenv("TERM");
  if (termName == nullptr || *termName == '\0') {
    error = "TERM is not set; a terminal that can address the cursor is needed";
    return nullptr;
  }
  int err = 0;
  if (setupterm(termName, STDOUT_FILENO, &err) != 0) {
    // The name is the environment's, and goes into a message as text only.
    error = "the terminal type '" + PrintableUtf8(termName) + "' is unknown";
    return nullptr;
  }
  return termName;
}

// The colours of the terminal description set up, none where NO_COLOR is set
// and not empty.
ColourDepth ColourDepthOfTerminal() {
  const int colours = tigetnum("colors");
  const char* noColour = std::getenv("NO_COLOR");
  if (colours < 8 || (noColour != nullptr && *noColour != '\0')) return ColourDepth::kNone;
  return colours >= 16 ? ColourDepth::kSixteen : ColourDepth::kEight;
}

// The terminal's own key sequences; the common forms are built in.
void AddTerminalKeys(KeyDecoder& decoder) {
  struct {
    const char* cap;
    uint8_t scanCode;
  } const keys[] = {
      {"kcuu1", scan::kUp},    {"kcud1", scan::kDown},  {"kcub1", scan::kLeft},
      {"kcuf1", scan::kRight}, {"kpp", scan::kPgUp},    {"knp", scan::kPgDn},
      {"khome", scan::kHome},  {"kend", scan::kEnd},    {"kich1", scan::kIns},
      {"kdch1", scan::kDel},   {"kf1", scan::kF1},      {"kf2", scan::kF1 + 1},
      {"kf3", scan::kF1 + 2},  {"kf4", scan::kF1 + 3},  {"kf5", scan::kF1 + 4},
      {"kf6", scan::kF1 + 5},  {"kf7", scan::kF1 + 6},  {"kf8", scan::kF1 + 7},
      {"kf9", scan::kF1 + 8},  {"kf10", scan::kF1 + 9},
  };
  for (const auto& k : keys) {
    decoder.AddSequence(Capability(k.cap), {DecodedKey::Kind::kExtended, k.scanCode});
  }
  decoder.AddSequence(Capability("kbs"), {DecodedKey::Kind::kCode, code::kBackspace});
}

}  // namespace

struct TerminalFrontEnd::State {
  TERMINAL* term = nullptr;
  std::unique_ptr<ScreenWriter> writer;
  bool colour = true;

  Machine* machine = nullptr;
  KeyDecoder decoder;
  bool mouse = false;              // the mouse is reported while the terminal is held
  std::deque<ScreenPoint> clicks;  // the cells of the clicks among the codes fetched
  std::chrono::steady_clock::time_point lastByte{};

  // The terminal is the program's: raw, showing its screen. Not so before
  // it is first taken, nor from a suspension until it is taken back in the
  // foreground.
  bool held = false;

  int termColumns = kScreenColumns;
  int termRows = kScreenRows;
  bool gone = false;  // the terminal no longer takes output
  bool finished = false;

  std::string out;
  FILE* trace = nullptr;

  std::string crashReset;  // what a crash sends, as last handed on

  void Send() {
    if (!gone && !out.empty() && !WriteAll(STDOUT_FILENO, out.data(), out.size())) gone = true;
  }
  // Hands on what a crash is to send now, where the screen stands or not.
  void UpdateCrashReset() {
    std::string reset = writer->CrashReset();
    if (reset == crashReset) return;
    crashReset = std::move(reset);
    terminal_signals::SetCrashReset(crashReset);
  }
  bool TooSmall() const { return termColumns < kScreenColumns || termRows < kScreenRows; }
  // Appends what switches the mouse reports on or off, unless they are not wanted.
  void MouseReporting(bool on) {
    if (!mouse) return;
    out += on ? kMouseReportingOn : kMouseReportingOff;
    terminal_signals::NoteMouseReporting(on);
  }
  void ReadSize() {
    struct winsize ws {};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
      termColumns = ws.ws_col;
      termRows = ws.ws_row;
    }
    writer->Invalidate();
  }
  // Makes the terminal the program's, at the start and on every resumption in
  // the foreground: raw, reporting the mouse (where wanted), and of the size
  // read now, so that the next Present draws the whole screen.
  void TakeTerminal() {
    terminal_signals::EnterRawMode();
    held = true;
    out.clear();
    MouseReporting(true);
    Send();
    ReadSize();
  }
  // Sends what leaves the terminal at the end: the mouse reports off and
  // the screen as it last stood (a window too small keeps its notice: the
  // screen would not fit in it).
  void LeaveScreen() {
    out.clear();
    MouseReporting(false);
    if (machine == nullptr) {
      writer->Release(out);
    } else if (TooSmall()) {
      writer->LeaveNotice(out);
    } else {
      writer->Final(out, machine->screen, machine->console, termColumns, termRows);
    }
    Send();
  }
  // Gives up the terminal description after a failed start.
  void Abandon() {
    del_curterm(term);
    term = nullptr;
    finished = true;
  }

  // Everything Start does between setting up the terminal's description and
  // taking the terminal: its capabilities and settings read, the screen
  // writer and the key decoder made for them, the signal handlers installed.
  // False, with the reason, where the terminal cannot be used; the terminal
  // itself is not touched either way.
  bool Prepare(const char* termName, std::string& error) {
    TerminalCapabilities caps = ReadCapabilities();
    SendWithoutDelays();
    if (caps.cup.empty()) {
      error = "the terminal '" + PrintableUtf8(termName) + "' cannot address the cursor";
      return false;
    }
    if (!terminal_signals::SaveSettings()) {
      error = "cannot read the terminal's settings";
      return false;
    }
    const ColourDepth depth = ColourDepthOfTerminal();
    colour = depth != ColourDepth::kNone;
    std::setlocale(LC_CTYPE, "");
    GlyphTable glyphs(nl_langinfo(CODESET), caps.acsc);
    const bool utf8 = glyphs.Utf8();
    const std::array<uint8_t, 128> eightBitCodes = glyphs.EightBitCodes();
    writer = std::make_unique<ScreenWriter>(std::move(caps), std::move(glyphs), depth);
    UpdateCrashReset();
    decoder = KeyDecoder(utf8);
    decoder.SetEightBitCodes(eightBitCodes);
    if (!utf8) decoder.SetMultibyteSet(MultibyteCharset::Open(nl_langinfo(CODESET)));
    AddTerminalKeys(decoder);
    if (!terminal_signals::Install()) {
      error = "cannot set up signal handling";
      return false;
    }
    return true;
  }
  // With VELMORA_TRACE_OUTPUT naming a file, the number of bytes of each
  // Present goes there.
  void OpenTrace() {
    if (const char* tracePath = std::getenv("VELMORA_TRACE_OUTPUT");
        tracePath != nullptr && *tracePath) {
      trace = std::fopen(tracePath, "a");
    }
  }
  void CloseTrace() {
    if (trace != nullptr) std::fclose(trace);
    trace = nullptr;
  }

  // How long the poll for input may wait: without wait not at all, with it
  // until something comes; while bytes of a key are held, no longer than the
  // rest of the short wait after the last of them, and once that has passed
  // they are decoded as they stand, into keys.
  int PollTimeout(FetchMode mode, std::vector<DecodedKey>& keys) {
    if (!decoder.Pending()) return mode == FetchMode::kWait ? -1 : 0;
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now() - lastByte)
                            .count();
    // Bytes of a key have come in, so a key has been pressed: even a poll
    // that takes nothing waits out the short wait, and a lone Esc typed
    // ahead is there to be read (and discarded by a key wait's flush).
    const int left = waited >= kEscWaitMs ? 0 : kEscWaitMs - static_cast<int>(waited);
    if (left == 0) decoder.TimeoutElapsed(keys);
    return left;
  }
  // Reads what standard input has (revents as the poll gave them) and
  // decodes it into keys; its end or an error ends the process.
  void ReadKeys(short revents, std::vector<DecodedKey>& keys) {
    char bytes[256];
    const ssize_t n = read(STDIN_FILENO, bytes, sizeof bytes);
    if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN) || (revents & POLLNVAL)) {
      gone = true;
      machine->process.End(kTerminalGoneCode);
    }
    if (n > 0) {
      decoder.Feed(std::string_view(bytes, static_cast<size_t>(n)), keys);
      lastByte = std::chrono::steady_clock::now();
    }
  }
};

std::unique_ptr<TerminalFrontEnd> TerminalFrontEnd::Start(std::string& error, bool mouse) {
  const char* termName = SetUpDescription(error);
  if (termName == nullptr) return nullptr;
  std::unique_ptr<TerminalFrontEnd> fe(new TerminalFrontEnd());
  fe->state_ = std::make_unique<State>();
  State& s = *fe->state_;
  s.term = cur_term;
  if (!s.Prepare(termName, error)) {
    s.Abandon();
    return nullptr;
  }
  s.OpenTrace();
  s.mouse = mouse;
  s.TakeTerminal();
  return fe;
}

TerminalFrontEnd::~TerminalFrontEnd() {
  if (!state_) return;
  Finish();
  if (state_->term != nullptr) del_curterm(state_->term);
}

int TerminalFrontEnd::Mode() const { return state_->colour ? kModeColour : kModeMono; }

void TerminalFrontEnd::Attach(Machine& machine) {
  state_->machine = &machine;
  state_->writer->Invalidate();
}

void TerminalFrontEnd::Present() {
  State& s = *state_;
  if (s.machine == nullptr || s.finished) return;
  s.out.clear();
  s.writer->Frame(s.out, s.machine->screen, s.machine->console, s.termColumns, s.termRows);
  s.Send();
  s.UpdateCrashReset();
  if (s.trace != nullptr) {
    std::fprintf(s.trace, "%zu\n", s.out.size());
    std::fflush(s.trace);
  }
}

void TerminalFrontEnd::Fetch(std::deque<uint8_t>& codes, bool& breakPressed, FetchMode mode) {
  State& s = *state_;
  const bool wait = mode == FetchMode::kWait;
  const size_t before = codes.size();
  const bool breakBefore = breakPressed;
  if (wait) Present();
  std::vector<DecodedKey> keys;
  for (;;) {
    const int timeout = s.PollTimeout(mode, keys);
    struct pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {terminal_signals::NoticeFd(), POLLIN, 0}};
    const int ready = poll(fds, 2, timeout);
    if (ready < 0 && errno != EINTR) s.machine->process.End(kTerminalGoneCode);
    if (ready > 0 && (fds[1].revents & POLLIN)) ActOnSignals();
    if (ready > 0 && fds[0].revents != 0) s.ReadKeys(fds[0].revents, keys);
    if (ready == 0 && s.decoder.Pending()) s.decoder.TimeoutElapsed(keys);
    HandOut(keys, codes, breakPressed);
    keys.clear();
    if (!wait || codes.size() > before || breakPressed != breakBefore) return;
  }
}

void TerminalFrontEnd::ActOnSignals() {
  std::vector<int> signals;
  terminal_signals::TakeNotices(signals);
  EndOnSignal(signals);
  for (const int sig : signals) {
    if (sig == SIGWINCH) {
      state_->ReadSize();
      Present();
    } else if (sig == SIGCONT) {
      // Resumed after a stop from outside: take the terminal again.
      Resume();
    } else if (sig == SIGTSTP) {
      Suspend();
    }
  }
}

void TerminalFrontEnd::HandOut(const std::vector<DecodedKey>& keys, std::deque<uint8_t>& codes,
                               bool& breakPressed) {
  State& s = *state_;
  for (const DecodedKey& key : keys) {
    // While the notice of a window too small stands, nothing can be seen
    // to act on: the program's keys are dropped, all but Ctrl-C (Ctrl-Z
    // and Ctrl-L, which never reach it, still suspend and repaint). The
    // mouse gives no codes then either (AppendMouseCodes).
    const bool unseen = s.TooSmall();
    switch (key.kind) {
      case DecodedKey::Kind::kCode:
        if (!unseen) codes.push_back(key.code);
        break;
      case DecodedKey::Kind::kExtended:
        if (unseen) break;
        codes.push_back(0);
        codes.push_back(key.code);
        break;
      case DecodedKey::Kind::kBreak: breakPressed = true; break;
      case DecodedKey::Kind::kSuspend: Suspend(); break;
      case DecodedKey::Kind::kRepaint:
        s.writer->Invalidate();
        Present();
        break;
      case DecodedKey::Kind::kMouse:
        AppendMouseCodes(key.mouse, s.termColumns, s.termRows, codes, s.clicks);
        break;
    }
  }
}

void TerminalFrontEnd::TakeClicks(std::deque<ScreenPoint>& clicks) {
  clicks.insert(clicks.end(), state_->clicks.begin(), state_->clicks.end());
  state_->clicks.clear();
}

void TerminalFrontEnd::EndOnSignal(const std::vector<int>& signals) {
  for (const int sig : signals) {
    if (sig != SIGWINCH && sig != SIGCONT && sig != SIGTSTP)
      state_->machine->process.End(128 + sig);
  }
}

void TerminalFrontEnd::Suspend() {
  State& s = *state_;
  s.out.clear();
  s.MouseReporting(false);
  s.writer->Release(s.out);
  s.Send();
  terminal_signals::RestoreSettings();
  s.held = false;
  s.UpdateCrashReset();
  // Stop with the default action; execution goes on here when resumed.
  StopWith(SIGTSTP);
  Resume();
}

void TerminalFrontEnd::Resume() {
  State& s = *state_;
  std::vector<int> signals;
  for (;;) {
    // An end that came while the program was stopped, or comes just after
    // it is resumed (bash's kill %1 sends SIGCONT, then SIGTERM), is carried
    // out at once; in the background the terminal is left as it was.
    signals.clear();
    terminal_signals::TakeNotices(signals);
    EndOnSignal(signals);
    if (!InBackground()) break;
    // bash's kill %1 sends a stopped job SIGCONT first and the SIGTERM only
    // after it, so an end that closely follows the resumption is waited for
    // before the program stops again; stopped, it would keep the end pending
    // until fg.
    // The end's own handler interrupts the wait, or its notice ends it.
    struct pollfd notice = {terminal_signals::NoticeFd(), POLLIN, 0};
    const int waited = poll(&notice, 1, kEndAfterResumeMs);
    if (waited > 0 || (waited < 0 && errno == EINTR)) continue;
    // In the background (bg, or resumed there from outside) the terminal is
    // not the program's to touch: a change of its settings would stop the
    // program anyway. It stops itself as the system would, until it is
    // brought to the foreground or told to end.
    s.held = false;
    terminal_signals::LeaveTerminal();
    StopWith(SIGTTOU);
    // Where the stop does not take (a process group that no shell looks
    // after any more), a notice or a second is waited for, never spinning.
    poll(&notice, 1, 1000);
  }
  s.TakeTerminal();
  Present();
}

void TerminalFrontEnd::Finish() {
  if (!state_ || state_->finished) return;
  State& s = *state_;
  s.finished = true;
  if (!s.held || InBackground()) {
    // Given back at a suspension, or in the background: the terminal is left
    // as it is.
    terminal_signals::LeaveTerminal();
  } else {
    try {
      s.LeaveScreen();
      terminal_signals::RestoreSettings();
    } catch (const std::bad_alloc&) {
      // No memory for the last screen: the terminal is given back as after
      // a crash, from what was made ready for one.
      terminal_signals::GiveBackAtFault();
    }
  }
  terminal_signals::Uninstall();
  s.CloseTrace();
}

}  // namespace velmora
