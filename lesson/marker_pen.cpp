// The marker pen of both polling loops and the clearing of the figure area.
#include "lesson_program.h"

namespace zukei {

void Lesson::clearArea() {
  // The figure area, below the problem text, filled with the background colour.
  at(341); c_.PsLINE(0, 0, 0.0f, 70.0f, 0, 639.0f, 399.0f, 0, kErase, 2, 0, 0, 7); next();
  at(342); next();  // return
}

void Lesson::marker() {
  // The pointer's y is in display units; 0.899 of it is the world y under the pointer.
  at(353); let(XICHI, c_.PfMOUSE1(0, 0)); let(YICHI, c_.PfMOUSE1(0, 1) * kV);
  const int32_t colour = int32_t(std::lround(IROIRO * 2 + 1));
  at(354); c_.PsCIRCLE(0, 0, XICHI.value(), YICHI.value(), HANKEI.value(), colour, 1.0f, 0, 0,
                       1, 0, 0, 1);
  next();
  at(355); next();  // return
}

void Lesson::penLegend(const PenLines& lines) {
  at(lines.legend); print(texts::kPenLegend);
}

void Lesson::penButtonAndKeys(const PenLines& lines) {
  at(lines.button); let(LMOUSE, c_.PfMOUSE2(0, 2, 0));
  at(lines.marker); if (LMOUSE == -1) gosub(&Lesson::marker);
  next();
  at(lines.colourKey); if (key("4")) let(IROIRO, IROIRO + 1);
  next();
  at(lines.colourWrap); if (IROIRO == 8) let(IROIRO, 1);  // colour steps 1 to 7
  next();
  at(lines.largerKey); if (key("5") && HANKEI < HAN) let(HANKEI, HANKEI + 1);
  next();
  at(lines.smallerKey); if (key("6") && HANKEI > 1) let(HANKEI, HANKEI - 1);
  next();
}

}  // namespace zukei
