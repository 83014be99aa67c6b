// A scale as the command line and the page's address write it.
#pragma once

#include <string_view>

namespace zukei {

// Reads a plain decimal number ("2", "1.5", "0.25"): digits with an optional fraction, no
// sign, exponent or white space. False for anything else.
bool parseScaleText(std::string_view text, double& scale);

}  // namespace zukei
