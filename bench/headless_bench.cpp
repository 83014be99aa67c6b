// The headless console's costs: the call log on the lesson's hottest calls, key-script
// parsing, and a whole headless lesson run with its log.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "call_log.h"
#include "headless_console.h"
#include "key_script.h"
#include "lesson.h"

namespace zukei {
namespace {

// Discards everything, so the benchmarks measure formatting, not the disk.
std::ofstream& nullFile() {
  static std::ofstream file("/dev/null", std::ios::binary);
  return file;
}

// The statement trace: one logged line and one unlogged check per statement.
void BM_LoggedStatement(benchmark::State& state) {
  HeadlessConsole headless({});
  LoggingConsole logging(headless, nullFile());
  int32_t statement = 0;
  for (auto _ : state) {
    logging.PbSetCurLineDbg(++statement & 1023);
    logging.PbCheckTrapMsg();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LoggedStatement);

// Formatting a segment's line: thirteen words, four of them reals.
void BM_SegmentLineFormat(benchmark::State& state) {
  std::string line;
  for (auto _ : state) {
    line = "PsLINE";
    for (int32_t word : {0, 0}) appendLogWord(line, word);
    appendLogWord(line, 350.0f);
    appendLogWord(line, 124.288635f);
    appendLogWord(line, 0);
    appendLogWord(line, 213.52f);
    appendLogWord(line, 300.5f);
    for (int32_t word : {0, 15, 0, 0, -1, 7}) appendLogWord(line, word);
    benchmark::DoNotOptimize(line.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SegmentLineFormat);

std::string longScript(int repeats) {
  std::string script;
  for (int i = 0; i < repeats; ++i)
    script += "right right d a # turn and show\nmove 200 150 press none release up down\n";
  return script;
}

void BM_ParseKeyScript(benchmark::State& state) {
  const std::string text = longScript(1000);
  KeyScript script;
  std::string error;
  for (auto _ : state) {
    if (!parseKeyScript(text, "bench.keys", script, error)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(script.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ParseKeyScript);

// The lesson turning triangle ADE a full circle and back, drawn and logged.
void BM_HeadlessLessonRun(benchmark::State& state) {
  std::string text;
  for (int i = 0; i < 120; ++i) text += "right ";
  for (int i = 0; i < 120; ++i) text += "left ";
  text += "1";
  KeyScript script;
  std::string error;
  parseKeyScript(text, "bench.keys", script, error);
  for (auto _ : state) {
    HeadlessConsole headless(script);
    LoggingConsole logging(headless, nullFile());
    benchmark::DoNotOptimize(runLesson(logging));
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(script.size()));
}
BENCHMARK(BM_HeadlessLessonRun)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zukei

BENCHMARK_MAIN();
