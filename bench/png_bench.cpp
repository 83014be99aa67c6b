// Writing the lesson's screen as a PNG at scale 8 (5120 x 3559), with zukei's writer beside
// the encoder it had before (stb_image_write, into memory only, so the file system adds
// nothing to either side), and their ratio. Also the file sizes.
// Usage: zukei_bench_png [scale]   (default 8)
#include <stb/stb_image_write.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "headless_console.h"
#include "key_script.h"
#include "lesson.h"
#include "png_writer.h"

namespace {

using Clock = std::chrono::steady_clock;

template <class Work>
double medianSeconds(int runs, Work work) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const Clock::time_point start = Clock::now();
    work();
    times.push_back(std::chrono::duration<double>(Clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

void append(void* context, void* data, int size) {
  auto* bytes = static_cast<std::vector<unsigned char>*>(context);
  bytes->insert(bytes->end(), static_cast<unsigned char*>(data),
                static_cast<unsigned char*>(data) + size);
}

}  // namespace

int main(int argc, char** argv) {
  const double scale = argc > 1 ? std::atof(argv[1]) : 8;
  // The first problem turned, with its segments, both triangles, the hint and a pen mark.
  zukei::KeyScript script;
  std::string error;
  zukei::parseKeyScript("right right right right d a s 3 move 330 330 press none none release",
                        "bench.keys", script, error);
  zukei::HeadlessConsole console(script);
  try {
    zukei::runLesson(console);
  } catch (const zukei::RunEnded&) {
  }
  zukei::Image image;
  console.screen().compose(scale, image);
  if (image.width == 0) {
    std::fprintf(stderr, "scale %g is outside the supported range\n", scale);
    return 1;
  }

  const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                     ("zukei-png-bench-" + std::to_string(::getpid()) + ".png");
  const double ours = medianSeconds(5, [&] {
    if (!zukei::writePng(image, file.string(), error)) std::fprintf(stderr, "%s\n", error.c_str());
  });
  const auto ourSize = std::filesystem::file_size(file);
  std::filesystem::remove(file);
  std::vector<unsigned char> bytes;
  const double before = medianSeconds(3, [&] {
    bytes.clear();
    stbi_write_png_to_func(append, &bytes, image.width, image.height, 4, image.rgba.data(),
                           image.width * 4);
  });
  std::printf("PNG of %d x %d (scale %g), median\n", image.width, image.height, scale);
  std::printf("  zukei (zlib, to a file):  %8.1f ms  %9zu bytes\n", ours * 1e3, size_t(ourSize));
  std::printf("  stb_image_write (memory): %8.1f ms  %9zu bytes\n", before * 1e3, bytes.size());
  std::printf("  ratio stb / zukei: %.2f\n", before / ours);
  return 0;
}
