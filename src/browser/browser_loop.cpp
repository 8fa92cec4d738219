// The key loop of the browser (placeholder until the lists arrive: returns at once).
#include "browser/browser.h"

namespace velmora {

void RunBrowser(ListContext&) {}

}  // namespace velmora
