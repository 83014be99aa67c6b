// Reading zukei's command line into Options.
#pragma once

#include <string>
#include <vector>

#include "options.h"
#include "screen.h"

namespace zukei {

// The smallest --scale: the smallest the screen model composes.
constexpr double kMinScale = kMinComposeScale;
constexpr const char* kMinScaleText = "0.25";
static_assert(kMinScale == 0.25, "kMinScaleText names kMinScale");
// The largest --scale: a headless picture at scale 10 is 6400 x 4449 pixels.
constexpr double kMaxScale = 10;
// The sides of a --size screen, in pixels.
constexpr int kMinSize = 240;
constexpr int kMaxSize = 7680;

// Reads the arguments after the program name. On a bad option or value gives false and a
// message naming the option and the value (as given: the printer escapes what is not
// printable). Whether two outputs name one file is for the run to find out.
bool parseCommandLine(const std::vector<std::string>& args, Options& options,
                      std::string& error);

// What `zukei --help` prints.
std::string helpText();

}  // namespace zukei
