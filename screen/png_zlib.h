// The zlib streams and checksums a PNG file is made of: the chunk checksum, a text packed and
// unpacked, the image rows deflated as they come. The native programs use zlib; the web
// build, which has no zlib, the deflate and inflate of the stb headers (the same formats, other
// compressed bytes).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zukei {

// The CRC-32 of a chunk's type and data.
uint32_t pngCrc(const unsigned char* data, size_t size);

// Appends the text as a zlib stream at its best compression; false if that fails.
bool packText(std::string_view text, std::vector<unsigned char>& out);

enum class Unpacked { Whole, TooLarge, Damaged };
// Unpacks a zlib stream that must be all of packed; TooLarge when it would give more than
// maxText bytes.
Unpacked unpackText(std::string_view packed, size_t maxText, std::string& text);

// Deflates an image's filtered rows, given in order, into IDAT chunks appended to out.
class ImageDeflater {
 public:
  explicit ImageDeflater(std::vector<unsigned char>& out);
  ~ImageDeflater();
  ImageDeflater(const ImageDeflater&) = delete;
  ImageDeflater& operator=(const ImageDeflater&) = delete;

  bool ok() const;
  // last: these are the image's last bytes; the stream is then finished.
  bool add(const uint8_t* data, size_t size, bool last);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace zukei
