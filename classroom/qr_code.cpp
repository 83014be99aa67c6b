#include "qr_code.h"

#include <qrencode.h>

#include <memory>

#include "raster.h"

namespace zukei {
namespace {

constexpr int kQuietModules = 4;
constexpr Rgba kWhite{0xFF, 0xFF, 0xFF, 0xFF};
constexpr Rgba kBlack{0x00, 0x00, 0x00, 0xFF};

struct FreeCode {
  void operator()(QRcode* code) const { QRcode_free(code); }
};

// Error correction M, as the teaching page's code has it; the smallest version that holds
// the text, byte mode (an address is ASCII).
std::unique_ptr<QRcode, FreeCode> encode(const std::string& text) {
  return std::unique_ptr<QRcode, FreeCode>(
      QRcode_encodeString8bit(text.c_str(), 0, QR_ECLEVEL_M));
}

}  // namespace

int qrModules(const std::string& text) {
  const auto code = encode(text);
  return code ? code->width : 0;
}

bool drawQrCode(const std::string& text, int moduleSize, Image& image) {
  image = Image{};
  const auto code = encode(text);
  if (!code || moduleSize < 1) return false;
  const int side = (code->width + 2 * kQuietModules) * moduleSize;
  Canvas::reset(image, side, side, kWhite);
  Canvas canvas(image);
  for (int row = 0; row < code->width; ++row) {
    for (int column = 0; column < code->width; ++column) {
      // Bit 0 of each module's byte: dark.
      if ((code->data[row * code->width + column] & 1) == 0) continue;
      const double x = (column + kQuietModules) * moduleSize;
      const double y = (row + kQuietModules) * moduleSize;
      canvas.fillRect(x, y, x + moduleSize, y + moduleSize, kBlack);
    }
  }
  return true;
}

}  // namespace zukei
