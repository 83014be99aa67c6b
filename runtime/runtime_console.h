// The console every front end runs the lesson on: the drawing console's picture, with the
// input operations, the statement check, the key bar, the pen and the presentation of
// frames written once, over a Platform that brings the events and shows the frames.
//
// - Input: every event goes into one InputQueue; each pass of the lesson's polling loop
//   takes one key or pointer state, with the pen's path between two positions reported
//   with the left button held.
// - Pointers: a press, its moves and its lift go to the key bar when they are the bar's,
//   else to the pen; a bar button's key joins the queue like a typed one.
// - Frames: a frame goes out when the picture or the bar changed, or the output was laid
//   out anew, at the input operations (never in the middle of a statement, where the
//   picture may be half drawn) and at most once per platform frame interval.
// - A prepared lesson being played (step_player.h): the bar shows where it stands, and each
//   step's passes come at a pace the class can follow: a key after the step's first one a
//   held key's repeat interval after the pass before (so consecutive turns turn the figure
//   as a held key does), the pen at kPlayedPenSpeed along its path. The record keeps no
//   clock, only the passes, so a stroke cannot be drawn at the speed of the hand that made
//   it; this is a steady hand's. Whatever the teacher does meanwhile (a key, a press, 次へ
//   or 前へ) has the rest of the step given at once, and is then taken as it came.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "drawing_console.h"
#include "input_queue.h"
#include "placed_key_bar.h"
#include "frame_composer.h"
#include "picture_overlay.h"
#include "platform.h"
#include "presentation.h"
#include "step_player.h"

namespace zukei {

class RuntimeConsole : public DrawingConsole, public StepPlayer {
 public:
  // How fast a step being played draws the pen: lesson units per millisecond.
  static constexpr double kPlayedPenSpeed = 0.3;

  RuntimeConsole(Platform& platform, KeyBarVisibility keyBar);

  ZUKEI_INPUT_OPERATIONS(ZUKEI_OVERRIDE_OPERATION)
  void PbCheckTrapMsg() override;

  // Shows what is due now, whatever the frame interval (the end of a run).
  void presentNow();
  // The whole output as it stands: the picture at its place, the bar, black around.
  void composeOutput(Image& out);

  // Whether the record's commands (undo, redo, step, a dropped board) go to the lesson's
  // input: only a console under a RecordingConsole takes them; without one they are
  // dropped, as keys nothing reads.
  void takeRecordCommands(bool take) {
    recordCommands_ = take;
    bar_.setRecordKept(take);
  }
  // Whether the bar's 戻す and 進む are lit where the record's commands are taken: a page
  // that follows a class board takes them from the board, not from its own bar.
  void showRecordButtons(bool shown) { bar_.setRecordKept(shown && recordCommands_); }

  // Playing a prepared lesson: the bar's 前へ and 次へ, and where it stands under 次へ. A
  // message over the picture says it too after a press where the bar is not shown, and
  // where the press changed nothing (at either end); else the picture, which the class
  // watches, stays clear.
  void showSteps(size_t played, size_t count, const RecordCommand* pressed) override;
  void startStep() override;
  bool pace(bool key, double penDistance) override;

  // A line for the teacher (where a board could not be opened), shown for a while.
  void showMessage(const std::string& message);

  // What 保存 puts into the picture beside the board: the lesson's record as it stands.
  void setRecordText(std::function<std::string()> recordText) {
    recordText_ = std::move(recordText);
  }

  // A panel over the picture (a class room's), or none; it outlives the run. With one, the
  // bar has its 配信 and 提出 too.
  void setOverlay(PictureOverlay* overlay) {
    overlay_ = overlay;
    followOverlay();
  }

  const FrameLayout& layout() const { return bar_.layout(); }
  const PlacedKeyBar& keyBar() const { return bar_; }

 private:
  // Takes every event that has come and brings the bar's timers up to now; true when
  // anything came (an event, a repeated key). Throws RunEnded{0} on Quit.
  bool pump();
  // Brings the bar's 配信 and 提出 up to the panel as it stands.
  void followOverlay();
  // Throws RecordWordMet when a command of the record comes next.
  void takeCommand();
  void handle(const PlatformEvent& event);
  void handlePointer(const PlatformEvent& event);
  void runBarCommands();
  // Lays the output out for its size as the platform reports it.
  void relayout();
  // Sleeps once until input comes or a timer is due, presenting a deferred frame when its
  // time comes.
  void waitForInput();
  bool frameDue() const;
  // Presents a due frame unless the last one went out less than a frame interval ago.
  void presentIfDue();
  void present();
  void saveBoard();
  void chooseBoard();

  Platform& platform_;
  InputQueue input_;
  PointerState pointer_;  // the pointer as the last event reported it
  PlacedKeyBar bar_;
  FrameComposer composer_;
  Presentation presentation_;
  OutputSize laidOutFor_;  // what the layout was made for
  bool laidOut_ = false;
  uint64_t shownBar_ = 0;     // bar_.revision() when last presented
  uint64_t shownLayout_ = 0;  // bar_.layoutRevision() when last presented
  double lastPresent_ = 0;
  std::string shownMessage_;  // the message over the picture when last presented
  bool placeKept_ = false;    // the bar's edge was chosen by the teacher, now or before
  const double checkInterval_;  // the platform's
  double lastCheck_;  // platform_.now() when PbCheckTrapMsg last let the platform run
  // What PfINKEY24 last left: the picture's revision, whether it gave a key, and whether it
  // was a pass let run before the frame (see PfINKEY24).
  uint64_t passRevision_ = 0;
  bool passTookKey_ = false;
  bool settlingPass_ = false;
  std::function<std::string()> recordText_;
  bool recordCommands_ = false;
  double stepDue_ = 0;         // when the pass of the step being played last paced was due
  bool stepKeyGiven_ = false;  // the step has given a key
  PictureOverlay* overlay_ = nullptr;
  uint64_t shownOverlay_ = 0;       // overlay_->revision() when last presented
  bool overlayShown_ = false;       // the last frame had something of the overlay's on it
  Image overlayImage_;
};

}  // namespace zukei
