#include "board_picture.h"

#include <cstdio>

#include "lesson.h"
#include "lesson_runner.h"
#include "recording_console.h"
#include "run_guard.h"

namespace zukei {

bool renderRecord(const KeyScript& record, const HeadlessOutput& output, Image& picture,
                  std::string& why) {
  HeadlessConsole console(record, output);
  // The record's undo and redo take actions back and put them back, as on the board that
  // made it.
  RecordingConsole recording(console);
  recording.keepSnapshots(console);
  console.takeRecordCommands(true);
  bool fault = false;
  runGuarded([&] { return runRecorded(recording, recording, runLessonResumable); },
             [&](const char*) { fault = true; });
  if (fault) {
    why = console.fatalErrorText();
    return false;
  }
  console.composeOutput(picture);
  return true;
}

uint64_t pictureDigest(const Image& picture) {
  uint64_t hash = 1469598103934665603ull;
  const auto mix = [&hash](uint8_t byte) {
    hash ^= byte;
    hash *= 1099511628211ull;
  };
  for (const int side : {picture.width, picture.height})
    for (int shift = 0; shift < 32; shift += 8) mix(uint8_t(uint32_t(side) >> shift));
  for (const uint8_t byte : picture.rgba) mix(byte);
  return hash;
}

std::string digestText(uint64_t digest) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(digest));
  return text;
}

}  // namespace zukei
