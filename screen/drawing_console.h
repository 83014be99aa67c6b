// The output half of every real console: maps the console's drawing and text operations
// onto the shared screen model, and keeps what the fatal-error report needs (the module's
// name and the last statement number). Input operations are left to each console.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "console.h"
#include "lesson_view.h"
#include "screen.h"

namespace zukei {

class DrawingConsole : public Console {
 public:
  Screen& screen() { return screen_; }
  const Screen& screen() const { return screen_; }

  // The fatal-error report's text for a fault at this point of the run.
  std::string fatalErrorText() const;
  bool ended() const { return state_.ended; }
  // The radius of the last circle drawn, in world units: the lesson draws circles only with
  // its pen, so the input consoles space a stroke's positions by it. Before any circle, 1,
  // the smallest pen.
  double lastCircleRadius() const { return state_.lastCircleRadius; }
  // The lesson's section and the values the key bar shows, from what the lesson reports.
  const LessonView& lessonView() const { return state_.lessonView; }
  // The lesson's variables have moved (a lesson run again from a snapshot holds them): they
  // are read from this module's places from now on.
  void watchModule(const ModuleDescription& module) { state_.lessonView.registerModule(module); }

  // Everything the console keeps of the lesson's output (the screen's planes, the text
  // colour and cursor, the module and statement, what it sees of the lesson), kept aside
  // to be put back later.
  struct Drawing;
  std::shared_ptr<const Drawing> drawing() const;
  void restore(const Drawing& drawing);

  ZUKEI_OUTPUT_OPERATIONS(ZUKEI_OVERRIDE_OPERATION)
  ZUKEI_SERVICE_OPERATIONS(ZUKEI_OVERRIDE_OPERATION)  // PbCheckTrapMsg does nothing here

 private:
  // What the console keeps beside the screen's planes.
  struct State {
    std::string moduleName;
    uint32_t statement = 0;
    int textColour = 7;
    int column = 0;
    int row = 0;
    bool cursorVisible = true;
    std::string operand;  // the text handed over by PbFldConst
    bool ended = false;
    double lastCircleRadius = 1;
    // Its places point into the lesson that registered them: a lesson run again from a
    // snapshot registers its own (see registerModule).
    LessonView lessonView;
  };

  Screen screen_;
  State state_;
};

struct DrawingConsole::Drawing {
  std::shared_ptr<const Screen::Content> screen;
  State state;
};

}  // namespace zukei
