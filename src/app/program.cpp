// SPDX-License-Identifier: MIT
// Start-up in its fixed order, then the browser, then the shutdown.
#include "app/program.h"

#include "app/command_line.h"
#include "browser/browser.h"
#include "picklist/loaders.h"
#include "shell/screen_frame.h"
#include "shell/shell.h"
#include "store/data_files.h"
#include "store/open_catalogue.h"

namespace velmora {

int RunProgram(Machine& machine, const std::string& dir) {
  Shell shell(machine);
  DataFiles files;
  PickList list;
  ListContext ctx{shell, machine.heap, files, list};
  try {
    OpenDataFiles(files, machine.process, dir);
    // A Ctrl-C ends the program in the middle of a long index scan too.
    files.whileScanning = [&shell] { shell.keys.CheckBreak(); };
    ApplyMonochromeRule(shell);
    // Output goes straight to the text screen already; the pick list starts empty.
    SetCursorVisible(shell, false);
    OpenScreen(shell);
    RunBrowser(ctx);
    ShutDown(shell);
  } catch (const ProcessEnd& end) {
    return end.code;
  } catch (...) {
    // Memory that ran out: the exit hooks act on what is made here, so they
    // run before it goes.
    machine.process.RunExitHooks();
    throw;
  }
}

std::string CatalogueProblem(const std::string& dir) {
  std::string reason;
  const std::string part = FindUnreadablePart(dir, reason);
  if (part.empty()) return {};
  return "cannot read '" + PrintableName(part) + "': " + reason;
}

}  // namespace velmora
