// The key bar's buttons: every key of the lesson, and two that only the bar has, in the order
// and groups the bar shows them. One table feeds every console; a new key is one new row.
#pragma once

#include <span>
#include <string_view>

namespace zukei {

// Buttons of one group stand together; a gap sets the groups apart.
enum class KeyBarGroup { Turn, TurnCopy, Show, Pen, Step, Run, Board };

enum class KeyBarAction {
  Key,           // sends its key once per press
  RepeatingKey,  // sends its key, and again while held, like a held key
  ConfirmedKey,  // the first press asks (keyBarConfirmLabel()); a second one sends the key
  FullScreen,    // full screen on and off
  Save,          // the board as a PNG
};

struct KeyBarButton {
  std::string_view key;      // what the keyboard sends for it; empty for the bar's own
  std::string_view label;    // the button's text
  std::string_view keyName;  // the key, printed small under the label
  KeyBarGroup group;
  int colourMark;            // palette colour of the overlay the key shows; -1: none
  KeyBarAction action;
};


// The overlay colours of the two congruent triangles, as the lesson draws them: "a" shows
// triangle CAE, "s" triangle BAD.
inline constexpr int kCaeOverlayColour = 13;
inline constexpr int kBadOverlayColour = 11;

std::span<const KeyBarButton> keyBarButtons();

// The row of the button with this label (and, where two share it, this key); -1 if none.
int keyBarButtonIndex(std::string_view label, std::string_view key = {});

// What a ConfirmedKey button shows until its second press; a line break splits it.
std::string_view keyBarConfirmLabel();

}  // namespace zukei
