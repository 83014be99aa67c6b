// The framing of a PNG chunk (length, type, data, CRC), for the writer and the text chunks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "png_zlib.h"

namespace zukei {

inline void appendBigEndian(std::vector<unsigned char>& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(value >> shift));
}

inline void appendChunk(std::vector<unsigned char>& out, const char* type,
                        const unsigned char* data, size_t size) {
  appendBigEndian(out, uint32_t(size));
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  if (size > 0) out.insert(out.end(), data, data + size);
  appendBigEndian(out, pngCrc(out.data() + start, out.size() - start));
}

}  // namespace zukei
