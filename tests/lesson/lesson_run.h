// Runs the lesson on a FakeConsole until its keys run out, keeping the lesson state.
#pragma once

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "lesson_fake_console.h"
#include "lesson_program.h"

namespace zukei::testing {

// Keys as words: right left up down space none, or a single character.
inline std::vector<Input> keys(const std::string& words) {
  static const std::pair<const char*, const char*> kNamed[] = {
      {"right", "\x1c"}, {"left", "\x1d"}, {"up", "\x1e"}, {"down", "\x1f"},
      {"space", " "},    {"none", ""}};
  std::vector<Input> inputs;
  std::istringstream in(words);
  std::string word;
  while (in >> word) {
    std::string key = word;
    for (const auto& [name, text] : kNamed) {
      if (word == name) key = text;
    }
    inputs.push_back({key});
  }
  return inputs;
}

inline std::vector<Input> repeat(const std::string& words, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += words + " ";
  return keys(all);
}

inline std::vector<Input> operator+(std::vector<Input> a, const std::vector<Input>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct LessonRun {
  explicit LessonRun(std::vector<Input> inputs)
      : console(std::move(inputs)), lesson(std::make_unique<Lesson>(console)) {
    try {
      status = lesson->run();
    } catch (const RunEnded&) {
      ranOut = true;
    }
  }
  const Lesson& state() const { return *lesson; }

  FakeConsole console;
  std::unique_ptr<Lesson> lesson;
  int status = -1;
  bool ranOut = false;
};

}  // namespace zukei::testing
