// Which of the bar's buttons do something at a moment: those whose key the lesson reads in
// the section it is in; 戻す and 進む wherever the lesson's record is kept (recordKept);
// 前へ and 次へ while a prepared lesson is played, where there is a step to go back or on
// to; and the bar's own others (full screen, saving, and a teaching window's 配信 and
// 提出), which are always live.
#pragma once

#include "key_bar_table.h"
#include "lesson_view.h"

namespace zukei {

bool keyBarButtonLive(const KeyBarButton& button, InputSection section, bool recordKept,
                      const KeyBarSteps& steps = {});

// Whether the pen draws: only the polling loops read the mouse.
bool penLive(InputSection section);

}  // namespace zukei
