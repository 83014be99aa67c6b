#include "png_text.h"

#include <cstdint>
#include <cstring>

#include "png_chunk.h"

namespace zukei {
namespace {

constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
constexpr size_t kMaxKeyword = 79;
// A chunk's length is at most 2^31 - 1 bytes.
constexpr uint32_t kMaxChunkLength = 0x7FFFFFFF;

bool validKeyword(std::string_view keyword) {
  if (keyword.empty() || keyword.size() > kMaxKeyword) return false;
  if (keyword.front() == ' ' || keyword.back() == ' ') return false;
  for (unsigned char c : keyword)
    if (!((c >= 0x20 && c <= 0x7E) || c >= 0xA1)) return false;
  return true;
}

uint32_t bigEndian(const unsigned char* bytes) {
  return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 |
         uint32_t(bytes[3]);
}

// Unpacks the chunk's zlib stream, refusing one that would give more than maxText bytes.
bool inflateText(std::string_view packed, size_t maxText, std::string& text,
                 std::string& problem) {
  switch (unpackText(packed, maxText, text)) {
    case Unpacked::Whole:
      return true;
    case Unpacked::TooLarge:
      problem = "its record is larger than " + std::to_string(maxText >> 20) +
                " MiB, the most a script may hold";
      return false;
    case Unpacked::Damaged:
      break;
  }
  problem = "its record is damaged (the packed text does not unpack)";
  return false;
}

// The text of an iTXt chunk's data when its keyword is the one wanted: Found, Missing (another
// keyword) or Damaged.
PngTextFound readInternationalText(std::string_view data, std::string_view keyword,
                                   size_t maxText, std::string& text, std::string& problem) {
  const size_t keywordEnd = data.find('\0');
  if (keywordEnd == std::string_view::npos || data.substr(0, keywordEnd) != keyword)
    return PngTextFound::Missing;
  std::string_view rest = data.substr(keywordEnd + 1);
  if (rest.size() < 2) {
    problem = "its record is damaged (a text chunk cut short)";
    return PngTextFound::Damaged;
  }
  const unsigned char compressed = rest[0];
  const unsigned char method = rest[1];
  rest.remove_prefix(2);
  // The language tag and the translated keyword, each ended by a zero byte.
  for (int field = 0; field < 2; ++field) {
    const size_t end = rest.find('\0');
    if (end == std::string_view::npos) {
      problem = "its record is damaged (a text chunk cut short)";
      return PngTextFound::Damaged;
    }
    rest.remove_prefix(end + 1);
  }
  if (compressed > 1 || method != 0) {
    problem = "its record is damaged (an unknown kind of text chunk)";
    return PngTextFound::Damaged;
  }
  if (compressed == 0) {
    if (rest.size() > maxText) {
      problem = "its record is larger than " + std::to_string(maxText >> 20) +
                " MiB, the most a script may hold";
      return PngTextFound::Damaged;
    }
    text.assign(rest);
    return PngTextFound::Found;
  }
  return inflateText(rest, maxText, text, problem) ? PngTextFound::Found
                                                   : PngTextFound::Damaged;
}

}  // namespace

bool looksLikePng(std::string_view bytes) { return bytes.starts_with(kSignature); }

bool appendPngText(const PngText& text, std::vector<unsigned char>& out) {
  if (!validKeyword(text.keyword)) return false;
  std::vector<unsigned char> data(text.keyword.begin(), text.keyword.end());
  // Keyword, compressed (1) with deflate (0), no language tag, no translated keyword.
  data.insert(data.end(), {0, 1, 0, 0, 0});
  if (!packText(text.text, data)) return false;
  appendChunk(out, "iTXt", data.data(), data.size());
  return true;
}

PngTextFound readPngText(std::string_view bytes, std::string_view keyword, size_t maxText,
                         std::string& text, std::string& problem) {
  text.clear();
  if (!looksLikePng(bytes)) {
    problem = "not a PNG";
    return PngTextFound::NotPng;
  }
  size_t at = kSignature.size();
  bool first = true;
  for (;;) {
    if (bytes.size() - at < 12) {
      problem = "the PNG is cut short";
      return PngTextFound::Damaged;
    }
    const auto* head = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    const uint32_t length = bigEndian(head);
    if (length > kMaxChunkLength || bytes.size() - at - 12 < length) {
      problem = "the PNG is cut short";
      return PngTextFound::Damaged;
    }
    const std::string_view type = bytes.substr(at + 4, 4);
    const std::string_view data = bytes.substr(at + 8, length);
    const uint32_t stored = bigEndian(head + 8 + length);
    const uint32_t computed = pngCrc(head + 4, size_t(length) + 4);  // the type and the data
    if (stored != computed) {
      problem = "the PNG is damaged (a chunk's checksum does not match)";
      return PngTextFound::Damaged;
    }
    if (first && type != "IHDR") {
      problem = "the PNG is damaged (it does not start with its header)";
      return PngTextFound::Damaged;
    }
    first = false;
    at += 12 + size_t(length);
    if (type == "IEND") {
      problem = "the PNG holds no zukei record";
      return PngTextFound::Missing;
    }
    if (type != "iTXt") continue;
    const PngTextFound found = readInternationalText(data, keyword, maxText, text, problem);
    if (found != PngTextFound::Missing) return found;
  }
}

}  // namespace zukei
