// SPDX-License-Identifier: MIT
// The terminal front end on a pseudo-terminal: what it sends for a change,
// the keys it reads, and the terminal's settings after it is done.
#include "platform/terminal/terminal_front_end.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/pty_harness.h"

namespace velmora {
namespace {

using testing_pty::OnFrontEnd;
using testing_pty::OnPty;
using testing_pty::PtyRun;
using testing_pty::Step;
using testing_pty::TermiosText;

TEST(TerminalFrontEndTest, SendsOnlyWhatChangedAndRestoresTheTerminal) {
  const test::TempDir dir("trace");
  const std::string trace = dir / "output";
  setenv("VELMORA_TRACE_OUTPUT", trace.c_str(), 1);
  PtyRun run = OnPty([] {
    return OnFrontEnd([](TerminalFrontEnd& fe, Machine& m) {
      m.console.SetCursorType(kCursorHidden);
      fe.Present();
      m.screen.Put(10, 5, {'X', 0x4F});
      m.screen.Put(11, 5, {'Y', 0x4F});
      fe.Present();
      fe.Present();
      return std::string();
    });
  });
  unsetenv("VELMORA_TRACE_OUTPUT");
  EXPECT_EQ(run.report, "same");
  std::ifstream in(trace);
  int full = -1, change = -1, none = -1;
  in >> full >> change >> none;
  EXPECT_GT(full, 80 * 25);
  // Two cells: one move, one colour change, two characters, and the hidden
  // cursor back on the console's cursor cell.
  const char kChange[] = "\x1b[6;11H\x1b[0;97;41mXY\x1b[1;1H";
  EXPECT_NE(run.output.find(kChange), std::string::npos);
  EXPECT_EQ(change, int{sizeof kChange} - 1);
  EXPECT_EQ(none, 0);
}

TEST(TerminalFrontEndTest, ReadsKeysFromTheTerminal) {
  PtyRun run = OnPty(
      [] {
        std::string error;
        auto fe = TerminalFrontEnd::Start(error);
        if (!fe) return "start: " + error;
        Machine m(*fe, fe.get(), fe->Mode());
        fe->Attach(m);
        std::deque<uint8_t> codes;
        bool pressed = false;
        // Waiting shows the screen first: the sign that keys may come.
        m.console.Write("ready");
        while (codes.empty() || codes.back() != 27) fe->Fetch(codes, pressed, FetchMode::kWait);
        // The lone Esc came after the short wait; now Ctrl-C.
        m.console.Write("break?");
        while (!pressed) fe->Fetch(codes, pressed, FetchMode::kWait);
        fe->Finish();
        std::string r;
        for (uint8_t c : codes) r += std::to_string(c) + ' ';
        return r + "break";
      },
      // Arrows in two forms, a UTF-8 letter, Backspace as 127, Enter, Esc.
      {{"ready", "\x1b[A\x1bOB\xc3\xa9\x7f\r\x1b"}, {"break?", "\x03"}});
  EXPECT_EQ(run.report, "0 72 0 80 130 8 13 27 break");
  EXPECT_TRUE(WIFEXITED(run.status));
}

// In a multibyte locale other than UTF-8 a typed character is one key, its
// trail bytes none: 丵 ends in a 'Q' and 丄 in an 'A', the four bytes of Ü
// hold a '0' and a '5'.
TEST(TerminalFrontEndTest, ReadsTypedCharactersInTheLocalesSet) {
  const test::TempDir locales("locales");
  if (!testing_pty::MakeLocale(locales, "zh_CN.GB18030", "zh_CN", "GB18030"))
    GTEST_SKIP() << "localedef cannot make zh_CN.GB18030 here";
  PtyRun run = OnPty(
      [&locales] {
        setenv("LOCPATH", locales.path().c_str(), 1);
        setenv("LC_ALL", "zh_CN.GB18030", 1);
        std::string error;
        auto fe = TerminalFrontEnd::Start(error);
        if (!fe) return "start: " + error;
        Machine m(*fe, fe.get(), fe->Mode());
        fe->Attach(m);
        std::deque<uint8_t> codes;
        bool pressed = false;
        m.console.Write("ready");
        while (codes.empty() || codes.back() != 27) fe->Fetch(codes, pressed, FetchMode::kWait);
        fe->Finish();
        std::string r;
        for (uint8_t c : codes) r += std::to_string(c) + ' ';
        return r;
      },
      {{"ready", "\x81\x51\x81\x41\x81\x30\x89\x35\xa8\xa6z\x1b"}});
  EXPECT_EQ(run.report, "154 130 122 27 ");
}

TEST(TerminalFrontEndTest, AnEscTypedBehindAKeyIsThereForThePollThatTakesNothing) {
  // A key wait ends on the x and then discards everything typed ahead with
  // polls that do not wait; the Esc behind the x must be one of them, not a
  // key left for whatever reads next.
  PtyRun run = OnPty(
      [] {
        std::string error;
        auto fe = TerminalFrontEnd::Start(error);
        if (!fe) return "start: " + error;
        Machine m(*fe, fe.get(), fe->Mode());
        fe->Attach(m);
        m.console.Write("ready");
        std::deque<uint8_t> waited;
        std::deque<uint8_t> polled;
        bool pressed = false;
        while (waited.empty()) fe->Fetch(waited, pressed, FetchMode::kWait);
        fe->Fetch(polled, pressed, FetchMode::kPoll);
        fe->Finish();
        std::string r;
        for (uint8_t c : waited) r += std::to_string(c) + ' ';
        r += '|';
        for (uint8_t c : polled) r += ' ' + std::to_string(c);
        return r;
      },
      {{"ready", "x\x1b"}});
  EXPECT_EQ(run.report, "120 | 27");
}

TEST(TerminalFrontEndTest, TheEndLeavesTheRowsBelowTheCursorToo) {
  // A break in the browser ends with the hidden cursor near the top of a
  // full screen: the whole screen stays, the shell's prompt below it.
  PtyRun run = OnPty([] {
    std::string error;
    auto fe = TerminalFrontEnd::Start(error);
    if (!fe) return "start: " + error;
    Machine m(*fe, fe.get(), fe->Mode());
    fe->Attach(m);
    m.console.Write("top");
    m.console.GotoXY(1, 25);
    m.console.Write("bottom");
    m.console.GotoXY(1, 2);
    fe->Finish();
    return std::string("done");
  });
  ASSERT_EQ(run.report, "done");
  // The screen stays where it was drawn, not cleared; the prompt goes to the
  // start of the row below the bottom one, which scrolls the window one row.
  const std::string left = run.output.substr(run.output.rfind("bottom"));
  EXPECT_EQ(left.find("\x1b[2J"), std::string::npos);
  EXPECT_NE(left.find("\x1b[25;1H\r"), std::string::npos);
}

TEST(TerminalFrontEndTest, TheMouseIsReportedWhileTheTerminalIsHeld) {
  for (const bool mouse : {true, false}) {
    PtyRun run = OnPty(
        [mouse] {
          std::string error;
          auto fe = TerminalFrontEnd::Start(error, mouse);
          if (!fe) return "start: " + error;
          Machine m(*fe, fe.get(), fe->Mode());
          fe->Attach(m);
          m.console.Write("ready");
          std::deque<uint8_t> codes;
          std::deque<ScreenPoint> clicks;
          bool pressed = false;
          while (codes.empty() || codes.back() != 'z') {
            fe->Fetch(codes, pressed, FetchMode::kWait);
            fe->TakeClicks(clicks);
          }
          fe->Finish();
          std::string r;
          for (uint8_t c : codes) r += std::to_string(c) + ' ';
          for (const ScreenPoint& p : clicks)
            r += '@' + std::to_string(p.column) + ',' + std::to_string(p.row);
          return r;
        },
        // A click (press and release), a wheel step, then a key.
        {{"ready", "\x1b[<0;7;3M\x1b[<0;7;3m\x1b[<65;7;3Mz"}});
    const size_t on = run.output.find("\x1b[?1000h\x1b[?1006h");
    const size_t off = run.output.find("\x1b[?1006l\x1b[?1000l");
    // Without the mouse nothing is asked for and nothing switched off; a
    // report that comes anyway is read all the same, never as typed keys.
    EXPECT_EQ(run.report, "0 1 0 80 122 @7,3") << mouse;
    if (mouse) {
      ASSERT_NE(on, std::string::npos);
      ASSERT_NE(off, std::string::npos);
      EXPECT_LT(on, run.output.find("ready"));
      EXPECT_GT(off, run.output.find("ready"));
    } else {
      EXPECT_EQ(on, std::string::npos);
      EXPECT_EQ(off, std::string::npos);
    }
  }
}

TEST(TerminalFrontEndTest, RefusesWithoutATerminal) {
  PtyRun run = OnPty([] {
    // Standard input from elsewhere than the terminal.
    const int fd = open("/dev/null", O_RDONLY);
    dup2(fd, STDIN_FILENO);
    std::string error;
    auto fe = TerminalFrontEnd::Start(error);
    return fe ? std::string("started") : error;
  });
  EXPECT_EQ(run.report, "standard input and output must be a terminal");
  // Nothing was sent to the terminal.
  EXPECT_EQ(run.output, "");
}

// The terminal's name comes from the environment: in the refusal it is
// text, whatever it holds.
TEST(TerminalFrontEndTest, AnUnknownTerminalIsNamedAsText) {
  PtyRun run = OnPty(
      [] {
        std::string error;
        auto fe = TerminalFrontEnd::Start(error);
        return fe ? std::string("started") : error;
      },
      {}, kScreenRows, "no-such\x1b[2J\u202Eterm");
  EXPECT_EQ(run.report, "the terminal type 'no-such<U+001B>[2J<U+202E>term' is unknown");
  EXPECT_EQ(run.output, "");
}

// Waits for keys until some come in or Ctrl-C is pressed, and shows what
// came, each code and a break followed by a blank.
std::string WaitForKeys(TerminalFrontEnd& fe) {
  std::deque<uint8_t> codes;
  bool pressed = false;
  while (codes.empty() && !pressed) fe.Fetch(codes, pressed, FetchMode::kWait);
  std::string r;
  for (uint8_t c : codes) r += std::to_string(c) + ' ';
  return r + (pressed ? "break " : "");
}

// Takes the terminal over, shows "ready" and waits for keys.
std::string ReadyThenKeys() {
  return OnFrontEnd([](TerminalFrontEnd& fe, Machine& m) {
    m.console.Write("ready");
    return WaitForKeys(fe);
  });
}

TEST(TerminalFrontEndTest, CtrlLRepaintsTheWholeScreenAndIsNoKey) {
  PtyRun run = OnPty(ReadyThenKeys,
                     // The second step waits for the screen to be drawn again.
                     {{"ready", "\x0c"}, {"ready", "x"}});
  EXPECT_EQ(run.report, "120 same");
  // Drawn again from a cleared terminal, not only what changed.
  const size_t first = run.output.find("ready");
  ASSERT_NE(first, std::string::npos);
  const size_t again = run.output.find("ready", first + 1);
  ASSERT_NE(again, std::string::npos);
  EXPECT_NE(run.output.find("\x1b[2J", first), std::string::npos);
  EXPECT_LT(run.output.find("\x1b[2J", first), again);
}

// Keys that the terminal's description names in forms not built in reach
// the program: a vt100's F5 to F10 are Esc O t, u, v, l, w and x.
TEST(TerminalFrontEndTest, ReadsTheKeysOfTheTerminalsDescription) {
  PtyRun run = OnPty(ReadyThenKeys, {{"ready", "\x1bOt\x1bOu\x1bOv\x1bOl\x1bOw\x1bOx"}},
                     kScreenRows, "vt100");
  EXPECT_EQ(run.report, "0 63 0 64 0 65 0 66 0 67 0 68 same");
}

// The notice's two lines, as they come out of the terminal's line end.
constexpr char kSmallNotice[] =
    "Velmora needs a terminal of at least 80 x 25; this one is 80 x 24.\r\r\n"
    "Keys are ignored until it is larger; Ctrl-C quits.";

TEST(TerminalFrontEndTest, KeysTypedWhileTheWindowIsTooSmallAreDropped) {
  // A window of 80 x 24: a letter, an arrow, Enter, a wheel step and a
  // click vanish unseen (Ctrl-L
  // then shows the notice again, a sign that they have been read); once the
  // window is large enough the screen is back and keys count again.
  PtyRun run = OnPty(ReadyThenKeys,
                     {{"Ctrl-C quits", "q\x1b[Ax\r\x1b[<65;5;5M\x1b[<0;5;5M\x1b[<0;5;5m\x0c"},
                      {"Ctrl-C quits", "", kScreenRows},
                      {"ready", "z"}},
                     kScreenRows - 1);
  EXPECT_EQ(run.report, "122 same");
  EXPECT_NE(run.output.find(kSmallNotice), std::string::npos);
}

TEST(TerminalFrontEndTest, CtrlCStillBreaksWhileTheWindowIsTooSmall) {
  PtyRun run = OnPty(ReadyThenKeys, {{"Ctrl-C quits", "q\x03"}}, kScreenRows - 1);
  EXPECT_EQ(run.report, "break same");
  // The end leaves the notice, not a screen that does not fit the window.
  const size_t notice = run.output.rfind(kSmallNotice);
  ASSERT_NE(notice, std::string::npos);
  EXPECT_EQ(run.output.find("\x1b[2J", notice), std::string::npos);
  EXPECT_EQ(run.output.find("ready"), std::string::npos);
}

// Every signal that ends a program without a core dump, the real-time ones
// among them, ends it through the exit hooks with 128 + its number and
// leaves the terminal's settings as they were found.
TEST(TerminalFrontEndTest, EndingSignalsRunTheExitHooksAndRestoreTheTerminal) {
  const int signals[] = {SIGTERM, SIGHUP,    SIGINT,   SIGUSR1,      SIGUSR2,
                         SIGALRM, SIGPIPE,   SIGIO,    SIGVTALRM,    SIGPROF,
                         SIGPWR,  SIGSTKFLT, SIGRTMIN, SIGRTMIN + 1, SIGRTMAX};
  for (const int sig : signals) {
    PtyRun run = OnPty([sig] {
      return OnFrontEnd([sig](TerminalFrontEnd& fe, Machine& m) {
        std::string r;
        m.process.AddExitHook([&r] { r += "hook "; });
        fe.Present();
        raise(sig);
        try {
          WaitForKeys(fe);
          r += "not ended ";
        } catch (const ProcessEnd& end) {
          r += std::to_string(end.code) + ' ';
        }
        return r;
      });
    });
    EXPECT_EQ(run.report, "hook " + std::to_string(128 + sig) + " same") << strsignal(sig);
    EXPECT_TRUE(WIFEXITED(run.status)) << strsignal(sig);
  }
}

volatile sig_atomic_t gHandled = 0;
void NoteSignal(int) { gHandled = 1; }

// The status of a child that takes the terminal over and then gets sig,
// whose action before was prior (SIG_DFL, SIG_IGN or a handler of its
// own); "same" or "changed" for the terminal's settings afterwards. A child
// that lives on ends with 0, 4 if its own handler did not run, 5 if the
// front end ended the program.
std::string StatusAfterSignal(int sig, void (*prior)(int) = SIG_DFL) {
  termios before{};
  tcgetattr(STDIN_FILENO, &before);
  const pid_t pid = fork();
  if (pid == 0) {
    const struct rlimit noCore = {0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    signal(sig, prior);
    std::string error;
    auto fe = TerminalFrontEnd::Start(error);
    if (!fe) _exit(3);
    Machine m(*fe, fe.get(), fe->Mode());
    fe->Attach(m);
    m.console.SetCursorType(kCursorHidden);
    fe->Present();
    raise(sig);
    std::deque<uint8_t> codes;
    bool pressed = false;
    try {
      fe->Fetch(codes, pressed, FetchMode::kPoll);
    } catch (const ProcessEnd&) {
      fe->Finish();
      _exit(5);
    }
    fe->Finish();
    _exit(prior == NoteSignal && !gHandled ? 4 : 0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  termios after{};
  tcgetattr(STDIN_FILENO, &after);
  std::string r = WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status))
                                      : "exit " + std::to_string(WEXITSTATUS(status));
  return r + (TermiosText(before) == TermiosText(after) ? " same" : " changed");
}

// Every signal that dumps core puts the terminal's settings back and shows
// the cursor, then ends the process as it would have.
TEST(TerminalFrontEndTest, CoreDumpingSignalsRestoreTheTerminalAndEndByTheSignal) {
  const int signals[] = {SIGSEGV, SIGABRT, SIGBUS,  SIGFPE,  SIGILL,
                         SIGTRAP, SIGSYS,  SIGQUIT, SIGXCPU, SIGXFSZ};
  for (const int sig : signals) {
    PtyRun run = OnPty([sig] { return StatusAfterSignal(sig); });
    EXPECT_EQ(run.report, "signal " + std::to_string(sig) + " same") << strsignal(sig);
    EXPECT_GT(run.output.rfind("\x1b[?25h"), run.output.rfind("\x1b[?25l")) << strsignal(sig);
  }
}

// A crash leaves the cursor at the start of the line below the screen,
// where the normal end leaves the prompt, not where the hidden cursor stood
// inside the frame: the shell's "Segmentation fault" goes there. In a taller
// window the screen stands lower, and so does that line.
TEST(TerminalFrontEndTest, ACrashLeavesTheCursorBelowTheScreen) {
  const struct {
    int rows;
    const char* bottom;  // the cursor address of the screen's bottom row
  } windows[] = {{25, "\x1b[25;1H"}, {31, "\x1b[28;1H"}};
  for (const int sig : {SIGSEGV, SIGQUIT}) {
    for (const auto& w : windows) {
      SCOPED_TRACE(testing::Message() << strsignal(sig) << ", " << w.rows << " rows");
      PtyRun run = OnPty([sig] { return StatusAfterSignal(sig); }, {}, w.rows);
      EXPECT_EQ(run.report, "signal " + std::to_string(sig) + " same");
      const size_t hidden = run.output.rfind("\x1b[?25l");
      ASSERT_NE(hidden, std::string::npos);
      // The line end as the terminal's output processing sends it, CR LF or LF.
      std::string tail = run.output.substr(hidden);
      std::erase(tail, '\r');
      EXPECT_NE(tail.find("\x1b[?25h" + std::string(w.bottom) + "\n"), std::string::npos)
          << testing::PrintToString(tail);
    }
  }
}

// What became of a job: "exit N", or "stopped by N" (then it is killed).
std::string JobStatus(pid_t job) {
  int status = 0;
  waitpid(job, &status, WUNTRACED);
  if (WIFSTOPPED(status)) {
    kill(job, SIGKILL);
    waitpid(job, nullptr, 0);
    return "stopped by " + std::to_string(WSTOPSIG(status));
  }
  return WIFEXITED(status) ? "exit " + std::to_string(WEXITSTATUS(status)) : "killed";
}

void Mark(const char* text) {
  [[maybe_unused]] ssize_t n = write(STDOUT_FILENO, text, strlen(text));
}

// Plays a shell with job control on the pseudo-terminal: a job in a process
// group of its own, in the foreground, takes the terminal over and waits for
// keys; Ctrl-Z suspends it and the shell takes the terminal back, marking
// "[stopped]"; then whatever `then` does to the job, and its status.
std::string SuspendedJob(const std::function<std::string(pid_t)>& then) {
  signal(SIGTTOU, SIG_IGN);  // a shell takes the terminal back from the background
  const pid_t job = fork();
  if (job == 0) {
    setpgid(0, 0);
    tcsetpgrp(STDIN_FILENO, getpgrp());
    signal(SIGTTOU, SIG_DFL);
    std::string error;
    auto fe = TerminalFrontEnd::Start(error);
    if (!fe) _exit(3);
    Machine m(*fe, fe.get(), fe->Mode());
    fe->Attach(m);
    m.console.Write("ready");
    std::deque<uint8_t> codes;
    bool pressed = false;
    try {
      for (;;) fe->Fetch(codes, pressed, FetchMode::kWait);
    } catch (const ProcessEnd& end) {
      fe->Finish();
      _exit(end.code);
    }
  }
  setpgid(job, job);
  int status = 0;
  waitpid(job, &status, WUNTRACED);
  if (!WIFSTOPPED(status)) return "not suspended";
  tcsetpgrp(STDIN_FILENO, getpgrp());
  Mark("[stopped]");
  std::string r = then(job);
  tcsetpgrp(STDIN_FILENO, getpgrp());
  Mark("[done]");
  return r;
}

// What the job sent between two marks.
std::string Between(const std::string& output, const char* from, const char* to) {
  const size_t a = output.find(from);
  const size_t b = output.find(to);
  if (a == std::string::npos || b == std::string::npos || b < a) return "<no marks>";
  return output.substr(a + strlen(from), b - a - strlen(from));
}

// Told to end while suspended, the program ends at once in the background,
// leaving the terminal as it was given back at the suspension: whether the
// signal comes while it is stopped, before SIGCONT, or just after SIGCONT,
// as bash's kill %1 sends them.
TEST(TerminalFrontEndTest, ASuspendedProgramToldToEndEndsAtOnce) {
  for (const bool endFirst : {true, false}) {
    for (const int sig : {SIGTERM, SIGHUP}) {
      SCOPED_TRACE(std::string(strsignal(sig)) + (endFirst ? ", then SIGCONT" : " after SIGCONT"));
      PtyRun run = OnPty(
          [sig, endFirst] {
            return SuspendedJob([sig, endFirst](pid_t job) {
              if (endFirst) kill(job, sig);
              kill(job, SIGCONT);
              if (!endFirst) {
                usleep(50 * 1000);
                kill(job, sig);
              }
              return JobStatus(job);
            });
          },
          {{"ready", "\x1a"}});
      EXPECT_EQ(run.report, "exit " + std::to_string(128 + sig));
      EXPECT_EQ(Between(run.output, "[stopped]", "[done]"), "");
    }
  }
}

// Resumed in the background (bg), the program touches nothing and stops
// again; brought to the foreground, it takes the terminal again and draws
// the whole screen.
TEST(TerminalFrontEndTest, AProgramResumedInTheBackgroundStopsUntilItIsInTheForeground) {
  PtyRun run = OnPty(
      [] {
        return SuspendedJob([](pid_t job) {
          kill(job, SIGCONT);
          int status = 0;
          waitpid(job, &status, WUNTRACED);
          std::string r =
              WIFSTOPPED(status) ? "stopped by " + std::to_string(WSTOPSIG(status)) : "not stopped";
          Mark("[fg]");
          tcsetpgrp(STDIN_FILENO, job);
          kill(job, SIGCONT);
          // Wait for its redraw, then end it in the foreground.
          usleep(300 * 1000);
          kill(job, SIGTERM);
          return r + ", then " + JobStatus(job);
        });
      },
      {{"ready", "\x1a"}});
  EXPECT_EQ(run.report, "stopped by " + std::to_string(SIGTTOU) + ", then exit 143");
  EXPECT_EQ(Between(run.output, "[stopped]", "[fg]"), "");
  const std::string after = Between(run.output, "[fg]", "[done]");
  EXPECT_NE(after.find("ready"), std::string::npos);
}

// A signal sent from outside whose action was not the default when the
// program started does not end it, and keeps that action.
TEST(TerminalFrontEndTest, SignalsIgnoredOrHandledBeforeAreLeftAlone) {
  struct {
    int sig;
    void (*prior)(int);
  } const cases[] = {{SIGQUIT, SIG_IGN},
                     {SIGHUP, SIG_IGN},
                     {SIGPIPE, SIG_IGN},
                     {SIGPROF, NoteSignal},
                     {SIGUSR1, NoteSignal}};
  for (const auto& c : cases) {
    EXPECT_EQ(OnPty([&c] { return StatusAfterSignal(c.sig, c.prior); }).report, "exit 0 same")
        << strsignal(c.sig);
  }
  // SIGTERM ends the program even when it was ignored.
  EXPECT_EQ(OnPty([] { return StatusAfterSignal(SIGTERM, SIG_IGN); }).report, "exit 5 same");
}

}  // namespace
}  // namespace velmora
