// The terminal front end. Capabilities come from the terminal's description
// (terminfo, through ncursesw's terminal layer); the screen is composed here
// and sent with one write per Present, so that only changed cells go out and
// the bytes sent can be counted. Keys are read raw from standard input and
// decoded by KeyDecoder; signals arrive through a self-pipe.
#include "platform/terminal/terminal_front_end.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <term.h>

#include "platform/cp437.h"
#include "platform/key_decoder.h"
#include "platform/terminal/attribute_sgr.h"

namespace velmora {
namespace {

// How long a lone Esc waits for the rest of a sequence.
constexpr int kEscWaitMs = 40;
// Exit code when the terminal goes away (end of input or a read error):
// the same as for a hang-up signal.
constexpr int kTerminalGoneCode = 128 + SIGHUP;

// Shared with the signal handlers; only async-signal-safe use there.
int gSignalPipe[2] = {-1, -1};
struct termios gSavedTermios;
volatile sig_atomic_t gTerminalTaken = 0;
// Attributes off, cursor shown, a line end: what a crash leaves behind.
constexpr char kCrashReset[] = "\x1b[0m\x1b[?25h\r\n";

constexpr int kEndSignals[] = {SIGTERM, SIGHUP, SIGINT};
constexpr int kNoticeSignals[] = {SIGWINCH, SIGCONT, SIGTSTP};
constexpr int kCrashSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE};

void OnSignal(int sig) {
  const int savedErrno = errno;
  const auto byte = static_cast<unsigned char>(sig);
  if (gSignalPipe[1] >= 0) {
    [[maybe_unused]] ssize_t n = write(gSignalPipe[1], &byte, 1);
  }
  errno = savedErrno;
}

void OnCrash(int sig) {
  if (gTerminalTaken) {
    [[maybe_unused]] ssize_t n = write(STDOUT_FILENO, kCrashReset, sizeof kCrashReset - 1);
    tcsetattr(STDIN_FILENO, TCSANOW, &gSavedTermios);
  }
  // The handler was reset on entry: the default action ends the process.
  raise(sig);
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

}  // namespace

struct TerminalFrontEnd::State {
  bool utf8 = true;
  bool colour = true;
  ColourDepth depth = ColourDepth::kEight;
  std::string cup;  // the cursor-address template
  TERMINAL* term = nullptr;

  Machine* machine = nullptr;
  KeyDecoder decoder;
  std::chrono::steady_clock::time_point lastByte{};

  int termColumns = kScreenColumns;
  int termRows = kScreenRows;
  bool tooSmall = false;
  bool needFull = true;  // clear and redraw everything at the next Present
  bool gone = false;     // the terminal no longer takes output
  bool finished = false;

  // What the terminal shows now, as far as it is known (-1: unknown).
  int attr = -1;
  int x = -1;
  int y = -1;
  int cursorShown = -1;

  std::string out;
  FILE* trace = nullptr;
  struct sigaction oldActions[NSIG] = {};

  void Send() {
    if (!gone && !out.empty() && !WriteAll(STDOUT_FILENO, out.data(), out.size())) gone = true;
  }
  void MoveTo(int col, int row) {
    if (col == x && row == y) return;
    const char* s = tiparm(cup.c_str(), row, col);
    if (s != nullptr) out += s;
    x = col;
    y = row;
  }
  void SetAttr(int a);
  void Glyph(uint8_t ch) {
    if (utf8) AppendUtf8(out, Cp437ToUnicode(ch));
    else out += Cp437ToAscii(ch);
  }
  void RawMode() {
    struct termios raw = gSavedTermios;
    // No line editing, echo or signal keys: Ctrl-C and Ctrl-Z come in as
    // bytes 3 and 26. No CR to LF mapping and no flow control, so Enter is
    // 13 and Ctrl-S/Ctrl-Q are plain keys. Output processing stays on.
    raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INLCR | IGNCR | INPCK | ISTRIP | IXON);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | ISIG | IEXTEN);
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSADRAIN, &raw);
    gTerminalTaken = 1;
  }
  void Restore() {
    tcsetattr(STDIN_FILENO, TCSADRAIN, &gSavedTermios);
    gTerminalTaken = 0;
  }
  void ReadSize() {
    struct winsize ws {};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
      termColumns = ws.ws_col;
      termRows = ws.ws_row;
    }
    tooSmall = termColumns < kScreenColumns || termRows < kScreenRows;
    needFull = true;
  }
};

