// The lesson in a web page: runs it on the browser console and, when key "1" ends it,
// replaces the picture with the end-of-run page. A fault aborts the module, and page.js
// shows the fatal-error text that zukei_fatal_text() gives.
#include <emscripten.h>

#include <string>

#include "browser_console.h"
#include "browser_page.h"
#include "fatal_error.h"
#include "program_title.h"
#include "run_guard.h"
#include "lesson.h"

namespace {

zukei::BrowserConsole* runningConsole = nullptr;

}  // namespace

EM_JS(void, zukei_page_set_title, (const char* title), { document.title = UTF8ToString(title); });

extern "C" EMSCRIPTEN_KEEPALIVE const char* zukei_fatal_text() {
  static std::string text;
  text = runningConsole != nullptr ? runningConsole->fatalErrorText()
                                   : zukei::fatalErrorText(zukei::kModuleName, 0);
  return text.c_str();
}

int main() {
  zukei_page_set_title(zukei::kWindowTitle);
  static zukei::BrowserPage page;
  static zukei::BrowserConsole console(page);
  runningConsole = &console;
  // A fault aborts the module (the web build catches no exceptions); page.js reports it.
  const int status = zukei::runGuarded([] { return zukei::runLesson(console); },
                                       [](const char*) {});
  console.present();
  page.showEnded(status);
  return status;
}
