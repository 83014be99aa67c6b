// The program's name as the window's title bar, the web page's tab and the fatal-error box
// show it.
#pragma once

namespace zukei {

constexpr const char* kWindowTitle = "図形の証明 — zukei";

}  // namespace zukei
