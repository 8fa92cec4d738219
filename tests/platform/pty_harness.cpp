// SPDX-License-Identifier: MIT
// The pseudo-terminal harness of the front end's tests.
#include "platform/pty_harness.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace velmora::testing_pty {

// Runs terminal code in a forked child on a pseudo-terminal while the parent plays the user. The
// parent's loop collects output, and each step's text found there triggers its resize and keys;
// the child's own result comes back through a separate pipe, so it never mixes with the screen
// output. OnFrontEnd is a body to run in that child, since it takes over standard input's terminal
// and compares its settings through TermiosText.
PtyRun OnPty(const std::function<std::string()>& body, const std::vector<Step>& steps, int rows,
             const std::string& term) {
  int report[2];
  EXPECT_EQ(pipe(report), 0);
  struct winsize ws {};
  ws.ws_col = kScreenColumns;
  ws.ws_row = static_cast<unsigned short>(rows);
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
  if (pid == 0) {
    close(report[0]);
    setenv("TERM", term.c_str(), 1);
    unsetenv("NO_COLOR");
    const std::string r = body();
    [[maybe_unused]] ssize_t n = write(report[1], r.data(), r.size());
    // Leaves without the exit handlers and stdio flush inherited from the parent's test process.
    _exit(0);
  }
  // With the parent's write end open, the report loop below would never see end of file.
  close(report[1]);
  PtyRun run;
  size_t step = 0;
  size_t from = 0;  // where the next step's text is looked for
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  char buf[4096];
  for (;;) {
    while (step < steps.size() && run.output.find(steps[step].awaited, from) != std::string::npos) {
      // Skips all output so far, even what follows the match: if "ab" arrives in one read, steps
      // awaiting "a" then "b" need another "b".
      from = run.output.size();
      if (steps[step].rows > 0) {
        ws.ws_row = static_cast<unsigned short>(steps[step].rows);
        ioctl(master, TIOCSWINSZ, &ws);
      }
      [[maybe_unused]] ssize_t n = write(master, steps[step].keys.data(), steps[step].keys.size());
      ++step;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    struct pollfd pfd = {master, POLLIN, 0};
    // One deadline covers the whole run, so steps share the 10 seconds.
    if (left.count() <= 0 || poll(&pfd, 1, static_cast<int>(left.count())) == 0) {
      ADD_FAILURE() << "the child was stuck; output so far: " << run.output;
      kill(pid, SIGKILL);
      break;
    }
    const ssize_t n = read(master, buf, sizeof buf);
    if (n > 0)
      run.output.append(buf, static_cast<size_t>(n));
    else if (n < 0 && errno == EINTR)
      continue;
    else
      break;  // EIO once the child has closed its side
  }
  ssize_t n;
  while ((n = read(report[0], buf, sizeof buf)) > 0) run.report.append(buf, static_cast<size_t>(n));
  close(report[0]);
  close(master);
  waitpid(pid, &run.status, 0);
  return run;
}

bool MakeLocale(const test::TempDir& dir, const std::string& name, const char* source,
                const char* charmap) {
  const std::string make = std::string("localedef -c -i ") + source + " -f " + charmap + " '" +
                           (dir / name) + "' >/dev/null 2>&1";
  // A missing localedef also gives false, as the shell then returns 127.
  return std::system(make.c_str()) == 0;
}

std::string TermiosText(const termios& t) {
  std::ostringstream s;
  s << t.c_iflag << ' ' << t.c_oflag << ' ' << t.c_cflag << ' ' << t.c_lflag;
  for (cc_t c : t.c_cc) s << ' ' << int{c};
  return s.str();
}

std::string OnFrontEnd(const std::function<std::string(TerminalFrontEnd&, Machine&)>& f) {
  termios before{};
  tcgetattr(STDIN_FILENO, &before);
  std::string error;
  auto fe = TerminalFrontEnd::Start(error);
  if (!fe) return "start: " + error;
  std::string r;
  {
    // The machine refers to the front end, so this scope ends it first.
    Machine m(*fe, fe.get(), fe->Mode());
    fe->Attach(m);
    r = f(*fe, m);
    fe->Finish();
  }
  termios after{};
  tcgetattr(STDIN_FILENO, &after);
  // If f returns "ok", the result is "oksame" or "okchanged".
  return r + (TermiosText(before) == TermiosText(after) ? "same" : "changed");
}

}  // namespace velmora::testing_pty
