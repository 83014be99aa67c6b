// Where 保存 puts the board and under what name, with a scratch home and a stand-in
// xdg-user-dir on PATH.
#include "board_saving.h"
#include "pictures_folder.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>

#include "png_reader.h"
#include "scratch_pictures.h"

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
    scratch_.emplace(testing::TempDir());
    root_ = scratch_->root();
    // Only the test's own programs and the shell the stand-in needs.
    setenv("PATH", ((root_ / "bin").string() + ":/usr/bin:/bin").c_str(), 1);
  }
  void TearDown() override { scratch_.reset(); }
  // An xdg-user-dir that prints `output` and exits with `status`.
  void helper(const std::string& output, int status = 0) {
    script("printf '%s\\n' '" + output + "'\nexit " + std::to_string(status));
  }
  // An xdg-user-dir that runs this shell script.
  void script(const std::string& body) { scratch_->helper(body); }
  std::optional<test::ScratchPictures> scratch_;
  fs::path root_;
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

// A helper that misbehaves is ended at the bound on its answer and exit together, and the
// home folder is used; the lookup says what went wrong in plain words.
TEST_F(BoardSavingTest, AHelperThatLingersTricklesOrGarblesGivesHomeAndSaysWhy) {
  fs::create_directories(root_ / "Bilder");
  const std::string folder = (root_ / "Bilder").string();
  const struct {
    const char* label;
    std::string script;
    std::string trouble;
  } cases[] = {
      {"lingers after its answer", "echo '" + folder + "'\nexec sleep 30",
       "xdg-user-dir did not end within 300 ms"},
      {"closes its output and lingers", "echo '" + folder + "'\nexec >&-\nsleep 30",
       "xdg-user-dir did not end within 300 ms"},
      {"trickles", "while :; do printf x; sleep 0.05; done",
       "xdg-user-dir gave no answer within 300 ms"},
      {"says nothing and waits", "sleep 30", "xdg-user-dir gave no answer within 300 ms"},
      {"a NUL in the answer", "printf '" + folder + "\\000/x\\n'",
       "xdg-user-dir's answer holds a NUL byte: \"" + folder + "\\x00/x\""},
      {"an endless line", "while :; do printf xxxxxxxxxxxxxxxx; done",
       "xdg-user-dir's answer is too long to be a folder"},
      {"killed", "kill -9 $$", "xdg-user-dir was ended by signal 9"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    script(c.script);
    PicturesFolderLookup lookup(std::chrono::milliseconds(300));
    while (!lookup.advance(1000)) {
    }
    EXPECT_EQ(lookup.folder(), (root_ / "home").string());
    EXPECT_EQ(lookup.trouble(), c.trouble);
  }
}

// Looked at without waiting, a lookup never blocks: it is not over while the helper runs.
TEST_F(BoardSavingTest, ALookupAdvancedWithoutWaitingReturnsAtOnce) {
  fs::create_directories(root_ / "Bilder");
  script("sleep 0.3\necho '" + (root_ / "Bilder").string() + "'");
  PicturesFolderLookup lookup;
  EXPECT_FALSE(lookup.advance(0));
  EXPECT_FALSE(lookup.done());
  while (!lookup.advance(1000)) {
  }
  EXPECT_EQ(lookup.folder(), (root_ / "Bilder").string());
  EXPECT_EQ(lookup.trouble(), "");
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
