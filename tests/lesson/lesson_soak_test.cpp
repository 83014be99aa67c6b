// A long pseudo-random run through every section on the headless console: no fault, and
// the heap does not grow over the run.
#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <bitset>
#include <random>
#include <sstream>

#include "headless_console.h"
#include "key_script.h"
#include "lesson.h"

#if defined(__SANITIZE_ADDRESS__)
#define ZUKEI_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZUKEI_ASAN 1
#endif
#endif
#if defined(ZUKEI_ASAN)
// The sanitizer runtime's count of bytes in use (GCC ships no header declaring it).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace zukei {
namespace {

size_t heapInUse() {
#if defined(ZUKEI_ASAN)
  return __sanitizer_get_current_allocated_bytes();
#else
  return mallinfo2().uordblks;
#endif
}

// Tokens weighted so that the run keeps bending into the second problem and coming back:
// "+" outweighs "-" in the transition, "9" and "-" lead out of the second problem. "1",
// which would end the run, is left out.
std::string randomScript(int tokens, unsigned seed) {
  struct Weighted {
    const char* token;
    int weight;
  };
  static const Weighted kTokens[] = {
      {"+", 30}, {"-", 6}, {"right", 6}, {"left", 6}, {"up", 6}, {"down", 4}, {"a", 3},
      {"s", 3},  {"d", 3}, {"A", 1},     {"3", 2},    {"4", 2},  {"5", 2},    {"6", 2},
      {"9", 2},  {"x", 2}, {"space", 1}, {"none", 8}, {"press", 2}, {"release", 2},
      {"move", 6}};
  int total = 0;
  for (const Weighted& w : kTokens) total += w.weight;
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> pick(0, total - 1), x(0, 639), y(0, 444);
  std::ostringstream script;
  for (int i = 0; i < tokens; ++i) {
    int r = pick(random);
    const Weighted* chosen = kTokens;
    while (r >= chosen->weight) r -= (chosen++)->weight;
    script << chosen->token;
    if (std::string(chosen->token) == "move") script << ' ' << x(random) << ' ' << y(random);
    script << '\n';
  }
  return script.str();
}

// Samples the heap at every input operation.
class SamplingConsole : public HeadlessConsole {
 public:
  using HeadlessConsole::HeadlessConsole;
  std::string PfINKEY24(int32_t w1) override {
    sample();
    return HeadlessConsole::PfINKEY24(w1);
  }
  std::string PfINPUT241(int32_t w1, int32_t w2) override {
    sample();
    return HeadlessConsole::PfINPUT241(w1, w2);
  }
  void PbSetCurLineDbg(int32_t statement) override {
    if (statement >= 0 && statement < int32_t(linesRun.size())) linesRun.set(statement);
    HeadlessConsole::PbSetCurLineDbg(statement);
  }
  std::vector<size_t> samples;
  std::bitset<400> linesRun;

 private:
  void sample() { samples.push_back(heapInUse()); }
};

TEST(LessonSoak, HundredThousandRandomTokensRunWithoutGrowth) {
  constexpr int kTokens = 100000;
  KeyScript script;
  std::string error;
  ASSERT_TRUE(parseKeyScript(randomScript(kTokens, 20261222), "soak", script, error)) << error;
  ASSERT_EQ(script.size(), size_t(kTokens));
  // The first thousand tokens, to see how many input operations they take.
  KeyScript first(script.begin(), script.begin() + 1000);

  SamplingConsole firstRun(first);
  firstRun.samples.reserve(2 * first.size());
  EXPECT_THROW(runLesson(firstRun), RunEnded);
  const size_t firstOps = firstRun.samples.size();

  SamplingConsole run(script);
  run.samples.reserve(2 * script.size());  // the samples themselves must not grow the heap
  try {
    runLesson(run);
    FAIL() << "the run ended before its script";
  } catch (const RunEnded& ended) {
    EXPECT_EQ(ended.status, 0);
  }
  // Every section and subroutine ran: the first line of each.
  for (int line : {13, 56, 90, 122, 137, 145, 178, 206, 260, 290, 325, 341, 345, 353}) {
    EXPECT_TRUE(run.linesRun.test(line)) << "line " << line << " never ran";
  }
  ASSERT_GT(run.samples.size(), firstOps + 1000);
  const auto& s = run.samples;
  // The heap's size depends on the picture of the moment (how many primitives the display
  // list holds), so peaks are compared: the last stretch of the run may not exceed the
  // largest the heap was over the first half, which steady growth would.
  const size_t firstHalfPeak = *std::max_element(s.begin(), s.begin() + s.size() / 2);
  const size_t lastStretchPeak = *std::max_element(s.end() - firstOps, s.end());
  EXPECT_LE(lastStretchPeak, firstHalfPeak) << "heap in use grew over the run";
}

}  // namespace
}  // namespace zukei
