// The one translation unit that compiles stb_image's implementation (PNG reading only).
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
