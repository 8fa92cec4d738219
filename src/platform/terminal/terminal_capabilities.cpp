// Capabilities through ncursesw's terminal layer: read with tigetstr,
// parameters put in with tiparm, padding taken out here.
#include "platform/terminal/terminal_capabilities.h"

#include <term.h>

#include <cctype>

namespace velmora {
namespace {

std::string Read(const char* name, const char* fallback = "") {
  const char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<char*>(-1) || *s == '\0') return fallback;
  return s;
}

// The length of the delay mark at the start of s ("$<", a number with at
// most one decimal point, any of '*' and '/', ">"), or 0 where there is none.
size_t DelayLength(std::string_view s) {
  if (s.size() < 3 || s[0] != '$' || s[1] != '<') return 0;
  size_t i = 2;
  bool digits = false;
  bool point = false;
  for (; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (std::isdigit(c)) digits = true;
    else if (c == '.' && !point) point = true;
    else break;
  }
  while (i < s.size() && (s[i] == '*' || s[i] == '/')) ++i;
  return digits && i < s.size() && s[i] == '>' ? i + 1 : 0;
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

void AppendCapability(std::string& out, std::string_view capability) {
  for (size_t i = 0; i < capability.size();) {
    if (const size_t delay = DelayLength(capability.substr(i)); delay > 0) {
      i += delay;
    } else {
      out += capability[i];
      ++i;
    }
  }
}

void AppendCursorAddress(std::string& out, const std::string& cup, int row, int col) {
  if (cup.empty()) return;
  if (const char* s = tiparm(cup.c_str(), row, col); s != nullptr) AppendCapability(out, s);
}

}  // namespace velmora
