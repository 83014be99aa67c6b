#include "lesson_view.h"

#include <cmath>
#include <string_view>

namespace zukei {
namespace {

struct SectionRange {
  int32_t first, last;
  InputSection section;
};

// The lesson's statement numbers, section by section, and the loop each one leads into.
constexpr SectionRange kRanges[] = {
    {1, 12, InputSection::Problem1},      // start-up
    {13, 54, InputSection::Problem1},     // problem 1 start
    {55, 88, InputSection::Problem1},     // problem 1 loop
    {89, 119, InputSection::Problem1},    // problem 1 redraw
    {121, 134, InputSection::Problem1},   // CAE turned copy (problem 1 redraw)
    {137, 143, InputSection::Transition}, // transition entry
    {145, 204, InputSection::Transition}, // transition loop
    {206, 259, InputSection::None},       // problem 2 start and its pause
    {260, 288, InputSection::Problem2},   // problem 2 loop
    {290, 322, InputSection::Problem2},   // problem 2 redraw
    {324, 337, InputSection::Problem2},   // square turned copy (problem 2 redraw)
    {344, 350, InputSection::None},       // third vertex (problem 2 start)
    // 340-342 (clear the figure area) and 352-355 (the pen's circle) serve several sections.
};

// A toggle holds 0 or 1; anything but 1 is off.
bool on(const float* place) { return place && *place == 1.0f; }

}  // namespace

InputSection inputSectionOf(int32_t statement, InputSection before) {
  for (const SectionRange& range : kRanges)
    if (statement >= range.first && statement <= range.last) return range.section;
  return before;
}

void LessonView::registerModule(const ModuleDescription& module) {
  // A real's place holds the single-precision float it stores (the lesson's Real is a
  // standard-layout wrapper of one float).
  const auto realAt = [&](std::string_view name) -> const float* {
    for (const ModuleVariable& variable : module.variables)
      if (variable.type == ModuleVariable::Type::Real && variable.name == name)
        return static_cast<const float*>(variable.place);
    return nullptr;
  };
  segments_ = realAt("DD");
  caeOverlay_ = realAt("AA");
  badOverlay_ = realAt("SS");
  penStep_ = realAt("IROIRO");
  penRadius_ = realAt("HANKEI");
}

void LessonView::statement(int32_t number) {
  if (ended_) return;
  now_.section = inputSectionOf(number, now_.section);
  now_.segments = on(segments_);
  now_.caeOverlay = on(caeOverlay_);
  now_.badOverlay = on(badOverlay_);
  if (penStep_) {
    // The colour step runs 1 to 7; the loop wraps an 8 to 1 just after the key.
    int step = int(std::lround(*penStep_));
    if (step < 1 || step > 7) step = 1;
    now_.penColour = step * 2 + 1;
  }
  if (penRadius_) now_.penRadius = int(std::lround(*penRadius_));
}

void LessonView::end() {
  ended_ = true;
  now_.section = InputSection::None;
}

}  // namespace zukei
