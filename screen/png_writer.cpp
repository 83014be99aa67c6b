#include "png_writer.h"

#include <fcntl.h>
#include <stb/stb_image_write.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace zukei {

namespace {

void appendBytes(void* context, void* data, int size) {
  auto* bytes = static_cast<std::vector<unsigned char>*>(context);
  const auto* begin = static_cast<const unsigned char*>(data);
  bytes->insert(bytes->end(), begin, begin + size);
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

bool encodePng(const Image& image, std::vector<unsigned char>& png) {
  png.clear();
  return wellFormed(image) &&
         stbi_write_png_to_func(appendBytes, &png, image.width, image.height, 4,
                                image.rgba.data(), image.width * 4) != 0;
}

bool writePng(const Image& image, const std::string& path, std::string& error) {
  if (!wellFormed(image)) {
    error = "cannot write " + path + ": the image is empty or malformed";
    return false;
  }
  std::vector<unsigned char> png;
  if (!encodePng(image, png)) {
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
