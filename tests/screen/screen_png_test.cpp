// PNG output and the image comparison that other tests use on it.
#include <gtest/gtest.h>

#include <filesystem>

#include "image_compare.h"
#include "png_reader.h"
#include "png_writer.h"
#include "screen.h"

namespace zukei {
namespace {

namespace fs = std::filesystem;

// Each test works in a directory of its own that starts empty, so entries() can be compared with
// an exact list of what writePng left behind.
class PngTest : public ::testing::Test {
 protected:
  void SetUp() override {
    directory = fs::temp_directory_path() /
                ("zukei-png-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                 "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that was killed never reaches TearDown, and its leftovers would show up in entries().
    fs::remove_all(directory);
    fs::create_directories(directory);
  }
  void TearDown() override { fs::remove_all(directory); }
  // Lists one level only, in no fixed order, so compare it only with lists of at most one path.
  std::vector<fs::path> entries() const {
    return {fs::directory_iterator(directory), fs::directory_iterator()};
  }

  fs::path directory;
};

Image sampleImage() {
  Screen screen;
  screen.segment(0, 0, 639, 399, 15);
  screen.text(1, 1, "△ＡＢＣ", 7);
  Image image;
  screen.compose(1, image);
  return image;
}

TEST_F(PngTest, WritesWhatReadsBack) {
  const Image image = sampleImage();
  const std::string path = (directory / "screen.png").string();
  std::string error;
  ASSERT_TRUE(writePng(image, path, error)) << error;
  // The finished file is the only entry, so a temporary one left behind by the write would fail
  // here.
  EXPECT_EQ(entries(), std::vector<fs::path>{path});
  Image read;
  ASSERT_TRUE(test::readPng(path, read, error)) << error;
  EXPECT_EQ(read.width, image.width);
  EXPECT_EQ(read.height, image.height);
  EXPECT_EQ(read.rgba, image.rgba);
}

// Rows the filters treat differently: a first row with nothing above, rows equal to the one
// above, one-pixel-wide images with no left neighbour, noise where every byte differs, and
// a screen at a scale where glyph edges blend.
TEST_F(PngTest, EveryKindOfRowReadsBackExactly) {
  // Noise; with `repeat`, row 1 the same as row 0.
  const auto noise = [](int width, int height, bool repeat) {
    Image image{width, height, std::vector<uint8_t>(size_t(width) * size_t(height) * 4)};
    const size_t stride = size_t(width) * 4;
    // A fixed seed gives the same noise on every run. The multiplication wraps modulo 2^32, and
    // the top byte is taken because the low bits of such a generator repeat after short periods.
    uint32_t state = 12345;
    for (size_t i = 0; i < image.rgba.size(); ++i) {
      state = state * 1103515245u + 12345u;
      // At width 37 the stride is 148, so bytes 148 to 295 copy bytes 0 to 147. The state still
      // advances meanwhile, so the later rows equal those of the unrepeated noise.
      image.rgba[i] = repeat && i >= stride && i < 2 * stride ? image.rgba[i - stride]
                                                              : uint8_t(state >> 24);
    }
    return image;
  };
  std::vector<std::pair<std::string, Image>> images = {
      {"1x1", Image{1, 1, {10, 200, 30, 255}}},
      {"one column", noise(1, 40, false)},
      {"noise", noise(37, 23, false)},
      {"a repeated row", noise(37, 23, true)},
  };
  Screen screen;
  screen.box(0, 70, 639, 399, 9);
  screen.circle(320, 200, 40, 13);
  screen.text(1, 1, "　△ＡＢＣと△ＡＤＥは、", 7);
  screen.graphicText(300, 190, "Ａ", 15);
  Image large;
  // At 2.7 pixels to a unit, shape edges fall inside pixels, which gives the blended values wanted
  // here.
  screen.compose(2.7, large);
  images.push_back({"screen", large});

  for (const auto& [name, image] : images) {
    const std::string path = (directory / (name + ".png")).string();
    std::string error;
    ASSERT_TRUE(writePng(image, path, error)) << name << ": " << error;
    Image read;
    ASSERT_TRUE(test::readPng(path, read, error)) << name << ": " << error;
    EXPECT_EQ(read.width, image.width) << name;
    EXPECT_EQ(read.height, image.height) << name;
    EXPECT_EQ(read.rgba, image.rgba) << name;
  }
}

TEST_F(PngTest, FailedWriteLeavesNoFile) {
  const Image image = sampleImage();
  std::string error;
  // The target is a directory: the rename fails after the data is written.
  const fs::path occupied = directory / "taken";
  fs::create_directory(occupied);
  EXPECT_FALSE(writePng(image, occupied.string(), error));
  EXPECT_NE(error.find(occupied.string()), std::string::npos) << error;
  // Only the directory made above is listed, so the data written before the failed rename has been
  // removed again.
  EXPECT_EQ(entries(), std::vector<fs::path>{occupied});
  EXPECT_TRUE(fs::is_empty(occupied));

  EXPECT_FALSE(writePng(image, (directory / "missing" / "screen.png").string(), error));
  // An image of no width and height is refused before any file appears under the target's name.
  EXPECT_FALSE(writePng(Image{}, (directory / "empty.png").string(), error));
  EXPECT_EQ(entries(), std::vector<fs::path>{occupied});
}

TEST_F(PngTest, FailedWriteKeepsTheOldFile) {
  const std::string path = (directory / "screen.png").string();
  std::string error;
  ASSERT_TRUE(writePng(sampleImage(), path, error)) << error;
  const auto size = fs::file_size(path);
  // Ten by ten pixels need 400 bytes and the image holds none, so the write has to fail without
  // replacing the good file.
  Image malformed{10, 10, {}};
  EXPECT_FALSE(writePng(malformed, path, error));
  EXPECT_EQ(fs::file_size(path), size);
}

TEST(ImageCompare, CountsPixelsBeyondTheTolerance) {
  Image a{4, 2, std::vector<uint8_t>(4 * 2 * 4, 100)};
  Image b = a;
  EXPECT_EQ(test::compareImages(a, b, 0).differingFraction, 0.0);
  // Byte 1 is the green of the first pixel, now 3 away from 100. Tolerance 3 still accepts it,
  // while tolerance 2 counts one pixel of eight, 0.125, which a double holds exactly.
  b.rgba[1] = 103;  // one channel of one pixel
  EXPECT_EQ(test::compareImages(a, b, 3).differingFraction, 0.0);
  EXPECT_EQ(test::compareImages(a, b, 2).differingFraction, 1.0 / 8);
  // The same 32 bytes in another shape: the sizes are compared by width and height, not by the
  // amount of data.
  const Image c{2, 4, a.rgba};
  EXPECT_FALSE(test::compareImages(a, c, 0).sameSize);
}

}  // namespace
}  // namespace zukei
