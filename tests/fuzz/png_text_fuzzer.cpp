// Feeds arbitrary bytes to the reader of a saved board's record, as `--keys FILE.png` and a
// file dropped on the window do: as they come, and with every chunk's checksum made right, so
// that the fuzzer reaches what lies behind the checksums (the text chunk's fields, the packed
// text). Beyond not crashing: the text found is never larger than the limit, a problem is
// always named when none is found, and whatever is found is a text that the key-script
// parser takes or refuses with one line.
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "key_script.h"
#include "png_text.h"

namespace {

constexpr size_t kLimit = size_t(1) << 20;

uint32_t bigEndian(const std::string& bytes, size_t at) {
  return uint32_t(uint8_t(bytes[at])) << 24 | uint32_t(uint8_t(bytes[at + 1])) << 16 |
         uint32_t(uint8_t(bytes[at + 2])) << 8 | uint32_t(uint8_t(bytes[at + 3]));
}

// The same bytes with the checksum of every whole chunk after the signature made right.
std::string withChecksums(std::string bytes) {
  for (size_t at = 8; at + 12 <= bytes.size();) {
    const size_t length = bigEndian(bytes, at);
    if (length > bytes.size() - at - 12) break;
    const uint32_t crc = uint32_t(
        crc32(0, reinterpret_cast<const Bytef*>(bytes.data() + at + 4), uInt(length + 4)));
    for (int i = 0; i < 4; ++i) bytes[at + 8 + length + size_t(i)] = char(crc >> (24 - 8 * i));
    at += 12 + length;
  }
  return bytes;
}

void check(std::string_view bytes) {
  std::string text, problem;
  const zukei::PngTextFound found =
      zukei::readPngText(bytes, zukei::kRecordPngKeyword, kLimit, text, problem);
  if (text.size() > kLimit) std::abort();
  if (found != zukei::PngTextFound::Found) {
    if (problem.empty() || problem.find('\n') != std::string::npos) std::abort();
    return;
  }
  zukei::KeyScript script;
  std::string error;
  if (!zukei::parseKeyScript(text, "f.png (record)", script, error) &&
      error.find('\n') != std::string::npos)
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  check(bytes);
  check(withChecksums(bytes));
  return 0;
}
