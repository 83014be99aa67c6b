// The bar's labels stand in this file, which the font subset is cut from: every character
// the bar shows must appear here.
#include "key_bar_table.h"

namespace zukei {
namespace {

using enum KeyBarGroup;
using enum KeyBarAction;
using enum KeyBarShows;

// A row's index is the button's identity, so the teaching rows must stay last: the shorter bar is
// a prefix of this table. A bare {} only fills the detail column so that a row can name what it
// shows or its question.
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
    {"", "開く", "Ctrl+O", Board, -1, Open},
    {"", "保存", "Ctrl+S", Board, -1, Save},
    // The teaching window's: only these follow.
    {"", "配信", "F5", Class, -1, Broadcast, {}, Room},
    {"", "提出", "F6", Class, -1, HandIns, {}, HandInCount},
};

// Counts the Class rows at compile time, each comparison adding 0 or 1.
constexpr size_t teachingRows() {
  size_t rows = 0;
  for (const KeyBarButton& button : kButtons) rows += button.group == Class;
  return rows;
}
// With 24 rows, 2 of them Class, the bar's own are rows 0 to 21.
constexpr size_t kOwnRows = std::size(kButtons) - teachingRows();
// Checks the rows on either side of the cut; a new own row added after 提出 would stop the build
// here.
static_assert(kButtons[kOwnRows - 1].group != Class && kButtons[kOwnRows].group == Class,
              "the teaching window's buttons stand last");

// Their small lines.
constexpr std::string_view kOpening = "接続中";
constexpr std::string_view kOpen = "配信中";
constexpr std::string_view kBoards = "件";
constexpr std::string_view kBack = "戻る";
constexpr std::string_view kBackKey = "Esc";

}  // namespace

// Both results view the same static array, so they stay valid and an index means the same button
// in either.
std::span<const KeyBarButton> keyBarButtons(bool teaching) {
  return std::span<const KeyBarButton>(kButtons).first(teaching ? std::size(kButtons) : kOwnRows);
}

// An empty key takes the first row with the label: 合同 alone gives 5, 合同 with "s" gives 6. The
// search covers the teaching rows too, so 配信 gives 22, past the end of the span without teaching.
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

// A state that no branch answers falls through to the bare key name, as for 配信 while the room is
// Alone ("F5").
std::string keyBarClassLine(const KeyBarButton& button, const KeyBarClass& panel) {
  const std::string key(button.keyName);
  using State = KeyBarClass::Room;
  // Room here is the KeyBarShows enumerator; the alias State reaches the class room's enum of the
  // same name.
  if (button.shows == Room) {
    if (panel.room == State::Opening) return std::string(kOpening) + " " + key;
    if (panel.room == State::Open) return std::string(kOpen) + " " + key;
  } else if (button.shows == HandInCount) {
    // Tested before the room's state, so a list on show gives the way back rather than the count.
    if (panel.boardsShown) return std::string(kBack) + " " + std::string(kBackKey);
    if (panel.room == State::Open)
      return std::to_string(panel.handIns) + " " + std::string(kBoards) + " " + key;
  }
  return key;
}

// Measures by building a sample line. Opening and Open have words of equal width, so either
// serves; a two-digit count, "88 件 F6", takes 8 half-width cells, as many as "戻る Esc".
std::string keyBarWidestClassLine(const KeyBarButton& button) {
  if (button.shows == Room) return keyBarClassLine(button, {.room = KeyBarClass::Room::Opening});
  if (button.shows == HandInCount)
    return keyBarClassLine(button, {.room = KeyBarClass::Room::Open, .handIns = 88});
  return std::string(button.keyName);
}

std::string_view keyBarNotSavedMessage() { return "保存できませんでした："; }
std::string_view keyBarDropToOpenMessage() {
  return "開くには、保存した PNG かキースクリプトをここにドロップします";
}

}  // namespace zukei
