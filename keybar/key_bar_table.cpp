// The bar's labels stand in this file, which the font subset is cut from: every character
// the bar shows must appear here.
#include "key_bar_table.h"

namespace zukei {
namespace {

using enum KeyBarGroup;
using enum KeyBarAction;

constexpr KeyBarButton kButtons[] = {
    {"\x1d", "◀", "←", Turn, -1, RepeatingKey},
    {"\x1c", "▶", "→", Turn, -1, RepeatingKey},
    {"\x1e", "▲", "↑", TurnCopy, -1, RepeatingKey},
    {"\x1f", "▼", "↓", TurnCopy, -1, RepeatingKey},
    {"d", "線分", "d", Show, -1, Key},
    {"a", "合同", "a", Show, kCaeOverlayColour, Key},
    {"s", "合同", "s", Show, kBadOverlayColour, Key},
    {"3", "ヒント", "3", Show, -1, Key},
    {"4", "色", "4", Pen, -1, Key},
    {"5", "大", "5", Pen, -1, Key},
    {"6", "小", "6", Pen, -1, Key},
    {"+", "＋", "+", Step, -1, RepeatingKey},
    {"-", "－", "-", Step, -1, RepeatingKey},
    {"9", "やり直し", "9", Run, -1, Key},
    {"1", "終了", "1", Run, -1, ConfirmedKey},
    {"", "全画面", "F11", Board, -1, FullScreen},
    {"", "保存", "Ctrl+S", Board, -1, Save},
};

}  // namespace

std::span<const KeyBarButton> keyBarButtons() { return kButtons; }

int keyBarButtonIndex(std::string_view label, std::string_view key) {
  for (size_t i = 0; i < std::size(kButtons); ++i)
    if (kButtons[i].label == label && (key.empty() || kButtons[i].key == key)) return int(i);
  return -1;
}

std::string_view keyBarConfirmLabel() { return "もう一度\nで終了"; }

}  // namespace zukei
