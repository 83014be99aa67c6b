#include "key_bar_live.h"

#include <string_view>

namespace zukei {
namespace {

struct SectionKeys {
  InputSection section;
  std::string_view keys;  // the one-character keys the section tests, the arrows as 28 to 31
  bool pen;               // whether it reads the mouse
};

// What each loop reads: the first problem's turns, toggles, hint, pen keys, the run keys and
// "+" into the transition; the transition's steps and its copy's turn (any other key only
// draws the same step again); the second problem's turns, pen keys, its way back and the
// run keys. The second problem's start, with its pause, reads nothing.
constexpr SectionKeys kSections[] = {
    {InputSection::Problem1, "\x1d\x1c\x1e\x1f" "das3456" "91+", true},
    {InputSection::Transition, "+-\x1e\x1f", false},
    {InputSection::Problem2, "\x1d\x1c\x1e\x1f" "456" "-91", true},
};

const SectionKeys* keysOf(InputSection section) {
  for (const SectionKeys& row : kSections)
    if (row.section == section) return &row;
  return nullptr;
}

}  // namespace

bool keyBarButtonLive(const KeyBarButton& button, InputSection section, bool recordKept,
                      const KeyBarSteps& steps) {
  // Opening a board replays a record, as undo does.
  if (button.action == KeyBarAction::Undo || button.action == KeyBarAction::Redo ||
      button.action == KeyBarAction::Open)
    return recordKept;
  if (button.action == KeyBarAction::PreviousStep) return recordKept && steps.played > 0;
  if (button.action == KeyBarAction::NextStep) return recordKept && steps.played < steps.count;
  if (button.key.empty()) return true;
  const SectionKeys* row = keysOf(section);
  return row && button.key.size() == 1 && row->keys.find(button.key[0]) != std::string_view::npos;
}

bool penLive(InputSection section) {
  const SectionKeys* row = keysOf(section);
  return row && row->pen;
}

}  // namespace zukei
