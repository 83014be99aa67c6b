#include "runtime_console.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "key_bar_table.h"
#include "picture_place.h"
#include "typed_keys.h"

namespace zukei {
namespace {

// How long a panel's line (a class link's trouble) stays over the picture.
constexpr double kOverlayLineMs = 8000;

}  // namespace

RuntimeConsole::RuntimeConsole(Platform& platform, KeyBarVisibility keyBar)
    : platform_(platform),
      bar_(keyBar),
      checkInterval_(platform.checkInterval()),
      lastCheck_(platform.now()) {
  bar_.follow(&lessonView());
  const KeyBarPlace kept = platform_.keptKeyBarPlace();
  placeKept_ = kept != KeyBarPlace::Auto;
  bar_.setPlace(kept);
  relayout();
}

std::string RuntimeConsole::PfINKEY24(int32_t) {
  const bool came = pump();
  // The lesson's answer to a key may take two passes of its loop (the hint, and on the next
  // pass the help lines printed again in the hint's colour): after a pass that took a key
  // and changed the picture, one more pass runs before the frame goes out, so that a key
  // gives one frame. Only one, and only after a key: pen marks go out as they come.
  settlingPass_ = platform_.showsFrames() && passTookKey_ && !settlingPass_ &&
                  screen().revision() != passRevision_;
  if (!settlingPass_) {
    presentIfDue();
    // Nothing in the lesson changes without an event: with nothing waiting, sleep until one.
    if (input_.empty() && !came) waitForInput();
  }
  // A key script's steps wait for the pass that takes them.
  while (input_.empty() && platform_.midPass()) waitForInput();
  takeCommand();
  std::string key = input_.takePass(lastCircleRadius());
  const PointerState& pointer = input_.pointer();
  platform_.inputTaken(key, pointer.position.x, pointer.position.y, pointer.left);
  if (overlay_) overlay_->inputTaken(key, pointer.position.x, pointer.position.y, pointer.left);
  passRevision_ = screen().revision();
  passTookKey_ = !key.empty();
  return key;
}

std::string RuntimeConsole::PfINPUT241(int32_t, int32_t) {
  for (;;) {
    pump();
    presentIfDue();
    if (auto key = input_.takeKey()) {
      const PointerState& pointer = input_.pointer();
      platform_.inputTaken(*key, pointer.position.x, pointer.position.y, pointer.left);
      if (overlay_)
        overlay_->inputTaken(*key, pointer.position.x, pointer.position.y, pointer.left);
      return *key;
    }
    takeCommand();
    waitForInput();
  }
}

void RuntimeConsole::takeCommand() {
  if (auto command = input_.takeCommand()) throw std::move(*command);
}

int32_t RuntimeConsole::PfMOUSE1(int32_t, int32_t axis) { return input_.pointerWord(axis); }

int32_t RuntimeConsole::PfMOUSE2(int32_t, int32_t, int32_t button) {
  return input_.buttonWord(button);
}

void RuntimeConsole::PbCheckTrapMsg() {
  // Runs after every statement: only the clock, until the platform's interval has passed.
  // Takes what came but never presents: the picture may be half drawn.
  const double now = platform_.now();
  if (now - lastCheck_ < checkInterval_) return;
  lastCheck_ = now;
  if (platform_.check()) pump();
}

bool RuntimeConsole::pump() {
  bool came = false;
  PlatformEvent event;
  while (platform_.takeEvent(event)) {
    handle(event);
    came = true;
  }
  if (std::string message = platform_.takeMessage(); !message.empty())
    bar_.showMessage(std::move(message), platform_.now(), KeyBar::kSavedMessageMs);
  if (overlay_) {
    if (std::string line = overlay_->takeLine(); !line.empty())
      bar_.showMessage(std::move(line), platform_.now(), kOverlayLineMs);
  }
  followOverlay();
  // The bar's repeat, question and message, when one is due.
  const double now = platform_.now();
  if (now < bar_.nextDue()) return came;
  const bool waiting = input_.hasKey();
  bar_.tick(now, waiting);
  runBarCommands();
  return came || (!waiting && input_.hasKey());
}

void RuntimeConsole::handle(const PlatformEvent& event) {
  using Kind = PlatformEvent::Kind;
  if (event.repeat && input_.hasKey()) return;
  // While a panel holds the input (a list to choose from, another board shown), the lesson's
  // keys and pointer go to it and the lesson sees none of them.
  const bool held = overlay_ && overlay_->holdsInput();
  switch (event.kind) {
    case Kind::Key:
      if (held) overlay_->takeKey(event.text);
      else input_.pushKey(event.text);
      return;
    case Kind::Text:
      for (std::string& key : keysFromText(event.text.c_str())) {
        if (held) overlay_->takeKey(key);
        else input_.pushKey(std::move(key));
      }
      return;
    case Kind::Panel:
      if (overlay_) overlay_->takePanelKey(event.panel);
      return;
    case Kind::Pointer:
      handlePointer(event);
      return;
    case Kind::Idle:
      input_.pushIdlePass();
      return;
    case Kind::Record:
      if (recordCommands_) input_.pushCommand(event.command, event.text);
      return;
    case Kind::ToggleKeyBar:
      bar_.toggle();
      return;
    case Kind::FullScreen:
      platform_.toggleFullScreen();
      relayout();
      presentation_.invalidate();
      return;
    case Kind::Save:
      saveBoard();
      return;
    case Kind::ChooseBoard:
      chooseBoard();
      return;
    case Kind::Resized:
      relayout();
      presentation_.invalidate();
      return;
    case Kind::FocusLost:
      bar_.cancel();  // a finger lifted elsewhere must not leave a button repeating
      return;
    case Kind::Quit:
      input_.applyCarried();  // a key script's last steps, as far as it got
      throw RunEnded{0};
  }
}

void RuntimeConsole::handlePointer(const PlatformEvent& event) {
  using Change = PlatformEvent::Change;
  using Place = PlatformEvent::Place;
  const FrameLayout& layout = bar_.layout();
  double x = event.x;
  double y = event.y;
  if (event.place == Place::Fraction) {
    x *= layout.width;
    y *= layout.height;
  }
  if (overlay_ && !event.pen) {
    const bool press = event.change == Change::Press && event.button == PlatformEvent::Button::Left;
    if (press && overlay_->takePress(x, y)) return;
  }
  // The left button, a finger or a pen on the output: the bar's when it lands on the bar.
  if (!event.pen) {
    const double now = platform_.now();
    const bool left = event.button == PlatformEvent::Button::Left;
    bool mine = false;
    if (event.change == Change::Press && left) {
      followOverlay();  // 提出 goes back over what the panel shows now
      mine = bar_.press(x, y, now, event.touch);
      runBarCommands();
    } else if (event.change == Change::Lift && left) {
      mine = bar_.lift(now);
      if (bar_.takePlaceChosen()) {
        placeKept_ = true;
        platform_.keepKeyBarPlace(bar_.place());
      }
    } else if (event.change == Change::Move && event.place != Place::Kept) {
      mine = bar_.move(x, y, now);
    }
    if (mine) return;
  }
  if (overlay_ && overlay_->holdsInput()) return;
  switch (event.place) {
    case Place::Pixels:
    case Place::Fraction:
      pointer_.position = pointerUnits(layout.picture, x, y);
      break;
    case Place::Units:
      pointer_.position = {int32_t(x), int32_t(y)};
      break;
    case Place::Kept:
      break;
  }
  if (!event.pen) {
    pointer_.left = event.left;
    pointer_.right = event.right;
  } else if (event.change != Change::Move) {
    pointer_.left = event.change == Change::Press;
  }
  input_.pushPointer(pointer_, event.ownPass);
}

void RuntimeConsole::runBarCommands() {
  for (KeyBarCommand& command : bar_.takeCommands()) {
    switch (command.kind) {
      case KeyBarCommand::Kind::Key:
        // A panel that holds the input takes the bar's keys too: under 注目 they would
        // change a board out of sight.
        if (overlay_ && overlay_->holdsInput()) overlay_->takeKey(command.key);
        else input_.pushKey(std::move(command.key));
        break;
      case KeyBarCommand::Kind::FullScreen:
        platform_.toggleFullScreen();
        relayout();
        presentation_.invalidate();
        break;
      case KeyBarCommand::Kind::Save:
        saveBoard();
        break;
      case KeyBarCommand::Kind::Record:
        if (recordCommands_) input_.pushCommand(command.command);
        break;
      case KeyBarCommand::Kind::Open:
        chooseBoard();
        break;
      case KeyBarCommand::Kind::Broadcast:
        if (overlay_) overlay_->takePanelKey(PanelKey::Broadcast);
        break;
      case KeyBarCommand::Kind::HandIns:
        if (overlay_) overlay_->takePanelKey(PanelKey::HandIns);
        break;
      case KeyBarCommand::Kind::Back:
        if (overlay_) overlay_->takePanelKey(PanelKey::Close);
        break;
    }
    followOverlay();
  }
}

void RuntimeConsole::followOverlay() {
  bar_.setClass(overlay_ ? std::optional<KeyBarClass>(overlay_->barClass()) : std::nullopt);
}

void RuntimeConsole::relayout() {
  const OutputSize size = platform_.outputSize();
  if (laidOut_ && size == laidOutFor_) return;
  laidOut_ = true;
  laidOutFor_ = size;
  if (size.width > 0 && size.height > 0) {
    // Unless the teacher chose an edge, a large touch screen has the bar along its bottom.
    if (!placeKept_)
      bar_.setPlace(defaultKeyBarPlace(platform_.touchScreen(), size.width, size.density));
    bar_.resize(size.width, size.height, size.density);
    return;
  }
  // A scale far larger than any screen (or one not yet known) still gets a picture.
  bar_.fixScale(nearestComposableScale(size.scale), size.density);
}

void RuntimeConsole::waitForInput() {
  double until = bar_.nextDue();
  if (frameDue()) {
    const double frameAt = lastPresent_ + platform_.frameInterval();
    if (!presentation_.shownOnce() || platform_.now() >= frameAt) {
      platform_.beforeFrame(screen(), bar_.layout().picture.scale);
      present();
    } else {
      until = std::min(until, frameAt);
    }
  }
  platform_.wait(until);
  lastCheck_ = platform_.now();  // the platform just had its time: no statement check is due
  // A page tells of a new size only by waking the sleep: its size is read once it has
  // painted, not right after a frame changed the page, which would make it lay out anew.
  relayout();
  pump();
  if (frameDue()) platform_.beforeFrame(screen(), bar_.layout().picture.scale);
  presentIfDue();
}

bool RuntimeConsole::frameDue() const {
  if (!platform_.showsFrames()) return false;
  return presentation_.due(screen(), bar_.layout().picture.scale) ||
         bar_.revision() != shownBar_ || bar_.layoutRevision() != shownLayout_ ||
         bar_.look().message != shownMessage_ ||
         (overlay_ && overlay_->revision() != shownOverlay_);
}

void RuntimeConsole::presentIfDue() {
  if (!frameDue()) return;
  // A bar button lit by the press that sent the waiting key goes out with the lesson's
  // answer to that key, in one frame, not a frame ahead of it.
  const bool pictureDue = presentation_.due(screen(), bar_.layout().picture.scale);
  if (input_.hasKey() && !pictureDue && bar_.layoutRevision() == shownLayout_) return;
  if (presentation_.shownOnce() &&
      platform_.now() - lastPresent_ < platform_.frameInterval()) {
    return;
  }
  present();
}

void RuntimeConsole::presentNow() {
  if (frameDue()) present();
}

void RuntimeConsole::present() {
  followOverlay();
  relayout();
  const FrameLayout& layout = bar_.layout();
  const double scale = layout.picture.scale;
  const KeyBarLook look = bar_.look();
  // A message or a panel over the picture, or one just gone, has the whole output drawn
  // under it.
  PixelRect overlayPlace;
  if (overlay_) {
    shownOverlay_ = overlay_->revision();
    overlay_->paint(layout, overlayImage_, overlayPlace);
  }
  const bool overlayDue = !overlayPlace.empty() || overlayShown_;
  overlayShown_ = !overlayPlace.empty();
  const bool messageDue = !look.message.empty() || look.message != shownMessage_;
  const bool whole = presentation_.wholeOutputDue() || bar_.layoutRevision() != shownLayout_ ||
                     messageDue || overlayDue;
  const bool picture = whole || presentation_.due(screen(), scale);
  const Image& panel = composer_.bar(layout, look);
  const PixelRect messagePlace = FrameComposer::messagePlace(layout, look.message);
  const Image& message = composer_.message(layout, look.message);
  platform_.present({screen(), layout, whole, picture, panel,
                     whole ? layout.bar : composer_.barChange(), message, messagePlace,
                     overlayImage_, overlayPlace});
  shownMessage_ = look.message;
  presentation_.shown(screen(), scale);
  shownBar_ = bar_.revision();
  shownLayout_ = bar_.layoutRevision();
  lastPresent_ = platform_.now();
}

void RuntimeConsole::showSteps(size_t played, size_t count, const RecordCommand* pressed) {
  const size_t before = bar_.steps().played;
  bar_.setSteps({played, count});
  if (pressed && count > 0 &&
      (bar_.visibility() != KeyBarVisibility::Shown || before == played))
    showMessage(keyBarStepMessage(*pressed == RecordCommand::Next, played, count));
}

void RuntimeConsole::startStep() {
  stepDue_ = platform_.now();
  stepKeyGiven_ = false;
}

bool RuntimeConsole::pace(bool key, double penDistance) {
  if (!platform_.showsFrames()) return false;  // nobody sees it: the step at once
  if (key && stepKeyGiven_) stepDue_ += KeyBar::kRepeatIntervalMs;
  stepKeyGiven_ = stepKeyGiven_ || key;
  stepDue_ += penDistance / kPlayedPenSpeed;
  for (;;) {
    pump();
    if (input_.hasAction()) return false;
    presentIfDue();
    if (platform_.now() >= stepDue_) return true;
    double until = std::min(stepDue_, bar_.nextDue());
    if (frameDue()) until = std::min(until, lastPresent_ + platform_.frameInterval());
    platform_.wait(until);
    lastCheck_ = platform_.now();
    relayout();
  }
}

void RuntimeConsole::showMessage(const std::string& message) {
  bar_.showMessage(message, platform_.now(), KeyBar::kSavedMessageMs);
}

void RuntimeConsole::composeOutput(Image& out) {
  composer_.compose(screen(), bar_.layout(), bar_.look(), out);
  if (overlay_) {
    Image image;
    PixelRect place;
    overlay_->paint(bar_.layout(), image, place);
    if (!place.empty()) copyImage(image, out, place.left, place.top);
  }
}

// The board as it stands, pen marks and all, at the scale it is shown at; on an output too
// small for the smallest picture the screen composes, at that smallest scale.
void RuntimeConsole::saveBoard() {
  Image board;
  screen().compose(nearestComposableScale(bar_.layout().picture.scale), board);
  if (board.width > 0 && board.height > 0)
    platform_.saveImage(board, recordText_ ? recordText_() : std::string());
}

// A board opens only where the record is kept (opening replays a record); where no file can
// be chosen, the picture says how to open one.
void RuntimeConsole::chooseBoard() {
  if (!recordCommands_) return;
  if (!platform_.chooseBoard()) showMessage(std::string(keyBarDropToOpenMessage()));
}

}  // namespace zukei
