// The bar's labels stand in this file, which the font subset is cut from: every character
// the bar shows must appear here.
#include "key_bar_table.h"

namespace zukei {
namespace {

using enum KeyBarGroup;
using enum KeyBarAction;
using enum KeyBarShows;

constexpr KeyBarButton kButtons[] = {
    {"\x1d", "◀", "←", Turn, -1, RepeatingKey},
    {"\x1c", "▶", "→", Turn, -1, RepeatingKey},
    {"\x1e", "▲", "↑", TurnCopy, -1, RepeatingKey},
    {"\x1f", "▼", "↓", TurnCopy, -1, RepeatingKey},
    {"d", "線分", "d", Show, -1, Key, "ＣＥ・ＢＤ", Segments},
    {"a", "合同", "a", Show, kCaeOverlayColour, Key, "△ＣＡＥ", CaeOverlay},
    {"s", "合同", "s", Show, kBadOverlayColour, Key, "△ＢＡＤ", BadOverlay},
    {"3", "ヒント", "3", Show, -1, Key},
    {"4", "色", "4", Pen, -1, Key, {}, PenColour},
    {"5", "大", "5", Pen, -1, Key, {}, PenSize},
    {"6", "小", "6", Pen, -1, Key, {}, PenSize},
    {"+", "＋", "+", Step, -1, RepeatingKey, "正方形へ"},
    {"-", "－", "-", Step, -1, RepeatingKey, "戻る"},
    {"", "戻す", "Ctrl+Z", Record, -1, Undo},
    {"", "進む", "Ctrl+Y", Record, -1, Redo},
    {"", "前へ", "PgUp", Play, -1, PreviousStep},
    {"", "次へ", "PgDn", Play, -1, NextStep, {}, StepPosition},
    {"9", "やり直し", "9", Run, -1, ConfirmedKey, {}, Nothing, "もう一度\nでやり直し",
     "もう一度押すと、はじめからやり直します"},
    {"1", "終了", "1", Run, -1, ConfirmedKey, {}, Nothing, "もう一度\nで終了",
     "もう一度押すと終了します"},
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

std::string_view keyBarNotHereMessage() { return "ここでは使えません"; }
std::string_view keyBarSavedMessage() { return "保存しました："; }
std::string keyBarStepPosition(const KeyBarSteps& steps) {
  return std::to_string(steps.played) + " / " + std::to_string(steps.count);
}
std::string keyBarStepMessage(bool next, size_t played, size_t count) {
  return std::string(next ? "次へ " : "前へ ") + keyBarStepPosition({played, count});
}

std::string_view keyBarNotSavedMessage() { return "保存できませんでした："; }

}  // namespace zukei
