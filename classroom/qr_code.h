// A text as a QR code picture (Debian's libqrencode): black modules on white, each
// moduleSize x moduleSize pixels, with the standard quiet zone of four modules around.
#pragma once

#include <string>

#include "screen_types.h"

namespace zukei {

// The code's modules across (without the quiet zone); 0 when the text does not fit a code.
int qrModules(const std::string& text);
// False when the text does not fit a code (the image is then left empty).
bool drawQrCode(const std::string& text, int moduleSize, Image& image);

}  // namespace zukei
