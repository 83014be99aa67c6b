/*
 * Lists the attribute names of one file, then reads each value and sets it on another, passing
 * over those that fail.
 */
#include "extended_attributes.h"

#include <sys/xattr.h>

#include <cerrno>
#include <string_view>
#include <vector>

namespace zukei {
namespace {

// Reads with a buffer grown to the size the call reports, again if the file changed meanwhile.
template <typename Read>
bool readAll(Read read, std::vector<char>& buffer) {
  for (int tries = 0; tries < 4; ++tries) {
    // A size of 0 only asks how much room is needed.
    const ssize_t size = read(nullptr, 0);
    if (size < 0) return false;
    buffer.resize(size_t(size));
    const ssize_t got = read(buffer.data(), buffer.size());
    if (got >= 0) {
      // The data may have shrunk since its size was asked.
      buffer.resize(size_t(got));
      return true;
    }
    if (errno != ERANGE) return false;
  }
  return false;
}

}  // namespace

void copyExtendedAttributes(const std::string& from, int to) {
  std::vector<char> names;
  const char* path = from.c_str();
  if (!readAll([&](char* out, size_t size) { return ::listxattr(path, out, size); }, names)) return;
  std::vector<char> value;
  for (size_t at = 0; at < names.size();) {
    // The names lie end to end, each closed by a NUL: "user.a" moves at on by 7. That NUL also
    // lets key serve as a C string.
    const std::string_view name(names.data() + at);
    at += name.size() + 1;
    if (name.empty()) continue;
    const char* key = name.data();
    if (!readAll([&](char* out, size_t size) { return ::getxattr(path, key, out, size); }, value))
      continue;
    ::fsetxattr(to, key, value.data(), value.size(), 0);
  }
}

}  // namespace zukei
