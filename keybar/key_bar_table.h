// The key bar's buttons: every key of the lesson, and two that only the bar has, in the order
// and groups the bar shows them; last, 配信 and 提出, which stand on the bar only in a
// teaching window (one with a class panel over its picture). One table feeds every console;
// a new key is one new row.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace zukei {

// Buttons of one group stand together; a gap sets the groups apart.
enum class KeyBarGroup { Turn, TurnCopy, Show, Pen, Step, Record, Play, Run, Board, Class };

enum class KeyBarAction {
  Key,           // sends its key once per press
  RepeatingKey,  // sends its key, and again while held, like a held key
  ConfirmedKey,  // the first press asks (its question); a second one sends the key
  FullScreen,    // full screen on and off
  Save,          // the board as a PNG
  Undo,          // takes the lesson's last action back (the record's undo)
  Redo,          // puts back what the last undo took
  PreviousStep,  // a prepared lesson being played: back one step (前へ)
  NextStep,      // ... and its next step played (次へ)
  Open,          // a saved board or a key script, chosen where the platform can choose one
  Broadcast,     // the class panel's 配信: opens the room, then shows and hides its code
  HandIns,       // ... its 提出: the list of boards handed in; while it or 注目 is shown, back
};

// What of the lesson's state a button shows on its face.
enum class KeyBarShows {
  Nothing,
  Segments,    // lit while CE and BD are shown
  CaeOverlay,  // lit while triangle CAE's overlay is shown
  BadOverlay,  // lit while triangle BAD's overlay is shown
  PenColour,   // a swatch of the pen's colour
  PenSize,     // a dot of the pen's size, in its colour
  StepPosition,  // where a prepared lesson being played stands ("3 / 12"), as its small line
  Room,          // the class room: its small line says it opens or is open, lit with the code
  HandInCount,   // the boards handed in, counted on its small line; lit with the list or 注目
};

struct KeyBarButton {
  std::string_view key;      // what the keyboard sends for it; empty for the bar's own
  std::string_view label;    // the button's text
  std::string_view keyName;  // the key, printed small under the label
  KeyBarGroup group;
  int colourMark;            // palette colour of the overlay the key shows; -1: none
  KeyBarAction action;
  std::string_view detail = {};  // what it acts on or where it leads, small beside the key
  KeyBarShows shows = KeyBarShows::Nothing;
  // ConfirmedKey: what the button shows until its second press (a line break splits it),
  // and the sentence on the picture meanwhile.
  std::string_view question = {};
  std::string_view questionMessage = {};
};


// The overlay colours of the two congruent triangles, as the lesson draws them: "a" shows
// triangle CAE, "s" triangle BAD.
inline constexpr int kCaeOverlayColour = 13;
inline constexpr int kBadOverlayColour = 11;

// The bar's buttons; with teaching, 配信 and 提出 after them (a button's row is the same in
// both).
std::span<const KeyBarButton> keyBarButtons(bool teaching = false);

// The row of the button with this label (and, where two share it, this key), among all the
// rows; -1 if none.
int keyBarButtonIndex(std::string_view label, std::string_view key = {});

// A prepared lesson being played: the steps played, of how many (count 0: none is played).
struct KeyBarSteps {
  size_t played = 0;
  size_t count = 0;

  bool operator==(const KeyBarSteps&) const = default;
};
// Where it stands, as the bar shows it under 次へ ("3 / 12").
std::string keyBarStepPosition(const KeyBarSteps& steps);

// A teaching window's class panel, as 配信 and 提出 show it.
struct KeyBarClass {
  enum class Room { Alone, Opening, Open } room = Room::Alone;
  size_t handIns = 0;        // boards handed in
  bool codeShown = false;    // the join code lies over the picture: 配信 lit
  bool boardsShown = false;  // the list or a board under 注目: 提出 lit, and a press goes back

  bool operator==(const KeyBarClass&) const = default;
};
// The small line of a Room or HandInCount button for the panel as it stands ("配信中 F5",
// "3 件 F6", "戻る Esc"), and the widest one it can show, for its room on the bar.
std::string keyBarClassLine(const KeyBarButton& button, const KeyBarClass& panel);
std::string keyBarWidestClassLine(const KeyBarButton& button);

// The short messages the output shows over the picture for the bar.
std::string_view keyBarNotHereMessage();    // a tap on a button whose key is not read now
std::string_view keyBarSavedMessage();      // the board was saved; the file's name follows
std::string_view keyBarNotSavedMessage();   // it could not be; the reason follows
std::string_view keyBarDropToOpenMessage(); // 開く where no file can be chosen (the window)
// Playing a prepared lesson: where it stands after 次へ or 前へ ("次へ 3 / 12").
std::string keyBarStepMessage(bool next, size_t played, size_t count);

}  // namespace zukei
