// The lesson's pictures as a class sees them on a projector: the lines' widths measured in
// whole-screen pictures of the headless run at the sizes of classroom outputs.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "image_probe.h"
#include "key_bar_layout.h"
#include "lesson.h"
#include "png_reader.h"
#include "zukei_main.h"

namespace zukei {
namespace {

namespace fs = std::filesystem;

struct Output {
  int width, height;
};

// The whole screen of an output of that size with the key bar, after the keys.
Image screenPicture(const Output& output, const std::string& keys) {
  std::string pattern = (fs::path(::testing::TempDir()) / "zukei-projector-XXXXXX").string();
  EXPECT_NE(::mkdtemp(pattern.data()), nullptr);
  const fs::path directory = pattern;
  std::ofstream(directory / "s.keys") << keys;
  std::ostringstream out, err;
  Program program;
  program.lesson = runLesson;
  const std::string size = std::to_string(output.width) + "x" + std::to_string(output.height);
  EXPECT_EQ(zukeiMain({"--headless", "--keys", (directory / "s.keys").string(), "--png",
                       (directory / "s.png").string(), "--size", size, "--key-bar"},
                      program, out, err),
            0)
      << err.str();
  Image image;
  std::string error;
  EXPECT_TRUE(test::readPng((directory / "s.png").string(), image, error)) << error;
  fs::remove_all(directory);
  return image;
}

// A horizontal line's width where it crosses the column of world x: the sum of its pixels'
// coverage, read from a channel in which its colour is 255 and the background 0.
double widthAcross(const Image& image, const Viewport& picture, double x, double y,
                   uint8_t Rgba::*channel) {
  const int column = picture.area.left + int((x + 0.5) * picture.scale);
  const int centre = picture.area.top + int((y + 0.5) * picture.scale / kVerticalFactor);
  double width = 0;
  for (int row = centre - 30; row <= centre + 30; ++row)
    width += test::pixel(image, column, row).*channel / 255.0;
  return width;
}

TEST(OnAProjector, LinesAreThickEnoughAtEveryClassroomOutput) {
  // ↑ ↓ lays the turned copy on triangle CAE: its side from A to C is a horizontal proof
  // line; the side from A to D is a horizontal figure line.
  double lastFigure = 0, lastProof = 0;
  for (const Output& output : {Output{1024, 768}, Output{1366, 768}, Output{3840, 2160}}) {
    const Image image = screenPicture(output, "up down none");
    ASSERT_EQ(image.width, output.width);
    const Viewport picture =
        layoutFrame(output.width, output.height, 1, KeyBarVisibility::Shown).picture;
    const double figure = widthAcross(image, picture, 395, 280, &Rgba::g);
    const double proof = widthAcross(image, picture, 250, 280, &Rgba::b);
    const std::string where = std::to_string(output.width) + " x " + std::to_string(output.height);
    EXPECT_GE(figure, 3) << where;
    EXPECT_GE(proof, 4) << where;
    EXPECT_NEAR(proof / figure, 1.5, 0.05) << where;
    EXPECT_GT(figure, lastFigure) << where;
    EXPECT_GT(proof, lastProof) << where;
    lastFigure = figure;
    lastProof = proof;
    RecordProperty("widths " + where, std::to_string(figure) + " / " + std::to_string(proof));
  }
}

}  // namespace
}  // namespace zukei
