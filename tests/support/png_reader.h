// Reading PNG files back into images, for tests and the image-compare tool.
#pragma once

#include <string>

#include "screen.h"

namespace zukei::test {

// Reads a PNG (or any image stb_image knows) as RGBA; false with a message on failure.
bool readPng(const std::string& path, Image& image, std::string& error);

}  // namespace zukei::test
