#include "png_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "png_chunk.h"

namespace zukei {

namespace {

constexpr uint8_t kFilterUp = 2;
constexpr uint8_t kFilterPaeth = 4;

// Row filters over RGBA bytes; each gives the sum of its output taken as signed bytes, the
// usual measure of how well a filtered row will compress.
unsigned magnitude(uint8_t value) { return unsigned(std::abs(int(int8_t(value)))); }

uint32_t pixelAt(const uint8_t* bytes) {
  uint32_t value;
  std::memcpy(&value, bytes, 4);
  return value;
}

// Most of a screen's pixels equal the ones above and to the left, where both filters give
// zeros: those are found a pixel at a time, the rest worked out byte by byte.
unsigned upFilter(const uint8_t* row, const uint8_t* above, size_t size, uint8_t* out) {
  unsigned sum = 0;
  for (size_t i = 0; i < size; i += 4) {
    if (pixelAt(row + i) == pixelAt(above + i)) {
      std::memset(out + i, 0, 4);
      continue;
    }
    for (size_t j = i; j < i + 4; ++j) {
      out[j] = uint8_t(row[j] - above[j]);
      sum += magnitude(out[j]);
    }
  }
  return sum;
}

uint8_t paethPredictor(int a, int b, int c) {
  const int pa = std::abs(b - c);
  const int pb = std::abs(a - c);
  const int pc = std::abs(a + b - 2 * c);
  return uint8_t(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

unsigned paethFilter(const uint8_t* row, const uint8_t* above, size_t size, uint8_t* out) {
  unsigned sum = upFilter(row, above, std::min<size_t>(size, 4), out);  // Up, with no left
  for (size_t i = 4; i < size; i += 4) {
    const uint32_t here = pixelAt(row + i);
    if (here == pixelAt(above + i) && here == pixelAt(row + i - 4) &&
        here == pixelAt(above + i - 4)) {
      std::memset(out + i, 0, 4);  // every predictor gives this colour
      continue;
    }
    for (size_t j = i; j < i + 4; ++j) {
      out[j] = uint8_t(row[j] - paethPredictor(row[j - 4], above[j], above[j - 4]));
      sum += magnitude(out[j]);
    }
  }
  return sum;
}

// An 8-bit RGBA PNG. A screen is large areas of one colour and rows that repeat the one
// above: each row is filtered with Up, or with Paeth (for the edges of shapes and glyphs)
// when that leaves less to compress.
bool encodeRgbaPng(const Image& image, const std::vector<PngText>& texts,
                   std::vector<unsigned char>& out) {
  static const unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  out.assign(std::begin(kSignature), std::end(kSignature));
  std::vector<unsigned char> header;
  appendBigEndian(header, uint32_t(image.width));
  appendBigEndian(header, uint32_t(image.height));
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, filters, no interlace
  appendChunk(out, "IHDR", header.data(), header.size());
  for (const PngText& text : texts)
    if (!appendPngText(text, out)) return false;

  auto compressor = std::make_unique<ImageDeflater>(out);
  if (!compressor->ok()) return false;
  const size_t stride = size_t(image.width) * 4;
  const std::vector<uint8_t> blank(stride, 0);  // what lies above the first row
  std::vector<uint8_t> up(stride + 1), paeth(stride + 1);
  for (int y = 0; y < image.height; ++y) {
    const uint8_t* row = image.rgba.data() + size_t(y) * stride;
    const uint8_t* above = y > 0 ? row - stride : blank.data();
    up[0] = kFilterUp;
    const std::vector<uint8_t>* chosen = &up;
    if (std::memcmp(row, above, stride) == 0) {  // a row like the one above: all zeros
      std::fill(up.begin() + 1, up.end(), 0);
      if (!compressor->add(up.data(), up.size(), y + 1 == image.height)) return false;
      continue;
    }
    const unsigned upSum = upFilter(row, above, stride, up.data() + 1);
    if (upSum != 0) {
      paeth[0] = kFilterPaeth;
      if (paethFilter(row, above, stride, paeth.data() + 1) < upSum) chosen = &paeth;
    }
    if (!compressor->add(chosen->data(), chosen->size(), y + 1 == image.height)) return false;
  }
  compressor.reset();
  appendChunk(out, "IEND", nullptr, 0);
  return true;
}

bool writeAll(int fd, const std::vector<unsigned char>& bytes) {
  size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) errno = EIO;
    if (n <= 0) return false;
    written += size_t(n);
  }
  return true;
}

std::string temporaryPath(const std::string& path) {
  static std::atomic<unsigned> counter{0};
  return path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

bool wellFormed(const Image& image) {
  return image.width > 0 && image.height > 0 &&
         image.rgba.size() == size_t(image.width) * size_t(image.height) * 4;
}

}  // namespace

bool encodePng(const Image& image, std::vector<unsigned char>& png,
               const std::vector<PngText>& texts) {
  png.clear();
  return wellFormed(image) && encodeRgbaPng(image, texts, png);
}

bool writePng(const Image& image, const std::string& path, std::string& error,
              const std::vector<PngText>& texts) {
  if (!wellFormed(image)) {
    error = "cannot write " + path + ": the image is empty or malformed";
    return false;
  }
  std::vector<unsigned char> png;
  if (!encodePng(image, png, texts)) {
    error = "cannot write " + path + ": PNG encoding failed";
    return false;
  }

  const std::string temporary = temporaryPath(path);
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  bool ok = writeAll(fd, png);
  int failure = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    failure = errno;
  }
  if (ok && std::rename(temporary.c_str(), path.c_str()) != 0) {
    ok = false;
    failure = errno;
  }
  if (!ok) {
    ::unlink(temporary.c_str());
    error = "cannot write " + path + ": " + std::strerror(failure);
  }
  return ok;
}

}  // namespace zukei
