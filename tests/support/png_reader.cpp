/*
 * Decodes an image file through stb_image into an Image's size and RGBA bytes, leaving the Image
 * untouched when decoding fails.
 */
#include "png_reader.h"

#include <stb/stb_image.h>

#include <cstring>

namespace zukei::test {

bool readPng(const std::string& path, Image& image, std::string& error) {
  int width = 0, height = 0, channels = 0;
  unsigned char* pixels = stbi_load(path.c_str(), &width, &height, &channels, 4);
  if (pixels == nullptr) {
    error = "cannot read " + path + ": " + stbi_failure_reason();
    return false;
  }
  image.width = width;
  image.height = height;
  // Four channels were asked for, so a 3x2 picture takes 24 bytes.
  image.rgba.assign(pixels, pixels + size_t(width) * size_t(height) * 4);
  stbi_image_free(pixels);
  return true;
}

}  // namespace zukei::test
