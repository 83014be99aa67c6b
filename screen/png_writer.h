// PNG output of a composed screen image.
#pragma once

#include <string>
#include <vector>

#include "png_text.h"
#include "screen_types.h"

namespace zukei {

// Encodes the image as an RGBA PNG into png (zlib's fastest level, each row filtered with
// Up or Paeth), with the texts as compressed text chunks after the header; false if the
// image is empty or malformed or the encoding fails.
bool encodePng(const Image& image, std::vector<unsigned char>& png,
               const std::vector<PngText>& texts = {});

// Writes the image to path as an RGBA PNG. The data goes to a new temporary file beside
// path, which is renamed onto path only when it is complete, so a failed write leaves
// neither a partial file nor a changed old one. On failure returns false with a message
// naming the path in error.
bool writePng(const Image& image, const std::string& path, std::string& error,
              const std::vector<PngText>& texts = {});

}  // namespace zukei
