// Where 保存 puts the board and under what name, with a scratch home and a stand-in
// xdg-user-dir on PATH.
#include "board_saving.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "png_reader.h"

namespace zukei {
namespace {

namespace fs = std::filesystem;

Image smallImage() {
  Image image;
  image.width = 3;
  image.height = 2;
  image.rgba.assign(3 * 2 * 4, 0xFF);
  image.rgba[0] = 0x12;
  return image;
}

class BoardSavingTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::path(testing::TempDir()) / "zukei-board-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    fs::create_directories(root_ / "bin");
    fs::create_directories(root_ / "home");
    const char* path = getenv("PATH");
    oldPath_ = path ? path : "";
    const char* home = getenv("HOME");
    oldHome_ = home ? std::optional<std::string>(home) : std::nullopt;
    setenv("HOME", (root_ / "home").c_str(), 1);
    // Only the test's own programs and the shell the stand-in needs.
    setenv("PATH", ((root_ / "bin").string() + ":/usr/bin:/bin").c_str(), 1);
  }
  void TearDown() override {
    setenv("PATH", oldPath_.c_str(), 1);
    if (oldHome_) setenv("HOME", oldHome_->c_str(), 1); else unsetenv("HOME");
    fs::remove_all(root_);
  }
  // An xdg-user-dir that prints `output` and exits with `status`.
  void helper(const std::string& output, int status = 0) {
    const fs::path file = root_ / "bin" / "xdg-user-dir";
    std::ofstream(file) << "#!/bin/sh\nprintf '%s\\n' '" << output << "'\nexit " << status << "\n";
    fs::permissions(file, fs::perms::owner_all);
  }
  fs::path root_;
  std::string oldPath_;
  std::optional<std::string> oldHome_;
};

TEST_F(BoardSavingTest, ThePicturesFolderIsWhatXdgUserDirNames) {
  fs::create_directories(root_ / "Bilder");
  helper((root_ / "Bilder").string());
  EXPECT_EQ(picturesFolder(), (root_ / "Bilder").string());
}

TEST_F(BoardSavingTest, ElseTheHomeFolder) {
  const std::string home = (root_ / "home").string();
  helper((root_ / "missing").string());  // names no folder
  EXPECT_EQ(picturesFolder(), home);
  helper((root_ / "Bilder").string(), 1);  // fails
  fs::create_directories(root_ / "Bilder");
  EXPECT_EQ(picturesFolder(), home);
  fs::remove(root_ / "bin" / "xdg-user-dir");  // not installed
  EXPECT_EQ(picturesFolder(), home);
}

TEST_F(BoardSavingTest, NamesTellTheTime) {
  std::tm time{};
  time.tm_year = 2026 - 1900;
  time.tm_mon = 0;
  time.tm_mday = 9;
  time.tm_hour = 8;
  time.tm_min = 5;
  time.tm_sec = 3;
  EXPECT_EQ(boardFileName(time, 1), "zukei-20260109-080503.png");
  EXPECT_EQ(boardFileName(time, 2), "zukei-20260109-080503-2.png");
}

TEST_F(BoardSavingTest, SavingNeverReplacesAnEarlierPicture) {
  const std::string folder = (root_ / "home").string();
  const std::time_t now = std::time(nullptr);
  std::string first, second, error;
  ASSERT_TRUE(saveBoard(smallImage(), folder, now, first, error)) << error;
  ASSERT_TRUE(saveBoard(smallImage(), folder, now, second, error)) << error;
  EXPECT_NE(first, second);
  EXPECT_TRUE(second.ends_with("-2.png")) << second;
  Image back;
  ASSERT_TRUE(test::readPng(first, back, error)) << error;
  EXPECT_EQ(back.width, 3);
  EXPECT_EQ(back.rgba, smallImage().rgba);
}

TEST_F(BoardSavingTest, AFolderThatCannotBeWrittenIsAnError) {
  // A "folder" that is a file cannot be written into, whoever runs the test.
  const fs::path file = root_ / "a-file";
  std::ofstream(file) << "x";
  std::string path, error;
  EXPECT_FALSE(saveBoard(smallImage(), file.string(), std::time(nullptr), path, error));
  EXPECT_NE(error.find(file.string()), std::string::npos) << error;
  EXPECT_FALSE(saveBoard(smallImage(), "", std::time(nullptr), path, error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace zukei
