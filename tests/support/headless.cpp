// SPDX-License-Identifier: MIT
// Scripted keys and screen dumps for tests.
#include "support/headless.h"

#include <cstdio>

namespace velmora {

// Each scripting call queues batches at the back of one deque and returns the object, so calls
// chain in the order the keys arrive. Fetch takes at most one batch from the front and splits it
// into codes, a break flag and clicks. The clicks stay in fetchedClicks_ until TakeClicks collects
// them, which must happen before another batch is fetched, as that replaces them. The free
// functions read a screen's cells back as strings to compare.
HeadlessKeys& HeadlessKeys::Keys(std::string_view codes) {
  for (char c : codes) script_.push_back({false, false, std::string(1, c), {}});
  return *this;
}

HeadlessKeys& HeadlessKeys::Key(uint8_t code) {
  script_.push_back({false, false, std::string(1, static_cast<char>(code)), {}});
  return *this;
}

HeadlessKeys& HeadlessKeys::Extended(uint8_t scanCode) {
  // The braces build the string from two characters, so the leading zero is kept as a code.
  script_.push_back({false, false, std::string{'\0', static_cast<char>(scanCode)}, {}});
  return *this;
}

HeadlessKeys& HeadlessKeys::Ahead(std::string_view codes) {
  script_.push_back({false, false, std::string(codes), {}});
  return *this;
}

HeadlessKeys& HeadlessKeys::Break() {
  script_.push_back({true, false, {}, {}});
  return *this;
}

HeadlessKeys& HeadlessKeys::BreakWhileWorking() {
  script_.push_back({true, true, {}, {}});
  return *this;
}

HeadlessKeys& HeadlessKeys::Click(int column, int row) {
  script_.push_back(
      {false, false, std::string{'\0', static_cast<char>(scan::kClick)}, {{column, row}}});
  return *this;
}

void HeadlessKeys::Fetch(std::deque<uint8_t>& codes, bool& breakPressed, FetchMode mode) {
  const bool wait = mode == FetchMode::kWait;
  const bool atWork = !script_.empty() && script_.front().whileWorking;
  if (!wait && !atWork) return;
  if (wait) ++waits_;
  // A wait that ends here has already been counted. A while-working break at the front stays
  // queued, so Empty() remains false.
  if (script_.empty() || (wait && atWork)) throw KeyScriptExhausted{};
  Batch b = std::move(script_.front());
  script_.pop_front();
  if (b.isBreak) breakPressed = true;
  for (char c : b.codes) codes.push_back(static_cast<uint8_t>(c));
  fetchedClicks_ = std::move(b.clicks);
}

void HeadlessKeys::TakeClicks(std::deque<ScreenPoint>& clicks) {
  clicks.insert(clicks.end(), fetchedClicks_.begin(), fetchedClicks_.end());
  fetchedClicks_.clear();
}

std::string ScreenText(const TextScreen& screen) {
  std::string out;
  for (int r = 0; r < kScreenRows; ++r) {
    out += screen.RowBytes(r);
    out += '\n';
  }
  return out;
}

std::string RowText(const TextScreen& screen, int row) {
  std::string s = screen.RowBytes(row);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

std::string RowAttrs(const TextScreen& screen, int row) {
  std::string out;
  char buf[4];
  for (int c = 0; c < kScreenColumns; ++c) {
    std::snprintf(buf, sizeof buf, "%02X", screen.At(c, row).attr);
    // The blank goes before each cell but the first, so the row ends without one.
    if (c > 0) out += ' ';
    out += buf;
  }
  return out;
}

}  // namespace velmora