void TerminalFrontEnd::State::SetAttr(int a) {
  if (a == attr) return;
  AppendAttributeSgr(out, static_cast<uint8_t>(a), depth);
  attr = a;
}

std::unique_ptr<TerminalFrontEnd> TerminalFrontEnd::Start(std::string& error) {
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
    error = std::string("the terminal type '") + termName + "' is unknown";
    return nullptr;
  }
  std::unique_ptr<TerminalFrontEnd> fe(new TerminalFrontEnd());
  fe->state_ = std::make_unique<State>();
  State& s = *fe->state_;
  s.term = cur_term;
  s.cup = Capability("cup");
  if (s.cup.empty()) {
    error = std::string("the terminal '") + termName + "' cannot address the cursor";
    del_curterm(s.term);
    s.term = nullptr;
    fe->state_->finished = true;
    return nullptr;
  }
  if (tcgetattr(STDIN_FILENO, &gSavedTermios) != 0) {
    error = "cannot read the terminal's settings";
    del_curterm(s.term);
    s.term = nullptr;
    fe->state_->finished = true;
    return nullptr;
  }
  const int colours = tigetnum("colors");
  const char* noColour = std::getenv("NO_COLOR");
  s.colour = colours >= 8 && !(noColour != nullptr && *noColour != '\0');
  s.depth = !s.colour ? ColourDepth::kNone : colours >= 16 ? ColourDepth::kSixteen : ColourDepth::kEight;
  std::setlocale(LC_CTYPE, "");
  s.utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  s.decoder = KeyDecoder(s.utf8);

  // The terminal's own key sequences; the common forms are built in.
  struct {
    const char* cap;
    uint8_t scanCode;
  } const keys[] = {
      {"kcuu1", scan::kUp},   {"kcud1", scan::kDown}, {"kcub1", scan::kLeft}, {"kcuf1", scan::kRight},
      {"kpp", scan::kPgUp},   {"knp", scan::kPgDn},   {"khome", scan::kHome}, {"kend", scan::kEnd},
      {"kich1", scan::kIns},  {"kdch1", scan::kDel},  {"kf1", 59},            {"kf2", 60},
      {"kf3", 61},            {"kf4", 62},            {"kf5", 63},            {"kf6", 64},
      {"kf7", 65},            {"kf8", 66},            {"kf9", 67},            {"kf10", 68},
  };
  for (const auto& k : keys) {
    s.decoder.AddSequence(Capability(k.cap), {DecodedKey::Kind::kExtended, k.scanCode});
  }
  s.decoder.AddSequence(Capability("kbs"), {DecodedKey::Kind::kCode, 8});

  if (pipe(gSignalPipe) != 0) {
    error = "cannot set up signal handling";
    del_curterm(s.term);
    s.term = nullptr;
    s.finished = true;
    return nullptr;
  }
  for (int fd : gSignalPipe) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
  struct sigaction sa {};
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = OnSignal;
  for (int sig : kEndSignals) {
    sigaction(sig, nullptr, &s.oldActions[sig]);
    // A hang-up or interrupt ignored by whoever started us (nohup) stays ignored.
    if (sig != SIGTERM && s.oldActions[sig].sa_handler == SIG_IGN) continue;
    sigaction(sig, &sa, nullptr);
  }
  for (int sig : kNoticeSignals) sigaction(sig, &sa, &s.oldActions[sig]);
  struct sigaction crash {};
  sigemptyset(&crash.sa_mask);
  crash.sa_handler = OnCrash;
  crash.sa_flags = SA_RESETHAND | SA_NODEFER;
  for (int sig : kCrashSignals) sigaction(sig, &crash, &s.oldActions[sig]);

  if (const char* tracePath = std::getenv("VELMORA_TRACE_OUTPUT"); tracePath != nullptr && *tracePath) {
    s.trace = std::fopen(tracePath, "a");
  }
  s.RawMode();
  s.ReadSize();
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
  state_->needFull = true;
}

