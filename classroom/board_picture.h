// A board is its record: the picture of a record is the lesson's screen after a fresh run
// of it, headless, its undo and redo done as the record does them. Every device that replays the same record at the same size shows the
// same pixels.
#pragma once

#include <cstdint>
#include <string>

#include "headless_console.h"
#include "key_script.h"
#include "screen_types.h"

namespace zukei {

// Runs the lesson on record and gives its output as HeadlessOutput says. False, with why,
// when the lesson met a fault (the picture is then left as it was).
bool renderRecord(const KeyScript& record, const HeadlessOutput& output, Image& picture,
                  std::string& why);

// A 64-bit FNV-1a digest of the picture's size and pixels: equal digests, equal pictures
// (for a test or a log line; the PNG is the proof).
uint64_t pictureDigest(const Image& picture);
std::string digestText(uint64_t digest);  // 16 hexadecimal digits

}  // namespace zukei
