// A board dropped on the window opens in place of the one shown; a file that is no zukei
// record is refused with a message over the picture and changes nothing. Ctrl+Z and Ctrl+Y reach the record.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "board_file.h"
#include "key_bar_table.h"
#include "lesson_runner.h"
#include "png_writer.h"
#include "record_command.h"
#include "recording_console.h"
#include "window_console.h"
#include "window_test_events.h"

namespace zukei {
namespace {

namespace fs = std::filesystem;

void pushDrop(const std::string& path) {
  SDL_Event event{};
  event.type = SDL_DROPFILE;
  event.drop.file = SDL_strdup(path.c_str());
  SDL_PushEvent(&event);
}

std::string pngWith(const std::vector<PngText>& texts) {
  Image image;
  Screen().compose(0.5, image);
  std::vector<unsigned char> bytes;
  EXPECT_TRUE(encodePng(image, bytes, texts));
  return std::string(bytes.begin(), bytes.end());
}

// The record's actions, without the heading and the passes with nothing new.
std::string actions(const LessonRecord& record) {
  std::string text = record.text();
  text.erase(0, text.find('\n') + 1);
  std::string out;
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find_first_of(" \n", at);
    const std::string word = text.substr(at, end - at);
    if (!word.starts_with("none")) out += word + (text[end] == '\n' ? "\n" : " ");
    at = end + 1;
  }
  return out;
}

// A window at scale 1 with the lesson's record kept, as a run of the program keeps it.
struct RecordedWindow {
  static WindowSettings atScaleOne() {
    WindowSettings settings;
    settings.scale = 1;
    return settings;
  }
  RecordedWindow() {
    recording.keepSnapshots(window);
    window.takeRecordCommands(true);
  }
  WindowConsole window{atScaleOne()};
  RecordingConsole recording{window};
};

TEST(WindowBoard, ADroppedBoardOpensAndWhatIsNoRecordIsRefused) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  const fs::path folder = fs::path(::testing::TempDir()) / ("zukei-drop-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const std::string board = (folder / "board.png").string();
  const std::string plain = (folder / "plain.png").string();
  std::ofstream(board, std::ios::binary)
      << pngWith({{std::string(kRecordPngKeyword), "right right d\n"}});
  std::ofstream(plain, std::ios::binary) << pngWith({});

  RecordedWindow run;
  WindowConsole& window = run.window;
  RecordingConsole& recording = run.recording;
  recording.setOpener(openBoard, [&](const std::string& error) { window.showMessage(error); });
  test::pushText("a");
  test::pushText("s");
  test::pushKey(SDLK_z, KMOD_LCTRL);   // takes s back
  pushDrop(board);                      // a and the rest give way to the dropped board
  pushDrop(plain);                      // refused: the board stays
  test::pushText("4");
  test::pushKey(SDLK_z, KMOD_LCTRL);   // takes 4 back
  test::pushKey(SDLK_y, KMOD_LCTRL);   // puts it back
  test::pushText("1");  // a quit would end the run before the lesson took the rest
  EXPECT_EQ(runRecorded(recording, recording, runLessonResumable), 0);
  EXPECT_EQ(actions(recording.record()), "right\nright\nd\n4\n1\n");
  EXPECT_EQ(window.keyBar().look().message,
            "cannot open " + plain + ": the PNG holds no zukei record");
  fs::remove_all(folder);
}

// Ctrl+O (the bar's 開く) has no file picker in the window: the picture says how to open a
// board, and the lesson takes nothing.
TEST(WindowBoard, CtrlOSaysToDropTheFile) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  RecordedWindow run;
  test::pushKey(SDLK_o, KMOD_LCTRL);
  test::pushText("1");
  EXPECT_EQ(runRecorded(run.recording, run.recording, runLessonResumable), 0);
  EXPECT_EQ(actions(run.recording.record()), "1\n");
  EXPECT_EQ(run.window.keyBar().look().message, keyBarDropToOpenMessage());
}

// Page Down plays a prepared lesson's next step, Page Up takes it back.
TEST(WindowBoard, PageDownAndPageUpPlayAPreparedLesson) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  const fs::path folder =
      fs::path(::testing::TempDir()) / ("zukei-play-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const std::string prepared = (folder / "prepared.keys").string();
  std::ofstream(prepared) << "right right step d a step s\n";
  LessonRecord record;
  std::string error;
  ASSERT_TRUE(openBoard(prepared, record, error)) << error;

  RecordedWindow run;
  RecordingConsole& recording = run.recording;
  recording.play(record);
  test::pushKey(SDLK_PAGEDOWN);  // right right
  test::pushKey(SDLK_PAGEDOWN);  // d a
  test::pushKey(SDLK_PAGEUP);    // back to right right
  test::pushKey(SDLK_PAGEDOWN);  // d a again
  test::pushText("1");
  EXPECT_EQ(runRecorded(recording, recording, runLessonResumable), 0);
  EXPECT_EQ(actions(recording.record()), "right\nright\nd\na\n1\n");
  fs::remove_all(folder);
}

}  // namespace
}  // namespace zukei
