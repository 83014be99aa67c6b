// Feeds arbitrary command lines (arguments separated by NUL bytes) to the option parser.
// Beyond not crashing: a refused command line gives a message, an accepted one holds only
// what the options allow (a scale from the smallest to the largest, the headless options
// only with --headless), and written out again in canonical form it reads back the same.
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "command_line.h"

namespace {

std::vector<std::string> splitArguments(const uint8_t* data, size_t size) {
  std::vector<std::string> args(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0)
      args.emplace_back();
    else
      args.back() += char(data[i]);
  }
  return args;
}

// The options as a command line, each value in its --name=value form.
std::vector<std::string> canonical(const zukei::Options& options) {
  std::vector<std::string> args;
  if (options.help) args.push_back("--help");
  if (options.headless) args.push_back("--headless");
  if (!options.keys.empty()) args.push_back("--keys=" + options.keys);
  if (!options.logCalls.empty()) args.push_back("--log-calls=" + options.logCalls);
  if (!options.png.empty()) args.push_back("--png=" + options.png);
  if (options.scale != 0) {
    char digits[64];
    const auto written = std::to_chars(digits, digits + sizeof digits, options.scale,
                                       std::chars_format::fixed);
    args.push_back("--scale=" + std::string(digits, written.ptr));
  }
  if (options.fullscreen) args.push_back("--fullscreen");
  return args;
}

bool same(const zukei::Options& a, const zukei::Options& b) {
  return a.help == b.help && a.headless == b.headless && a.keys == b.keys &&
         a.logCalls == b.logCalls && a.png == b.png && a.scale == b.scale &&
         a.fullscreen == b.fullscreen;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string> args = splitArguments(data, size);
  zukei::Options options;
  std::string error;
  if (!zukei::parseCommandLine(args, options, error)) {
    if (error.empty()) std::abort();
    return 0;
  }
  if (options.scale != 0 && !(options.scale >= zukei::kMinScale && options.scale <= zukei::kMaxScale))
    std::abort();
  if (!options.help) {
    if (options.headless && (options.keys.empty() || options.fullscreen)) std::abort();
    if (!options.headless && (!options.keys.empty() || !options.logCalls.empty() ||
                              !options.png.empty()))
      std::abort();
  }
  zukei::Options again;
  if (!zukei::parseCommandLine(canonical(options), again, error) || !same(options, again))
    std::abort();
  return 0;
}
