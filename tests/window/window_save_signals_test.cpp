// What a terminating signal does to the window's 保存 when it comes while the picture is
// written (once its file has appeared in the folder): it waits until the picture is whole
// under its name, and no temporary file is left. The window's own quit signals (INT, TERM)
// then end the run cleanly; the others end the process as they would have.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "headless_process.h"
#include "png_reader.h"
#include "scratch_pictures.h"
#include "screen.h"

namespace zukei::testing {
namespace {

namespace fs = std::filesystem;

constexpr int kPatienceMs = 60000;

class WindowSaveSignalTest : public ::testing::Test {
 protected:
  test::ScratchPictures scratch_{::testing::TempDir()};
};

TEST_F(WindowSaveSignalTest, ASignalWhileThePictureIsWrittenLeavesItWholeOrNotThere) {
  const struct {
    int signal;
    int status;  // ProcessEnd's: 1000 + N when signal N ended the process
  } cases[] = {
      {SIGHUP, 1000 + SIGHUP},
      {SIGTERM, 0},
      {SIGINT, 0},
      {SIGUSR1, 1000 + SIGUSR1},
  };
  const fs::path pictures = scratch_.root() / "pictures";
  for (const auto& c : cases) {
    SCOPED_TRACE("signal " + std::to_string(c.signal));
    for (const auto& entry : fs::directory_iterator(pictures)) fs::remove(entry.path());
    const int watch = ::inotify_init1(IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, pictures.c_str(), IN_CREATE), 0);
    ZukeiProcess probe(std::vector<std::string>{});
    // The first file made in the folder, hidden or not: the save is writing.
    pollfd made{watch, POLLIN, 0};
    ASSERT_EQ(::poll(&made, 1, kPatienceMs), 1) << "the probe made no file";
    probe.signal(c.signal);
    const ProcessEnd end = probe.wait();
    ::close(watch);
    EXPECT_EQ(end.status, c.status) << end.err;

    int whole = 0;
    for (const auto& entry : fs::directory_iterator(pictures)) {
      const std::string name = entry.path().filename().string();
      EXPECT_FALSE(name.starts_with(".")) << "a temporary file is left: " << name;
      if (name.starts_with(".")) continue;
      Image picture;
      std::string error;
      EXPECT_TRUE(test::readPng(entry.path().string(), picture, error))
          << name << " is not a whole picture: " << error;
      EXPECT_EQ(picture.width, Screen::imageWidth(4)) << name;
      ++whole;
    }
    EXPECT_EQ(whole, 1);
  }
}

}  // namespace
}  // namespace zukei::testing
