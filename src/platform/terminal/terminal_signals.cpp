// Raw mode and signal handling for the terminal front end. Everything a
// signal handler touches lives in this file, and is used there in
// async-signal-safe ways only.
#include "platform/terminal/terminal_signals.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/terminal/mouse_codes.h"

namespace velmora::terminal_signals {
namespace {

int gSignalPipe[2] = {-1, -1};
struct termios gSavedTermios;
volatile sig_atomic_t gTerminalTaken = 0;
volatile sig_atomic_t gMouseReporting = 0;
struct sigaction gOldActions[NSIG] = {};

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
    if (gMouseReporting) {
      n = write(STDOUT_FILENO, kMouseReportingOff, sizeof kMouseReportingOff - 1);
    }
    tcsetattr(STDIN_FILENO, TCSANOW, &gSavedTermios);
  }
  // The handler was reset on entry: the default action ends the process.
  raise(sig);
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

void NoteMouseReporting(bool on) { gMouseReporting = on ? 1 : 0; }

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
  for (int sig : kEndSignals) {
    sigaction(sig, nullptr, &gOldActions[sig]);
    // A hang-up or interrupt ignored by whoever started us (nohup) stays ignored.
    if (sig != SIGTERM && gOldActions[sig].sa_handler == SIG_IGN) continue;
    sigaction(sig, &sa, nullptr);
  }
  for (int sig : kNoticeSignals) sigaction(sig, &sa, &gOldActions[sig]);
  struct sigaction crash {};
  sigemptyset(&crash.sa_mask);
  crash.sa_handler = OnCrash;
  crash.sa_flags = SA_RESETHAND | SA_NODEFER;
  for (int sig : kCrashSignals) sigaction(sig, &crash, &gOldActions[sig]);
  return true;
}

void Uninstall() {
  for (int sig : kEndSignals) sigaction(sig, &gOldActions[sig], nullptr);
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
