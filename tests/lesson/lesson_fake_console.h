// A console for lesson tests: takes its keys and mouse from a list, keeps the graphics
// calls it is given, and ends the run when the keys run out. Operations it does not watch
// do nothing (NullConsole).
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "console.h"
#include "support/null_console.h"

namespace zukei::testing {

struct Segment {
  float x1, y1, x2, y2;
  int colour;
};
struct Label {
  std::string text;
  float x, y;
  int colour;
};
struct Printed {
  int column, row;
  std::string text;
  int colour;
};

// An input event: a key (one-character text, "" for a poll that finds none) or a mouse step.
struct Input {
  std::string key;
  bool isMouse = false;
  int x = 0, y = 0;
  bool down = false;
};

class FakeConsole : public NullConsole {
 public:
  explicit FakeConsole(std::vector<Input> inputs) : inputs_(inputs.begin(), inputs.end()) {}

  std::vector<Segment> segments;
  std::vector<Label> labels;
  std::vector<Printed> printed;
  std::vector<ConnectBlock> polygons;
  struct Circle {
    float x, y, r;
    int colour;
  };
  std::vector<Circle> circles;
  int clears = 0;     // PsCLS
  int boxes = 0;      // filled boxes
  long checks = 0;    // PbCheckTrapMsg
  bool ended = false; // PsEND
  std::string moduleName;
  int32_t lastStatement = 0;

  void PsCOLOR(int32_t, int32_t c1, int32_t, int32_t, int32_t, int32_t given) override {
    if (given & 1) textColour_ = c1;
  }
  void PsCLS(int32_t, int32_t) override { ++clears; }
  void PsLOCATE(int32_t, int32_t column, int32_t row, int32_t, int32_t given) override {
    if (given & 1) column_ = column;
    if (given & 2) row_ = row;
  }
  void PbFldConst(const std::string& text) override { operand_ = text; }
  void PsPRINT5(int32_t) override { printed.push_back({column_, row_, operand_, textColour_}); }
  void PsLINE(int32_t, int32_t, float x1, float y1, int32_t, float x2, float y2, int32_t,
              int32_t colour, int32_t form, int32_t, int32_t, int32_t) override {
    if (form == 2) {
      ++boxes;
    } else {
      segments.push_back({x1, y1, x2, y2, colour});
    }
  }
  void PsCIRCLE(int32_t, int32_t, float x, float y, float r, int32_t colour, float, int32_t,
                int32_t, int32_t, int32_t, int32_t, int32_t) override {
    circles.push_back({x, y, r, colour});
  }
  void PsSYMBOL40(int32_t, int32_t, float x, float y, int32_t, int32_t, int32_t colour,
                  int32_t, int32_t, int32_t) override {
    labels.push_back({operand_, x, y, colour});
  }
  void PsCONNECT(const ConnectBlock& block) override { polygons.push_back(block); }
  std::string PfINKEY24(int32_t) override { return take(false); }
  std::string PfINPUT241(int32_t, int32_t) override { return take(true); }
  int32_t PfMOUSE1(int32_t, int32_t axis) override { return axis == 0 ? x_ : y_; }
  int32_t PfMOUSE2(int32_t, int32_t, int32_t button) override {
    return button == 0 && down_ ? -1 : 0;
  }
  std::string PfCHR24(int32_t, int32_t code) override { return std::string(1, char(code)); }
  void PsEND(int32_t) override { ended = true; }
  void PbSetCurLineDbg(int32_t statement) override { lastStatement = statement; }
  void PbCheckTrapMsg() override { ++checks; }
  void PbSetMcbMain(const ModuleDescription& module) override { moduleName = module.name; }

  // Forgets what was drawn so far, to look at one pass alone.
  void forgetDrawing() {
    segments.clear();
    labels.clear();
    polygons.clear();
    circles.clear();
    printed.clear();
  }

 private:
  std::string take(bool wait) {
    for (;;) {
      if (inputs_.empty()) throw RunEnded{0};
      Input in = inputs_.front();
      inputs_.pop_front();
      if (in.isMouse) {
        x_ = in.x;
        y_ = in.y;
        down_ = in.down;
        continue;
      }
      if (wait && in.key.empty()) continue;
      return in.key;
    }
  }

  std::deque<Input> inputs_;
  int textColour_ = 0;
  int column_ = 0, row_ = 0;
  std::string operand_;
  int x_ = 0, y_ = 0;
  bool down_ = false;
};

}  // namespace zukei::testing
