// SPDX-License-Identifier: MIT
// Key buffer and Ctrl-Break handling.
#include "platform/pc/keyboard.h"

namespace velmora {

// Poll fills buffer_ and clicks_ together, and a break stays latched in break_ until ReadKey or
// CheckBreak ends the process.
inline constexpr int kBreakExitCode = 255;

void Keyboard::Poll(FetchMode mode) {
  bool pressed = false;
  source_.Fetch(buffer_, pressed, mode);
  source_.TakeClicks(clicks_);
  if (pressed) break_ = true;
}

bool Keyboard::KeyPressed() {
  if (buffer_.empty() && !break_) Poll(FetchMode::kPoll);
  return !buffer_.empty() || break_;
}

void Keyboard::WaitKey() {
  while (buffer_.empty() && !break_) Poll(FetchMode::kWait);
}

void Keyboard::EndOnBreak() {
  buffer_.clear();
  clicks_.clear();
  console_.Write("^C");
  console_.WriteLn();
  process_.End(kBreakExitCode);
}

void Keyboard::CheckBreak() {
  if (!break_) Poll(FetchMode::kPoll);
  if (break_) EndOnBreak();
}

uint8_t Keyboard::ReadKey() {
  WaitKey();
  // Checked before the buffer is read, since a break can end the wait with buffer_ empty.
  if (break_) EndOnBreak();
  uint8_t code = buffer_.front();
  buffer_.pop_front();
  if (afterZero_ && code == scan::kClick && !clicks_.empty()) {
    click_ = clicks_.front();
    clicks_.pop_front();
  }
  // The second byte of a pair never opens another: after 0, 0 the flag is false again.
  afterZero_ = !afterZero_ && code == 0;
  return code;
}

}  // namespace velmora
