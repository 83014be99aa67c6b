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
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "drawing_console.h"
#include "input_queue.h"
#include "placed_key_bar.h"
#include "frame_composer.h"
#include "platform.h"
#include "presentation.h"

namespace zukei {

class RuntimeConsole : public DrawingConsole {
 public:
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

  // A line for the teacher (where a board could not be opened), shown for a while.
  void showMessage(const std::string& message);

  // What 保存 puts into the picture beside the board: the lesson's record as it stands.
  void setRecordText(std::function<std::string()> recordText) {
    recordText_ = std::move(recordText);
  }

  const FrameLayout& layout() const { return bar_.layout(); }
  const PlacedKeyBar& keyBar() const { return bar_; }

 private:
  // Takes every event that has come and brings the bar's timers up to now; true when
  // anything came (an event, a repeated key). Throws RunEnded{0} on Quit.
  bool pump();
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
};

}  // namespace zukei
