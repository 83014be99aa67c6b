// The table from SDL keyboard events to the keys the lesson reads.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "key_mapping.h"

namespace zukei {
namespace {

using Keys = std::vector<std::string>;

SDL_Event textEvent(const char* utf8) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  std::strncpy(event.text.text, utf8, sizeof event.text.text - 1);
  return event;
}

SDL_Event keyEvent(SDL_Keycode sym, Uint16 mod = KMOD_NONE, Uint32 type = SDL_KEYDOWN,
                   Uint8 repeat = 0) {
  SDL_Event event{};
  event.type = type;
  event.key.type = type;
  event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  event.key.repeat = repeat;
  event.key.keysym.sym = sym;
  event.key.keysym.mod = mod;
  return event;
}

struct TextCase {
  const char* typed;
  Keys keys;
};

TEST(KeyMapping, TextEventsGiveTheirCharactersInAsciiForm) {
  const TextCase cases[] = {
      {"+", {"+"}},
      {"-", {"-"}},
      {"a", {"a"}},
      {"A", {"A"}},
      {"9", {"9"}},
      {" ", {" "}},
      {"#", {"#"}},
      // Committed by a Japanese input method.
      {"＋", {"+"}},
      {"－", {"-"}},
      {"ａ", {"a"}},
      {"Ｓ", {"S"}},
      {"３", {"3"}},
      {"　", {" "}},
      {"ー", {"-"}},
      {"！", {"!"}},
      {"～", {"~"}},
      // Several characters committed at once arrive in order.
      {"３ａ+", {"3", "a", "+"}},
      // Characters without an ASCII form pass as they are; the lesson ignores them.
      {"あ", {"あ"}},
      {"é", {"é"}},
      // Nothing the lesson could read as a key.
      {"\x01", {}},
      {"\x7f", {}},
      {"\xc2\x85", {}},  // a C1 control
      {"\xff", {}},
      {"\xe3\x81", {}},  // cut short
      {"\xc0\xab", {}},  // over-long "+"
      {"", {}},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(lessonKeys(textEvent(c.typed)), c.keys) << "typed \"" << c.typed << '"';
  }
}

TEST(KeyMapping, MalformedBytesDoNotSwallowTheCharactersAfterThem) {
  EXPECT_EQ(keysFromText("\xe3+a"), (Keys{"+", "a"}));
  EXPECT_EQ(keysFromText(nullptr), Keys{});
}

struct KeyCase {
  const char* name;
  SDL_Keycode sym;
  Uint16 mod;
  Keys keys;
};

TEST(KeyMapping, KeyPressesGiveOnlyTheArrows) {
  const KeyCase cases[] = {
      {"right", SDLK_RIGHT, KMOD_NONE, {"\x1c"}},
      {"left", SDLK_LEFT, KMOD_NONE, {"\x1d"}},
      {"up", SDLK_UP, KMOD_NONE, {"\x1e"}},
      {"down", SDLK_DOWN, KMOD_NONE, {"\x1f"}},
      {"right with Shift", SDLK_RIGHT, KMOD_LSHIFT, {"\x1c"}},
      {"right with Num Lock", SDLK_RIGHT, KMOD_NUM, {"\x1c"}},
      // The keypad's digits come as text events, with Num Lock on or off.
      {"keypad 4", SDLK_KP_4, KMOD_NONE, {}},
      {"keypad 8 with Num Lock", SDLK_KP_8, KMOD_NUM, {}},
      // Characters arrive as text events, not here.
      {"a", SDLK_a, KMOD_NONE, {}},
      {"plus", SDLK_PLUS, KMOD_NONE, {}},
      {"equals with Shift", SDLK_EQUALS, KMOD_LSHIFT, {}},
      {"keypad plus", SDLK_KP_PLUS, KMOD_NUM, {}},
      {"1", SDLK_1, KMOD_NONE, {}},
      // Keys without a character.
      {"F1", SDLK_F1, KMOD_NONE, {}},
      {"F11", SDLK_F11, KMOD_NONE, {}},
      {"Shift", SDLK_LSHIFT, KMOD_LSHIFT, {}},
      {"Escape", SDLK_ESCAPE, KMOD_NONE, {}},
      {"Return", SDLK_RETURN, KMOD_NONE, {}},
  };
  for (const KeyCase& c : cases) {
    EXPECT_EQ(lessonKeys(keyEvent(c.sym, c.mod)), c.keys) << c.name;
  }
}

TEST(KeyMapping, HeldArrowsRepeatAndReleasesGiveNothing) {
  EXPECT_EQ(lessonKeys(keyEvent(SDLK_LEFT, KMOD_NONE, SDL_KEYDOWN, 1)), Keys{"\x1d"});
  EXPECT_EQ(lessonKeys(keyEvent(SDLK_LEFT, KMOD_NONE, SDL_KEYUP)), Keys{});
}

TEST(KeyMapping, FullScreenToggleIsF11OrAltEnterPressedOnce) {
  struct Case {
    const char* name;
    SDL_Event event;
    bool toggles;
  };
  const Case cases[] = {
      {"F11", keyEvent(SDLK_F11), true},
      {"Alt+Enter", keyEvent(SDLK_RETURN, KMOD_LALT), true},
      {"AltGr+Enter", keyEvent(SDLK_RETURN, KMOD_RALT), true},
      {"Alt+keypad Enter", keyEvent(SDLK_KP_ENTER, KMOD_LALT), true},
      {"Enter", keyEvent(SDLK_RETURN), false},
      {"Alt", keyEvent(SDLK_LALT, KMOD_LALT), false},
      {"F11 held", keyEvent(SDLK_F11, KMOD_NONE, SDL_KEYDOWN, 1), false},
      {"F11 released", keyEvent(SDLK_F11, KMOD_NONE, SDL_KEYUP), false},
      {"F10", keyEvent(SDLK_F10), false},
  };
  for (const Case& c : cases) EXPECT_EQ(isFullScreenToggle(c.event.key), c.toggles) << c.name;
}

// Ctrl+Z takes back, Ctrl+Y or Ctrl+Shift+Z puts back; Page Down and Page Up play a prepared
// lesson, one step a press.
TEST(KeyMapping, CtrlZTakesBackAndCtrlYOrCtrlShiftZPutsBack) {
  using Command = std::optional<RecordCommand>;
  struct Case {
    const char* name;
    SDL_Event event;
    Command command;
  };
  const Case cases[] = {
      {"Ctrl+Z", keyEvent(SDLK_z, KMOD_LCTRL), RecordCommand::Undo},
      {"Ctrl+Z held", keyEvent(SDLK_z, KMOD_RCTRL, SDL_KEYDOWN, 1), RecordCommand::Undo},
      {"Ctrl+Y", keyEvent(SDLK_y, KMOD_LCTRL), RecordCommand::Redo},
      {"Ctrl+Shift+Z", keyEvent(SDLK_z, KMOD_LCTRL | KMOD_LSHIFT), RecordCommand::Redo},
      {"Ctrl+Shift+Y", keyEvent(SDLK_y, KMOD_LCTRL | KMOD_LSHIFT), std::nullopt},
      {"Z", keyEvent(SDLK_z), std::nullopt},
      {"Ctrl+Alt+Z", keyEvent(SDLK_z, KMOD_LCTRL | KMOD_LALT), std::nullopt},
      {"Ctrl+Z released", keyEvent(SDLK_z, KMOD_LCTRL, SDL_KEYUP), std::nullopt},
      {"Page Down", keyEvent(SDLK_PAGEDOWN), RecordCommand::Next},
      {"Page Up", keyEvent(SDLK_PAGEUP), RecordCommand::Previous},
      {"Page Down held", keyEvent(SDLK_PAGEDOWN, KMOD_NONE, SDL_KEYDOWN, 1), std::nullopt},
      {"Ctrl+Page Up", keyEvent(SDLK_PAGEUP, KMOD_LCTRL), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(recordShortcut(c.event.key), c.command) << c.name;
}

// The class panel's keys, pressed once; Alt+Enter stays full screen's.
TEST(KeyMapping, F5F6EscapeAndEnterAreThePanelsKeys) {
  using Panel = std::optional<PanelKey>;
  struct Case {
    const char* name;
    SDL_Event event;
    Panel panel;
  };
  const Case cases[] = {
      {"F5", keyEvent(SDLK_F5), PanelKey::Broadcast},
      {"F6", keyEvent(SDLK_F6), PanelKey::HandIns},
      {"Escape", keyEvent(SDLK_ESCAPE), PanelKey::Close},
      {"Enter", keyEvent(SDLK_RETURN), PanelKey::Choose},
      {"keypad Enter", keyEvent(SDLK_KP_ENTER), PanelKey::Choose},
      {"Shift+F5", keyEvent(SDLK_F5, KMOD_LSHIFT), PanelKey::Broadcast},
      {"Alt+Enter", keyEvent(SDLK_RETURN, KMOD_LALT), std::nullopt},
      {"Ctrl+F5", keyEvent(SDLK_F5, KMOD_LCTRL), std::nullopt},
      {"F5 held", keyEvent(SDLK_F5, KMOD_NONE, SDL_KEYDOWN, 1), std::nullopt},
      {"F5 released", keyEvent(SDLK_F5, KMOD_NONE, SDL_KEYUP), std::nullopt},
      {"F7", keyEvent(SDLK_F7), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(panelKey(c.event.key), c.panel) << c.name;
}

}  // namespace
}  // namespace zukei
