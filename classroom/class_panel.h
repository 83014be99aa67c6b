// The class panel over the teacher's window: F5 配信 opens the room and shows its join
// address as a large QR code and as text (F5, Esc or a press on it closes it, F5 shows it
// again); F6 lists
// the boards handed in (提出), each with its small picture, ↑↓ and Enter or a click choose
// one for 注目: that board full size in place of the teacher's own, replayed from its record,
// until Esc goes back. The teacher's own board stays as it was underneath. The bar's 配信 and
// 提出 do what F5 and F6 do; over the list or 注目, 提出 goes back as Esc does.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "class_teacher.h"
#include "font.h"
#include "picture_overlay.h"

namespace zukei {

class ClassPanel : public PictureOverlay {
 public:
  enum class Shown { Nothing, JoinCode, HandIns, Spotlight };

  explicit ClassPanel(ClassTeacher& teacher) : teacher_(teacher) {}

  uint64_t revision() override { return revision_ + teacher_.revision(); }
  void paint(const FrameLayout& layout, Image& image, PixelRect& place) override;
  bool takePanelKey(PanelKey key) override;
  bool holdsInput() override { return shown_ == Shown::HandIns || shown_ == Shown::Spotlight; }
  void takeKey(const std::string& key) override;
  bool takePress(double x, double y) override;
  std::string takeLine() override;
  KeyBarClass barClass() override;
  void inputTaken(const std::string& key, int32_t x, int32_t y, bool left) override {
    teacher_.took(key, x, y, left);
  }

  Shown shown() const { return shown_; }

 private:
  void show(Shown shown);
  void spotlight(size_t index);
  void paintJoinCode(const FrameLayout& layout, Image& image, PixelRect& place);
  void paintHandIns(const FrameLayout& layout, Image& image, PixelRect& place);
  void paintSpotlight(const FrameLayout& layout, Image& image, PixelRect& place);

  ClassTeacher& teacher_;
  Shown shown_ = Shown::Nothing;
  uint64_t revision_ = 0;
  size_t selected_ = 0;
  std::string line_;  // a line of the panel's own, for the picture
  PixelRect joinPlace_;          // the join code on the output, as last painted
  std::vector<PixelRect> rows_;  // the list's rows on the output, as last painted
  size_t firstRow_ = 0;          // the board of rows_[0]
  GlyphCache glyphs_;
  // The board under 注目, drawn at the scale it was last asked for.
  size_t spotlit_ = 0;
  double spotlitScale_ = 0;
  Image spotlitPicture_;
};

}  // namespace zukei
