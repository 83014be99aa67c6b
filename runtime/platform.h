// What a front end gives the runtime: its events, normalised; a wait for the next one or a
// time; its clock; its output's size; and the means to put a frame on the output, switch
// full screen and keep an image. The window, the browser and a headless run each implement
// it; everything a console decides (queueing, the key bar, the pen, when to present) is the
// runtime's.
#pragma once

#include <cstdint>
#include <limits>
#include <string>

#include "key_bar_layout.h"
#include "record_command.h"
#include "screen.h"

namespace zukei {

// Keys of a panel over the picture (a class room's): 配信, 提出, 閉じる / back, 注目.
enum class PanelKey { Broadcast, HandIns, Close, Choose };

struct PlatformEvent {
  enum class Kind {
    Key,           // text: one of the lesson's keys (an arrow's text, a folded character)
    Text,          // text: typed text, folded into the lesson's keys by the runtime
    Pointer,       // a press, move or lift of the pointer
    Idle,          // a pass that brings nothing new (a key script's "none")
    Record,        // command: undo, redo, step, or open the board at text (a dropped file)
    ToggleKeyBar,  // F2
    FullScreen,    // F11, Alt+Enter
    Save,          // Ctrl+S
    ChooseBoard,   // Ctrl+O: choose a board to open
    Resized,       // the output changed its size or density
    FocusLost,     // a press may end without its lift
    Quit,          // the close button or a quit request: the run ends with status 0
    Panel,         // panel: a key of the panel over the picture (none without one)
  } kind = Kind::Key;
  std::string text;
  RecordCommand command = RecordCommand::Undo;  // Record
  PanelKey panel = PanelKey::Close;              // Panel
  // Key, Text: a held key's repeat, dropped while a key waits for the lesson, so that a held
  // key goes only as fast as the lesson answers and stops when let go.
  bool repeat = false;

  // Pointer: what changed, for which button, and the buttons held after it.
  enum class Change { Move, Press, Lift } change = Change::Move;
  enum class Button { Left, Right } button = Button::Left;
  bool left = false;   // the left button, a finger or a pen
  bool right = false;
  bool touch = false;  // a finger, not a mouse or a pen
  // Where the pointer is: in the output's device pixels, as fractions of the output's width
  // and height (a page whose canvas is scaled by its style), in the lesson's own units (a
  // key script names them), or where it was.
  enum class Place { Pixels, Fraction, Units, Kept } place = Place::Pixels;
  double x = 0;
  double y = 0;
  // A key script's mouse token: the pen's, never the bar's; a move keeps the buttons, a
  // press or a lift changes the left one.
  bool pen = false;
  // Whether the state is a pass of the lesson's loop of its own (every reported position
  // is); a key script's steps are not, and become current with the pass that follows.
  bool ownPass = true;
};

// The output's size: width x height device pixels at density device pixels to a CSS pixel;
// a width of 0 asks for an output made to show the picture at exactly `scale`.
struct OutputSize {
  int width = 0;
  int height = 0;
  double density = 1;
  double scale = 1;

  bool operator==(const OutputSize&) const = default;
};

// One frame to put on the output. The runtime decides what is due; the platform puts it
// there by its own means.
struct FrameUpdate {
  Screen& screen;  // brings a platform's own copy of the picture up to date (update())
  const FrameLayout& layout;
  bool whole;             // all of the output: it is new, was laid out anew or lost its contents
  bool picture;           // the picture changed (always with whole)
  const Image& bar;       // the bar's panel as it stands, its top-left pixel at layout.bar
  PixelRect barChange;     // the part of the panel to show again, in the output's pixels
  // A short message over the picture, drawn last, its top-left pixel at messagePlace; an
  // empty place when there is none. While one shows (and when one went) frames are whole.
  const Image& message;
  PixelRect messagePlace;
  // What a panel lays over the picture (picture_overlay.h), drawn before the message, its
  // top-left pixel at overlayPlace; an empty place when there is none. While one lies there
  // (and when one went) frames are whole.
  const Image& overlay;
  PixelRect overlayPlace;
};

class Platform {
 public:
  static constexpr double kNever = std::numeric_limits<double>::infinity();

  virtual ~Platform() = default;

  // Takes the next event that has come; false when none waits.
  virtual bool takeEvent(PlatformEvent& event) = 0;
  // Sleeps until an event has come or now() reaches until (kNever: only an event), or less.
  virtual void wait(double until) = 0;
  // Whether the events taken so far end in the middle of a pass of the lesson's loop (a key
  // script's steps that the next tokens finish): the runtime waits on for the rest.
  virtual bool midPass() const { return false; }
  // Milliseconds on a steady clock.
  virtual double now() = 0;
  virtual OutputSize outputSize() = 0;

  // Whether frames are shown while the lesson runs (a headless run shows only its end).
  virtual bool showsFrames() const { return true; }
  // The shortest time between two frames (a display refresh), in milliseconds.
  virtual double frameInterval() const { return 0; }
  virtual void present(const FrameUpdate& frame) = 0;
  // Before a frame that may draw the whole picture at the scale: a platform that draws it
  // elsewhere (a page's workers) may do so now, and sleep meanwhile.
  virtual void beforeFrame(Screen& /*screen*/, double /*scale*/) {}

  // Called between the lesson's statements, at most once per checkInterval() (which stays
  // the same for a platform): lets the platform stay live (hand the browser a moment, notice
  // a stop request). Gives whether events may have come to take.
  virtual double checkInterval() const { return 1; }
  virtual bool check() { return true; }

  virtual void toggleFullScreen() {}
  // Keeps the board as a picture (a file, a download), with its record (a key script) when
  // the lesson's record is kept, else an empty text.
  virtual void saveImage(const Image& board, const std::string& record) {
    (void)board;
    (void)record;
  }
  // Lets the teacher choose a board to open (a saved PNG or a key script), which comes back
  // later as a Record event (RecordCommand::Open); false where no file can be chosen, only
  // dropped.
  virtual bool chooseBoard() { return false; }
  // A message for the picture that came since the last call (where the board was saved),
  // or "".
  virtual std::string takeMessage() { return {}; }

  // Whether the output is a touch screen: a large one has the key bar along its bottom.
  virtual bool touchScreen() { return false; }
  // The edge the teacher chose for the key bar, as kept from an earlier run (Auto: none),
  // and a new choice to keep.
  virtual KeyBarPlace keptKeyBarPlace() { return KeyBarPlace::Auto; }
  virtual void keepKeyBarPlace(KeyBarPlace) {}

  // Each input the lesson took: a pass's key ("" for none) or the key a read waited for,
  // and the pointer as it stood then (in the lesson's units, left button): the lesson's
  // record, for a platform that keeps one (a page that sends its board to a class).
  virtual void inputTaken(const std::string& /*key*/, int32_t /*x*/, int32_t /*y*/,
                          bool /*left*/) {}
};

}  // namespace zukei
