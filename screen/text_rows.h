// The text plane read back as plain text: what a page gives screen readers, text zoom and
// translation, since the picture itself is pixels.
#pragma once

#include <string>

#include "screen.h"

namespace zukei {

// The characters of a text row as UTF-8, an empty cell between them as a space, without
// the blanks (empty cells, spaces, ideographic spaces) at either end; "" for a blank row
// or one outside the grid.
std::string textRow(const Screen& screen, int row);

}  // namespace zukei
