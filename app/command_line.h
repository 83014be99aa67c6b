// Reading zukei's command line into Options.
#pragma once

#include <string>
#include <vector>

#include "options.h"

namespace zukei {

// The largest --scale: a headless picture at scale 10 is 6400 x 4449 pixels.
constexpr double kMaxScale = 10;
// The sides of a --size screen, in pixels.
constexpr int kMinSize = 240;
constexpr int kMaxSize = 7680;

// Reads the arguments after the program name. On a bad option or value gives false and a
// one-line message naming the option and the value.
bool parseCommandLine(const std::vector<std::string>& args, Options& options,
                      std::string& error);

// What `zukei --help` prints.
std::string helpText();

}  // namespace zukei
