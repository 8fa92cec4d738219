// SPDX-License-Identifier: MIT
// Colours, cursor and the two ends of the program that the shell owns.
#include "shell/shell.h"

#include "shell/screen_frame.h"

namespace velmora {

// Sets colours and cursor shape through the shell's console and carries out the program's two
// endings. Both endings show the cursor, return to the full-screen window and clear it in the
// attribute that OpenScreen saved, then pass an exit code to the process.
void UseNormalColours(Shell& shell) {
  shell.con.TextColor(shell.scheme.NormalText);
  shell.con.TextBackground(shell.scheme.NormalBack);
}

void ApplyMonochromeRule(Shell& shell) {
  int mode = shell.con.Mode();
  if (mode == 0 || mode == 2 || mode == kModeMono) {
    shell.scheme.HighlightText = 0;
    shell.scheme.HighlightBack = 15;
  }
}

void SetCursorVisible(Shell& shell, bool visible) {
  if (!visible) {
    shell.con.SetCursorType(kCursorHidden);
  } else {
    shell.con.SetCursorType(shell.con.Mode() == kModeMono ? kCursorMonoShape : kCursorColourShape);
  }
}

void OutOfMemoryEnd(Shell& shell) {
  MessageBox(shell, 19, 13, " Not enough memory to maintain list ", shell.MemoryBack(),
             BoxStays::kUntilKey);
  SetCursorVisible(shell, true);
  shell.con.Window(1, 1, kScreenColumns, kScreenRows);
  // MessageBox left the normal colours in force after its key wait, so the saved attribute must be
  // set before the clear.
  shell.con.SetTextAttr(shell.savedTextAttr);
  shell.con.ClrScr();
  shell.process.End(kOutOfMemoryExitCode);
}

void ShutDown(Shell& shell) {
  SetCursorVisible(shell, true);
  shell.con.Window(1, 1, kScreenColumns, kScreenRows);
  shell.con.SetTextAttr(shell.savedTextAttr);
  shell.con.ClrScr();
  WriteLogo(shell);
  // WriteLogo ends by setting NormalText as the text colour; this undoes that.
  shell.con.SetTextAttr(shell.savedTextAttr);
  shell.con.WriteLn();
  shell.process.End(0);
}

}  // namespace velmora
