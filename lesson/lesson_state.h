// The lesson state: every variable of the lesson, alive for the whole run. All are
// single-precision reals starting at 0, except the key text A.
#pragma once

#include <string>

#include "real.h"

namespace zukei {

// Every real variable of the lesson, once; the state and the module's variable table are
// both built from this list.
#define ZUKEI_LESSON_REALS(X)                                                              \
  /* figure points */                                                                      \
  X(AX) X(AY) X(BX) X(BY) X(CX) X(CY) X(DX) X(DY) X(EX) X(EY) X(FX) X(FY) X(GX) X(GY)      \
  /* turned copies */                                                                      \
  X(CX1) X(CY1) X(EX1) X(EY1) X(DX1) X(DY1)                                                \
  /* third vertex: inputs never assigned, results */                                      \
  X(X3) X(Y3) X(X4) X(Y4) X(A2X) X(A2Y) X(A2G)                                             \
  /* last marker circle */                                                                 \
  X(XICHI) X(YICHI)                                                                        \
  /* saved copies */                                                                       \
  X(CCX) X(CCY) X(AXB) X(AYB) X(BXB) X(BYB) X(FXB) X(FYB) X(PPAIBAK)                       \
  /* angles and sizes */                                                                   \
  X(PP) X(PP1) X(PP2) X(PPAI) X(PAI) X(PAI5) X(IN) X(A1) X(HABA) X(A2)                     \
  /* toggles, marker pen, counter */                                                       \
  X(AA) X(SS) X(DD) X(IROIRO) X(HANKEI) X(HAN) X(LMOUSE) X(I)

struct LessonState {
#define ZUKEI_DECLARE_REAL(name) Real name;
  ZUKEI_LESSON_REALS(ZUKEI_DECLARE_REAL)
#undef ZUKEI_DECLARE_REAL
  std::string A;  // the key read last: "" when none was waiting
};

}  // namespace zukei
