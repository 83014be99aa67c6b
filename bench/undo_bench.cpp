// What undo costs after a whole lesson, beside one turning key in the same run: a record of
// 20 000 actions (5 000 of them pen strokes of 30 positions) is given to the lesson, then
// undo (the last action taken back: a replay) and a turning key are timed alternately, the
// lesson waiting for its input between them as in a window. Undo is timed with the
// snapshots the runs keep and, as the baseline it improves on, replaying from the start.
// Also prints how large the record of a 50-minute lesson is.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "drawing_console.h"
#include "key_script.h"
#include "lesson_keys.h"
#include "lesson_runner.h"
#include "png_text.h"
#include "recording_console.h"

namespace zukei {
namespace {

using Clock = std::chrono::steady_clock;

// A console whose input the benchmark hands over one command at a time, while the lesson
// runs on a thread of its own: a key, or a record word (undo, redo). It tells when the lesson
// asks for input again, which is when the command's work is done.
class HandoffConsole : public DrawingConsole {
 public:
  struct Command {
    std::string key;
    bool record = false;  // a command of the record instead of a key
    RecordCommand command = RecordCommand::Undo;
    bool stop = false;
  };

  // Hands over a command and waits until the lesson wants the next.
  void give(Command command) {
    std::unique_lock lock(mutex_);
    command_ = std::move(command);
    pending_ = true;
    waiting_ = false;
    changed_.notify_all();
    changed_.wait(lock, [&] { return waiting_ || finished_; });
  }
  void waitUntilAsked() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return waiting_ || finished_; });
  }
  void finish() {
    std::lock_guard lock(mutex_);
    finished_ = true;
    changed_.notify_all();
  }

  std::string PfINKEY24(int32_t) override { return take(); }
  std::string PfINPUT241(int32_t, int32_t) override { return take(); }
  int32_t PfMOUSE1(int32_t, int32_t) override { return 0; }
  int32_t PfMOUSE2(int32_t, int32_t, int32_t) override { return 0; }

 private:
  std::string take() {
    std::unique_lock lock(mutex_);
    waiting_ = true;
    changed_.notify_all();
    changed_.wait(lock, [&] { return pending_; });
    pending_ = false;
    const Command command = command_;
    lock.unlock();
    if (command.stop) throw RunEnded{0};
    if (command.record) throw RecordWordMet{command.command, {}};
    return command.key;
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  Command command_;
  bool pending_ = false;
  bool waiting_ = false;
  bool finished_ = false;
};

LessonPass keyPass(char key) { return {key, 0, 0, false}; }

// A whole lesson's record: keys of the first problem (turns, overlays, the hint, the pen's
// colour and size) and pen strokes of 30 positions over the figure.
LessonRecord wholeLesson(int actions, int strokes, uint32_t seed) {
  const char keys[] = {'\x1c', '\x1d', '\x1e', '\x1f', 'a', 's', 'd', '3', '4', '5', '6'};
  std::mt19937 random(seed);
  LessonRecord record;
  int strokesLeft = strokes;
  for (int action = 0; action < actions; ++action) {
    const int actionsLeft = actions - action;
    if (strokesLeft > 0 && int(random() % uint32_t(actionsLeft)) < strokesLeft) {
      --strokesLeft;
      int16_t x = int16_t(60 + random() % 520);
      int16_t y = int16_t(100 + random() % 300);
      for (int position = 0; position < 30; ++position) {
        record.add({0, x, y, true});
        x = int16_t(std::clamp<int>(x + int(random() % 7) - 3, 0, 639));
        y = int16_t(std::clamp<int>(y + int(random() % 7) - 3, 0, 444));
      }
      record.add({0, x, y, false});
    } else {
      record.add(keyPass(keys[random() % std::size(keys)]));
      // Idle passes between keys, as a window gives when the mouse moves without the pen.
      for (uint32_t idle = random() % 40; idle > 0; --idle) record.add({0, 0, 0, false});
    }
  }
  return record;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

struct Timings {
  double undo = 0;
  double key = 0;
  size_t snapshots = 0;
};

// Gives the lesson the record, then times undo (redone untimed) and a turning key in turn.
Timings measure(const LessonRecord& record, bool snapshots, int rounds) {
  HandoffConsole console;
  RecordingConsole recording(console);
  if (snapshots) recording.keepSnapshots(console);
  recording.replay(record);
  std::thread lesson([&] {
    try {
      runRecorded(recording, recording, runLessonResumable);
    } catch (const RunEnded&) {
    }
    console.finish();
  });
  console.waitUntilAsked();
  std::vector<double> undos, keys;
  const auto timed = [&](HandoffConsole::Command command) {
    const auto start = Clock::now();
    console.give(std::move(command));
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  };
  for (int round = 0; round < rounds; ++round) {
    keys.push_back(timed({kKeyRight}));
    undos.push_back(timed({"", true, RecordCommand::Undo}));  // takes the key back
  }
  Timings timings{median(undos), median(keys), recording.snapshotCount()};
  console.give({"", false, RecordCommand::Undo, true});
  lesson.join();
  return timings;
}

void printRecordSize(const char* what, const LessonRecord& record) {
  const std::string text = record.text();
  std::vector<unsigned char> chunk;
  appendPngText({std::string(kRecordPngKeyword), text}, chunk);
  std::printf("%s: %zu actions, %llu passes in %zu entries: %zu KB in memory, "
              "%zu KB as a key script, %zu KB in the PNG\n",
              what, record.actionCount(), static_cast<unsigned long long>(record.passCount()),
              record.runs().size(), record.runs().size() * sizeof(LessonRecord::Run) / 1024,
              text.size() / 1024, chunk.size() / 1024);
}

}  // namespace
}  // namespace zukei

int main() {
  using namespace zukei;
  // A busy 50-minute lesson: an action every 2 seconds, a third of them pen strokes.
  printRecordSize("50-minute lesson", wholeLesson(1500, 500, 7));
  const LessonRecord whole = wholeLesson(20000, 5000, 1);
  printRecordSize("whole-lesson record", whole);

  const Timings kept = measure(whole, true, 15);
  const Timings fromStart = measure(whole, false, 3);
  std::printf("undo after the whole record, with %zu snapshots: median %.2f ms; a turning key: "
              "%.3f ms; undo / key: %.0f times\n",
              kept.snapshots, kept.undo, kept.key, kept.undo / kept.key);
  std::printf("undo replaying from the start: median %.1f ms, %.0f times the undo with "
              "snapshots\n",
              fromStart.undo, fromStart.undo / kept.undo);
  return 0;
}
