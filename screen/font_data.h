// The embedded font file, generated at build time (see screen.cmake).
#pragma once

#include <cstddef>

namespace zukei {

extern const unsigned char kEmbeddedFont[];
extern const size_t kEmbeddedFontSize;

}  // namespace zukei
