// The output half of every real console: maps the console's drawing and text operations
// onto the shared screen model, and keeps what the fatal-error report needs (the module's
// name and the last statement number). Input operations are left to each console.
#pragma once

#include <cstdint>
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
  bool ended() const { return ended_; }
  // The radius of the last circle drawn, in world units: the lesson draws circles only with
  // its pen, so the input consoles space a stroke's positions by it. Before any circle, 1,
  // the smallest pen.
  double lastCircleRadius() const { return lastCircleRadius_; }
  // The lesson's section and the values the key bar shows, from what the lesson reports.
  const LessonView& lessonView() const { return lessonView_; }

  ZUKEI_OUTPUT_OPERATIONS(ZUKEI_OVERRIDE_OPERATION)
  ZUKEI_SERVICE_OPERATIONS(ZUKEI_OVERRIDE_OPERATION)  // PbCheckTrapMsg does nothing here

 private:
  Screen screen_;
  std::string moduleName_;
  uint32_t statement_ = 0;
  int textColour_ = 7;
  int column_ = 0;
  int row_ = 0;
  bool cursorVisible_ = true;
  std::string operand_;  // the text handed over by PbFldConst
  bool ended_ = false;
  double lastCircleRadius_ = 1;
  LessonView lessonView_;
};

}  // namespace zukei
