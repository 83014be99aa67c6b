// Teacher action → follower picture on a broker of this run's own (loopback), at 40
// followers: median and 99th percentile over every follower and action, beside the local
// key → frame of the same machine in the same run (a headless lesson taking the same
// actions one after another and composing its picture after each), and the bytes each
// action costs on the link; then 戻す and 進む (undo, redo) one after another on the same
// board, their median and 99th percentile. Prints the ratio; asserts nothing.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>

#include "class_link.h"
#include "lesson.h"
#include "run_guard.h"
#include "following_board.h"
#include "record_actions.h"
#include "room_address.h"
#include "teaching_board.h"
#include "test_broker.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kFollowers = 40;
constexpr int kRounds = 3;  // the lesson's actions played this many times over

const char kLesson[] =
    "right right right left d a s up up down 3 4 "
    "move 300 330 press move 304 332 move 308 335 move 312 337 release "
    "5 move 200 300 press none move 210 300 release ";

double percentile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5))];
}

zukei::KeyScript recordOf(const std::vector<std::string>& actions) {
  zukei::KeyScript record;
  std::string error;
  for (const std::string& action : actions) {
    zukei::KeyScript words;
    zukei::parseKeyScript(action, "action", words, error);
    record.insert(record.end(), words.begin(), words.end());
  }
  return record;
}

double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The local baseline: one headless lesson taking the same actions one after another, its
// time shared out over them, plus composing the picture once (what a key costs a device
// that runs the lesson itself). Each one of five runs; the fastest.
double localKeyToFrameMs(const std::vector<std::string>& actions) {
  const zukei::KeyScript record = recordOf(actions);
  double best = 1e9;
  for (int run = 0; run < 5; ++run) {
    zukei::HeadlessConsole console(record, {});
    const auto start = Clock::now();
    zukei::runGuarded([&] { return zukei::runLesson(console); }, [](const char*) {});
    const double lesson = msSince(start) / double(actions.size());
    zukei::Image picture;
    const auto composing = Clock::now();
    console.composeOutput(picture);
    best = std::min(best, lesson + msSince(composing));
  }
  return best;
}

// What a follower does for the picture after the last action: the whole record replayed.
double replayMs(const std::vector<std::string>& actions) {
  const zukei::KeyScript record = recordOf(actions);
  double best = 1e9;
  for (int run = 0; run < 5; ++run) {
    zukei::Image picture;
    std::string error;
    const auto start = Clock::now();
    zukei::renderRecord(record, {}, picture, error);
    best = std::min(best, msSince(start));
  }
  return best;
}

}  // namespace

int main() {
  using namespace zukei;
  zukei::testing::TempFolder folder;
  zukei::testing::TestBroker broker(folder.path(), "bench");
  broker.start();
  std::string error;
  std::unique_ptr<BrokerLink> teacherLink =
      BrokerLink::connect(LinkSettings::from(broker.teacher()), error);
  if (!teacherLink) return std::fprintf(stderr, "%s\n", error.c_str()), 1;
  TeacherRoom room(*teacherLink, newRoomId());
  if (!room.open(1, error)) return std::fprintf(stderr, "%s\n", error.c_str()), 1;

  KeyScript lesson;
  parseKeyScript(kLesson, "lesson", lesson, error);
  std::vector<std::string> actions;
  for (int round = 0; round < kRounds; ++round)
    for (const std::string& action : splitActions(lesson)) actions.push_back(action);
  const std::vector<std::string> lessonActions = actions;
  constexpr int kUndoRounds = 10;
  for (int round = 0; round < kUndoRounds; ++round) {
    actions.push_back("undo");
    actions.push_back("redo");
  }

  std::mutex mutex;
  std::vector<Clock::time_point> sent(actions.size() + 1);
  std::vector<double> latencies, commandLatencies;
  std::vector<std::unique_ptr<BrokerLink>> links;
  std::vector<std::unique_ptr<FollowingBoard>> boards;
  for (int i = 0; i < kFollowers; ++i) {
    links.push_back(BrokerLink::connect(LinkSettings::from(broker.pupil()), error));
    if (!links.back()) return std::fprintf(stderr, "%s\n", error.c_str()), 1;
    boards.push_back(std::make_unique<FollowingBoard>(*links.back(), room.room(), HeadlessOutput{}));
    if (!boards.back()->start(error, [&](uint64_t number, uint64_t) {
          const auto now = Clock::now();
          std::lock_guard lock(mutex);
          (number > lessonActions.size() ? commandLatencies : latencies)
              .push_back(std::chrono::duration<double, std::milli>(now - sent[number]).count());
        }))
      return std::fprintf(stderr, "%s\n", error.c_str()), 1;
  }

  TeachingBoard teacher(room, {});
  size_t payloadBytes = 0, messageBytes = 0;
  for (size_t i = 0; i < actions.size(); ++i) {
    {
      std::lock_guard lock(mutex);
      sent[i + 1] = Clock::now();
    }
    if (!teacher.act(actions[i], error)) return std::fprintf(stderr, "%s\n", error.c_str()), 1;
    const size_t payload = encodeAction(i + 1, actions[i]).size();
    if (i >= lessonActions.size()) {
      for (auto& board : boards) board->waitFor(i + 1, 30000);
      continue;
    }
    payloadBytes += payload;
    // What the client sends: HPUB SUBJECT REPLY HLEN TLEN, the de-duplication header and
    // the payload; each follower receives about as much again.
    const std::string id = room.room() + "-" + std::to_string(i + 1);
    messageBytes += payload + boardSubject(room.room()).size() + 40 + 30 + id.size();
    for (auto& board : boards) board->waitFor(i + 1, 30000);
  }

  const double local = localKeyToFrameMs(lessonActions);
  const double replay = replayMs(lessonActions);
  std::vector<std::string> undone = lessonActions;
  undone.push_back("undo");
  const double replayUndo = replayMs(undone);
  const double median = percentile(latencies, 0.5), p99 = percentile(latencies, 0.99);
  std::printf("class link, %d followers, %zu actions (%zu pictures):\n", kFollowers,
              lessonActions.size(), latencies.size());
  std::printf("  teacher action -> follower picture: median %.2f ms, p99 %.2f ms\n", median, p99);
  std::printf("  local key -> frame, same machine, same run: %.3f ms\n", local);
  std::printf("  ratio (median / local): %.1f\n", median / local);
  std::printf("  one replay of the whole record (a follower's picture after the last action): "
              "%.2f ms\n", replay);
  std::printf("  bytes per action: %.1f payload, about %.1f as sent by the teacher\n",
              double(payloadBytes) / double(lessonActions.size()),
              double(messageBytes) / double(lessonActions.size()));
  std::printf("  undo and redo (%d each) -> follower picture: median %.2f ms, p99 %.2f ms "
              "(ratio to an action's median %.2f); one replay ending in an undo %.2f ms; "
              "an undo is %zu bytes of payload\n",
              kUndoRounds, percentile(commandLatencies, 0.5), percentile(commandLatencies, 0.99),
              percentile(commandLatencies, 0.5) / median, replayUndo,
              encodeAction(lessonActions.size() + 1, "undo").size());
  return 0;
}
