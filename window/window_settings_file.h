// The window's settings that outlive a run (for now, where the key bar goes), kept in a
// small file under the user's config folder: $XDG_CONFIG_HOME/zukei/settings.conf, else
// ~/.config/zukei/settings.conf. Lines of "name=value"; a line not understood is kept as it
// is. The file is read defensively (a missing, unreadable, oversized or garbled file gives
// the defaults) and written whole or not at all: a new file beside it, flushed to disk,
// renamed over it.
#pragma once

#include <string>

#include "key_bar_layout.h"

namespace zukei {

// The settings file's path; empty when neither XDG_CONFIG_HOME (absolute) nor HOME is set.
std::string settingsFilePath();

// The key bar's place as the file keeps it; Auto when it keeps none.
KeyBarPlace loadKeyBarPlace(const std::string& path);

// Keeps the place in the file, with its other lines; false with a message when it could
// not (the file is then as it was).
bool saveKeyBarPlace(const std::string& path, KeyBarPlace place, std::string& error);

}  // namespace zukei
