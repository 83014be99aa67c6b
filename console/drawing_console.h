// The output half of every real console: maps the console's drawing and text operations
// onto the shared screen model, and keeps what the fatal-error report needs (the module's
// name and the last statement number). Input operations are left to each console.
#pragma once

#include <cstdint>
#include <string>

#include "console.h"
#include "screen.h"

namespace zukei {

class DrawingConsole : public Console {
 public:
  Screen& screen() { return screen_; }
  const Screen& screen() const { return screen_; }

  // The fatal-error report's text for a fault at this point of the run.
  std::string fatalErrorText() const;
  bool ended() const { return ended_; }

  void PsWINDOW1(int32_t w1, int32_t w2, float x1, float y1, int32_t w5, float x2,
                 float y2) override;
  void PsCOLOR(int32_t w1, int32_t c1, int32_t c2, int32_t c3, int32_t c4,
               int32_t given) override;
  void PsCLS(int32_t w1, int32_t w2) override;
  void PsLOCATE(int32_t w1, int32_t column, int32_t row, int32_t cursor,
                int32_t given) override;
  void PsPRINTs(int32_t w1) override;
  void PbFldConst(const std::string& text) override;
  void PsPRINT5(int32_t flag) override;
  void PsPRINTend() override;
  void PsLINE(int32_t w1, int32_t w2, float x1, float y1, int32_t w5, float x2, float y2,
              int32_t w8, int32_t colour, int32_t form, int32_t w11, int32_t style,
              int32_t w13) override;
  void PsCIRCLE(int32_t w1, int32_t w2, float x, float y, float r, int32_t colour,
                float ratio, int32_t w8, int32_t w9, int32_t w10, int32_t w11, int32_t w12,
                int32_t w13) override;
  void PsSYMBOL40(int32_t w1, int32_t w2, float x, float y, int32_t scaleX, int32_t scaleY,
                  int32_t colour, int32_t w8, int32_t w9, int32_t w10) override;
  void PsCONNECT(const ConnectBlock& block) override;
  std::string PfCHR24(int32_t words, int32_t code) override;
  void PsEND(int32_t w1) override;
  void PbSetCurLineDbg(int32_t statement) override;
  void PbCheckTrapMsg() override {}
  void PbSetMcbMain(const ModuleDescription& module) override;
  void PbSetMcb(const ModuleDescription& module) override;

 private:
  Screen screen_;
  std::string moduleName_;
  uint32_t statement_ = 0;
  int textColour_ = 7;
  int column_ = 0;
  int row_ = 0;
  bool cursorVisible_ = true;
  std::string operand_;  // the text handed over by PbFldConst
  bool ended_ = false;
};

}  // namespace zukei