void TerminalFrontEnd::Present() {
  State& s = *state_;
  if (s.machine == nullptr || s.finished) return;
  TextScreen& screen = s.machine->screen;
  const Console& con = s.machine->console;
  s.out.clear();
  if (s.needFull) {
    s.out += "\x1b[0m\x1b[H\x1b[2J";
    s.attr = 0x07;
    s.x = 0;
    s.y = 0;
    s.cursorShown = -1;
    s.needFull = false;
    if (s.tooSmall) {
      s.out += "\x1b[?25l";
      s.cursorShown = 0;
      s.out += "Velmora needs a terminal of at least " + std::to_string(kScreenColumns) + " x " +
               std::to_string(kScreenRows) + "; this one is " + std::to_string(s.termColumns) + " x " +
               std::to_string(s.termRows) + ".";
      s.x = -1;
      s.y = -1;
    } else {
      screen.MarkAllDirty();
    }
  }
  if (!s.tooSmall) {
    if (screen.AnyDirty()) {
      for (int row = 0; row < kScreenRows; ++row) {
        for (int col = 0; col < kScreenColumns; ++col) {
          if (!screen.IsDirty(col, row)) continue;
          const Cell cell = screen.At(col, row);
          s.MoveTo(col, row);
          s.SetAttr(cell.attr);
          s.Glyph(cell.ch);
          // Past the last column the terminal's cursor is in its wrap state.
          s.x = col + 1 < kScreenColumns ? col + 1 : -1;
        }
      }
      screen.ClearDamage();
    }
    if (con.CursorVisible()) {
      const int col = std::min(std::max(con.CursorColumn(), 0), kScreenColumns - 1);
      const int row = std::min(std::max(con.CursorRow(), 0), kScreenRows - 1);
      s.MoveTo(col, row);
      if (s.cursorShown != 1) s.out += "\x1b[?25h";
      s.cursorShown = 1;
    } else if (s.cursorShown != 0) {
      s.out += "\x1b[?25l";
      s.cursorShown = 0;
    }
  }
  s.Send();
  if (s.trace != nullptr) {
    std::fprintf(s.trace, "%zu\n", s.out.size());
    std::fflush(s.trace);
  }
}

void TerminalFrontEnd::Fetch(std::deque<uint8_t>& codes, bool& breakPressed, bool wait) {
  State& s = *state_;
  const size_t before = codes.size();
  const bool breakBefore = breakPressed;
  if (wait) Present();
  std::vector<DecodedKey> keys;
  for (;;) {
    int timeout = wait ? -1 : 0;
    if (s.decoder.Pending()) {
      const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::steady_clock::now() - s.lastByte)
                              .count();
      const int left = waited >= kEscWaitMs ? 0 : kEscWaitMs - static_cast<int>(waited);
      // Bytes of a key have come in, so a key has been pressed: even a poll
      // that takes nothing waits out the short wait, and a lone Esc typed
      // ahead is there to be read (and discarded by a key wait's flush).
      timeout = left;
      if (left == 0) s.decoder.TimeoutElapsed(keys);
    }
    if (!keys.empty()) timeout = 0;
    struct pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {gSignalPipe[0], POLLIN, 0}};
    const int ready = poll(fds, 2, timeout);
    if (ready < 0 && errno != EINTR) s.machine->process.End(kTerminalGoneCode);

    if (ready > 0 && (fds[1].revents & POLLIN)) {
      unsigned char sigs[16];
      const ssize_t n = read(gSignalPipe[0], sigs, sizeof sigs);
      for (ssize_t i = 0; i < n; ++i) {
        const int sig = sigs[i];
        if (sig == SIGWINCH) {
          s.ReadSize();
          Present();
        } else if (sig == SIGCONT) {
          // Resumed after a stop from outside: take the terminal again.
          s.RawMode();
          s.ReadSize();
          Present();
        } else if (sig == SIGTSTP) {
          Suspend();
        } else {
          s.machine->process.End(128 + sig);
        }
      }
    }
    if (ready > 0 && fds[0].revents != 0) {
      char bytes[256];
      const ssize_t n = read(STDIN_FILENO, bytes, sizeof bytes);
      if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN) || (fds[0].revents & POLLNVAL)) {
        s.gone = true;
        s.machine->process.End(kTerminalGoneCode);
      }
      if (n > 0) {
        s.decoder.Feed(std::string_view(bytes, static_cast<size_t>(n)), keys);
        s.lastByte = std::chrono::steady_clock::now();
      }
    }
    if (ready == 0 && s.decoder.Pending()) s.decoder.TimeoutElapsed(keys);

    for (const DecodedKey& key : keys) {
      switch (key.kind) {
        case DecodedKey::Kind::kCode: codes.push_back(key.code); break;
        case DecodedKey::Kind::kExtended:
          codes.push_back(0);
          codes.push_back(key.code);
          break;
        case DecodedKey::Kind::kBreak: breakPressed = true; break;
        case DecodedKey::Kind::kSuspend: Suspend(); break;
      }
    }
    keys.clear();
    if (!wait || codes.size() > before || breakPressed != breakBefore) return;
  }
}

