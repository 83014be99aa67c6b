// Where the lesson's picture and the key bar sit on an output of some size: the bar takes the
// side the output has to spare (a column at the right of a wide output, a row below a tall
// one), never lies over the picture, and the picture shrinks only as far as the bar needs.
// Every console lays its output out with this, so they all show the same pixels.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "picture_place.h"

namespace zukei {

enum class KeyBarVisibility {
  Absent,  // never shown: the output is the picture alone, as without a bar
  Shown,
  Hidden,  // put away: only its handle is left, to bring it back
};

enum class KeyBarSide { Right, Bottom, Left };

// Where the bar is to go: the side that costs the picture least, or an edge chosen (by the
// teacher, or for a large touch display, whose top is out of a pupil's reach).
enum class KeyBarPlace { Auto, Left, Right, Bottom };

// The place a bar takes unless one was chosen: along the bottom on a touch output at least
// kLargeTouchWidth CSS pixels wide, else the side that costs the picture least.
inline constexpr double kLargeTouchWidth = 1920;
KeyBarPlace defaultKeyBarPlace(bool touch, int width, double density);

// The place's name as settings keep it ("left", "right", "bottom", "auto"), and back; an
// unknown name gives Auto.
std::string_view keyBarPlaceName(KeyBarPlace place);
KeyBarPlace keyBarPlaceNamed(std::string_view name);

// Sizes of the bar in bar units. A bar unit is one CSS pixel on an output up to 900 CSS
// pixels on its short side, and grows with larger outputs up to 1.5, so that buttons on a
// large classroom display grow with it; on an output too small for the bar it shrinks.
struct KeyBarMetrics {
  static constexpr double kTarget = 48;         // least width and height of a button
  static constexpr double kLabelEm = 18;        // a full-width character of a label
  static constexpr double kSymbolEm = 24;       // ... of a label of one character
  static constexpr double kKeyNameEm = 12;      // ... of the key printed under it
  static constexpr double kConfirmEm = 14;      // ... of the confirming question
  static constexpr double kIndicatorEm = 0.8;   // room beside a label for the pen's swatch, in its ems
  static constexpr double kButtonPadding = 6;   // between a button's text and its sides
  static constexpr double kGap = 4;             // between the buttons of a group
  static constexpr double kGroupGap = 12;       // between groups
  static constexpr double kEdge = 6;            // between the bar's buttons and its edges
  static constexpr double kShortSideForUnit = 900;  // CSS pixels where the unit starts to grow
  static constexpr double kLargestUnit = 1.5;
  static constexpr double kSmallestUnit = 0.25;
};

// The em of a button's label: a label of one character (a symbol, a single kanji) is drawn
// larger than words are.
double keyBarLabelEm(std::string_view label);

struct KeyBarButton;
// The small line under a button's label: what it acts on or where it leads, and its key.
std::string keyBarSmallLine(const KeyBarButton& button);
// Whether the button shows the pen (a swatch of its colour, a dot of its size) by its label.
bool keyBarHasIndicator(const KeyBarButton& button);

struct FrameLayout {
  int width = 0;   // the output, in device pixels
  int height = 0;
  double density = 1;  // device pixels per CSS pixel
  KeyBarVisibility visibility = KeyBarVisibility::Absent;
  Viewport picture;
  KeyBarSide side = KeyBarSide::Right;
  double unit = 1;  // device pixels per bar unit
  PixelRect bar;     // the bar's panel, holding its handle and buttons; empty when absent
  PixelRect handle;  // hides and shows the bar; empty when absent
  std::vector<PixelRect> buttons;  // one per row of keyBarButtons(teaching); empty unless shown

  bool operator==(const FrameLayout&) const = default;
};

// The layout of an output of width x height device pixels with density device pixels per
// CSS pixel. An absent bar leaves the picture as fitPicture places it. teaching: the bar of
// a teaching window, with 配信 and 提出 (keyBarButtons(true)).
FrameLayout layoutFrame(int width, int height, double density, KeyBarVisibility visibility,
                        KeyBarPlace place = KeyBarPlace::Auto, bool teaching = false);

// The edge a bar's handle dragged to (x, y) and let go there goes to: the nearest of the
// left, right and bottom edges.
KeyBarPlace keyBarPlaceAt(const FrameLayout& layout, double x, double y);

// The smallest output that shows the picture at exactly this scale, at its top-left corner,
// with the bar in a column at its right: what a headless run shows without a size of its own.
FrameLayout layoutFrameAtScale(double scale, double density, KeyBarVisibility visibility,
                               bool teaching = false);

// What lies under a point of the output.
struct FrameTarget {
  enum class Kind {
    Picture,  // the picture, or the black around it: the pen's
    Button,
    Handle,
    Bar,      // the bar's panel between buttons: nobody's
  };
  Kind kind = Kind::Picture;
  int button = -1;  // Button: its row in keyBarButtons()
};

FrameTarget hitTest(const FrameLayout& layout, double x, double y);

}  // namespace zukei
