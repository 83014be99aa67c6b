// The lesson's console in a window: the runtime over the SDL window (window_platform.h).
#pragma once

#include "runtime_console.h"
#include "window_platform.h"

namespace zukei {

class WindowConsole : private WindowPlatform, public RuntimeConsole {
 public:
  explicit WindowConsole(const WindowSettings& settings)  // throws WindowUnavailable
      : WindowPlatform(settings),
        RuntimeConsole(static_cast<Platform&>(*this),
                       settings.keyBar ? KeyBarVisibility::Shown : KeyBarVisibility::Absent) {}

  using RuntimeConsole::showMessage;
  using WindowPlatform::fullscreen;
  using WindowPlatform::saving;
  using WindowPlatform::setObserver;
  using WindowPlatform::showFatalError;
  using WindowPlatform::wake;
  using WindowPlatform::window;

  const Viewport& viewport() const { return layout().picture; }
  const FrameLayout& frameLayout() const { return layout(); }
};

}  // namespace zukei
