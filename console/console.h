// The console interface: every operation the lesson calls, one virtual function each.
// Words arrive in the order the lesson passes them: coordinates, radii and the circle's
// 1.0 as float, every other word as int32_t, texts as UTF-8.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zukei {

// One vertex of a PsCONNECT block, in the block's own word order.
struct ConnectPoint {
  float y = 0;
  float x = 0;
  int32_t zero = 0;
};

// The 20-word block PsCONNECT takes, in address order.
struct ConnectBlock {
  int32_t listWords = 0;            // words in the point list (13 for four points)
  int32_t pointCount = 0;           // points in the list
  std::array<int32_t, 4> flags{};   // -1, 0, 0, -1
  int32_t colour = 0;
  std::array<ConnectPoint, 4> points{};  // last point first
  int32_t terminator = 0;
};

// One lesson variable as the module description names it.
struct ModuleVariable {
  const char* name;
  enum class Type { Real, Text } type;
  const void* place;
};

// What the lesson registers with the console: its name (shown by the fatal-error report),
// the place of its state and a table of its variables.
struct ModuleDescription {
  std::string name;
  const void* state = nullptr;
  std::vector<ModuleVariable> variables;
};

// Thrown by a console when the run ends from outside the lesson: the key script ran out,
// the window was closed, SIGTERM arrived. Not a fault; carries the exit status.
struct RunEnded {
  int status = 0;
};

class Console {
 public:
  virtual ~Console() = default;

  // Screen set-up and text.
  virtual void PsWINDOW1(int32_t w1, int32_t w2, float x1, float y1, int32_t w5, float x2,
                         float y2) = 0;
  virtual void PsCOLOR(int32_t w1, int32_t c1, int32_t c2, int32_t c3, int32_t c4,
                       int32_t given) = 0;
  virtual void PsCLS(int32_t w1, int32_t w2) = 0;
  virtual void PsLOCATE(int32_t w1, int32_t column, int32_t row, int32_t cursor,
                        int32_t given) = 0;
  virtual void PsPRINTs(int32_t w1) = 0;
  virtual void PbFldConst(const std::string& text) = 0;
  virtual void PsPRINT5(int32_t flag) = 0;
  virtual void PsPRINTend() = 0;

  // Graphics.
  virtual void PsLINE(int32_t w1, int32_t w2, float x1, float y1, int32_t w5, float x2,
                      float y2, int32_t w8, int32_t colour, int32_t form, int32_t w11,
                      int32_t style, int32_t w13) = 0;
  virtual void PsCIRCLE(int32_t w1, int32_t w2, float x, float y, float r, int32_t colour,
                        float ratio, int32_t w8, int32_t w9, int32_t w10, int32_t w11,
                        int32_t w12, int32_t w13) = 0;
  virtual void PsSYMBOL40(int32_t w1, int32_t w2, float x, float y, int32_t scaleX,
                          int32_t scaleY, int32_t colour, int32_t w8, int32_t w9,
                          int32_t w10) = 0;
  virtual void PsCONNECT(const ConnectBlock& block) = 0;

  // Input.
  virtual std::string PfINKEY24(int32_t w1) = 0;
  virtual std::string PfINPUT241(int32_t w1, int32_t w2) = 0;
  virtual int32_t PfMOUSE1(int32_t w1, int32_t axis) = 0;
  virtual int32_t PfMOUSE2(int32_t w1, int32_t w2, int32_t button) = 0;
  virtual std::string PfCHR24(int32_t words, int32_t code) = 0;

  // Run control and runtime services.
  virtual void PsEND(int32_t w1) = 0;
  virtual void PbSetCurLineDbg(int32_t statement) = 0;
  virtual void PbCheckTrapMsg() = 0;
  virtual void PbSetMcbMain(const ModuleDescription& module) = 0;
  virtual void PbSetMcb(const ModuleDescription& module) = 0;
};

}  // namespace zukei
