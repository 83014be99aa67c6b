// The 16 colours, laid out as a classic 4-bit palette (bit 0 blue, bit 1 red, bit 2 green,
// bit 3 bright), each lifted so that it reads on black and on a washed-out projector.
// docs/screen.md shows the table and why each colour is what it is.
#include "screen_types.h"

namespace zukei {

const std::array<Rgba, kPaletteSize>& palette() {
  static const std::array<Rgba, kPaletteSize> colours = {{
      {0x00, 0x00, 0x00, 0xFF},  // 0 black: background, erases
      {0x28, 0x38, 0xB0, 0xFF},  // 1 blue
      {0xC8, 0x30, 0x30, 0xFF},  // 2 red
      {0xB8, 0x40, 0xC8, 0xFF},  // 3 magenta
      {0x30, 0xA8, 0x40, 0xFF},  // 4 green
      {0x20, 0xA8, 0xB8, 0xFF},  // 5 cyan
      {0xB8, 0x98, 0x20, 0xFF},  // 6 yellow (ochre)
      {0xD0, 0xD0, 0xD0, 0xFF},  // 7 light grey: text
      {0x78, 0x78, 0x78, 0xFF},  // 8 grey
      {0x40, 0x58, 0xFF, 0xFF},  // 9 bright blue: segments to prove, turned copies
      {0xFF, 0x50, 0x50, 0xFF},  // 10 bright red
      {0xFF, 0x40, 0xFF, 0xFF},  // 11 bright magenta: overlay of the second triangle
      {0x50, 0xF0, 0x50, 0xFF},  // 12 bright green
      {0x00, 0xF0, 0xF0, 0xFF},  // 13 bright cyan: overlay of the first triangle
      {0xFF, 0xF0, 0x40, 0xFF},  // 14 bright yellow
      {0xFF, 0xFF, 0xFF, 0xFF},  // 15 white: figures
  }};
  return colours;
}

int paletteIndex(int colour) { return ((colour % kPaletteSize) + kPaletteSize) % kPaletteSize; }

}  // namespace zukei
