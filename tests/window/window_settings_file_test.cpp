// The window's settings file: where it is, what it keeps, how it is read and written; and
// the key bar moved by its handle is where it was after the window is opened again.
#include "window_settings_file.h"

#include <gtest/gtest.h>
#include <SDL.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "window_console.h"
#include "window_test_events.h"

namespace zukei {
namespace {

namespace fs = std::filesystem;

// A folder of the test's own, with XDG_CONFIG_HOME and HOME pointing into it.
class SettingsFileTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "zukei-settings-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    setenv("XDG_CONFIG_HOME", (folder_ / "config").c_str(), 1);
    setenv("HOME", (folder_ / "home").c_str(), 1);
    path_ = settingsFilePath();
  }
  void TearDown() override { fs::remove_all(folder_); }

  void write(const std::string& text) {
    fs::create_directories(fs::path(path_).parent_path());
    std::ofstream(path_, std::ios::binary) << text;
  }
  std::string read() const {
    std::ifstream in(path_, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  fs::path folder_;
  std::string path_;
};

TEST_F(SettingsFileTest, TheFileLiesInTheUsersConfigFolder) {
  EXPECT_EQ(path_, (folder_ / "config" / "zukei" / "settings.conf").string());
  setenv("XDG_CONFIG_HOME", "relative/not/allowed", 1);
  EXPECT_EQ(settingsFilePath(), (folder_ / "home" / ".config" / "zukei" / "settings.conf").string());
  unsetenv("XDG_CONFIG_HOME");
  unsetenv("HOME");
  EXPECT_EQ(settingsFilePath(), "");
  EXPECT_EQ(loadKeyBarPlace(""), KeyBarPlace::Auto);
  std::string error;
  EXPECT_FALSE(saveKeyBarPlace("", KeyBarPlace::Left, error));
  EXPECT_FALSE(error.empty());
}

// Read defensively: whatever the file holds, the worst is the default.
TEST_F(SettingsFileTest, AFileThatIsMissingOrGarbledGivesTheDefault) {
  struct Case {
    const char* name;
    std::string text;
    KeyBarPlace expected;
  };
  const Case cases[] = {
      {"kept", "key-bar-side=left\n", KeyBarPlace::Left},
      {"spaces and CR LF", "  key-bar-side = bottom \r\n", KeyBarPlace::Bottom},
      {"among other lines", "# mine\nother=1\nkey-bar-side=right\n", KeyBarPlace::Right},
      {"the last one counts", "key-bar-side=left\nkey-bar-side=bottom", KeyBarPlace::Bottom},
      {"unknown value", "key-bar-side=top\n", KeyBarPlace::Auto},
      {"no value", "key-bar-side\n", KeyBarPlace::Auto},
      {"binary", std::string("\0\xff\xfekey-bar-side=left", 19), KeyBarPlace::Auto},
      {"empty", "", KeyBarPlace::Auto},
      {"oversized", std::string(70 * 1024, '#') + "\nkey-bar-side=left\n", KeyBarPlace::Auto},
  };
  EXPECT_EQ(loadKeyBarPlace(path_), KeyBarPlace::Auto) << "no file";
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    write(test.text);
    EXPECT_EQ(loadKeyBarPlace(path_), test.expected);
  }
  fs::remove(path_);
  fs::create_directories(path_);  // a folder where the file should be
  EXPECT_EQ(loadKeyBarPlace(path_), KeyBarPlace::Auto);
}

// Written whole: the new value replaces the old, other lines stay, no stray file is left;
// when the folder cannot be written, the file is as it was.
TEST_F(SettingsFileTest, SavingReplacesTheFileWhole) {
  std::string error;
  ASSERT_TRUE(saveKeyBarPlace(path_, KeyBarPlace::Left, error)) << error;
  EXPECT_EQ(read(), "key-bar-side=left\n");
  write("# a line of the teacher's\nkey-bar-side=left\nfuture=1\n");
  ASSERT_TRUE(saveKeyBarPlace(path_, KeyBarPlace::Bottom, error)) << error;
  EXPECT_EQ(read(), "# a line of the teacher's\nfuture=1\nkey-bar-side=bottom\n");
  EXPECT_EQ(loadKeyBarPlace(path_), KeyBarPlace::Bottom);
  int files = 0;
  for (const auto& entry : fs::directory_iterator(fs::path(path_).parent_path())) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, 1) << "no temporary file is left beside it";

  if (::geteuid() != 0) {  // root writes anywhere
    ::chmod(fs::path(path_).parent_path().c_str(), 0555);
    EXPECT_FALSE(saveKeyBarPlace(path_, KeyBarPlace::Right, error));
    EXPECT_NE(error.find("Permission denied"), std::string::npos) << error;
    ::chmod(fs::path(path_).parent_path().c_str(), 0755);
    EXPECT_EQ(loadKeyBarPlace(path_), KeyBarPlace::Bottom);
  }
  // A file where the folder should be: nothing can be written, and it says so.
  setenv("XDG_CONFIG_HOME", (folder_ / "blocked").c_str(), 1);
  std::ofstream(folder_ / "blocked") << "not a folder";
  EXPECT_FALSE(saveKeyBarPlace(settingsFilePath(), KeyBarPlace::Left, error));
  EXPECT_FALSE(error.empty());
}

// The bar dragged by its handle to the left edge is there again in the next window, and
// --key-bar-side is kept the same way.
TEST_F(SettingsFileTest, TheMovedBarIsWhereItWasAfterARestart) {
  WindowSettings settings;
  settings.scale = 1;
  settings.keyBar = true;
  {
    WindowConsole console(settings);
    ASSERT_EQ(console.frameLayout().side, KeyBarSide::Right);
    const PixelRect handle = console.frameLayout().handle;
    const int x = handle.left + handle.width() / 2, y = handle.top + handle.height() / 2;
    test::pushButton(SDL_MOUSEBUTTONDOWN, x, y);
    test::pushMotion(x - 200, y + 100, true);
    test::pushMotion(5, y + 100, true);
    test::pushButton(SDL_MOUSEBUTTONUP, 5, y + 100);
    test::pushWakeUp();
    console.PfINKEY24(0);
    EXPECT_EQ(console.frameLayout().side, KeyBarSide::Left);
  }
  EXPECT_EQ(read(), "key-bar-side=left\n");
  {
    WindowConsole again(settings);
    EXPECT_EQ(again.frameLayout().side, KeyBarSide::Left);
  }
  settings.keyBarPlace = KeyBarPlace::Bottom;
  { WindowConsole chosen(settings); }
  EXPECT_EQ(read(), "key-bar-side=bottom\n");
  settings.keyBarPlace = KeyBarPlace::Auto;
  WindowConsole later(settings);
  EXPECT_EQ(later.frameLayout().side, KeyBarSide::Bottom);
}

}  // namespace
}  // namespace zukei