void TerminalFrontEnd::Suspend() {
  State& s = *state_;
  s.out = "\x1b[0m\x1b[?25h\x1b[H\x1b[2J";
  s.Send();
  s.Restore();
  // Stop with the default action; execution goes on here when resumed.
  struct sigaction dfl {};
  struct sigaction mine {};
  sigemptyset(&dfl.sa_mask);
  dfl.sa_handler = SIG_DFL;
  sigaction(SIGTSTP, &dfl, &mine);
  raise(SIGTSTP);
  sigaction(SIGTSTP, &mine, nullptr);
  s.RawMode();
  s.ReadSize();
  Present();
}

void TerminalFrontEnd::Finish() {
  if (!state_ || state_->finished) return;
  State& s = *state_;
  s.finished = true;
  s.out = "\x1b[0m\x1b[?25h\x1b[H\x1b[2J";
  if (s.machine != nullptr) {
    // What the screen last showed stays on the terminal: every row down to
    // the cursor's row or to the last row that holds something, whichever is
    // lower (a break leaves the whole screen, wherever the hidden cursor
    // stood), each up to its last non-blank, in their colours; the shell's
    // prompt follows below.
    const TextScreen& screen = s.machine->screen;
    auto rowEnd = [&screen](int row) {
      int end = kScreenColumns;
      while (end > 0) {
        const uint8_t ch = screen.At(end - 1, row).ch;
        if (ch != ' ' && ch != 0 && ch != 255) break;
        --end;
      }
      return end;
    };
    int lastRow = std::min(std::max(s.machine->console.CursorRow(), 0), kScreenRows - 1);
    for (int row = kScreenRows - 1; row > lastRow; --row) {
      if (rowEnd(row) > 0) {
        lastRow = row;
        break;
      }
    }
    s.attr = 0x07;
    for (int row = 0; row <= lastRow; ++row) {
      const int end = rowEnd(row);
      if (row == lastRow && end == 0) break;
      for (int col = 0; col < end; ++col) {
        const Cell cell = screen.At(col, row);
        s.SetAttr(cell.attr);
        s.Glyph(cell.ch);
      }
      if (s.attr != 0x07) s.out += "\x1b[0m";
      s.attr = 0x07;
      s.out += "\r\n";
    }
  }
  s.Send();
  s.Restore();
  for (int sig : kEndSignals) sigaction(sig, &s.oldActions[sig], nullptr);
  for (int sig : kNoticeSignals) sigaction(sig, &s.oldActions[sig], nullptr);
  for (int sig : kCrashSignals) sigaction(sig, &s.oldActions[sig], nullptr);
  for (int& fd : gSignalPipe) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
  if (s.trace != nullptr) std::fclose(s.trace);
  s.trace = nullptr;
}

}  // namespace velmora
