// SPDX-License-Identifier: MIT
// Raw mode and signal handling for the terminal front end. Everything a
// signal handler touches lives in this file, and is used there in
// async-signal-safe ways only.
#include "platform/terminal/terminal_signals.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "platform/terminal/mouse_codes.h"

namespace velmora::terminal_signals {
namespace {

int gSignalPipe[2] = {-1, -1};
struct termios gSavedTermios;
volatile sig_atomic_t gTerminalTaken = 0;
volatile sig_atomic_t gMouseReporting = 0;
struct sigaction gOldActions[NSIG] = {};

// What a crash sends before the settings go back (attributes off, cursor
// shown and put below the screen, a line end, in the terminal's own
// capabilities), made beforehand. Two buffers: a new form is written into the
// one not in use and then made current, so that a crash at any moment sends
// one form whole.
constexpr size_t kCrashResetSize = 256;
char gCrashResets[2][kCrashResetSize] = {"\x1b[0m\x1b[?25h\r\n"};
volatile sig_atomic_t gCrashResetLengths[2] = {sizeof "\x1b[0m\x1b[?25h\r\n" - 1, 0};
volatile sig_atomic_t gCrashResetCurrent = 0;

// Every signal whose default action ends the process is caught, so that no
// end leaves the terminal raw (only SIGKILL and SIGSTOP cannot be).
// Those that end a program without a core dump arrive through the self-pipe
// and end it with 128 + the number after the exit hooks have run; the
// real-time signals, SIGRTMIN to SIGRTMAX, join them (they are no constants).
constexpr int kEndSignals[] = {
    SIGTERM,   SIGHUP, SIGINT, SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE, SIGVTALRM, SIGPROF, SIGIO,
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};
constexpr int kNoticeSignals[] = {SIGWINCH, SIGCONT, SIGTSTP};
// Those that dump core restore the terminal in the handler and end the
// process as they would have.
constexpr int kCrashSignals[] = {SIGSEGV, SIGABRT, SIGBUS,  SIGFPE,  SIGILL,
                                 SIGTRAP, SIGSYS,  SIGQUIT, SIGXCPU, SIGXFSZ};

// Only a signal left to its default action ends the program; one ignored by
// whoever started us (a hang-up under nohup, a background job's interrupt
// and quit) or handled already (a profiler's SIGPROF) is left as it is.
// SIGTERM is caught all the same, and so are faults and abort, which end the
// process whatever its action.
bool CaughtWhateverItsAction(int sig) {
  switch (sig) {
    case SIGTERM:
    case SIGSEGV:
    case SIGABRT:
    case SIGBUS:
    case SIGFPE:
    case SIGILL:
    case SIGTRAP:
    case SIGSYS: return true;
    default: return false;
  }
}

// Calls f with each signal that ends the process through the exit hooks.
template <typename F>
void ForEachEndSignal(F f) {
  for (int sig : kEndSignals) f(sig);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) f(sig);
}

void OnSignal(int sig) {
  const int savedErrno = errno;
  const auto byte = static_cast<unsigned char>(sig);
  if (gSignalPipe[1] >= 0) {
    [[maybe_unused]] ssize_t n = write(gSignalPipe[1], &byte, 1);
  }
  errno = savedErrno;
}

void OnCrash(int sig) {
  GiveBackAtFault();
  // The handler was reset on entry: the default action ends the process.
  raise(sig);
}

// Installs the action for sig, keeping what was there to put back.
void Catch(int sig, const struct sigaction& action) {
  sigaction(sig, nullptr, &gOldActions[sig]);
  const bool byDefault =
      (gOldActions[sig].sa_flags & SA_SIGINFO) == 0 && gOldActions[sig].sa_handler == SIG_DFL;
  if (!byDefault && !CaughtWhateverItsAction(sig)) return;
  sigaction(sig, &action, nullptr);
}

void ClosePipe() {
  for (int& fd : gSignalPipe) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
}

}  // namespace

bool SaveSettings() { return tcgetattr(STDIN_FILENO, &gSavedTermios) == 0; }

void EnterRawMode() {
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

void RestoreSettings() {
  tcsetattr(STDIN_FILENO, TCSADRAIN, &gSavedTermios);
  gTerminalTaken = 0;
}

void LeaveTerminal() { gTerminalTaken = 0; }

void GiveBackAtFault() {
  if (!gTerminalTaken) return;
  gTerminalTaken = 0;
  const sig_atomic_t current = gCrashResetCurrent;
  [[maybe_unused]] ssize_t n =
      write(STDOUT_FILENO, gCrashResets[current], static_cast<size_t>(gCrashResetLengths[current]));
  if (gMouseReporting) {
    n = write(STDOUT_FILENO, kMouseReportingOff, sizeof kMouseReportingOff - 1);
  }
  tcsetattr(STDIN_FILENO, TCSANOW, &gSavedTermios);
}

void NoteMouseReporting(bool on) { gMouseReporting = on ? 1 : 0; }

void SetCrashReset(std::string_view reset) {
  if (reset.size() > kCrashResetSize) return;
  const sig_atomic_t next = 1 - gCrashResetCurrent;
  std::memcpy(gCrashResets[next], reset.data(), reset.size());
  gCrashResetLengths[next] = static_cast<sig_atomic_t>(reset.size());
  // The form is whole before a crash handler can see it as the current one.
  std::atomic_signal_fence(std::memory_order_release);
  gCrashResetCurrent = next;
}

bool Install() {
  if (pipe(gSignalPipe) != 0) {
    gSignalPipe[0] = gSignalPipe[1] = -1;
    return false;
  }
  for (int fd : gSignalPipe) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
  struct sigaction sa {};
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = OnSignal;
  ForEachEndSignal([&sa](int sig) { Catch(sig, sa); });
  for (int sig : kNoticeSignals) sigaction(sig, &sa, &gOldActions[sig]);
  struct sigaction crash {};
  sigemptyset(&crash.sa_mask);
  crash.sa_handler = OnCrash;
  crash.sa_flags = SA_RESETHAND | SA_NODEFER;
  for (int sig : kCrashSignals) Catch(sig, crash);
  return true;
}

void Uninstall() {
  ForEachEndSignal([](int sig) { sigaction(sig, &gOldActions[sig], nullptr); });
  for (int sig : kNoticeSignals) sigaction(sig, &gOldActions[sig], nullptr);
  for (int sig : kCrashSignals) sigaction(sig, &gOldActions[sig], nullptr);
  ClosePipe();
}

int NoticeFd() { return gSignalPipe[0]; }

void TakeNotices(std::vector<int>& signals) {
  if (gSignalPipe[0] < 0) return;
  unsigned char sigs[16];
  ssize_t n;
  while ((n = read(gSignalPipe[0], sigs, sizeof sigs)) > 0) {
    for (ssize_t i = 0; i < n; ++i) signals.push_back(sigs[i]);
  }
}

}  // namespace velmora::terminal_signals
