// Turns SDL keyboard events into the keys the lesson reads: one-character texts, the arrows
// as the characters 28 to 31. Pure functions, so the whole table is unit-tested.
#pragma once

#include <SDL.h>

#include <optional>
#include <string>
#include <vector>

#include "lesson_keys.h"
#include "platform.h"
#include "record_command.h"
#include "typed_keys.h"

namespace zukei {

// The key a key press gives by itself: the four arrows. Every other key gives "" here: typed
// characters, from the main keys or the keypad, arrive as text events (a "+" never arrives
// as a "+" key), and keys without a character (F-keys, Shift) give nothing.
std::string keyFromKeyDown(const SDL_Keysym& keysym);

// F11 or Alt+Enter, pressed (not repeated): switch between window and full screen.
bool isFullScreenToggle(const SDL_KeyboardEvent& key);

// F2, pressed: hide or show the key bar (no key of the lesson).
bool isKeyBarToggle(const SDL_KeyboardEvent& key);

// Ctrl+S, pressed: save the board as a picture, as the key bar's 保存 does.
bool isSaveShortcut(const SDL_KeyboardEvent& key);
// Ctrl+O, pressed: open a board, as the key bar's 開く does.
bool isOpenShortcut(const SDL_KeyboardEvent& key);
// Ctrl+Z: undo; Ctrl+Y and Ctrl+Shift+Z: redo.
std::optional<RecordCommand> recordShortcut(const SDL_KeyboardEvent& key);

// The keys of a panel over the picture (a class room's), pressed (not repeated): F5 配信,
// F6 提出, Escape to close or go back, Enter (without Alt) 注目. Without a panel they do
// nothing, as before.
std::optional<PanelKey> panelKey(const SDL_KeyboardEvent& key);

// The lesson keys an event gives: keysFromText for text events, keyFromKeyDown for key
// presses (held keys repeat), nothing for anything else.
std::vector<std::string> lessonKeys(const SDL_Event& event);

}  // namespace zukei
