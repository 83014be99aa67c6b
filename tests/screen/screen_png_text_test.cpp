// The record's text chunk in a PNG: written so that readers and pngcheck accept it, read back
// exactly, and a PNG without it or with a damaged one refused without a crash or a flood of
// memory.
#include "png_text.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "png_chunk.h"
#include "png_reader.h"
#include "png_writer.h"
#include "screen.h"

namespace zukei {
namespace {

constexpr std::string_view kKeyword = "zukei-record";
// 1 MiB, 1048576 bytes. The expected message about a record that is too large names this limit, so
// the two change together.
constexpr size_t kMaxText = size_t(1) << 20;

// Half scale keeps the picture small. A failed encoding is recorded with EXPECT, since ASSERT
// cannot be used in a function that returns a value.
std::string pngWith(const std::vector<PngText>& texts) {
  Screen screen;
  screen.circle(300, 200, 40, 9);
  Image image;
  screen.compose(0.5, image);
  std::vector<unsigned char> bytes;
  EXPECT_TRUE(encodePng(image, bytes, texts));
  return std::string(bytes.begin(), bytes.end());
}

PngTextFound read(const std::string& png, std::string& text, std::string& problem) {
  return readPngText(png, kKeyword, kMaxText, text, problem);
}

// A PNG with one more chunk put in after the header.
std::string withChunk(const std::string& png, const char* type, const std::string& data) {
  std::vector<unsigned char> chunk;
  // The chunk must carry a valid checksum: the cases built on it expect complaints about the
  // record's fields, not about a checksum.
  appendChunk(chunk, type, reinterpret_cast<const unsigned char*>(data.data()), data.size());
  // The signature takes 8 bytes and the header chunk 25: length 4, type 4, data 13 and checksum 4.
  // A chunk put in at 33 is therefore the first after the header.
  const size_t afterHeader = 8 + 25;
  return png.substr(0, afterHeader) + std::string(chunk.begin(), chunk.end()) +
         png.substr(afterHeader);
}

std::string packed(const std::string& text) {
  uLongf size = compressBound(uLong(text.size()));
  std::string out(size, '\0');
  // On entry size is the room in the buffer, on return the length of the zlib stream. The resize
  // below cuts off the unused tail, which would otherwise end up in the chunk.
  compress2(reinterpret_cast<Bytef*>(out.data()), &size,
            reinterpret_cast<const Bytef*>(text.data()), uLong(text.size()), 9);
  out.resize(size);
  return out;
}

TEST(PngText, ReadsBackWhatWasWrittenBesideOtherTexts) {
  std::string script = "# a record\nright right d\n";
  // Over 32000 bytes of script, so the round trip covers far more than one short line.
  for (int i = 0; i < 2000; ++i) script += "move " + std::to_string(i % 640) + " 300 none\n";
  // Two texts share the file, so the reader has to choose by keyword.
  const std::string png = pngWith({{"Comment", "not ours"}, {std::string(kKeyword), script}});
  std::string text, problem;
  ASSERT_EQ(read(png, text, problem), PngTextFound::Found) << problem;
  EXPECT_EQ(text, script);
  // The picture is untouched by the text.
  Image image;
  std::string error;
  const auto path = std::filesystem::temp_directory_path() /
                    ("zukei-png-text-" + std::to_string(::getpid()) + ".png");
  // The stream is a temporary that ends with this statement, so the file is flushed and closed
  // before readPng opens it.
  std::ofstream(path, std::ios::binary) << png;
  EXPECT_TRUE(test::readPng(path.string(), image, error)) << error;
  std::filesystem::remove(path);
}

TEST(PngText, PassesPngcheck) {
  const auto path = std::filesystem::temp_directory_path() /
                    ("zukei-pngcheck-" + std::to_string(::getpid()) + ".png");
  std::ofstream(path, std::ios::binary) << pngWith({{std::string(kKeyword), "a s d\n"}});
  const std::string command = "pngcheck -q '" + path.string() + "' > /dev/null";
  // Zero means that the shell ran and pngcheck accepted the file. Where pngcheck is not installed
  // the shell returns another status and the test fails.
  EXPECT_EQ(std::system(command.c_str()), 0);
  std::filesystem::remove(path);
}

// One refused input with the exact result and message expected; what only labels a failure.
struct RefusedCase {
  const char* what;
  std::string png;
  PngTextFound found;
  const char* problem;
};

TEST(PngText, RefusesWhatIsNotAWholeRecord) {
  const std::string plain = pngWith({});
  const std::string ours = pngWith({{std::string(kKeyword), "right\n"}});
  std::string flipped = ours;
  // Index 44 skips signature, header chunk, and the text chunk's length and type, and lands on the
  // keyword's fourth letter, turning e into E. The answer must be Damaged and not Missing, so a
  // wrong checksum counts before a keyword that does not match.
  flipped[8 + 25 + 8 + 3] ^= 0x20;  // inside the text chunk's keyword
  // One byte over the limit. A run of one letter packs very small, so only the unpacked size can
  // give it away.
  std::string bigText(kMaxText + 1, 'a');
  // After the keyword come its terminating zero, the compression flag 1, the method 0, and the
  // empty language and translated keyword, each ended by a zero. The explicit length 5 is needed
  // because a plain literal would stop at the first zero.
  const std::string itxt = std::string(kKeyword) + std::string("\0\1\0\0\0", 5);
  // Some cases are cut by offset: 50 bytes end 17 bytes into the text chunk, after its length,
  // type and 9 letters of the keyword. The case without a header joins the 8 signature bytes to
  // everything from byte 33 on.
  const RefusedCase cases[] = {
      {"not a PNG", "right right\n", PngTextFound::NotPng, "not a PNG"},
      {"a PNG without the chunk", plain, PngTextFound::Missing, "the PNG holds no zukei record"},
      {"another program's keyword", pngWith({{"zukei-other", "right"}}), PngTextFound::Missing,
       "the PNG holds no zukei record"},
      {"a changed byte", flipped, PngTextFound::Damaged,
       "the PNG is damaged (a chunk's checksum does not match)"},
      {"cut inside the chunk", ours.substr(0, 50), PngTextFound::Damaged, "the PNG is cut short"},
      {"a chunk before the header", withChunk(plain, "tEXt", "a").substr(0, 8) +
                                        withChunk(plain, "tEXt", "a").substr(8 + 25),
       PngTextFound::Damaged, "the PNG is damaged (it does not start with its header)"},
      {"packed text that does not unpack", withChunk(plain, "iTXt", itxt + "not zlib"),
       PngTextFound::Damaged, "its record is damaged (the packed text does not unpack)"},
      {"packed text cut short", withChunk(plain, "iTXt", itxt + packed("right left").substr(0, 6)),
       PngTextFound::Damaged, "its record is damaged (the packed text does not unpack)"},
      {"a text that unpacks beyond the limit", withChunk(plain, "iTXt", itxt + packed(bigText)),
       PngTextFound::Damaged, "its record is larger than 1 MiB, the most a script may hold"},
      {"a chunk without its fields", withChunk(plain, "iTXt", std::string(kKeyword) + '\0'),
       PngTextFound::Damaged, "its record is damaged (a text chunk cut short)"},
      {"an unknown compression", withChunk(plain, "iTXt", std::string(kKeyword) +
                                                            std::string("\0\1\1\0\0x", 6)),
       PngTextFound::Damaged, "its record is damaged (an unknown kind of text chunk)"},
  };
  for (const RefusedCase& c : cases) {
    // A new problem string for each case keeps the message of one case from passing for that of
    // the next.
    std::string text = "left over", problem;
    EXPECT_EQ(read(c.png, text, problem), c.found) << c.what;
    EXPECT_EQ(problem, c.problem) << c.what;
  }
  // A record whose own chunk is whole and checked is read even when the picture after it is
  // cut short; an uncompressed record is a record too.
  std::string text, problem;
  // The last 12 bytes of a PNG are its end chunk, which has a length, a type and a checksum but no
  // data.
  EXPECT_EQ(read(ours.substr(0, ours.size() - 12), text, problem), PngTextFound::Found);
  EXPECT_EQ(text, "right\n");
  // With the compression flag 0 the text follows as it is. It must replace the text of the
  // previous read, not be added to it.
  EXPECT_EQ(read(withChunk(plain, "iTXt", std::string(kKeyword) + std::string("\0\0\0\0\0", 5) +
                                              "a s"),
                 text, problem),
            PngTextFound::Found);
  EXPECT_EQ(text, "a s");
}

// Random damage anywhere: never a crash, a hang or a text beyond the limit.
TEST(PngText, RandomDamageIsFoundOrHarmless) {
  const std::string ours = pngWith({{std::string(kKeyword), "right right d\nmove 1 2 none\n"}});
  // The fixed seed makes a failing round repeatable. The standard defines this generator's
  // sequence, and plain remainders avoid distributions, whose results differ between libraries.
  std::mt19937 random(18);
  for (int round = 0; round < 500; ++round) {
    std::string damaged = ours;
    // One to three bytes are changed. The mask runs from 1 to 255 and is never 0, so each step
    // really alters its byte.
    for (int flips = 1 + int(random() % 3); flips > 0; --flips)
      damaged[random() % damaged.size()] ^= char(1 + random() % 255);
    // About a quarter of the rounds are also cut, to any length from 0 to one byte less than the
    // whole.
    if (random() % 4 == 0) damaged.resize(random() % damaged.size());
    std::string text, problem;
    const PngTextFound found = read(damaged, text, problem);
    EXPECT_LE(text.size(), kMaxText);
    // Damage may miss the record, so Found is allowed, but then the text must be exact.
    if (found == PngTextFound::Found) {
      EXPECT_EQ(text, "right right d\nmove 1 2 none\n");
    }
  }
}

}  // namespace
}  // namespace zukei
