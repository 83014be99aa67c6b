// Which of the bar's buttons do something at a moment: those whose key the lesson reads in
// the section it is in, and the bar's own (full screen, saving), which are always live.
#pragma once

#include "key_bar_table.h"
#include "lesson_view.h"

namespace zukei {

bool keyBarButtonLive(const KeyBarButton& button, InputSection section);

// Whether the pen draws: only the polling loops read the mouse.
bool penLive(InputSection section);

}  // namespace zukei
