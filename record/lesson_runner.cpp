#include "lesson_runner.h"

#include <iterator>

namespace zukei {
namespace {

// The sections in the order of the Section enum.
Section (Lesson::*const kSections[])() = {
    &Lesson::startUp,         &Lesson::problem1Start,   &Lesson::problem1Loop,
    &Lesson::problem1Redraw,  &Lesson::transitionEntry, &Lesson::transitionLoop,
    &Lesson::problem2Start,   &Lesson::problem2Loop,    &Lesson::problem2Redraw,
};
static_assert(std::size(kSections) == size_t(Section::End));

// The lesson at a section it has just entered, until its first statement is done.
class SectionPlace : public LessonPlace {
 public:
  SectionPlace(const Lesson& lesson, const RecordingConsole& recording)
      : lesson_(lesson), recording_(recording) {}

  void enter(Section section) {
    section_ = section;
    checks_ = recording_.checks();
  }

  std::optional<LessonPoint> here() const override {
    if (recording_.checks() != checks_) return std::nullopt;
    return LessonPoint{lesson_, section_};
  }
  const LessonState& state() const override { return lesson_; }

 private:
  const Lesson& lesson_;
  const RecordingConsole& recording_;
  Section section_ = Section::StartUp;
  uint64_t checks_ = 0;
};

// The place is the recording console's only while this run lasts.
class PlaceTold {
 public:
  PlaceTold(RecordingConsole& recording, const LessonPlace& place) : recording_(recording) {
    recording_.setPlace(&place);
  }
  ~PlaceTold() { recording_.setPlace(nullptr); }
  PlaceTold(const PlaceTold&) = delete;
  PlaceTold& operator=(const PlaceTold&) = delete;

 private:
  RecordingConsole& recording_;
};

}  // namespace

int runLessonResumable(Console& top, RecordingConsole& recording) {
  Lesson lesson(top);
  Section section = Section::StartUp;
  if (const LessonPoint* from = recording.resumePoint()) {
    static_cast<LessonState&>(lesson) = from->state;
    section = from->section;
    recording.resumed(describeModule(lesson));
  }
  SectionPlace place(lesson, recording);
  const PlaceTold told(recording, place);
  while (section != Section::End) {
    place.enter(section);
    section = (lesson.*kSections[size_t(section)])();
  }
  return 0;  // the runtime's exit code after PsEND, as the lesson's own run gives
}

}  // namespace zukei
