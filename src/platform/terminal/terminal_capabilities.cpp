// SPDX-License-Identifier: MIT
// Capabilities through ncursesw's terminal layer: read with tigetstr,
// parameters put in with tiparm, sent with tputs.
#include "platform/terminal/terminal_capabilities.h"

#include <term.h>
#include <termcap.h>

namespace velmora {
namespace {

std::string Read(const char* name, const char* fallback = "") {
  const char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<char*>(-1) || *s == '\0') return fallback;
  return s;
}

// Where tputs puts its bytes: it takes a function of one character only.
std::string* gSink = nullptr;

int PutInSink(int c) {
  gSink->push_back(static_cast<char>(c));
  return c;
}

void Put(std::string& out, const char* s) {
  gSink = &out;
  tputs(s, 1, PutInSink);
  gSink = nullptr;
}

}  // namespace

TerminalCapabilities ReadCapabilities() {
  TerminalCapabilities caps;
  caps.cup = Read("cup");
  caps.clear = Read("clear", "\x1b[H\x1b[2J");
  caps.sgr0 = Read("sgr0", "\x1b[0m");
  caps.civis = Read("civis", "\x1b[?25l");
  caps.cnorm = Read("cnorm", "\x1b[?25h");
  caps.smacs = Read("smacs");
  caps.rmacs = Read("rmacs");
  caps.acsc = Read("acsc");
  // Switching needs both directions; without them no line is drawn that way.
  if (caps.smacs.empty() || caps.rmacs.empty()) caps.acsc.clear();
  if (!caps.acsc.empty()) caps.enacs = Read("enacs");
  return caps;
}

void SendWithoutDelays() { ospeed = 0; }

void AppendCapability(std::string& out, const std::string& capability) {
  if (!capability.empty()) Put(out, capability.c_str());
}

void AppendCursorAddress(std::string& out, const std::string& cup, int row, int col) {
  if (cup.empty()) return;
  if (const char* s = tiparm(cup.c_str(), row, col); s != nullptr) Put(out, s);
}

}  // namespace velmora
