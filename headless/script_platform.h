// A headless run's platform: plays a key script as events, with no clock and no frames
// until the end. The script names the passes of the lesson's loop itself: a key or "none"
// is one, and the mouse tokens and touches before it become current with it; a script
// names every position itself and gets none inserted between them. When no token is left
// the run ends (RunEnded{0}); a stop request (a signal in the app) ends it at the next
// operation.
#pragma once

#include <csignal>
#include <cstddef>

#include "console.h"
#include "key_script.h"
#include "platform.h"
#include "script_feed.h"

namespace zukei {

// What a headless run shows: the picture alone at a scale, as before, or with the key bar
// beside it, or on a screen of a size of its own.
struct HeadlessOutput {
  double scale = 1;  // pixels per horizontal world unit, when no size is given
  int width = 0;     // a screen of width x height pixels; 0: none
  int height = 0;
  bool keyBar = false;
  bool keyBarHandle = false;  // only the bar's handle, the bar put away
  KeyBarPlace place = KeyBarPlace::Auto;  // the bar's edge on a screen of its own size

  bool wholeScreen() const { return keyBar || keyBarHandle || width > 0; }
  KeyBarVisibility startingBar() const {
    return keyBar ? KeyBarVisibility::Shown
                  : keyBarHandle ? KeyBarVisibility::Hidden : KeyBarVisibility::Absent;
  }
};

class ScriptPlatform : public Platform {
 public:
  ScriptPlatform(KeyScript script, const HeadlessOutput& output);

  // While *flag is non-zero, the next operation that checks it throws
  // RunEnded{128 + *flag} (flag holds a signal number).
  void stopWhen(const volatile std::sig_atomic_t* flag) { stop_ = flag; }
  // Tokens not yet taken.
  size_t remaining() const { return feed_.size() - feed_.taken(); }

  bool takeEvent(PlatformEvent& event) override;
  // Lets the next tokens come: those up to the next key, "none" or touch.
  void wait(double until) override;
  bool midPass() const override { return feed_.midPass(); }
  // A script has no clock: every touch happens at the same moment, so a held button gives
  // its key once and 終了's question never lapses before the second touch.
  double now() override { return 0; }
  OutputSize outputSize() override;
  bool showsFrames() const override { return false; }
  void present(const FrameUpdate&) override {}
  double checkInterval() const override { return 0; }
  // Its events come only when waited for.
  bool check() override {
    checkStop();
    return false;
  }
  KeyBarPlace keptKeyBarPlace() override { return output_.place; }

 private:
  void checkStop() const {
    if (stop_ && *stop_) throw RunEnded{128 + *stop_};
  }
  HeadlessOutput output_;
  ScriptFeed feed_;
  bool ended_ = false;   // every token taken and waited past: the run ends
  const volatile std::sig_atomic_t* stop_ = nullptr;
};

}  // namespace zukei
