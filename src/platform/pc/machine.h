// SPDX-License-Identifier: MIT
// The stand-in for the PC the program was written for: screen, console,
// process, keyboard and heap, wired to one front end.
#pragma once

#include "platform/pc/console.h"
#include "platform/pc/heap.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/process.h"
#include "platform/pc/text_screen.h"

namespace velmora {

struct Machine {
  // mode: the text mode the front end offers (3 colour, 7 monochrome).
  // startAttr: the attribute of the screen as the program finds it; 0x07
  // stands for the terminal's own default colours.
  Machine(KeySource& keys, Display* display, int mode, size_t heapBudget = Heap::kProgramBudget,
          uint8_t startAttr = 0x07)
      : screen(startAttr),
        console(screen, mode, screen.At(0, 0).attr),
        keyboard(keys, console, process),
        heap(heapBudget) {
    console.SetDisplay(display);
  }

  TextScreen screen;
  Console console;
  Process process;
  Keyboard keyboard;
  Heap heap;
};

}  // namespace velmora
