/*
 * Computes PNG chunk checksums and runs zlib over texts and image rows. A text is packed or
 * unpacked in one call that keeps no state. Image rows share one deflate stream that lives as long
 * as its ImageDeflater: add feeds it in order, and its output leaves as IDAT chunks whose borders
 * need not match the rows.
 */
#include "png_zlib.h"

#include <zlib.h>

#include <array>

#include "png_chunk.h"

namespace zukei {

uint32_t pngCrc(const unsigned char* data, size_t size) {
  return uint32_t(crc32(0, data, uInt(size)));
}

bool packText(std::string_view text, std::vector<unsigned char>& out) {
  const size_t start = out.size();
  // The bound covers the worst case; compress2 then overwrites packedSize with the real length, to
  // which out is trimmed.
  uLongf packedSize = compressBound(uLong(text.size()));
  out.resize(start + packedSize);
  if (compress2(out.data() + start, &packedSize, reinterpret_cast<const Bytef*>(text.data()),
                uLong(text.size()), Z_BEST_COMPRESSION) != Z_OK) {
    out.resize(start);
    return false;
  }
  out.resize(start + packedSize);
  return true;
}

Unpacked unpackText(std::string_view packed, size_t maxText, std::string& text) {
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return Unpacked::Damaged;
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
  stream.avail_in = uInt(packed.size());
  text.clear();
  char buffer[1 << 16];
  int result = Z_OK;
  while (result == Z_OK) {
    stream.next_out = reinterpret_cast<Bytef*>(buffer);
    stream.avail_out = sizeof buffer;
    result = inflate(&stream, Z_NO_FLUSH);
    const size_t produced = sizeof buffer - stream.avail_out;
    // Tested before appending, so text never exceeds maxText: with 100000, a second full buffer
    // would make 131072, and text keeps the first 65536 bytes.
    if (text.size() + produced > maxText) {
      inflateEnd(&stream);
      return Unpacked::TooLarge;
    }
    text.append(buffer, produced);
    if (result == Z_BUF_ERROR && stream.avail_in > 0) result = Z_OK;  // more room needed
  }
  // Bytes left after the stream's end count as damage, as does input that runs out before it.
  const bool whole = result == Z_STREAM_END && stream.avail_in == 0;
  inflateEnd(&stream);
  return whole ? Unpacked::Whole : Unpacked::Damaged;
}

struct ImageDeflater::State {
  explicit State(std::vector<unsigned char>& out) : out(out) {}
  std::vector<unsigned char>& out;
  z_stream stream{};
  std::array<unsigned char, 1 << 18> buffer{};
  bool ok = false;
};

ImageDeflater::ImageDeflater(std::vector<unsigned char>& out)
    : state_(std::make_unique<State>(out)) {
  // The fastest level: a screen's filtered rows are mostly zeros, which it packs nearly as
  // well as the best level and many times faster.
  state_->ok = deflateInit2(&state_->stream, 1, Z_DEFLATED, 15, 8, Z_RLE) == Z_OK;
}

ImageDeflater::~ImageDeflater() { deflateEnd(&state_->stream); }

bool ImageDeflater::ok() const { return state_->ok; }

bool ImageDeflater::add(const uint8_t* data, size_t size, bool last) {
  State& s = *state_;
  s.stream.next_in = const_cast<Bytef*>(data);
  s.stream.avail_in = uInt(size);
  const int flush = last ? Z_FINISH : Z_NO_FLUSH;
  do {
    s.stream.next_out = s.buffer.data();
    s.stream.avail_out = uInt(s.buffer.size());
    const int result = deflate(&s.stream, flush);
    // Z_BUF_ERROR is no failure: it only means a pass had nothing to do, as can happen after one
    // that exactly filled the buffer.
    if (result == Z_STREAM_ERROR) s.ok = false;
    const size_t produced = s.buffer.size() - s.stream.avail_out;
    if (produced > 0) appendChunk(s.out, "IDAT", s.buffer.data(), produced);
  } while (s.ok && (s.stream.avail_out == 0 || (last && s.stream.avail_in > 0)));
  return s.ok;
}

}  // namespace zukei
