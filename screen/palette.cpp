// The 16 colours. Those the lesson draws (3, 5, 7, 9, 11, 13 and 15: figures, highlights,
// overlays, text and the seven pen colours) are chosen for a projector in a classroom and
// for pupils with colour-blind vision: each stands at least 7 : 1 against black, and each
// pair stays apart for normal, protan, deutan and tritan vision. The others keep the
// classic 4-bit layout (bit 0 blue, bit 1 red, bit 2 green, bit 3 bright).
// docs/screen.md shows the table and its figures; a test computes them from this table.
#include "screen_types.h"

namespace zukei {

const std::array<Rgba, kPaletteSize>& palette() {
  static const std::array<Rgba, kPaletteSize> colours = {{
      {0x00, 0x00, 0x00, 0xFF},  // 0 black: background, erases
      {0x28, 0x38, 0xB0, 0xFF},  // 1 blue
      {0xC8, 0x30, 0x30, 0xFF},  // 2 red
      {0x49, 0xB7, 0x72, 0xFF},  // 3 green: pen
      {0x2A, 0x8C, 0x2A, 0xFF},  // 4 dark green
      {0xD9, 0xDC, 0x8E, 0xFF},  // 5 pale yellow: pen
      {0xB8, 0x98, 0x20, 0xFF},  // 6 ochre
      {0xA0, 0xA0, 0xA0, 0xFF},  // 7 grey: text, pen
      {0x68, 0x68, 0x68, 0xFF},  // 8 dark grey
      {0x95, 0xB6, 0xFF, 0xFF},  // 9 light blue: segments to prove, turned copies, pen
      {0xFF, 0x50, 0x50, 0xFF},  // 10 bright red
      {0xFF, 0xA1, 0xD0, 0xFF},  // 11 pink: overlay of the second triangle, pen
      {0x50, 0xF0, 0x50, 0xFF},  // 12 bright green
      {0x06, 0xEB, 0xF6, 0xFF},  // 13 cyan: overlay of the first triangle, pen
      {0xFF, 0xF0, 0x40, 0xFF},  // 14 bright yellow
      {0xFF, 0xFF, 0xFF, 0xFF},  // 15 white: figures, labels, pen
  }};
  return colours;
}

int paletteIndex(int colour) { return ((colour % kPaletteSize) + kPaletteSize) % kPaletteSize; }

}  // namespace zukei
