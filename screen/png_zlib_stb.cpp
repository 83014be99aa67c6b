// The web build's zlib streams, on the deflate of stb_image_write and the inflate of
// stb_image (see stb_zlib_impl.cpp).
#include "png_zlib.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "png_chunk.h"

// Defined with stb_image_write's implementation, which its header does not declare.
extern "C" unsigned char* stbi_zlib_compress(unsigned char* data, int data_len, int* out_len,
                                             int quality);

namespace zukei {
namespace {

// stb's level for PNG data, and what it packs a text with.
constexpr int kQuality = 8;

std::array<uint32_t, 256> crcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

uint32_t adler32(std::string_view bytes) {
  uint32_t a = 1, b = 0;
  for (unsigned char c : bytes) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  return b << 16 | a;
}

bool deflateInto(const unsigned char* data, size_t size, std::vector<unsigned char>& out,
                 bool chunked) {
  int packedSize = 0;
  unsigned char* packed =
      stbi_zlib_compress(const_cast<unsigned char*>(data), int(size), &packedSize, kQuality);
  if (!packed) return false;
  if (chunked) {
    appendChunk(out, "IDAT", packed, size_t(packedSize));
  } else {
    out.insert(out.end(), packed, packed + packedSize);
  }
  std::free(packed);
  return true;
}

}  // namespace

uint32_t pngCrc(const unsigned char* data, size_t size) {
  static const std::array<uint32_t, 256> table = crcTable();
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

bool packText(std::string_view text, std::vector<unsigned char>& out) {
  return deflateInto(reinterpret_cast<const unsigned char*>(text.data()), text.size(), out,
                     false);
}

Unpacked unpackText(std::string_view packed, size_t maxText, std::string& text) {
  text.clear();
  // stb's inflate fills a buffer of a size given; it is tried larger until the text fits or
  // would pass maxText. It checks no Adler-32: that is checked here.
  if (packed.size() < 6 || packed.size() > size_t(INT32_MAX)) return Unpacked::Damaged;
  size_t room = std::min(maxText + 1, std::max<size_t>(size_t(1) << 16, packed.size() * 8));
  for (;;) {
    text.resize(room);
    const int length =
        stbi_zlib_decode_buffer(text.data(), int(room), packed.data(), int(packed.size()));
    if (length >= 0) {
      if (size_t(length) > maxText) return Unpacked::TooLarge;
      text.resize(size_t(length));
      const auto* tail = reinterpret_cast<const unsigned char*>(packed.data() + packed.size() - 4);
      const uint32_t stored = uint32_t(tail[0]) << 24 | uint32_t(tail[1]) << 16 |
                              uint32_t(tail[2]) << 8 | uint32_t(tail[3]);
      if (stored == adler32(text)) return Unpacked::Whole;
      text.clear();
      return Unpacked::Damaged;
    }
    const char* reason = stbi_failure_reason();
    const bool full = reason && std::strcmp(reason, "output buffer limit") == 0;
    if (!full || room > maxText || room > size_t(INT32_MAX) / 4) {
      text.clear();
      return full ? Unpacked::TooLarge : Unpacked::Damaged;
    }
    room = std::min(maxText + 1, room * 4);
  }
}

// stb deflates a whole buffer at once: the rows are gathered and deflated with the last.
struct ImageDeflater::State {
  explicit State(std::vector<unsigned char>& out) : out(out) {}
  std::vector<unsigned char>& out;
  std::vector<unsigned char> rows;
  bool ok = true;
};

ImageDeflater::ImageDeflater(std::vector<unsigned char>& out)
    : state_(std::make_unique<State>(out)) {}

ImageDeflater::~ImageDeflater() = default;

bool ImageDeflater::ok() const { return state_->ok; }

bool ImageDeflater::add(const uint8_t* data, size_t size, bool last) {
  State& s = *state_;
  s.rows.insert(s.rows.end(), data, data + size);
  if (last) {
    s.ok = s.ok && s.rows.size() <= size_t(INT32_MAX) &&
           deflateInto(s.rows.data(), s.rows.size(), s.out, true);
    s.rows = {};
  }
  return s.ok;
}

}  // namespace zukei
