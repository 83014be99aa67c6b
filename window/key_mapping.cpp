#include "key_mapping.h"


namespace zukei {
namespace {

struct ArrowKey {
  SDL_Keycode key;
  const std::string* text;
};

// Only the arrow keys themselves: the keypad's 8 4 6 2 also type digits, and the Num Lock
// state SDL reports can lag the one X applies, which would give a digit and an arrow at once.
constexpr ArrowKey kArrows[] = {
    {SDLK_RIGHT, &kKeyRight},
    {SDLK_LEFT, &kKeyLeft},
    {SDLK_UP, &kKeyUp},
    {SDLK_DOWN, &kKeyDown},
};

}  // namespace

std::string keyFromKeyDown(const SDL_Keysym& keysym) {
  for (const ArrowKey& arrow : kArrows) {
    if (arrow.key == keysym.sym) return *arrow.text;
  }
  return {};
}

bool isFullScreenToggle(const SDL_KeyboardEvent& key) {
  if (key.type != SDL_KEYDOWN || key.repeat) return false;
  const SDL_Keycode sym = key.keysym.sym;
  const bool alt = (key.keysym.mod & KMOD_ALT) != 0;
  return sym == SDLK_F11 || (alt && (sym == SDLK_RETURN || sym == SDLK_KP_ENTER));
}

bool isKeyBarToggle(const SDL_KeyboardEvent& key) {
  return key.type == SDL_KEYDOWN && !key.repeat && key.keysym.sym == SDLK_F2;
}

namespace {

bool isCtrlShortcut(const SDL_KeyboardEvent& key, SDL_Keycode sym) {
  const bool ctrl = (key.keysym.mod & KMOD_CTRL) != 0;
  const bool others = (key.keysym.mod & (KMOD_ALT | KMOD_GUI | KMOD_SHIFT)) != 0;
  return key.type == SDL_KEYDOWN && !key.repeat && ctrl && !others && key.keysym.sym == sym;
}

}  // namespace

bool isSaveShortcut(const SDL_KeyboardEvent& key) { return isCtrlShortcut(key, SDLK_s); }

bool isOpenShortcut(const SDL_KeyboardEvent& key) { return isCtrlShortcut(key, SDLK_o); }

std::optional<RecordCommand> recordShortcut(const SDL_KeyboardEvent& key) {
  const bool ctrl = (key.keysym.mod & KMOD_CTRL) != 0;
  const bool shift = (key.keysym.mod & KMOD_SHIFT) != 0;
  const bool others = (key.keysym.mod & (KMOD_ALT | KMOD_GUI)) != 0;
  if (key.type != SDL_KEYDOWN || others) return std::nullopt;
  // Page Down and Page Up (a presenter's remote sends them) play a prepared lesson.
  if (!ctrl && !shift && !key.repeat && key.keysym.sym == SDLK_PAGEDOWN) return RecordCommand::Next;
  if (!ctrl && !shift && !key.repeat && key.keysym.sym == SDLK_PAGEUP)
    return RecordCommand::Previous;
  // A held Ctrl+Z goes back step after step, as it does in an editor.
  if (!ctrl) return std::nullopt;
  if (key.keysym.sym == SDLK_z) return shift ? RecordCommand::Redo : RecordCommand::Undo;
  if (key.keysym.sym == SDLK_y && !shift) return RecordCommand::Redo;
  return std::nullopt;
}

std::optional<PanelKey> panelKey(const SDL_KeyboardEvent& key) {
  if (key.type != SDL_KEYDOWN || key.repeat) return std::nullopt;
  if ((key.keysym.mod & (KMOD_ALT | KMOD_CTRL | KMOD_GUI)) != 0) return std::nullopt;
  switch (key.keysym.sym) {
    case SDLK_F5:
      return PanelKey::Broadcast;
    case SDLK_F6:
      return PanelKey::HandIns;
    case SDLK_ESCAPE:
      return PanelKey::Close;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return PanelKey::Choose;
    default:
      return std::nullopt;
  }
}

std::vector<std::string> lessonKeys(const SDL_Event& event) {
  switch (event.type) {
    case SDL_TEXTINPUT:
      return keysFromText(event.text.text);
    case SDL_KEYDOWN: {
      std::string key = keyFromKeyDown(event.key.keysym);
      if (key.empty()) return {};
      return {key};
    }
    default:
      return {};
  }
}

}  // namespace zukei
